#include "gui/kit/qttranslation.h"

#include "core/text/interfacelanguages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace quendra {

void UseQtTranslation(const QString &interfaceLanguage)
{
    // One at a time, for the whole program.
    static std::unique_ptr<QTranslator> current;
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    const int position = InterfaceLanguagePosition(interfaceLanguage);
    if (position < 0)
        return;
    auto translator = std::make_unique<QTranslator>();
    const QString name = QStringLiteral("qtbase_") + QLatin1String(InterfaceLanguages[position].isoCode);
    // English is Qt's own, and a language Qt does not speak has no file.
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    current = std::move(translator);
}

}  // namespace quendra
