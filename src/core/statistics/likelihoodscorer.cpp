#include "core/statistics/likelihoodscorer_p.h"

#include "core/statistics/rowsums_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <limits>
#include <tuple>
#include <utility>

namespace quendra {

namespace {

float GainOf(qint32 count)
{
    return float(std::log1p(double(std::max(count, 0)) / LikelihoodModel::Smoothing));
}

// Remembered for the small counts most n-grams have, so that costing words
// does not pay a logarithm for each of them.
struct SmallGains {
    SmallGains()
    {
        for (size_t count = 0; count < known.size(); ++count)
            known[count] = GainOf(qint32(count));
    }
    std::array<float, 4096> known;
};

const SmallGains &Small()
{
    static const SmallGains small;
    return small;
}

// A gain is kept as a whole multiple of 2^−GainPlaces below LargestGain in
// size: 23 bits, exact in a float.
constexpr int GainPlaces = 16;
constexpr double LargestGain = 127.0;

float KeptGain(double gain)
{
    const double clamped = std::clamp(gain, -LargestGain, LargestGain);
    return float(std::ldexp(std::round(std::ldexp(clamped, GainPlaces)), -GainPlaces));
}

constexpr NGramKey PartMask = (NGramKey(1) << KeyBits) - 1;
constexpr NGramKey MarkPart = PackKey(WordMark);

int LengthOf(NGramKey key)
{
    return 1 + int(key > PartMask) + int(key > (NGramKey(1) << (2 * KeyBits)) - 1);
}

// What follows a context: the sum of the counts, how many different
// n-grams, and how many of them with a count of 1 and of 2.
struct Followers {
    qint64 total = 0;
    qint32 kinds = 0;
    qint32 once = 0;
    qint32 twice = 0;
    void add(qint64 count)
    {
        total += count;
        ++kinds;
        once += int(count == 1);
        twice += int(count == 2);
    }
};

// What the model reads of one n-gram of one language besides its count,
// and what it derives from that once.
struct Context {
    qint32 count = 0;        // its own, 0 where it is only named by longer ones
    qint32 preceded = 0;     // as a continuation: how many n-grams one letter longer end in it
    Followers followed;      // as a context: the n-grams one letter longer that start with it
    Followers continued;     // as a context of continuations: the preceded of the 2-grams it starts
    double value = 0.0;      // where held: log p of its last letter at its own level
    double backOff = 0.0;    // where held: log of the weight it hands down as a context
};

using Discounts = std::array<double, 3>;

double Discounted(qint64 count, const Discounts &discounts, double total)
{
    if (count <= 0)
        return 0.0;
    return std::max(double(count) - discounts[size_t(std::min<qint64>(count, 3) - 1)], 0.0) / total;
}

// The share a context hands to the level below: what its discounts took.
double BackOff(const Discounts &discounts, const Followers &followers)
{
    const double taken = discounts[0] * double(followers.once) + discounts[1] * double(followers.twice)
        + discounts[2] * double(followers.kinds - followers.once - followers.twice);
    return std::min(taken / double(followers.total), 1.0);
}

// A context's followers with one occurrence of a follower of this count taken out.
Followers WithoutOne(Followers followers, qint64 count)
{
    if (followers.total <= 0 || count <= 0)
        return followers;
    --followers.total;
    if (count == 1) {
        --followers.kinds;
        --followers.once;
    } else if (count == 2) {
        --followers.twice;
        ++followers.once;
    } else if (count == 3) {
        ++followers.twice;
    }
    return followers;
}

// Works out one language's gains, one per stored n-gram, and its two numbers.
// Each level's values are worked out once per n-gram and read by the level
// above, so that a gain costs a few look-ups and one logarithm.
class LanguageGains {
public:
    LanguageGains(std::span<const NGramKey> keys, std::span<const qint32> counts)
        : m_keys(keys), m_counts(counts), m_table(keys.size() + 64)
    {
        countContexts();
        m_unseen = m_letters.total > 0 ? std::log(BackOff(LikelihoodModel::LetterDiscounts, m_letters)
                                                  / LikelihoodModel::UnseenLetters)
                                       : -std::log(LikelihoodModel::UnseenLetters);
        m_endValue = std::log(letterProbability(m_endPreceded));
        m_startBackOff = m_starts.total > 0 ? std::log(BackOff(LikelihoodModel::TopDiscounts, m_starts)) : 0.0;
        deriveLevels();
        m_gains.resize(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            m_gains[i] = gainOf(i);
    }

    double unseen() const { return m_unseen; }
    double marks() const { return m_endValue - m_unseen + m_startBackOff; }

    // The mean and the spread of the cost of one prediction of the
    // language's own text: a word's first letter from its 2-gram "_c", every
    // other prediction from its 3-gram, each one with its own occurrence
    // taken out of the top level's counts (a 3-gram seen once is then left
    // to the level below), as a text the language was not trained on would
    // meet it.
    std::pair<double, double> ownCosts() const
    {
        double predictions = 0.0;
        double sum = 0.0;
        double squares = 0.0;
        const auto add = [&](qint32 count, const Followers &context, double lower) {
            const Followers others = WithoutOne(context, count);
            const double p = others.total > 0
                ? std::min(Discounted(count - 1, LikelihoodModel::TopDiscounts, double(others.total)), 1.0)
                    + BackOff(LikelihoodModel::TopDiscounts, others) * std::exp(lower)
                : std::exp(lower);
            const double cost = -std::log(p);
            predictions += double(count);
            sum += double(count) * cost;
            squares += double(count) * cost * cost;
        };
        for (size_t i = 0; i < m_keys.size(); ++i) {
            const NGramKey key = m_keys[i];
            const qint32 count = m_counts[i];
            if (count <= 0)
                continue;
            const NGramKey first = key & PartMask;
            const NGramKey second = (key >> KeyBits) & PartMask;
            if (LengthOf(key) == 2 && first == MarkPart && second != MarkPart) {
                add(count, m_starts, letterValue(second));
            } else if (LengthOf(key) == 3 && second != MarkPart) {
                const Context *held = m_table.find(ContextOf(key, 3));
                add(count, held ? held->followed : Followers{}, middleValue(key >> KeyBits));
            }
        }
        if (predictions == 0.0)
            return {0.0, 0.0};
        const double mean = sum / predictions;
        return {mean, std::sqrt(std::max(squares / predictions - mean * mean, 0.0))};
    }

    // The gain of the n-gram at i of the language's keys: 0 for one it does
    // not hold, or that no text can make.
    double gain(size_t i) const { return m_gains[i]; }

private:
    static NGramKey ContextOf(NGramKey key, int length)
    {
        return length == 2 ? key & PartMask : key & ((NGramKey(1) << (2 * KeyBits)) - 1);
    }

    void countContexts()
    {
        bool inserted = false;
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (m_counts[i] > 0)
                m_table.findOrInsert(m_keys[i], inserted).count = m_counts[i];
        }
        // Contexts and continuations.
        std::vector<NGramKey> tails;
        for (size_t i = 0; i < m_keys.size(); ++i) {
            const NGramKey key = m_keys[i];
            const qint32 count = m_counts[i];
            const int length = LengthOf(key);
            if (count <= 0 || length == 1)
                continue;
            const NGramKey context = ContextOf(key, length);
            const NGramKey tail = key >> KeyBits;
            if (context == MarkPart)
                m_starts.add(count);
            else
                m_table.findOrInsert(context, inserted).followed.add(count);
            if (tail == MarkPart) {
                ++m_endPreceded;
            } else {
                Context &held = m_table.findOrInsert(tail, inserted);
                if (held.preceded++ == 0 && length == 3)
                    tails.push_back(tail);
            }
        }
        // The continuations of 2-grams per letter before them, and those of
        // the letters over all.
        for (const NGramKey tail : tails) {
            const qint32 preceded = m_table.find(tail)->preceded;
            m_table.findOrInsert(tail & PartMask, inserted).continued.add(preceded);
        }
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (m_counts[i] > 0 && LengthOf(m_keys[i]) == 1 && m_keys[i] != MarkPart) {
                const Context *held = m_table.find(m_keys[i]);
                if (held->preceded > 0)
                    m_letters.add(held->preceded);
            }
        }
        if (m_endPreceded > 0)
            m_letters.add(m_endPreceded);
    }

