#pragma once

#include "core/database/frequencies.h"
#include "core/statistics/ngramcounting.h"
#include "core/statistics/scorer.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace quendra {

class LanguageDatabase;
class StoredIndex;
struct Segment;
struct SegmentBuffers;

// The code answered when the language cannot be told.
inline constexpr char UnknownLanguage[] = "und";

// Why a text is answered UnknownLanguage.
enum class NoAnswer {
    None,                // it is answered with its closest language
    NoLanguage,          // the database holds no language
    NoLetters,           // the text holds no letter
    BelowMinConfidence,  // the closest language's confidence is below AnswerRules::minConfidence
    Script,              // no stored language is written in the text's script
    Unknown,             // the text is unlike every stored language (likelihood method)
};

// The word that names a reason in the tool's, the server's and the library's
// answers: "no-languages", "no-letters", "low-confidence", "script",
// "unknown"; empty for None.
const char *NoAnswerReason(NoAnswer noAnswer);

// What a reader wants of each answer.
struct AnswerRules {
    // How many alternatives at most; below 0, every other language. Only the
    // closest languages that an answer carries are ordered, so a reader that
    // shows a few pays for no more.
    int alternatives = -1;
    std::optional<double> minConfidence;  // for a method that gives confidences
    // Whether the reader reads the scores: when not, they are carried as
    // computed, not as their 15 written digits give them.
    bool scoresRead = true;
};

// One text's identification. The languages it carries are the closest,
// closest first: the answer and its alternatives, or every language when
// the rules ask for every alternative. Only the languages written in the
// text's script are ranked (the script of most of its letters): none when
// no language is, or when the text holds no letter of any script.
struct Identification {
    std::vector<int> positions;       // database positions
    std::vector<QString> codes;
    std::vector<double> scores;       // distances, or likelihood scores: the closest smallest
    std::vector<double> confidences;  // empty for a method that gives none
    qint32 textSize = 0;              // the text's n-gram occurrences: 0 when it holds no letter
    NoAnswer noAnswer = NoAnswer::NoLanguage;
    // The ISO 15924 code of the text's script ("Latn", "Hani"): the script of
    // most of its letters; empty when it holds none.
    QString script;
    // What the ranking found whatever the rules: no language to answer
    // with (NoLanguage), no letter of a script (NoLetters), no language of
    // the text's script (Script), a text unlike its closest language
    // (Unknown); else None.
    NoAnswer found = NoAnswer::None;
    // The alternatives are the carried languages from firstAlternative up to
    // endAlternative: after the answer, or from the closest when there is none.
    size_t firstAlternative = 0;
    size_t endAlternative = 0;

    bool answered() const { return noAnswer == NoAnswer::None; }
};

// The answer of an identification from the languages it carries, by rules:
// noAnswer and the alternatives.
void DecideAnswer(Identification &identification, const AnswerRules &rules);

// The one way the program identifies a language: refreshed from a database,
// a locale (the order of tied codes) and a method, it ranks texts against
// the languages of that database written in their script; a language not
// trained yet is never ranked. Ranking only reads what refresh() made,
// so any number of threads may rank at once, each with its own Buffers, as
// long as nobody changes the database or refreshes meanwhile.
class Identifier {
public:
    // What one ranking writes, stage by stage, kept from text to text by
    // whoever ranks many texts: one set per thread.
    struct Buffers {
        AnswerRules rules;
        TextForm form = TextForm::Cleaned;  // how rank() counts a text
        // Where a text read in pieces is counted (PieceNGramCounting over
        // counter into text) before rankCounted().
        NGramCounter counter;
        NGramCounts text;

    private:
        friend class Identifier;
        std::unique_ptr<ScorerRoom> room;
        QString cleaned;
        NGramCounts ownScript;  // text without the n-grams of other scripts, for a scorer that wants them out
        bool oneGramsFirst = false;  // text as rank() counted it: its 1-grams before the others
        RankingMethod roomMethod = RankingMethod::Distance;
        std::vector<double> scores;       // per language position
        std::vector<double> confidences;  // per language position
        std::vector<quint64> orderKeys;
        std::vector<int> order;           // closest first
        std::vector<quint8> leftOut;      // per language position: no candidate for this text
    };

    Identifier();
    ~Identifier();
    Identifier(const Identifier &) = delete;
    Identifier &operator=(const Identifier &) = delete;

