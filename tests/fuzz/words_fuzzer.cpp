// Splits any text into words and counts its n-grams every way the program
// does: from the word list, straight from the text, and from the text in two
// pieces, as given and cleaned. Each way must give the same profile as the
// words of the text (as given, or cleaned whole).

#include "core/statistics/ngramcounting.h"
#include "core/statistics/profile.h"
#include "core/statistics/words.h"
#include "core/text/textcleaning.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

using namespace quendra;

namespace {

void Fail(const char *what)
{
    std::fprintf(stderr, "words fuzzer: %s\n", what);
    std::abort();
}

void Check(const QString &text, size_t cut, TextForm form)
{
    const QStringList words = SplitIntoWords(form == TextForm::Cleaned ? CleanText(text) : text);
    for (const QString &word : words) {
        if (word.isEmpty() || word.contains(QLatin1Char(' ')))
            Fail("a word is empty or holds a space");
    }
    const FrequencyProfile fromWords = BuildFrequencyProfile(words);
    qint64 sum = 0;
    for (const Frequency &entry : fromWords.entries) {
        const qsizetype letters = entry.sequence.toUcs4().size();
        if (letters < 1 || letters > 3 || entry.value < 1)
            Fail("an n-gram of no or more than three letters, or not counted");
        sum += entry.value;
    }
    if (sum != fromWords.corpusSize)
        Fail("the corpus size is not the sum of the counts");

    NGramCounter counter;
    NGramCounts counts;
    CountTextNGrams(text, counter, counts, form);
    if (ProfileOfCounts(counts) != fromWords)
        Fail("counting the text differs from counting its words");

    // Two pieces, never cut between the halves of a surrogate pair.
    qsizetype at = qsizetype(cut % size_t(text.size() + 1));
    if (at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate())
        --at;
    PieceNGramCounting pieces(counter, text.size(), form);
    pieces.add(QStringView(text).left(at));
    pieces.add(QStringView(text).mid(at));
    NGramCounts pieceCounts;
    pieces.finish(pieceCounts);
    if (ProfileOfCounts(pieceCounts) != fromWords)
        Fail("counting the text in pieces differs from counting its words");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says where the text is cut in two; the rest is the text,
    // read once as UTF-8 and once as UTF-16.
    const size_t cut = data[0];
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    for (const TextForm form : {TextForm::AsGiven, TextForm::Cleaned}) {
        Check(QString::fromUtf8(bytes, length), cut, form);
        Check(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes), length / 2), cut, form);
    }
    return 0;
}
