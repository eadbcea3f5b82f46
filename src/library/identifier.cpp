/*
 * Tells which language a text is in by ranking it against the profiles of a shared database. Each
 * identifier keeps a core identifier made from that database and checks before every ranking or
 * segmentation whether it is still current, so training is seen by the next call. Two shared
 * mutexes are involved, and the order is fixed: first the database's access, then the identifier's
 * own refreshing. Profile errors from the core leave as the library's Error, with the language
 * named where it is known.
 */
#include "library/database_p.h"

#include "core/statistics/identificationsettings.h"
#include "core/statistics/identifier.h"
#include "core/statistics/segments.h"
#include "core/version.h"
#include "core/work/threads.h"

#include <quendra/identifier.h>

#include <QLocale>

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace quendra::lib {

namespace {

RankingMethod RankingOf(Method method)
{
    return method == Method::Distance ? RankingMethod::Distance : RankingMethod::Likelihood;
}

}  // namespace

// Shares ownership of the database's data, so an identifier stays usable after the Database object
// it was made from is gone.
struct Identifier::Data {
    std::shared_ptr<Database::Data> database;
    IdentifierOptions options;
    TextForm form = TextForm::Cleaned;
    quendra::Identifier identifier;
    // Ranking only reads what the refresh made: many threads rank under a
    // shared hold, a refresh waits for them under an exclusive one.
    mutable std::shared_mutex refreshing;

    // Brings the identifier up to date with the database, which the caller holds shared.
    void refreshIfStale()
    {
        // The caller's shared hold keeps training out. What is brought up to date here is
        // therefore not made stale by a training before the caller takes its own shared hold on
        // refreshing.
        const LanguageDatabase &languages = database->database;
        const QLocale &locale = QLocale::system();
        const RankingMethod method = RankingOf(options.method);
        {
            // In the usual case nothing is stale, and threads pass this check side by side without
            // waiting for each other.
            std::shared_lock hold(refreshing);
            if (identifier.isCurrent(languages, locale, method))
                return;
        }
        // A shared hold cannot be turned into an exclusive one, so it is given up first. Another
        // thread may refresh in that gap, hence the second check, which avoids doing the work
        // twice.
        std::unique_lock hold(refreshing);
        if (identifier.isCurrent(languages, locale, method))
            return;
        try {
            identifier.refresh(languages, locale, method);
        } catch (const ProfileError &error) {
            throw UnusableProfile(languages, error);
        }
    }

    // The caller must have refreshed the identifier and must hold refreshing shared. The buffers
    // and the identification are written to, so threads may not share them.
    Result rank(std::string_view text, quendra::Identifier::Buffers &buffers, Identification &identification) const
    {
        try {
            identifier.rank(QString::fromUtf8(text.data(), qsizetype(text.size())), buffers, identification);
        } catch (const ProfileError &error) {
            throw UnusableProfile(database->database, error);
        }
        Result result;
        const bool confidences = !identification.confidences.empty();
        if (identification.answered()) {
            result.code = Utf8(identification.codes.front());
            result.score = identification.scores.front();
        } else {
            result.code = UnknownLanguage;
            result.reason = NoAnswerReason(identification.noAnswer);
        }
        // A text without an answer can still have a confidence, for instance one that was too low,
        // but not when it had no letters at all.
        if (confidences && identification.noAnswer != NoAnswer::NoLetters)
            result.confidence = identification.confidences.front();
        // The end is exclusive: with firstAlternative 1 and endAlternative 3, the codes at 1 and 2
        // become the alternatives.
        for (size_t i = identification.firstAlternative; i < identification.endAlternative; ++i)
            result.alternatives.emplace_back(Utf8(identification.codes[i]), identification.scores[i]);
        return result;
    }

    // Turns the options into the rules the core ranks by. Each call or worker thread makes its own
    // set.
    quendra::Identifier::Buffers buffers() const
    {
        quendra::Identifier::Buffers made;
        made.rules.alternatives = options.alternatives;
        made.rules.minConfidence = options.minConfidence;
        made.form = form == TextForm::AsGiven ? quendra::TextForm::AsGiven : quendra::TextForm::Cleaned;
        return made;
    }

    template<typename Text>
    std::vector<Result> rankMany(const std::vector<Text> &texts, int jobs)
    {
        // Both holds are taken once by the calling thread and last for the whole batch, while the
        // workers take none. All texts are thus ranked against the same state, and a training
        // waits until the batch is done.
        std::shared_lock database(this->database->access);
        refreshIfStale();
        std::shared_lock hold(refreshing);
        std::vector<Result> results(texts.size());
        // Each fetch hands out an index once, so no two threads write the same result, and the
        // results keep the order of the texts however the work is spread.
        std::atomic<size_t> next = 0;
        const int threads = jobs > 0 ? jobs : UsableThreads();
        // No more threads than texts: 8 jobs for 3 texts give 3 threads. An empty batch still asks
        // for one, whose loop ends at once. With jobs at zero or below, UsableThreads decides.
        RunOnThreads(std::min<size_t>(size_t(threads), std::max<size_t>(texts.size(), 1)), [&] {
            auto kept = buffers();
            Identification identification;
            for (size_t i = next++; i < texts.size(); i = next++)
                results[i] = rank(texts[i], kept, identification);
        });
        return results;
    }
};

Identifier::Identifier(const Database &database, Method method)
    : Identifier(database, IdentifierOptions{method, 3, std::nullopt})
{
}

Identifier::Identifier(const Database &database, const IdentifierOptions &options)
    : Identifier(database, options, TextForm::Cleaned)
{
}

Identifier::Identifier(const Database &database, const IdentifierOptions &options, TextForm form)
    : m_data(std::make_unique<Data>())
{
    // Checked before the database is touched, so contradictory options fail without any profile
    // being read.
    if (options.minConfidence && options.method != Method::Likelihood)
        throw Error("a minimum confidence needs the likelihood method");
    m_data->database = database.m_data;
    m_data->options = options;
    m_data->form = form;
    // refreshIfStale expects the database to be held shared, even while nobody else can know this
    // identifier yet.
    std::shared_lock hold(m_data->database->access);
    m_data->refreshIfStale();  // a profile that cannot be used is told now
}

Identifier::Identifier(Identifier &&) noexcept = default;
Identifier &Identifier::operator=(Identifier &&) noexcept = default;
Identifier::~Identifier() = default;

Method Identifier::method() const { return m_data->options.method; }

Result Identifier::identify(std::string_view text) const
{
    std::string script;
    return identify(text, script);
}

Result Identifier::identify(std::string_view text, std::string &script) const
{
    std::shared_lock database(m_data->database->access);
    m_data->refreshIfStale();
    std::shared_lock hold(m_data->refreshing);
    auto buffers = m_data->buffers();
    Identification identification;
    Result result = m_data->rank(text, buffers, identification);
    // Assigned only after the ranking succeeded, so the caller's string is unchanged when an
    // exception is thrown.
    script = Utf8(identification.script);
    return result;
}

std::vector<Result> Identifier::identifyMany(const std::vector<std::string_view> &texts, int jobs) const
{
    return m_data->rankMany(texts, jobs);
}

std::vector<Result> Identifier::identifyMany(const std::vector<std::string> &texts, int jobs) const
{
    return m_data->rankMany(texts, jobs);
}

// Takes the holds and refreshes in the same order as identify(), then lets the core split the text
// under the same rules. The core's spans are copied into the library's own type, with the reason
// for a missing answer put into words.
std::vector<Segment> Identifier::segments(std::string_view text) const
{
    std::shared_lock database(m_data->database->access);
    m_data->refreshIfStale();
    std::shared_lock hold(m_data->refreshing);
    SegmentBuffers buffers;
    buffers.ranking = m_data->buffers();
    std::vector<quendra::Segment> spans;
    try {
        m_data->identifier.segment(QString::fromUtf8(text.data(), qsizetype(text.size())), buffers, spans);
    } catch (const ProfileError &error) {
        throw UnusableProfile(m_data->database->database, error);
    }
    std::vector<Segment> segments;
    segments.reserve(spans.size());
    for (const quendra::Segment &span : spans)
        segments.push_back({size_t(span.start), size_t(span.end), Utf8(span.code), span.confidence,
                            NoAnswerReason(span.noAnswer)});
    return segments;
}

// Needs no refresh, because it reads the database itself and not the ranking data. A language
// without a code appears as an empty string, so the list has one entry per language.
std::vector<std::string> Identifier::languages() const
{
    std::shared_lock hold(m_data->database->access);
    std::vector<std::string> codes;
    const LanguageDatabase &database = m_data->database->database;
    for (int position = 0; position < database.languageCount(); ++position)
        codes.push_back(Utf8(database.code(position).value_or(QString())));
    return codes;
}

// An unknown name throws instead of falling back to a default, and the message gives the two
// accepted names. quendra_open_form passes that message on to C callers.
Method MethodFromName(std::string_view name)
{
    const auto method = quendra::MethodFromName(QString::fromUtf8(name.data(), qsizetype(name.size())));
    if (!method)
        throw Error("unknown method \"" + std::string(name) + "\": distance or likelihood");
    return *method == RankingMethod::Distance ? Method::Distance : Method::Likelihood;
}

const char *Version() { return ProgramVersion; }

}  // namespace quendra::lib