    // The values of the held letters, then of the held 2-grams, which read them.
    void deriveLevels()
    {
        for (int length = 1; length <= 2; ++length) {
            for (size_t i = 0; i < m_keys.size(); ++i) {
                const NGramKey key = m_keys[i];
                if (m_counts[i] <= 0 || LengthOf(key) != length || key == MarkPart)
                    continue;
                bool inserted = false;
                Context &held = m_table.findOrInsert(key, inserted);
                if (length == 1) {
                    held.value = std::log(letterProbability(held.preceded));
                    if (held.continued.total > 0)
                        held.backOff = std::log(BackOff(LikelihoodModel::MiddleDiscounts, held.continued));
                    continue;
                }
                const NGramKey first = key & PartMask;
                const NGramKey second = key >> KeyBits;
                if (second == MarkPart && first == MarkPart)
                    continue;
                const double lower = letterValue(second);
                if (first == MarkPart) {
                    held.value = m_starts.total > 0
                        ? std::log(std::min(Discounted(held.count, LikelihoodModel::TopDiscounts,
                                                       double(m_starts.total)),
                                            1.0)
                                   + std::exp(m_startBackOff + lower))
                        : lower;
                } else {
                    const Context *letter = m_table.find(first);
                    held.value = letter && letter->continued.total > 0
                        ? std::log(std::min(Discounted(held.preceded, LikelihoodModel::MiddleDiscounts,
                                                       double(letter->continued.total)),
                                            1.0)
                                   + std::exp(middleBackOff(first) + lower))
                        : lower;
                }
                if (second != MarkPart && held.followed.total > 0)
                    held.backOff = std::log(BackOff(LikelihoodModel::TopDiscounts, held.followed));
            }
        }
    }