    // Reads again every stored profile that changed since the last refresh
    // (all of them for another database) and what the method derives from
    // them. A language whose stored profile cannot be used is left out of
    // every ranking until its profile changes; unusableLanguages() names it.
    void refresh(const LanguageDatabase &database, const QLocale &locale, RankingMethod method);
    // Why each language left out by the last refresh is left out, in
    // document order, each error with its language position.
    std::vector<ProfileError> unusableLanguages() const;
    // Whether refresh() would read nothing.
    bool isCurrent(const LanguageDatabase &database, const QLocale &locale, RankingMethod method) const;

    // The stored index in one block of bytes, for a copy kept on disk: empty
    // unless refreshed, or while a language's profile cannot be used. Its
    // parts carry checksums, and the block is checked whole before it is
    // given.
    QByteArray compiledIndex() const;
    // How far refreshFromCompiled() checks a block: every place, count and
    // figure (bytes from anywhere); or the checksums of the parts the method
    // reads and the sizes and places of their arrays, the bytes then being
    // those compiledIndex() checked whole.
    enum class CompiledCheck { Whole, Checksums };
    // A refresh that takes the stored index from such a block instead of
    // reading the profiles: for database just as it was when the block was
    // made. False, nothing refreshed, for a block that does not hold a whole
    // index of the database's languages. The bytes are copied.
    bool refreshFromCompiled(std::span<const char> bytes, const LanguageDatabase &database, const QLocale &locale,
                             RankingMethod method);
    // The same, reading the block where it lies while backing keeps it (a
    // block from a multiple of 8 bytes; others are copied). Without a
    // database, for the database the block was made from, which is then
    // never read: only a block whose every language holds its whole profile
    // is taken, and the identifier answers alone (answersAlone()).
    bool refreshFromCompiled(std::span<const char> bytes, const LanguageDatabase *database, const QLocale &locale,
                             RankingMethod method, CompiledCheck check, std::shared_ptr<const void> backing);
    // Keeps only the languages at positions (in document order) of an
    // identifier that answers alone, as a refresh from a database of just
    // those languages would.
    void narrowTo(std::span<const size_t> positions);
    // Whether the last refresh took a block without a database.
    bool answersAlone() const { return m_preparedValid && !m_database; }
    // Whether the identifier can rank: refreshed, from a database or alone.
    bool isReady() const { return m_preparedValid; }

    RankingMethod method() const { return m_method; }
    const QLocale &locale() const;
    // The languages of the last refresh, in document order.
    size_t languageCount() const;
    const QString &code(size_t position) const;

    // A text's identification, with buffers of its own and every alternative.
    Identification rank(QStringView text) const;
    // The same with buffers kept between texts, into an identification whose
    // lists are refilled rather than made anew.
    void rank(QStringView text, Buffers &buffers, Identification &identification) const;
    // The same for the text already counted into buffers.text.
    void rankCounted(Buffers &buffers, Identification &identification) const;

    // The text cut into spans of one language each (segments.h), in text
    // order, together the whole text; none for an empty text. Each span is
    // answered by the method under buffers.ranking.rules; a span without
    // letters is answered UnknownLanguage. Thread-safe as rank() is.
    void segment(QStringView text, SegmentBuffers &buffers, std::vector<Segment> &segments) const;
    std::vector<Segment> segment(QStringView text) const;

private:
    // The gains of the word costs that cut a text into segments, whatever
    // the method: made at the first segment() after the index changed.
    const ScorerData &segmentGains() const;
    // rankCounted() with the places of buffers.text's n-grams in the index
    // as the caller found them (ScoringInput), or null to look them up.
    void rankCounted(Buffers &buffers, Identification &identification, const StoredEntryPlace *const *places) const;

    std::unique_ptr<StoredIndex> m_index;
    const LanguageDatabase *m_database = nullptr;
    RankingMethod m_method = RankingMethod::Distance;
    const Scorer *m_scorer = nullptr;  // the method's row of the scorer table
    std::unique_ptr<ScorerData> m_prepared;
    bool m_preparedValid = false;
    quint64 m_preparedGeneration = 0;  // of the index it was prepared from
    mutable std::mutex m_segmentMutex;
    mutable std::unique_ptr<ScorerData> m_segmentGains;
    mutable quint64 m_segmentGainsGeneration = 0;  // 1 + that of the index they were made from
};

}  // namespace quendra
