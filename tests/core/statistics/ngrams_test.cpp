#include "core/statistics/ngramkey.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>

namespace quendra {
namespace {

// A stored sequence read as the document's UTF-8 bytes gets the key of its
// text, so that the stored index finds the n-grams a text counts.
struct Utf8Case : NamedCase {
    std::string bytes;
};

const Utf8Case Utf8Cases[] = {
    {{"ascii letter"}, "a"},
    {{"word marks"}, "_a_"},
    {{"two byte letters"}, "\xC4\x8D\xC5\xA1"},               // čš
    {{"three byte letter"}, "\xE2\x82\xAC" "a"},              // €a
    {{"four byte letter"}, "_\xF0\x9F\x98\x80"},              // _😀
    {{"four letters"}, "abcd"},
    {{"empty"}, ""},
    {{"lone continuation byte"}, "a\x80"},
    {{"overlong form"}, "\xC0\x80"},
    {{"encoded surrogate"}, "\xED\xA0\x80"},
    {{"truncated letter"}, "a\xE2\x82"},
    {{"past the last code point"}, "\xF4\x90\x80\x80"},
    {{"invalid lead byte"}, "\xFF" "ab"},
};

class Utf8Keys : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Keys, IsTheKeyOfTheDecodedText)
{
    const std::string &bytes = GetParam().bytes;
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    EXPECT_EQ(KeyOfUtf8(bytes), KeyOfSequence(text));
}

INSTANTIATE_TEST_SUITE_P(NGramKeys, Utf8Keys, testing::ValuesIn(Utf8Cases), CaseName());

TEST(Utf8Keys, WellFormedSequencesHaveTheirKeys)
{
    EXPECT_EQ(KeyOfUtf8("\xC4\x8D"), PackKey(U'\u010D'));
    EXPECT_EQ(KeyOfUtf8("_\xF0\x9F\x98\x80"), PackKey(U'_', char32_t(0x1F600)));
    EXPECT_EQ(KeyOfUtf8("abcd"), NGramKey(0));
}

}  // namespace
}  // namespace quendra
