#include "core/statistics/identifier.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/checksum_p.h"
#include "core/statistics/languageorder_p.h"
#include "core/statistics/scripts.h"
#include "core/statistics/sorter.h"
#include "core/statistics/storedindex_p.h"
#include "core/work/threads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace quendra {

// A ranking reads top to bottom: the text cleaned (textcleaning.h); its
// letters and words, counted once into its 1-, 2- and 3-grams
// (CountTextNGrams); a score per language from
// those counts and the stored index, by the method's scorer (scorer.h); the
// languages in order of their scores (languageorder_p.h); the closest codes
// and the answer.

Identifier::Identifier()
    : m_index(std::make_unique<StoredIndex>())
{
}

Identifier::~Identifier() = default;

namespace {

// A score behind every score a scorer gives, that the order still takes as a
// number of six integer digits.
constexpr double BehindEveryScore = 999999.0;

// Languages left out (whose profile cannot be used, that are not written in
// the text's script) stand behind all others, and the confidences are those
// of the others alone.
void LeaveOut(const std::vector<quint8> &leftOut, std::vector<double> &scores, std::vector<double> &confidences)
{
    double kept = 0.0;
    for (size_t position = 0; position < scores.size(); ++position) {
        if (leftOut[position]) {
            scores[position] = BehindEveryScore;
            if (!confidences.empty())
                confidences[position] = 0.0;
        } else if (!confidences.empty()) {
            kept += confidences[position];
        }
    }
    if (kept > 0.0) {
        for (double &confidence : confidences)
            confidence /= kept;
    }
}

}  // namespace

void Identifier::refresh(const LanguageDatabase &database, const QLocale &locale, RankingMethod method)
{
    m_preparedValid = m_preparedValid && method == m_method;
    m_database = &database;
    m_method = method;
    m_scorer = &ScorerOf(method);
    m_index->update(database, locale);
    if (!m_preparedValid || m_preparedGeneration != m_index->generation()) {
        m_prepared = m_scorer->prepare(*m_index);
        m_preparedGeneration = m_index->generation();
        m_preparedValid = true;
    }
}

