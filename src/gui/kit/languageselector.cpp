#include "gui/kit/languageselector.h"

#include "core/database/languagedatabase.h"
#include "core/database/languageentry.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

namespace quendra {

void FillLanguageSelector(QComboBox *selector, const LanguageDatabase &db, const QString &interfaceLanguage)
{
    QStringList entries;
    const int count = db.languageCount();
    entries.reserve(count);
    for (int position = 0; position < count; ++position)
        entries.append(LanguageEntry(db, position, interfaceLanguage));

    // The refill reports no selection change: Qt would otherwise announce entry 0
    // while the entries are added, and a screen would act on a language nobody picked.
    const QSignalBlocker blocker(selector);
    selector->clear();
    selector->addItems(entries);
    selector->setCurrentIndex(-1);
}

}  // namespace quendra
