/*
 * Puts the problems of a frequency profile into words, in Czech, English or Esperanto. The
 * exception takes its what() text in English when it is made, and keeps the problem, n-gram and
 * offending text, so that describe can word the same error again in the user's language. Both ways
 * go through describeIn, which picks the row of the table and fills in its placeholders.
 */
#include "core/database/frequencies.h"

#include "core/text/localtext.h"

#include <array>

namespace quendra {

namespace {

// One row of the table below. The three strings after the problem are in the order Czech, English,
// Esperanto, and a new row has to keep it.
struct ProblemText {
    ProfileProblem problem;
    LocalText text;
};

// %1 stands for the n-gram concerned, %2 for the offending text.
constexpr std::array ProblemTexts{
    ProblemText{ProfileProblem::MissingCorpusSize, "Profil nemá atribut CorpusSize.",
                "The profile has no CorpusSize attribute.", "La profilo ne havas atributon CorpusSize."},
    ProblemText{ProfileProblem::InvalidCorpusSize, "CorpusSize „%2“ není celé číslo od 0 do 2147483647.",
                "CorpusSize \"%2\" is not a whole number from 0 to 2147483647.",
                "CorpusSize „%2“ ne estas entjero de 0 ĝis 2147483647."},
    ProblemText{ProfileProblem::ZeroCorpusSize, "Profil má záznamy, ale CorpusSize je 0.",
                "The profile has entries but its CorpusSize is 0.",
                "La profilo havas erojn, sed ĝia CorpusSize estas 0."},
    ProblemText{ProfileProblem::MissingValue, "N-gram „%1“ nemá atribut Value.",
                "The n-gram \"%1\" has no Value attribute.", "La n-gramo „%1“ ne havas atributon Value."},
    ProblemText{ProfileProblem::InvalidValue, "Value „%2“ n-gramu „%1“ není celé číslo od 0 do 2147483647.",
                "The Value \"%2\" of the n-gram \"%1\" is not a whole number from 0 to 2147483647.",
                "La Value „%2“ de la n-gramo „%1“ ne estas entjero de 0 ĝis 2147483647."},
    ProblemText{ProfileProblem::MissingSequence, "Profil obsahuje záznam bez atributu Sequence.",
                "The profile holds an entry without a Sequence.", "La profilo enhavas eron sen Sequence."},
    ProblemText{ProfileProblem::DuplicateSequence, "N-gram „%1“ je v profilu dvakrát.",
                "The n-gram \"%1\" occurs twice in the profile.", "La n-gramo „%1“ aperas dufoje en la profilo."},
    ProblemText{ProfileProblem::UnwritableSequence, "N-gram obsahuje znak, který soubor databáze nemůže uložit.",
                "An n-gram holds a character that the database file cannot hold.",
                "N-gramo enhavas signon, kiun la datumbaza dosiero ne povas konservi."},
    ProblemText{ProfileProblem::TooManyNGrams, "Text obsahuje víc než 2097152 různých n-gramů.",
                "The text holds more than 2097152 different n-grams.",
                "La teksto enhavas pli ol 2097152 malsamajn n-gramojn."},
    ProblemText{ProfileProblem::CountOverflow, "Počet by přesáhl 2147483647.",
                "A count would pass 2147483647.", "Nombro superus 2147483647."},
};

// Searches by the problem, not by its number, so the rows need not follow the order of the enum;
// the last two in fact do not.
const ProblemText &textOf(ProfileProblem problem)
{
    for (const auto &text : ProblemTexts) {
        if (text.problem == problem)
            return text;
    }
    // A problem without a row gets the last one's text, so a row appended to the table also
    // changes this fallback.
    return ProblemTexts.back();
}

}  // namespace

// The base class is initialised before the members, so describeIn still reads sequence and text
// whole; they are moved from afterwards.
ProfileError::ProfileError(ProfileProblem problem, QString sequence, QString text)
    : std::runtime_error(ProfileError::describeIn(problem, sequence, text, "eng").toStdString())
    , m_problem(problem)
    , m_sequence(std::move(sequence))
    , m_text(std::move(text))
{
}

// Static, because the constructor calls it before the object's own members exist.
QString ProfileError::describeIn(ProfileProblem problem, const QString &sequence, const QString &text,
                                 const QString &interfaceLanguage)
{
    QString message = InLanguage(textOf(problem).text, interfaceLanguage);
    // Replaced by name and not with arg(), which fills the lowest number left: a text holding just
    // %2 would then get the n-gram in its place. InvalidValue with "abc" and "-5" gives: The Value
    // "-5" of the n-gram "abc" is not a whole number from 0 to 2147483647.
    message.replace(QLatin1String("%1"), sequence);
    message.replace(QLatin1String("%2"), text);
    return message;
}

// Worded anew at each call from the stored parts; what() stays English. The language position is
// not part of the text, so a caller that wants it named adds it.
QString ProfileError::describe(const QString &interfaceLanguage) const
{
    return describeIn(m_problem, m_sequence, m_text, interfaceLanguage);
}

}  // namespace quendra