    double gainOf(size_t i) const
    {
        const NGramKey key = m_keys[i];
        if (m_counts[i] <= 0 || key == MarkPart)
            return 0.0;
        const int length = LengthOf(key);
        const NGramKey first = key & PartMask;
        const NGramKey second = (key >> KeyBits) & PartMask;
        if (length == 1) {
            const Context &held = *m_table.find(key);
            return held.value - m_unseen + held.backOff;
        }
        if (length == 2) {
            if (second == MarkPart && first == MarkPart)
                return 0.0;
            const Context &held = *m_table.find(key);
            const double below = first == MarkPart ? m_startBackOff : middleBackOff(first);
            return held.value - below - letterValue(second) + held.backOff;
        }
        // No word holds a mark between two letters.
        if (second == MarkPart)
            return 0.0;
        const NGramKey tail = key >> KeyBits;
        const double lower = middleValue(tail);
        const Context *context = m_table.find(ContextOf(key, 3));
        if (!context || context->followed.total <= 0)
            return 0.0;
        const double total = double(context->followed.total);
        const double top =
            std::log(std::min(Discounted(m_counts[i], LikelihoodModel::TopDiscounts, total), 1.0)
                     + BackOff(LikelihoodModel::TopDiscounts, context->followed) * std::exp(lower));
        return top - (context->count > 0 ? context->backOff : 0.0) - lower;
    }

    double letterProbability(qint32 preceded) const
    {
        if (m_letters.total <= 0)
            return 1.0 / LikelihoodModel::UnseenLetters;
        return Discounted(preceded, LikelihoodModel::LetterDiscounts, double(m_letters.total)) + std::exp(m_unseen);
    }
    // log p(c) where the language holds the letter, else what a letter it lacks gets.
    double letterValue(NGramKey letter) const
    {
        if (letter == MarkPart)
            return m_endValue;
        const Context *held = m_table.find(letter);
        return held && held->count > 0 ? held->value : m_unseen;
    }
    // log of the weight a held letter as a context hands to p(c).
    double middleBackOff(NGramKey letter) const
    {
        const Context *held = letter == MarkPart ? nullptr : m_table.find(letter);
        return held && held->count > 0 ? held->backOff : 0.0;
    }
    // log p(c | b) where the language holds bc, else what the levels below give.
    double middleValue(NGramKey pair) const
    {
        const Context *held = m_table.find(pair);
        if (held && held->count > 0)
            return held->value;
        return middleBackOff(pair & PartMask) + letterValue(pair >> KeyBits);
    }

    std::span<const NGramKey> m_keys;
    std::span<const qint32> m_counts;
    NGramTable<Context> m_table;
    std::vector<double> m_gains;
    Followers m_starts;   // the 2-grams "_c": a word's first letters
    Followers m_letters;  // the letters' continuations, the word's end among them
    qint32 m_endPreceded = 0;
    double m_unseen = 0.0;
    double m_endValue = 0.0;
    double m_startBackOff = 0.0;
};

}  // namespace

