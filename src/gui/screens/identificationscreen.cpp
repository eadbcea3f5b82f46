#include "identificationscreen.h"

namespace quendra {

IdentificationScreen::IdentificationScreen(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmIdentification"), owner)
{
}

void IdentificationScreen::load() {}

}  // namespace quendra
