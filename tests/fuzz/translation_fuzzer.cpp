// An answer page from a server, any bytes: its charset, its decoding, the
// translation cut out of it; and the encodings of a text on its way out.

#include "core/translation/answer.h"
#include "core/translation/codepage.h"
#include "core/translation/engines.h"
#include "core/translation/urlencode.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

using namespace quendra;

namespace {

void Fail(const char *what)
{
    std::fprintf(stderr, "translation fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // First byte: the code page; then a Content-Type up to the first newline, then the page.
    const std::optional<CodePage> codePage = CodePage::byNumber(1250 + data[0] % 9);
    if (!codePage)
        Fail("a code page from 1250 to 1258 is missing");
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype newline = rest.indexOf('\n');
    const QByteArray contentType = newline < 0 ? QByteArray() : rest.left(newline);
    const QByteArray page = newline < 0 ? rest : rest.mid(newline + 1);

    (void)AnswerCharset(contentType, page);
    const QString answer = DecodeAnswer(page, contentType, *codePage);
    for (const Engine &engine : Engines)
        (void)engine.readAnswer(200, page, contentType, *codePage);
    (void)CutOutTranslation(answer, QStringLiteral("<textarea"));

    // The page read as a text to send: every byte of a page must decode, and
    // what encodes must decode back to the same characters.
    const QString text = codePage->decode(page);
    if (text.size() != page.size())
        Fail("decoding gave not one character a byte");
    qsizetype lacking = 0;
    const QByteArray encoded = codePage->encode(text, &lacking);
    if (codePage->decode(encoded) != text && lacking == 0)
        Fail("a text the page holds does not come back");
    (void)UrlEncode(answer, *codePage);
    for (const Engine &engine : Engines)
        (void)engine.buildRequest(answer, QStringLiteral("cs|en"), *codePage);
    return 0;
}
