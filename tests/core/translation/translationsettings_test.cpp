#include "core/translation/engines.h"
#include "core/translation/translationsettings.h"

#include "casename.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quendra {
namespace {

using namespace std::chrono_literals;

void WriteIni(const QTemporaryDir &folder, const QByteArray &content)
{
    QFile file(QDir(folder.path()).filePath(QStringLiteral("quendra.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(TranslationSettings, DefaultsWithoutAFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TranslationSettings settings = ReadTranslationSettings(folder.path(), QLocale(QLocale::Czech));
    EXPECT_EQ(settings.baseAddress(EngineNamed("Google Translate")),
              QUrl(QStringLiteral("http://translate.google.com")));
    EXPECT_EQ(settings.baseAddress(EngineNamed("SysTran")), QUrl(QStringLiteral("http://www.systranbox.com")));
    EXPECT_EQ(settings.baseAddress(EngineNamed("Apertium")), QUrl(QStringLiteral("http://127.0.0.1:2737")));
    EXPECT_EQ(settings.codePage.number(), 1250);
    EXPECT_EQ(settings.timeout, 60s);
    EXPECT_EQ(ReadTranslationSettings(folder.path(), QLocale(QLocale::German)).codePage.number(), 1252);
}

TEST(TranslationSettings, ReadsEverySettingOfTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteIni(folder, "[Translation]\n"
                     "GoogleTranslateAddress=http://127.0.0.1:8080\n"
                     "SysTranAddress=https://systran.example/\n"
                     "ApertiumAddress=http://localhost:27370\n"
                     "CodePage=windows-1257\n"
                     "TimeoutSeconds=0.25\n");
    const TranslationSettings settings = ReadTranslationSettings(folder.path(), QLocale(QLocale::Czech));
    EXPECT_EQ(settings.baseAddress(EngineNamed("Google Translate")), QUrl(QStringLiteral("http://127.0.0.1:8080")));
    EXPECT_EQ(settings.baseAddress(EngineNamed("SysTran")), QUrl(QStringLiteral("https://systran.example")));
    EXPECT_EQ(settings.baseAddress(EngineNamed("Apertium")), QUrl(QStringLiteral("http://localhost:27370")));
    EXPECT_EQ(settings.codePage.number(), 1257);
    EXPECT_EQ(settings.timeout, 250ms);
}

TEST(TranslationSettings, UnusableSettingsAreNotUsed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    WriteIni(folder, "[Translation]\n"
                     "GoogleTranslateAddress=ftp://translate.example\n"
                     "CodePage=65001\n"
                     "TimeoutSeconds=-5\n");
    const TranslationSettings settings = ReadTranslationSettings(folder.path(), QLocale(QLocale::Russian));
    // A wrong address sends nothing rather than the text to a host nobody named.
    EXPECT_TRUE(settings.baseAddress(EngineNamed("Google Translate")).isEmpty());
    EXPECT_EQ(settings.baseAddress(EngineNamed("SysTran")), QUrl(QStringLiteral("http://www.systranbox.com")));
    EXPECT_EQ(settings.codePage.number(), 1251);
    EXPECT_EQ(settings.timeout, 60s);
}

struct BaseAddressCase : NamedCase {
    const char *text;
    const char *address;  // empty: not usable
};

const BaseAddressCase BaseAddressCases[] = {
    {"scheme and host", "http://translate.google.com", "http://translate.google.com"},
    {"https, port and a bare slash", "https://example.org:8443/", "https://example.org:8443"},
    {"spaces around", "  http://127.0.0.1:1234  ", "http://127.0.0.1:1234"},
    {"capitals", "HTTP://Example.org", "http://example.org"},
    {"ftp", "ftp://example.org", ""},
    {"no scheme", "example.org", ""},
    {"no host", "http://", ""},
    {"a path", "http://example.org/translate", ""},
    {"a query", "http://example.org/?q=1", ""},
    {"a user and password", "http://user:secret@example.org", ""},
    {"empty", "", ""},
};

class BaseAddress : public testing::TestWithParam<BaseAddressCase> {};

TEST_P(BaseAddress, IsSchemeHostAndPort)
{
    const BaseAddressCase &c = GetParam();
    EXPECT_EQ(BaseAddressFrom(QString::fromLatin1(c.text)), QUrl(QString::fromLatin1(c.address)));
}

INSTANTIATE_TEST_SUITE_P(TranslationSettings, BaseAddress, testing::ValuesIn(BaseAddressCases), CaseName());

TEST(TranslationSettings, RequestAddressIsTheBaseAndThePath)
{
    EXPECT_EQ(RequestAddress(QUrl(QStringLiteral("http://127.0.0.1:1234")), QStringLiteral("/translate_t")),
              QUrl(QStringLiteral("http://127.0.0.1:1234/translate_t")));
}

}  // namespace
}  // namespace quendra
