#include "core/statistics/segments.h"

#include "core/statistics/likelihoodscorer_p.h"
#include "core/statistics/storedindex_p.h"
#include "core/statistics/wordletters.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quendra {

// A text is cut in three steps: its sentences (QTextBoundaryFinder) and
// words; the language of every word by the least-cost path over the words,
// where a change of language costs SegmentModel::SwitchCost; runs too short to
// trust given to a neighbour. The runs become spans, a sentence without
// letters a span of its own, and each span is ranked as a text of its own.

namespace {

struct Piece {
    qsizetype begin;  // UTF-16
    qsizetype end;
};

void FindSentences(QStringView text, std::vector<qsizetype> &starts)
{
    starts.clear();
    starts.push_back(0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text.data(), text.size());
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        starts.push_back(at);
    starts.push_back(text.size());
    // Every empty line is a sentence: a run of white space goes with the
    // sentence before it, or at the start with the one after it.
    const auto blank = [&](size_t sentence) {
        const QStringView part = text.sliced(starts[sentence], starts[sentence + 1] - starts[sentence]);
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c.isSpace(); });
    };
    size_t kept = 1;
    for (size_t sentence = 1; sentence + 1 < starts.size(); ++sentence) {
        if (!blank(sentence))
            starts[kept++] = starts[sentence];
    }
    starts[kept++] = text.size();
    starts.resize(kept);
    if (starts.size() > 2 && blank(0))
        starts.erase(starts.begin() + 1);
}

// The n-grams of "_" + letters + "_", as WordNGrams counts them.
template<typename Each>
void ForEachWordNGram(const std::u32string &letters, Each &&each)
{
    char32_t beforePrevious = 0;
    char32_t previous = WordMark;
    for (size_t i = 0; i < letters.size(); ++i) {
        const char32_t c = letters[i];
        each(PackKey(c));
        each(PackKey(previous, c));
        if (i > 0)
            each(PackKey(beforePrevious, previous, c));
        beforePrevious = previous;
        previous = c;
    }
    each(PackKey(previous, WordMark));
    each(PackKey(beforePrevious, previous, WordMark));
}

// Code points of text before each position, the positions ascending.
class CodePointsBefore {
public:
    explicit CodePointsBefore(QStringView text) : m_text(text) {}
    qsizetype at(qsizetype position)
    {
        while (m_position < position) {
            if (m_text[m_position].isHighSurrogate() && m_position + 1 < m_text.size()
                && m_text[m_position + 1].isLowSurrogate())
                ++m_position;
            ++m_position;
            ++m_count;
        }
        return m_count;
    }

private:
    QStringView m_text;
    qsizetype m_position = 0;
    qsizetype m_count = 0;
};

}  // namespace

std::vector<Segment> Identifier::segment(QStringView text) const
{
    SegmentBuffers buffers;
    std::vector<Segment> segments;
    segment(text, buffers, segments);
    return segments;
}