float LikelihoodGain(qint32 count)
{
    const SmallGains &small = Small();
    return count >= 0 && size_t(count) < small.known.size() ? small.known[size_t(count)] : GainOf(count);
}

std::span<const float> SmallLikelihoodGains()
{
    return Small().known;
}

std::unique_ptr<ScorerData> PrepareLikelihood(const StoredIndex &index)
{
    auto data = std::make_unique<LikelihoodData>();
    const size_t languageCount = index.languageCount();
    std::vector<LikelihoodData::Gain> &gains = data->ownGains;
    std::vector<float> &rowGains = data->ownRowGains;
    gains.resize(index.postingCount());
    rowGains.assign(index.rowCount() * index.rowWidth(), 0.0f);
    data->unseen.resize(languageCount);
    data->marks.resize(languageCount);
    data->ownMeans.assign(languageCount, 0.0);
    data->ownSpreads.assign(languageCount, 0.0);
    const Posting *postings = index.postings();
    for (size_t i = 0; i < gains.size(); ++i)
        gains[i] = LikelihoodData::Gain{postings[i].language, 0.0f};
    bool inserted = false;
    for (size_t position = 0; position < languageCount; ++position) {
        const std::span<const NGramKey> keys = index.keys(position);
        const LanguageGains language(keys, index.counts(position));
        data->unseen[position] = language.unseen();
        data->marks[position] = language.marks();
        std::tie(data->ownMeans[position], data->ownSpreads[position]) = language.ownCosts();
        for (size_t i = 0; i < keys.size(); ++i) {
            const StoredIndex::EntryPlace *place = index.find(keys[i]);
            if (!place)
                continue;
            const float gain = KeptGain(language.gain(i));
            if (place->isRow()) {
                rowGains[size_t(place->row()) * index.rowWidth() + position] = gain;
            } else if (place->isOne()) {
                data->oneGains.findOrInsert(keys[i], inserted) = gain;
            } else {
                // A language's postings of an n-gram stand in position order.
                const auto found = std::lower_bound(
                    postings + place->begin, postings + place->end, quint32(position),
                    [](const Posting &posting, quint32 wanted) { return posting.language < wanted; });
                // An index taken from a block need not hold the language's posting.
                if (found != postings + place->end && found->language == quint32(position))
                    gains[size_t(found - postings)].gain = gain;
            }
        }
    }
    data->gains = gains;
    data->rowGains = rowGains;
    return data;
}

qint64 LikelihoodPredictions(const NGramCounts &text)
{
    // Profile order: the 1-grams first. A word of L letters has 3 L + 1
    // n-grams and L + 1 predictions.
    qint64 letters = 0;
    for (const NGramCount &ngram : text.ngrams) {
        if (ngram.key > PartMask)
            break;
        letters += ngram.count;
    }
    const qint64 words = std::max<qint64>(qint64(text.corpusSize) - 3 * letters, 0);
    return letters + words;
}

void LikelihoodScores(const NGramCounts &text, const StoredIndex &index, const LikelihoodData &data,
                      LikelihoodRoom &room, std::vector<double> &scores, const StoredEntryPlace *const *places)
{
    const size_t languageCount = index.languageCount();
    scores.assign(languageCount, 0.0);
    const qint64 predictions = LikelihoodPredictions(text);
    if (text.corpusSize <= 0 || predictions <= 0)
        return;
    std::vector<double> &sums = room.gains;
    sums.assign(index.rowWidth(), 0.0);
    const auto weight = [](qint32 count, const LikelihoodData::Gain &gain) { return double(count) * double(gain.gain); };
    const auto oneGain = [&data](NGramKey key) {
        const float *gain = data.oneGains.find(key);
        return gain ? double(*gain) : 0.0;
    };
    if (GainSumsExact(text.corpusSize)) {
        FindEntries(text.ngrams, index, room.found, places);
        AddOverPostings(room.found.postings, data.gains.data(), sums.data(), weight);
        AddWeightRows(room.found.rows, data.rowGains.data(), index.rowWidth(), sums.data());
        for (const FoundOne &one : room.found.ones)
            sums[one.language] += double(one.count) * oneGain(one.key);
    } else {
        // Rounded adds, each language's in the order of the text's n-grams;
        // a row adds 0 for the languages that lack its n-gram, which leaves
        // their sums as they are.
        for (const NGramCount &ngram : text.ngrams) {
            const StoredIndex::EntryPlace *place = index.find(ngram.key);
            if (!place)
                continue;
            if (place->isRow()) {
                const float *row = data.gainRow(place->row(), index.rowWidth());
                for (size_t position = 0; position < languageCount; ++position)
                    sums[position] += double(ngram.count) * double(row[position]);
            } else if (place->isOne()) {
                sums[place->language()] += double(ngram.count) * oneGain(ngram.key);
            } else {
                for (quint32 i = place->begin; i < place->end; ++i)
                    sums[data.gains[i].language] += weight(ngram.count, data.gains[i]);
            }
        }
    }
    // W = predictions − letters and corpusSize = 3 letters + W: the words are (3 predictions − corpusSize) / 2.
    const double letters = double(predictions);
    const double words = double(3 * predictions - qint64(text.corpusSize)) / 2.0;
    for (size_t position = 0; position < languageCount; ++position) {
        const double logLikelihood = letters * data.unseen[position] + words * data.marks[position] + sums[position];
        // A text's log-likelihood is at most 0; the clamp only keeps
        // rounding from giving a score below 0.
        scores[position] = std::max(-logLikelihood / letters, 0.0);
    }
}

