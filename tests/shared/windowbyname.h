#pragma once

#include "gui/app/mainwindow.h"
#include "gui/database/addlanguagedialog.h"
#include "gui/kit/appcontext.h"
#include "gui/screens/browsingscreen.h"
#include "gui/screens/identificationscreen.h"
#include "gui/screens/trainingscreen.h"
#include "gui/translation/translationscreen.h"

#include <memory>

namespace quendra {

// The real window of that name, built as the program builds it: the main window
// over folder, any other window over context. Null for a name no window has.
inline std::unique_ptr<QWidget> CreateWindow(const QString &name, AppContext &context, const QString &folder)
{
    if (name == QLatin1String("frmMain"))
        return std::make_unique<MainWindow>(folder, folder);
    if (name == QLatin1String("frmTraining"))
        return std::make_unique<TrainingScreen>(context, nullptr);
    if (name == QLatin1String("frmBrowsing"))
        return std::make_unique<BrowsingScreen>(context, nullptr);
    if (name == QLatin1String("frmIdentification"))
        return std::make_unique<IdentificationScreen>(context, nullptr);
    if (name == QLatin1String("frmTranslation"))
        return std::make_unique<TranslationScreen>(context, nullptr);
    if (name == QLatin1String("frmAddLanguage"))
        return std::make_unique<AddLanguageDialog>(context, nullptr);
    return nullptr;
}

}  // namespace quendra
