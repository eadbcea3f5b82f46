#include "core/text/utf8.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QStringDecoder>

#include <string>

namespace quendra {
namespace {

const auto *bytesOf(const std::string &text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

struct Utf8Case : NamedCase {
    std::string bytes;
    qsizetype malformedAt;  // -1 for well-formed text
};

const Utf8Case Utf8Cases[] = {
    {{"empty"}, "", -1},
    {{"ascii past a word"}, "plain ascii text, longer than sixteen bytes", -1},
    {{"two three and four bytes"}, "\xC4\x8D\xE2\x82\xAC\xF0\x9F\x98\x80", -1},  // č€😀
    {{"last code point"}, "\xF4\x8F\xBF\xBF", -1},
    {{"replacement character itself"}, "\xEF\xBF\xBD", -1},
    {{"lone continuation"}, "ab\x80", 2},
    {{"overlong two bytes"}, "\xC1\xBF", 0},
    {{"overlong three bytes"}, "x\xE0\x9F\xBF", 1},
    {{"overlong four bytes"}, "\xF0\x8F\xBF\xBF", 0},
    {{"high surrogate"}, "\xED\xA0\x80", 0},
    {{"low surrogate"}, "a\xED\xBF\xBF", 1},
    {{"past the last code point"}, "\xF4\x90\x80\x80", 0},
    {{"lead past F4"}, "\xF5\x80\x80\x80", 0},
    {{"missing continuation"}, "\xC3(", 0},
    {{"cut off at the end"}, "ab\xE2\x82", 2},
    {{"four bytes cut off"}, "\xF0\x9F\x98", 0},
    {{"malformed after a long ascii run"}, "0123456789abcdefghij\xFF", 20},
    {{"second fault not first"}, "\xC4\x8D ok \xFF \xFE", 6},
};

class Utf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, FindsTheFirstMalformedByte)
{
    const std::string &bytes = GetParam().bytes;
    EXPECT_EQ(FirstMalformedUtf8(bytesOf(bytes), qsizetype(bytes.size())), GetParam().malformedAt);
}

// Well-formed text decodes as Qt decodes it; anything else is refused whole.
TEST_P(Utf8, DecodesWellFormedTextAsQtDoes)
{
    const std::string &bytes = GetParam().bytes;
    std::u16string out(bytes.size(), u'\0');
    const qsizetype units = DecodeWellFormedUtf8(bytesOf(bytes), qsizetype(bytes.size()), out.data());
    if (GetParam().malformedAt >= 0) {
        EXPECT_EQ(units, -1);
        return;
    }
    ASSERT_GE(units, 0);
    out.resize(size_t(units));
    EXPECT_EQ(QString::fromStdU16String(out), QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8, testing::ValuesIn(Utf8Cases), CaseName());

struct PrefixCase : NamedCase {
    std::string bytes;
    qsizetype whole;
};

// Where a block read so far may be cut so that no sequence is split.
const PrefixCase PrefixCases[] = {
    {{"ascii"}, "abc", 3},
    {{"empty"}, "", 0},
    {{"two bytes cut after one"}, "ab\xC4", 2},
    {{"three bytes cut after two"}, "a\xE2\x82", 1},
    {{"four bytes cut after three"}, "a\xF0\x9F\x98", 1},
    {{"four bytes whole"}, "a\xF0\x9F\x98\x80", 5},
    {{"stray continuation"}, "ab\x80", 3},
    {{"byte that begins nothing"}, "ab\xFF", 3},
    {{"continuations past three"}, "\xF0\x80\x80\x80\x80", 5},
};

class WholePrefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(WholePrefix, EndsBeforeACutOffSequence)
{
    const std::string &bytes = GetParam().bytes;
    EXPECT_EQ(WholeUtf8Prefix(bytesOf(bytes), qsizetype(bytes.size())), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(Blocks, WholePrefix, testing::ValuesIn(PrefixCases), CaseName());

// Every sequence of two and three bytes, and every second byte of four, against
// Qt's decoder (which keeps a leading byte-order mark as a letter here): a sequence is accepted exactly when Qt reads it as one code
// point that is not the replacement for a fault.
TEST(DecodeUtf8, AcceptsWhatQtReadsAsOneCodePoint)
{
    auto check = [](const unsigned char *p, int size) {
        char32_t c = 0;
        const int length = DecodeUtf8(p, p + size, c);
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        const QString qt = decoder.decode(QByteArrayView(p, size));
        const QList<uint> points = qt.toUcs4();
        const bool one = points.size() == 1 && (points[0] != 0xFFFD || (size == 3 && p[0] == 0xEF && p[1] == 0xBF && p[2] == 0xBD));
        if (one != (length == size) || (one && c != points[0])) {
            ADD_FAILURE() << "bytes " << std::hex << int(p[0]) << ' ' << int(p[1]) << ' ' << (size > 2 ? int(p[2]) : 0)
                          << ' ' << (size > 3 ? int(p[3]) : 0) << ": length " << length;
            return false;
        }
        return true;
    };
    unsigned char p[4];
    for (int lead = 0x80; lead < 0x100; ++lead) {
        p[0] = (unsigned char)lead;
        for (int second = 0; second < 0x100; ++second) {
            p[1] = (unsigned char)second;
            if (!check(p, 2))
                return;
            for (int third = 0; third < 0x100; ++third) {
                p[2] = (unsigned char)third;
                if (lead >= 0xE0 && lead < 0xF0 && !check(p, 3))
                    return;
            }
            p[2] = 0x80;
            p[3] = 0xBF;
            if (!check(p, 4))
                return;
        }
    }
}

TEST(DecodeUtf8, ReadsNoFurtherThanTheEnd)
{
    const std::string bytes = "\xE2\x82\xAC";
    char32_t c = 0;
    EXPECT_EQ(DecodeUtf8(bytesOf(bytes), bytesOf(bytes) + 2, c), 0);
    EXPECT_EQ(DecodeUtf8(bytesOf(bytes), bytesOf(bytes) + 3, c), 3);
    EXPECT_EQ(c, U'\u20AC');
}

}  // namespace
}  // namespace quendra
