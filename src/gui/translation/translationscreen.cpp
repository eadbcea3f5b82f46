#include "translationscreen.h"

namespace quendra {

TranslationScreen::TranslationScreen(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmTranslation"), owner)
{
}

void TranslationScreen::load() {}

}  // namespace quendra
