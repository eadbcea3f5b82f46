#include "gui/kit/programfont.h"

#include "core/text/interfacelanguages.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>

namespace quendra {

namespace {

// Families tried in order; the last ones are common where the first are not.
constexpr const char *PreferredFamilies[] = {
    "Arial Unicode MS", "DejaVu Sans", "Noto Sans", "Liberation Sans", "Segoe UI", "Arial",
};

bool HasEveryLetter(const QString &family)
{
    // A raw font is the one font file itself, without the toolkit's fallbacks.
    const QRawFont font = QRawFont::fromFont(QFont(family));
    if (!font.isValid() || font.familyName().compare(family, Qt::CaseInsensitive) != 0)
        return false;
    for (const InterfaceLanguage &language : InterfaceLanguages) {
        for (QChar letter : QString::fromUtf8(language.letters)) {
            if (!font.supportsCharacter(letter))
                return false;
        }
    }
    return true;
}

}  // namespace

QString ProgramFontFamily()
{
    const QStringList installed = QFontDatabase::families();
    for (const char *preferred : PreferredFamilies) {
        const QString family = QString::fromLatin1(preferred);
        if (installed.contains(family, Qt::CaseInsensitive) && HasEveryLetter(family))
            return family;
    }
    return {};
}

void UseProgramFont()
{
    const QString family = ProgramFontFamily();
    if (family.isEmpty())
        return;
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
}

}  // namespace quendra
