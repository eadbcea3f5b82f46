#include "addlanguagedialog.h"

namespace quendra {

AddLanguageDialog::AddLanguageDialog(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmAddLanguage"), owner)
{
}

void AddLanguageDialog::load() {}

}  // namespace quendra
