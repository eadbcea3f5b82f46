#include "browsingscreen.h"

namespace quendra {

BrowsingScreen::BrowsingScreen(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmBrowsing"), owner)
{
}

void BrowsingScreen::load() {}

}  // namespace quendra
