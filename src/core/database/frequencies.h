#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quendra {

// One n-gram of a profile and how often it occurred.
struct Frequency {
    QString sequence;
    qint32 value = 0;

    friend bool operator==(const Frequency &, const Frequency &) = default;
};

// A frequency profile in memory: the counterpart of a Frequencies element.
// Profiles built from a text live only here; stored ones are read from and
// merged into the database document.
struct FrequencyProfile {
    qint32 corpusSize = 0;
    std::vector<Frequency> entries;  // document order

    friend bool operator==(const FrequencyProfile &, const FrequencyProfile &) = default;
};

// Why a profile cannot be used.
enum class ProfileProblem {
    MissingCorpusSize,   // a profile with entries has no CorpusSize
    InvalidCorpusSize,   // CorpusSize is not a decimal number from 0 to 2,147,483,647
    ZeroCorpusSize,      // a profile with entries has CorpusSize 0
    MissingValue,        // a Frequency has no Value
    InvalidValue,        // a Value is not a decimal number from 0 to 2,147,483,647
    MissingSequence,     // a Frequency has no Sequence, or an empty one
    DuplicateSequence,   // two entries share one Sequence
    UnwritableSequence,  // an n-gram to be stored holds a character the file cannot hold
    CountOverflow,       // a count would pass 2,147,483,647
    TooManyNGrams,       // a text holds more distinct n-grams than a count may hold
};

// Thrown by the computations over profiles when a profile is inconsistent or a
// count would overflow. The document is never changed when it is thrown.
class ProfileError : public std::runtime_error {
public:
    ProfileError(ProfileProblem problem, QString sequence = {}, QString text = {});

    ProfileProblem problem() const { return m_problem; }
    const QString &sequence() const { return m_sequence; }  // the n-gram concerned, if any
    const QString &text() const { return m_text; }          // the offending attribute text, if any

    // The database position of the language whose profile failed, -1 when unknown.
    int languagePosition() const { return m_languagePosition; }
    void setLanguagePosition(int position) { m_languagePosition = position; }

    // The problem in plain words, in the interface language (a code of InterfaceLanguages).
    QString describe(const QString &interfaceLanguage) const;

private:
    static QString describeIn(ProfileProblem problem, const QString &sequence, const QString &text,
                              const QString &interfaceLanguage);

    ProfileProblem m_problem;
    QString m_sequence;
    QString m_text;
    int m_languagePosition = -1;
};

// Runs work over the profile of the language at position and gives its result;
// a ProfileError from it leaves naming that language, unless it names one already.
template<typename Work>
decltype(auto) WithLanguagePosition(int position, Work &&work)
{
    try {
        return std::forward<Work>(work)();
    } catch (ProfileError &error) {
        if (error.languagePosition() < 0)
            error.setLanguagePosition(position);
        throw;
    }
}

}  // namespace quendra
