#include "core/statistics/ngrams.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <string>

namespace quendra {
namespace {

// A stored sequence read as the document's UTF-8 bytes gets the key of its
// text, so that the ranking's cache finds the n-grams a text counts.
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

class KeyOfUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(KeyOfUtf8, IsTheKeyOfTheDecodedText)
{
    const std::string &bytes = GetParam().bytes;
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    EXPECT_EQ(keyOfUtf8(bytes), keyOfSequence(text));
}

INSTANTIATE_TEST_SUITE_P(NGramKeys, KeyOfUtf8, testing::ValuesIn(Utf8Cases), CaseName());

TEST(KeyOfUtf8, WellFormedSequencesHaveTheirKeys)
{
    EXPECT_EQ(keyOfUtf8("\xC4\x8D"), packKey(U'\u010D'));
    EXPECT_EQ(keyOfUtf8("_\xF0\x9F\x98\x80"), packKey(U'_', char32_t(0x1F600)));
    EXPECT_EQ(keyOfUtf8("abcd"), NGramKey(0));
}

}  // namespace
}  // namespace quendra