void Identifier::segment(QStringView text, SegmentBuffers &buffers, std::vector<Segment> &segments) const
{
    Q_ASSERT(m_database && isCurrent(*m_database, locale(), m_method));
    segments.clear();
    if (text.isEmpty())
        return;
    const StoredIndex &index = *m_index;
    const size_t languageCount = index.languageCount();

    // Sentences and words.
    FindSentences(text, buffers.sentenceStarts);
    const std::vector<qsizetype> &sentenceStarts = buffers.sentenceStarts;
    const int sentenceCount = int(sentenceStarts.size()) - 1;
    buffers.sentenceHasWords.assign(size_t(sentenceCount), false);
    buffers.words.clear();
    buffers.costs.clear();
    buffers.known.clear();
    buffers.bases.resize(languageCount);
    for (size_t position = 0; position < languageCount; ++position) {
        const double corpusSize = double(std::max(index.corpusSize(position), 0));
        buffers.bases[position] = std::log(
            (corpusSize + LikelihoodModel::Smoothing * LikelihoodModel::UnseenAllowance) / LikelihoodModel::Smoothing);
        // A language whose profile cannot be used is no word's language.
        if (!index.isUsable(position))
            buffers.bases[position] = 1e6;
    }
    // The gains of each distinct n-gram, then of each distinct word, are
    // worked out once per text: words share most of their n-grams.
    buffers.ngramPlaces.reset(size_t(std::min<qsizetype>(text.size(), 1 << 15)));
    buffers.ngramGains.clear();
    const std::span<const float> smallGains = SmallLikelihoodGains();
    const auto gainOf = [smallGains](qint32 count) {
        return count >= 0 && size_t(count) < smallGains.size() ? smallGains[size_t(count)] : LikelihoodGain(count);
    };
    const auto gainsOf = [&](NGramKey key) -> const float * {
        bool added = false;
        quint32 &at = buffers.ngramPlaces.findOrInsert(key, added);
        if (!added)
            return at == 0 ? nullptr : buffers.ngramGains.data() + (at - 1);
        const StoredIndex::EntryPlace *place = index.find(key);
        if (!place)
            return nullptr;
        const size_t offset = buffers.ngramGains.size();
        buffers.ngramGains.resize(offset + languageCount, 0.0f);
        float *gains = buffers.ngramGains.data() + offset;
        if (place->isRow()) {
            const qint16 *counts = index.countRow(place->row());
            for (size_t position = 0; position < languageCount; ++position)
                gains[position] = gainOf(counts[position]);
        } else if (place->isOne()) {
            gains[place->language()] = gainOf(place->count());
        } else {
            const Posting *postings = index.postings();
            for (quint32 i = place->begin; i < place->end; ++i)
                gains[postings[i].language] = gainOf(postings[i].count);
        }
        at = quint32(offset + 1);
        return gains;
    };
    const auto costsOf = [&](const std::u32string &letters) {
        const auto [known, added] = buffers.known.try_emplace(letters, buffers.costs.size());
        if (!added)
            return known->second;
        buffers.gains.assign(languageCount, 0.0f);
        float *__restrict gains = buffers.gains.data();
        const size_t count = languageCount;
        ForEachWordNGram(letters, [&](NGramKey key) {
            if (const float *__restrict ngram = gainsOf(key)) {
                for (size_t position = 0; position < count; ++position)
                    gains[position] += ngram[position];
            }
        });
        const double ngrams = double(3 * letters.size() + 1);
        buffers.costs.resize(known->second + count);
        float *__restrict costs = buffers.costs.data() + known->second;
        const double *__restrict bases = buffers.bases.data();
        for (size_t position = 0; position < count; ++position)
            costs[position] = float(ngrams * bases[position] - double(gains[position]));
        return known->second;
    };

    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    const char16_t *const lower = LowerLetters().data();
    std::u32string &letters = buffers.letters;
    letters.clear();
    int sentence = 0;
    qsizetype wordBegin = 0;
    qsizetype wordEnd = 0;
    const auto endWord = [&] {
        buffers.words.push_back(
            SegmentBuffers::Word{wordBegin, wordEnd, sentence, int(3 * letters.size() + 1), costsOf(letters)});
        letters.clear();
    };
    for (const char16_t *position = begin; position < end;) {
        const qsizetype at = position - begin;
        char32_t c;
        if (*position < SeparatorLimit) {
            c = lower[*position++];
            if (c == NotALetter)
                c = 0;
        } else {
            c = NextCodePoint(position, end);
            c = IsSeparator(c) ? 0 : LowerCase(c);
        }
        if (c == 0) {
            if (!letters.empty())
                endWord();
            continue;
        }
        if (letters.empty()) {
            while (at >= sentenceStarts[size_t(sentence) + 1])
                ++sentence;
            wordBegin = at;
            buffers.sentenceHasWords[size_t(sentence)] = true;
        }
        letters.push_back(c);
        wordEnd = position - begin;
    }
    if (!letters.empty())
        endWord();

    // The language of each word: the least-cost path.
    const std::vector<SegmentBuffers::Word> &words = buffers.words;
    std::vector<int> &labels = buffers.labels;
    labels.assign(words.size(), 0);
    if (!words.empty() && languageCount > 0) {
        // Each path's cost is kept less the cheapest's, so that single
        // precision holds it over a text of any length.
        std::vector<float> &path = buffers.path;
        buffers.switched.resize(words.size() * languageCount);
        buffers.bestBefore.assign(words.size(), 0);
        const float *costs = buffers.costs.data();
        path.assign(costs + words[0].costs, costs + words[0].costs + languageCount);
        size_t best = size_t(std::min_element(path.begin(), path.end()) - path.begin());
        constexpr float switchCost = float(SegmentModel::SwitchCost);
        // Nothing here aliases: the loop below is the segmentation's inner
        // one, and the compiler may then do several languages a step.
        const size_t count = languageCount;
        for (size_t w = 1; w < words.size(); ++w) {
            const float bestCost = path[best];
            const float *__restrict wordCosts = costs + words[w].costs;
            quint8 *__restrict from = buffers.switched.data() + w * count;
            float *__restrict paths = path.data();
            float least = std::numeric_limits<float>::infinity();
            for (size_t position = 0; position < count; ++position) {
                const float stay = paths[position] - bestCost;
                const bool switching = switchCost < stay;
                from[position] = quint8(switching);
                const float next = (switching ? switchCost : stay) + wordCosts[position];
                paths[position] = next;
                least = next < least ? next : least;
            }
            buffers.bestBefore[w] = int(best);
            best = size_t(std::find(paths, paths + count, least) - paths);
        }
        size_t language = size_t(std::min_element(path.begin(), path.end()) - path.begin());
        for (size_t w = words.size(); w-- > 0;) {
            labels[w] = int(language);
            if (w > 0 && buffers.switched[w * languageCount + language])
                language = size_t(buffers.bestBefore[w]);
        }
    }

    // Runs too short or too weakly ahead go to the neighbour that costs them less.
    struct Run {
        size_t first;
        size_t end;
        int language;
    };
    std::vector<Run> runs;
    for (size_t w = 0; w < words.size(); ++w) {
        if (runs.empty() || runs.back().language != labels[w])
            runs.push_back(Run{w, w + 1, labels[w]});
        else
            runs.back().end = w + 1;
    }
    const auto costUnder = [&](const Run &run, int language) {
        double sum = 0.0;
        for (size_t w = run.first; w < run.end; ++w)
            sum += double(buffers.costs[words[w].costs + size_t(language)]);
        return sum;
    };
    const auto ngramsOf = [&](const Run &run) {
        double sum = 0.0;
        for (size_t w = run.first; w < run.end; ++w)
            sum += double(words[w].ngrams);
        return sum;
    };
    constexpr size_t minWords = size_t(SegmentModel::MinWords);
    // A change a word or two away from a sentence boundary goes to the
    // boundary, when the runs on both sides reach past that sentence: so
    // few words cannot outweigh a change of language, so they say little.
    const auto toSentenceBoundaries = [&] {
    for (size_t r = 1; r < runs.size(); ++r) {
        const size_t cut = runs[r].first;
        const int sentence = words[cut].sentence;
        size_t first = cut;
        while (first > 0 && words[first - 1].sentence == sentence)
            --first;
        size_t end = cut;
        while (end < words.size() && words[end].sentence == sentence)
            ++end;
        if (first == cut)
            continue;
        if (cut - first < minWords && runs[r - 1].first < first)
            runs[r - 1].end = runs[r].first = first;
        else if (end - cut < minWords && runs[r].end > end)
            runs[r - 1].end = runs[r].first = end;
    }
    };

    toSentenceBoundaries();
    while (runs.size() > 1) {
        // The weakest run: too short, else the one least ahead of its
        // neighbour's language for what it is, measured in its bound.
        size_t weakest = 0;
        size_t into = 0;
        double weakestMargin = std::numeric_limits<double>::infinity();
        for (size_t r = 0; r < runs.size(); ++r) {
            double least = std::numeric_limits<double>::infinity();
            size_t neighbour = 0;
            for (const size_t n : {r - 1, r + 1}) {
                if (n >= runs.size())
                    continue;
                const double cost = costUnder(runs[r], runs[n].language);
                if (cost < least) {
                    least = cost;
                    neighbour = n;
                }
            }
            // Whole sentences are held to their lead in all, a part of one to
            // its lead per n-gram.
            const bool wholeSentences =
                (runs[r].first == 0 || words[runs[r].first - 1].sentence != words[runs[r].first].sentence)
                && (runs[r].end == words.size() || words[runs[r].end].sentence != words[runs[r].end - 1].sentence);
            const double ahead = least - costUnder(runs[r], runs[r].language);
            const double margin = runs[r].end - runs[r].first < minWords ? -std::numeric_limits<double>::infinity()
                                  : wholeSentences ? ahead / SegmentModel::MinSentenceLead
                                                   : ahead / ngramsOf(runs[r]) / SegmentModel::MinMargin;
            if (margin < weakestMargin) {
                weakestMargin = margin;
                weakest = r;
                into = neighbour;
            }
        }
        if (weakestMargin >= 1.0)
            break;
        runs[into].first = std::min(runs[into].first, runs[weakest].first);
        runs[into].end = std::max(runs[into].end, runs[weakest].end);
        runs.erase(runs.begin() + std::ptrdiff_t(weakest));
        // The neighbours may now have one language.
        for (size_t r = 1; r < runs.size(); ++r) {
            if (runs[r].language == runs[r - 1].language) {
                runs[r - 1].end = runs[r].end;
                runs.erase(runs.begin() + std::ptrdiff_t(r));
                break;
            }
        }
    }

    toSentenceBoundaries();

    // Runs into pieces of the text: a run from the start of its sentence
    // when it starts one, else from its first word; a sentence without
    // letters a piece of its own.
    std::vector<Piece> pieces;
    std::vector<qsizetype> cuts{0};
    for (size_t r = 1; r < runs.size(); ++r) {
        const SegmentBuffers::Word &first = words[runs[r].first];
        const SegmentBuffers::Word &before = words[runs[r].first - 1];
        cuts.push_back(first.sentence != before.sentence
                           ? std::max(sentenceStarts[size_t(first.sentence)], before.end)
                           : first.begin);
    }
    cuts.push_back(text.size());
    int next = 0;  // the next sentence that may be without letters
    for (size_t c = 0; c + 1 < cuts.size(); ++c) {
        qsizetype at = cuts[c];
        while (next < sentenceCount && sentenceStarts[size_t(next) + 1] <= cuts[c + 1]) {
            if (!buffers.sentenceHasWords[size_t(next)]) {
                const qsizetype from = std::max(sentenceStarts[size_t(next)], at);
                qsizetype to = sentenceStarts[size_t(next) + 1];
                while (next + 1 < sentenceCount && !buffers.sentenceHasWords[size_t(next) + 1]
                       && sentenceStarts[size_t(next) + 2] <= cuts[c + 1])
                    to = sentenceStarts[size_t(++next) + 1];
                if (from > at)
                    pieces.push_back(Piece{at, from});
                pieces.push_back(Piece{from, to});
                at = to;
            }
            ++next;
        }
        if (at < cuts[c + 1])
            pieces.push_back(Piece{at, cuts[c + 1]});
    }

    // Each piece answered; neighbours with one answer are one span.
    std::vector<Piece> spans;
    const auto answer = [&](const Piece &piece) {
        rank(text.sliced(piece.begin, piece.end - piece.begin), buffers.ranking, buffers.identification);
        const Identification &identification = buffers.identification;
        Segment segment;
        segment.start = piece.begin;
        segment.end = piece.end;
        segment.noAnswer = identification.noAnswer;
        segment.code = identification.answered() ? identification.codes.front() : QString::fromLatin1(UnknownLanguage);
        if (identification.noAnswer == NoAnswer::Script)
            segment.script = identification.script;
        if (!identification.confidences.empty() && identification.noAnswer != NoAnswer::NoLetters)
            segment.confidence = identification.confidences.front();
        return segment;
    };
    for (const Piece &piece : pieces) {
        Segment segment = answer(piece);
        if (!segments.empty() && segments.back().code == segment.code
            && segments.back().noAnswer == segment.noAnswer) {
            segment = answer(Piece{spans.back().begin, piece.end});
            segments.back() = segment;
            spans.back().end = piece.end;
            continue;
        }
        segments.push_back(segment);
        spans.push_back(piece);
    }

    CodePointsBefore codePoints(text);
    for (Segment &segment : segments) {
        segment.start = codePoints.at(segment.start);
        segment.end = codePoints.at(segment.end);
    }
}

}  // namespace quendra