void LikelihoodConfidences(std::span<const double> scores, qint64 predictions, std::vector<double> &confidences)
{
    confidences.assign(scores.size(), 0.0);
    if (scores.empty())
        return;
    const double best = *std::min_element(scores.begin(), scores.end());
    const double scale = double(std::max<qint64>(predictions, 0)) / LikelihoodModel::Temperature;
    double sum = 0.0;
    for (size_t i = 0; i < scores.size(); ++i) {
        confidences[i] = std::exp(-(scores[i] - best) * scale);
        sum += confidences[i];
    }
    // The best language contributes 1, so sum ≥ 1.
    for (double &confidence : confidences)
        confidence /= sum;
}

bool GainSumsExact(qint64 occurrences)
{
    // Every gain is a whole multiple of 2^−16 of at most 127 in size, and so
    // is every product and partial sum; below 2^53 of those places each one
    // is exact.
    return double(occurrences) * LargestGain < std::ldexp(1.0, 53 - GainPlaces);
}

double LikelihoodUnlikeness(const LikelihoodData &data, size_t position, double score, qint64 predictions)
{
    if (position >= data.ownMeans.size() || predictions <= 0 || data.ownSpreads[position] <= 0.0)
        return 0.0;
    const double spread = data.ownSpreads[position]
                          * std::sqrt(1.0 / double(predictions) + LikelihoodModel::TextSpread * LikelihoodModel::TextSpread);
    return (score - data.ownMeans[position]) / spread;
}

bool LikelihoodUnlike(const ScorerData *prepared, const NGramCounts &text, size_t position, double score)
{
    return prepared
           && LikelihoodUnlikeness(static_cast<const LikelihoodData &>(*prepared), position, score,
                                   LikelihoodPredictions(text))
                  > LikelihoodModel::UnknownMargin;
}

void ScoreLikelihood(const ScoringInput &input, std::unique_ptr<ScorerRoom> &room, std::vector<double> &scores,
                     std::vector<double> &confidences)
{
    if (!room)
        room = std::make_unique<LikelihoodRoom>();
    LikelihoodScores(input.text, input.index, static_cast<const LikelihoodData &>(*input.prepared),
                     static_cast<LikelihoodRoom &>(*room), scores, input.places);
    LikelihoodConfidences(scores, LikelihoodPredictions(input.text), confidences);
}

}  // namespace quendra