// The block: the stored index, each language's keys and counts, then what
// each scorer that keeps its data prepared from the index, each part from a
// multiple of 8 bytes, its tag, size and checksum first, then the checksums
// of its pieces of ChecksumPiece bytes: a large part is checked on several
// threads at once.
namespace {

constexpr size_t ChecksumPiece = size_t(1) << 20;

struct PartHead {
    quint64 tag;
    quint64 size;
    quint64 checksum;  // of the pieces' checksums
};
static_assert(sizeof(PartHead) % 8 == 0);

size_t PiecesOf(quint64 size)
{
    return size_t((size + ChecksumPiece - 1) / ChecksumPiece);
}

void AppendPart(QByteArray &out, quint64 tag, const QByteArray &part)
{
    std::vector<quint64> sums(PiecesOf(quint64(part.size())));
    for (size_t piece = 0; piece < sums.size(); ++piece) {
        const size_t begin = piece * ChecksumPiece;
        sums[piece] = ChecksumOf(part.constData() + begin, std::min(ChecksumPiece, size_t(part.size()) - begin));
    }
    const PartHead head{tag, quint64(part.size()),
                        ChecksumOf(reinterpret_cast<const char *>(sums.data()), sums.size() * sizeof(quint64))};
    out.append(reinterpret_cast<const char *>(&head), sizeof head);
    out.append(reinterpret_cast<const char *>(sums.data()), qsizetype(sums.size() * sizeof(quint64)));
    out.append(part);
    while (out.size() % 8 != 0)
        out.append('\0');
}

struct Part {
    PartHead head;
    std::span<const char> sums;  // the pieces' checksums, as bytes
    std::span<const char> bytes;
};

// The part after at; false at the end or for a part that does not fit.
bool NextPart(std::span<const char> bytes, size_t &at, Part &part)
{
    if (bytes.size() - at < sizeof part.head)
        return false;
    std::memcpy(&part.head, bytes.data() + at, sizeof part.head);
    at += sizeof part.head;
    if (part.head.size > bytes.size() - at)
        return false;
    const size_t sumBytes = PiecesOf(part.head.size) * sizeof(quint64);
    if (sumBytes > bytes.size() - at || part.head.size > bytes.size() - at - sumBytes)
        return false;
    part.sums = bytes.subspan(at, sumBytes);
    part.bytes = bytes.subspan(at + sumBytes, size_t(part.head.size));
    at = std::min(bytes.size(), (at + sumBytes + size_t(part.head.size) + 7) / 8 * 8);
    return true;
}

constexpr quint64 IndexPart = ~quint64(0);
constexpr quint64 ProfilesPart = ~quint64(1);

struct FoundParts {
    Part index;
    Part profiles;
    Part prepared;
    bool found[3] = {false, false, false};
};

// Whether every piece of the parts matches its checksum: the pieces shared
// out among threads, a few MiB each, this one among them.
bool ChecksumsMatch(std::span<const Part *const> parts)
{
    struct Piece {
        const char *data;
        size_t size;
        quint64 sum;
    };
    std::vector<Piece> pieces;
    size_t total = 0;
    for (const Part *part : parts) {
        if (ChecksumOf(part->sums.data(), part->sums.size()) != part->head.checksum)
            return false;
        for (size_t piece = 0; piece * ChecksumPiece < part->bytes.size(); ++piece) {
            const size_t begin = piece * ChecksumPiece;
            quint64 sum;
            std::memcpy(&sum, part->sums.data() + piece * sizeof sum, sizeof sum);
            pieces.push_back(Piece{part->bytes.data() + begin, std::min(ChecksumPiece, part->bytes.size() - begin), sum});
        }
        total += part->bytes.size();
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> match{true};
    RunOnThreads(int(std::min<size_t>(size_t(UsableThreads(8)), std::max<size_t>(total / (4 * ChecksumPiece), 1))),
                 [&] {
                     for (size_t i; match && (i = next++) < pieces.size();) {
                         if (ChecksumOf(pieces[i].data, pieces[i].size) != pieces[i].sum)
                             match = false;
                     }
                 });
    return match;
}

// The parts the method reads, each checked against its checksums where asked.
bool FindParts(std::span<const char> bytes, RankingMethod method, bool checksums, FoundParts &parts)
{
    size_t at = 0;
    Part part;
    while (NextPart(bytes, at, part)) {
        Part *into = part.head.tag == IndexPart           ? &parts.index
                     : part.head.tag == ProfilesPart      ? &parts.profiles
                     : part.head.tag == quint64(method)   ? &parts.prepared
                                                          : nullptr;
        if (!into)
            continue;
        const size_t which = into == &parts.index ? 0 : into == &parts.profiles ? 1 : 2;
        if (parts.found[which])
            return false;
        *into = part;
        parts.found[which] = true;
    }
    if (!parts.found[0] || !parts.found[1])
        return false;
    std::vector<const Part *> checked = {&parts.index, &parts.profiles};
    if (parts.found[2])
        checked.push_back(&parts.prepared);
    return !checksums || ChecksumsMatch(checked);
}

}  // namespace

QByteArray Identifier::compiledIndex() const
{
    if (!m_preparedValid)
        return {};
    const StoredIndex::Compiled index = m_index->compiled();
    if (index.index.isEmpty())
        return {};
    // What is kept is read back with its layout alone checked: it is checked whole here.
    if (!StoredIndex::IsWholeCompiled(index.index, index.profiles))
        return {};
    QByteArray out;
    AppendPart(out, IndexPart, index.index);
    AppendPart(out, ProfilesPart, index.profiles);
    for (const Scorer &scorer : Scorers()) {
        if (!scorer.store)
            continue;
        if (scorer.method == m_method && m_preparedGeneration == m_index->generation()) {
            AppendPart(out, quint64(scorer.method), scorer.store(m_prepared.get()));
        } else {
            const std::unique_ptr<ScorerData> prepared = scorer.prepare(*m_index);
            AppendPart(out, quint64(scorer.method), scorer.store(prepared.get()));
        }
    }
    return out;
}

bool Identifier::refreshFromCompiled(std::span<const char> bytes, const LanguageDatabase &database,
                                     const QLocale &locale, RankingMethod method)
{
    return refreshFromCompiled(bytes, &database, locale, method, CompiledCheck::Whole, nullptr);
}

bool Identifier::refreshFromCompiled(std::span<const char> bytes, const LanguageDatabase *database,
                                     const QLocale &locale, RankingMethod method, CompiledCheck check,
                                     std::shared_ptr<const void> backing)
{
    if (!backing || reinterpret_cast<quintptr>(bytes.data()) % 8 != 0) {
        auto copy = std::make_shared<std::vector<quint64>>((bytes.size() + 7) / 8);
        if (!bytes.empty())
            std::memcpy(copy->data(), bytes.data(), bytes.size());
        bytes = std::span<const char>(reinterpret_cast<const char *>(copy->data()), bytes.size());
        backing = std::move(copy);
    }
    FoundParts parts;
    if (!FindParts(bytes, method, check == CompiledCheck::Checksums, parts))
        return false;
    const StoredIndex::Check indexCheck =
        check == CompiledCheck::Checksums ? StoredIndex::Check::Layout : StoredIndex::Check::Whole;
    // Alone, the method's data cannot be derived again where it does not fit.
    const Scorer &scorer = ScorerOf(method);
    if (!database && scorer.restore && !parts.found[2])
        return false;
    auto adopted = std::make_unique<StoredIndex>();
    if (!adopted->adoptCompiled(parts.index.bytes, parts.profiles.bytes, database, locale, indexCheck, backing))
        return false;
    std::unique_ptr<ScorerData> restored =
        parts.found[2] && scorer.restore ? scorer.restore(parts.prepared.bytes, *adopted) : nullptr;
    if (!database && scorer.restore && !restored)
        return false;
    m_index = std::move(adopted);
    m_database = database;
    m_method = method;
    m_scorer = &scorer;
    // Data that does not fit the index is derived again, as after a fill.
    if (restored || !scorer.restore) {
        m_prepared = restored ? std::move(restored) : scorer.prepare(*m_index);
        m_preparedGeneration = m_index->generation();
        m_preparedValid = true;
    } else {
        m_preparedValid = false;
        refresh(*database, locale, method);
    }
    return true;
}

void Identifier::narrowTo(std::span<const size_t> positions)
{
    Q_ASSERT(answersAlone());
    auto narrowed = std::make_unique<StoredIndex>();
    narrowed->narrowFrom(*m_index, positions, m_index->locale());
    m_prepared = m_scorer->prepare(*narrowed);
    m_index = std::move(narrowed);
    m_preparedGeneration = m_index->generation();
    m_segmentGains.reset();
}

std::vector<ProfileError> Identifier::unusableLanguages() const
{
    return m_index->unusableLanguages();
}

bool Identifier::isCurrent(const LanguageDatabase &database, const QLocale &locale, RankingMethod method) const
{
    return m_preparedValid && m_database && method == m_method && m_index->isCurrent(database, locale)
           && m_preparedGeneration == m_index->generation();
}

const QLocale &Identifier::locale() const
{
    return m_index->locale();
}

size_t Identifier::languageCount() const
{
    return m_index->languageCount();
}

const QString &Identifier::code(size_t position) const
{
    return m_index->code(position);
}

Identification Identifier::rank(QStringView text) const
{
    Buffers buffers;
    Identification identification;
    rank(text, buffers, identification);
    return identification;
}

void Identifier::rank(QStringView text, Buffers &buffers, Identification &identification) const
{
    const QStringView counted = buffers.form == TextForm::Cleaned ? CleanText(text, buffers.cleaned) : text;
    // The look-ups of the text's n-grams wait on memory less when their
    // places are asked for while the text is counted.
    CountTextNGrams(counted, buffers.counter, buffers.text, TextForm::AsGiven);
    buffers.oneGramsFirst = true;
    rankCounted(buffers, identification);
}

void Identifier::rankCounted(Buffers &buffers, Identification &identification) const
{
    rankCounted(buffers, identification, nullptr);
}

void Identifier::rankCounted(Buffers &buffers, Identification &identification,
                             const StoredEntryPlace *const *places) const
{
    Q_ASSERT(m_database ? isCurrent(*m_database, locale(), m_method) : answersAlone());
    const StoredIndex &index = *m_index;
    identification.textSize = buffers.text.corpusSize;
    identification.positions.clear();
    identification.scores.clear();
    identification.confidences.clear();
    identification.found = NoAnswer::None;

    // The candidates: the languages with letters of the text's script. A
    // language with no letters (not trained yet) is none, nor one whose
    // profile cannot be used (no letters are read of it).
    const QChar::Script script = MainScript(buffers.text.ngrams, std::exchange(buffers.oneGramsFirst, false));
    const QLatin1StringView scriptCode = IsRealScript(script) ? Iso15924Code(script) : QLatin1StringView();
    if (identification.script != scriptCode)
        identification.script = scriptCode;
    const size_t languageCount = index.languageCount();
    buffers.leftOut.assign(languageCount, 1);
    size_t candidates = 0;
    bool anyTrained = false;
    for (size_t position = 0; position < languageCount; ++position) {
        const ScriptSet &scripts = index.scripts(position);
        anyTrained = anyTrained || scripts.any();
        if (IsRealScript(script) && scripts.test(size_t(script))) {
            buffers.leftOut[position] = 0;
            ++candidates;
        }
    }
    if (candidates == 0) {
        identification.found = !anyTrained                ? NoAnswer::NoLanguage
                               : !IsRealScript(script)    ? NoAnswer::NoLetters
                                                          : NoAnswer::Script;
        identification.codes.clear();
        DecideAnswer(identification, buffers.rules);
        return;
    }

    if (buffers.roomMethod != m_method) {
        buffers.room.reset();
        buffers.roomMethod = m_method;
    }
    const size_t leftOut = languageCount - candidates;
    const quint8 *const leftOutMarks = leftOut > 0 ? buffers.leftOut.data() : nullptr;
    const bool ownScript = m_scorer->ownScriptOnly && WithoutOtherScripts(buffers.text, script, buffers.ownScript);
    const NGramCounts &scored = ownScript ? buffers.ownScript : buffers.text;
    // The caller's places are those of buffers.text's n-grams, not of a part of them.
    m_scorer->score(ScoringInput{scored, index, m_database, m_prepared.get(), buffers.leftOut.data(),
                                 ownScript ? nullptr : places},
                    buffers.room, buffers.scores, buffers.confidences);

    const AnswerRules &rules = buffers.rules;
    if (leftOut > 0)
        LeaveOut(buffers.leftOut, buffers.scores, buffers.confidences);
    // Ordered behind every other, the languages left out are dropped: by
    // numbers they are never ordered, through the sorter afterwards.
    const size_t shown = rules.alternatives < 0 ? SIZE_MAX : size_t(rules.alternatives) + 1;
    if (!OrderByNumbers(buffers.scores, index, buffers.orderKeys, buffers.order, shown, rules.scoresRead ? shown : 0,
                        leftOutMarks)) {
        std::vector<QString> codes;
        for (size_t position = 0; position < languageCount; ++position)
            codes.push_back(index.code(position));
        Sorter orderList(index.locale());
        OrderThroughSorter(buffers.scores, codes, orderList, buffers.order);
        if (leftOut > 0)
            std::erase_if(buffers.order, [&buffers](int position) { return buffers.leftOut[size_t(position)]; });
    }

    // Refilled in place: the lists keep what they have allocated.
    const size_t carried = std::min(shown, buffers.order.size());
    identification.positions.assign(buffers.order.begin(), buffers.order.begin() + std::ptrdiff_t(carried));
    // A code already in its place stays: copying a QString counts its
    // references, atomically, and threads share the index's codes.
    identification.codes.resize(carried);
    for (size_t place = 0; place < carried; ++place) {
        const int position = identification.positions[place];
        const QString &code = index.code(size_t(position));
        if (!identification.codes[place].isSharedWith(code))
            identification.codes[place] = code;
        identification.scores.push_back(buffers.scores[size_t(position)]);
        if (!buffers.confidences.empty())
            identification.confidences.push_back(buffers.confidences[size_t(position)]);
    }
    if (m_scorer->unlike && !identification.positions.empty()
        && m_scorer->unlike(m_prepared.get(), scored, size_t(identification.positions.front()),
                            identification.scores.front()))
        identification.found = NoAnswer::Unknown;

    DecideAnswer(identification, rules);
}

const char *NoAnswerReason(NoAnswer noAnswer)
{
    switch (noAnswer) {
    case NoAnswer::None:
        return "";
    case NoAnswer::NoLanguage:
        return "no-languages";
    case NoAnswer::NoLetters:
        return "no-letters";
    case NoAnswer::BelowMinConfidence:
        return "low-confidence";
    case NoAnswer::Script:
        return "script";
    case NoAnswer::Unknown:
        return "unknown";
    }
    return "";
}

void DecideAnswer(Identification &identification, const AnswerRules &rules)
{
    const size_t carried = identification.codes.size();
    identification.firstAlternative = identification.endAlternative = 0;
    const NoAnswer found = identification.found;
    if (found == NoAnswer::NoLanguage || found == NoAnswer::NoLetters || found == NoAnswer::Script) {
        identification.noAnswer = found;
        return;
    }
    if (carried == 0) {
        identification.noAnswer = NoAnswer::NoLanguage;
        return;
    }
    if (identification.textSize == 0) {
        identification.noAnswer = NoAnswer::NoLetters;
        return;
    }
    // Unlike its closest language, a text is unlike every other too; its
    // closest languages are still the alternatives.
    const bool unsure = rules.minConfidence && !identification.confidences.empty()
                        && identification.confidences.front() < *rules.minConfidence;
    identification.noAnswer = found == NoAnswer::Unknown ? NoAnswer::Unknown
                              : unsure                   ? NoAnswer::BelowMinConfidence
                                                         : NoAnswer::None;
    identification.firstAlternative = identification.answered() ? 1 : 0;
    const size_t alternatives = rules.alternatives < 0 ? carried : size_t(rules.alternatives);
    identification.endAlternative =
        std::max(identification.firstAlternative, std::min(carried, identification.firstAlternative + alternatives));
}

}  // namespace quendra