namespace quendra {

namespace {

// The gains kept beside a compiled index: sizes first, then the arrays, each
// from a multiple of 8 bytes, read where they lie.
struct StoredSizes {
    quint64 postings;
    quint64 rowEntries;
    quint64 languages;
    quint64 oneSlots;
    quint64 oneHeld;
};

using OneSlot = NGramTable<float>::Slot;
static_assert(std::is_trivially_copyable_v<OneSlot> && sizeof(OneSlot) == 16);
static_assert(std::is_trivially_copyable_v<LikelihoodData::Gain> && sizeof(LikelihoodData::Gain) == 8);

template <typename T>
void Append(QByteArray &out, const T *data, size_t count)
{
    out.append(reinterpret_cast<const char *>(data), qsizetype(count * sizeof(T)));
    while (out.size() % 8 != 0)
        out.append('\0');
}

template <typename T>
bool View(std::span<const char> bytes, size_t &at, std::span<const T> &into, quint64 count)
{
    static_assert(alignof(T) <= 8);
    const size_t left = bytes.size() - at;
    if (count > left / sizeof(T) || reinterpret_cast<quintptr>(bytes.data() + at) % alignof(T) != 0)
        return false;
    into = std::span<const T>(reinterpret_cast<const T *>(bytes.data() + at), size_t(count));
    at = std::min(bytes.size(), (at + size_t(count) * sizeof(T) + 7) / 8 * 8);
    return true;
}

template <typename T>
bool Take(std::span<const char> bytes, size_t &at, std::vector<T> &into, quint64 count)
{
    std::span<const T> viewed;
    if (!View(bytes, at, viewed, count))
        return false;
    into.assign(viewed.begin(), viewed.end());
    return true;
}

template <typename T>
bool AllFinite(std::span<const T> values)
{
    return std::all_of(values.begin(), values.end(), [](T value) { return std::isfinite(value); });
}

}  // namespace

QByteArray StoredLikelihood(const ScorerData *prepared)
{
    const auto &data = static_cast<const LikelihoodData &>(*prepared);
    // Slot by slot, so that the bytes between a key and its gain are 0.
    const std::span<const OneSlot> laid = data.oneGains.slotArray();
    QByteArray slotBytes(qsizetype(laid.size_bytes()), '\0');
    for (size_t i = 0; i < laid.size(); ++i) {
        std::memcpy(slotBytes.data() + i * sizeof(OneSlot) + offsetof(OneSlot, key), &laid[i].key, sizeof(NGramKey));
        std::memcpy(slotBytes.data() + i * sizeof(OneSlot) + offsetof(OneSlot, value), &laid[i].value, sizeof(float));
    }
    const StoredSizes sizes{data.gains.size(), data.rowGains.size(), data.unseen.size(), laid.size(),
                            data.oneGains.size()};
    QByteArray out;
    Append(out, &sizes, 1);
    Append(out, data.gains.data(), data.gains.size());
    Append(out, data.rowGains.data(), data.rowGains.size());
    for (const std::vector<double> *values : {&data.unseen, &data.marks, &data.ownMeans, &data.ownSpreads})
        Append(out, values->data(), values->size());
    Append(out, slotBytes.constData(), size_t(slotBytes.size()));
    return out;
}

std::unique_ptr<ScorerData> ReadLikelihood(std::span<const char> bytes, const StoredIndex &index)
{
    size_t at = 0;
    std::span<const StoredSizes> sizesRead;
    if (!View(bytes, at, sizesRead, 1))
        return nullptr;
    const StoredSizes sizes = sizesRead.front();
    const size_t languageCount = index.languageCount();
    if (sizes.postings != index.postingCount() || sizes.rowEntries != index.rowCount() * index.rowWidth()
        || sizes.languages != languageCount)
        return nullptr;
    auto data = std::make_unique<LikelihoodData>();
    std::span<const OneSlot> oneSlots;
    if (!View(bytes, at, data->gains, sizes.postings) || !View(bytes, at, data->rowGains, sizes.rowEntries)
        || !Take(bytes, at, data->unseen, sizes.languages) || !Take(bytes, at, data->marks, sizes.languages)
        || !Take(bytes, at, data->ownMeans, sizes.languages) || !Take(bytes, at, data->ownSpreads, sizes.languages)
        || !View(bytes, at, oneSlots, sizes.oneSlots) || at != bytes.size())
        return nullptr;
    // Scores are ordered as numbers: every gain and every per-language figure
    // finite; each gain's language is its posting's.
    const Posting *postings = index.postings();
    for (size_t i = 0; i < data->gains.size(); ++i) {
        if (data->gains[i].language != postings[i].language || !std::isfinite(data->gains[i].gain))
            return nullptr;
    }
    if (!AllFinite(data->rowGains) || !AllFinite(std::span<const double>(data->unseen))
        || !AllFinite(std::span<const double>(data->marks)) || !AllFinite(std::span<const double>(data->ownMeans))
        || !AllFinite(std::span<const double>(data->ownSpreads)))
        return nullptr;
    size_t held = 0;
    for (const OneSlot &slot : oneSlots) {
        if (slot.key != 0) {
            ++held;
            if (!std::isfinite(slot.value))
                return nullptr;
        }
    }
    if (held != sizes.oneHeld || !data->oneGains.view(oneSlots, held))
        return nullptr;
    return data;
}

}  // namespace quendra
