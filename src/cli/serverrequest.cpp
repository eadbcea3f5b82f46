/*
 * Turns one request, given as method, path and body, into a status and a JSON text, with no socket
 * in sight. AnswerRequest picks the route; for /identify the body is checked into an
 * IdentifyRequest, ServedDatabase hands out a Ranker for the method and languages asked for, and
 * the answers are written one after another. Anything wrong with the request is thrown as a
 * Refusal and becomes a reply in AnswerRequest alone. Threads may share a ServedDatabase, whose
 * made rankers and XML sit behind a mutex, while RequestBuffers belong to one thread and are tied
 * to a ranker by its serial.
 */
#include "cli/serverrequest.h"

#include "cli/resultformat.h"

#include "core/database/languagecodes.h"
#include "core/statistics/identificationsettings.h"
#include "core/statistics/profile.h"
#include "core/text/interfacelanguages.h"

#include <QAtomicInteger>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <new>

namespace quendra::cli {

namespace {

// One counter for all databases, so rankers made after a reload get new numbers too. The first
// ranker gets 1, which leaves 0 to fresh RequestBuffers: they match no ranker and are reset at
// first use.
QAtomicInteger<quint64> LastSerial;

std::shared_ptr<Ranker> MakeRanker(std::shared_ptr<const LanguageDatabase> database, const QLocale &locale,
                                   RankingMethod method, const ServedDatabase::Refresh &refresh = {})
{
    auto ranker = std::make_shared<Ranker>();
    // The database goes into the ranker before the identifier is refreshed from it, so that both
    // are held by the same object. If the refresh throws, the half-made ranker is dropped and
    // nobody sees it.
    ranker->database = std::move(database);
    if (refresh)
        refresh(ranker->identifier, *ranker->database, locale, method);
    else
        ranker->identifier.refresh(*ranker->database, locale, method);
    ranker->serial = ++LastSerial;
    return ranker;
}

// A request that cannot be answered as asked: the status and what to say.
struct Refusal {
    Refusal(int status, QString message, QString field = {})
        : status(status)
        , message(std::move(message))
        , field(std::move(field))
    {
    }
    int status;
    QString message;
    // The JSON field to blame, sent along in the error body; empty when the refusal is not about
    // one field.
    QString field;
};

// What a request to /identify asks for, checked.
struct IdentifyRequest {
    QStringList texts;
    bool single = true;  // "text": one object, not a list
    bool segments = false;
    bool raw = false;  // counted as given, not cleaned
    RankingMethod method = RankingMethod::Distance;
    ResultStyle style;
    // Positions in ascending order: ServedDatabase::ranker searches them by halves and builds its
    // key from them in this order.
    std::vector<int> kept;  // empty: every language
};

QString TypeError(const QString &field, const char *what)
{
    return QStringLiteral("\"%1\" must be %2").arg(field, QLatin1String(what));
}

// "only" and "ignore": codes as a list, or joined by "," as on the command line.
QSet<QString> CodesOf(const QJsonValue &value, const QString &field, const LanguageDatabase &database,
                      CodeSystem codes)
{
    QStringList given;
    if (value.isString()) {
        // Empty parts are skipped, so "eng,,deu," gives two codes; blanks around a code are
        // trimmed below.
        given = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    } else if (value.isArray()) {
        for (const QJsonValue &code : value.toArray()) {
            if (!code.isString())
                throw Refusal{400, TypeError(field, "a list of codes or codes joined by \",\""), field};
            given << code.toString();
        }
    } else {
        throw Refusal{400, TypeError(field, "a list of codes or codes joined by \",\""), field};
    }
    // A set, so a code given twice, or two codes that stand for the same native one, count once.
    QSet<QString> natives;
    for (const QString &code : given) {
        const QString native = NativeCode(code.trimmed(), codes);
        if (database.findLanguage(native) < 0)
            throw Refusal{400, QStringLiteral("the database has no language with the code \"%1\"").arg(code), field};
        natives.insert(native);
    }
    // Reached by an empty list or by a string of nothing but commas. Without it an empty "ignore"
    // would pass unnoticed, and an empty "only" would be blamed later for leaving no language.
    if (natives.isEmpty())
        throw Refusal{400, QStringLiteral("\"%1\" names no code").arg(field), field};
    return natives;
}

// Checks the fields one by one and throws at the first that is wrong, so a reply names one fault.
// The order matters in two places: the texts are read before "segments", which adds up their
// lengths, and "codes" before "only" and "ignore", whose codes are read in that system.
IdentifyRequest ReadIdentifyRequest(const ServedDatabase &served, const QByteArray &body, const RequestLimits &limits)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw Refusal{400, QStringLiteral("the body is not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset)};
    if (!document.isObject())
        throw Refusal{400, QStringLiteral("the body must be a JSON object")};
    const QJsonObject object = document.object();
    // A misspelt field is refused rather than ignored, since otherwise the request would be
    // answered with a default the caller did not ask for.
    for (auto field = object.begin(); field != object.end(); ++field) {
        static const QStringList Known{QStringLiteral("text"),         QStringLiteral("texts"),
                                       QStringLiteral("method"),       QStringLiteral("only"),
                                       QStringLiteral("ignore"),       QStringLiteral("alternatives"),
                                       QStringLiteral("codes"),        QStringLiteral("segments"),
                                       QStringLiteral("raw")};
        if (!Known.contains(field.key()))
            throw Refusal{400, QStringLiteral("unknown field \"%1\"").arg(field.key()), field.key()};
    }

    IdentifyRequest request;
    request.style.format = ResultFormat::Jsonl;
    request.style.fileField = false;
    const bool hasText = object.contains(QLatin1String("text"));
    const bool hasTexts = object.contains(QLatin1String("texts"));
    // Equal means both or neither. With both given, "texts" is named as the one too many; with
    // neither, "text" as the one missing.
    if (hasText == hasTexts)
        throw Refusal{400, QStringLiteral("give either \"text\" or \"texts\""), QLatin1String(hasText ? "texts" : "text")};
    if (hasText) {
        const QJsonValue text = object.value(QLatin1String("text"));
        if (!text.isString())
            throw Refusal{400, TypeError(QStringLiteral("text"), "a string"), QStringLiteral("text")};
        request.texts << text.toString();
    } else {
        const QJsonValue texts = object.value(QLatin1String("texts"));
        if (!texts.isArray())
            throw Refusal{400, TypeError(QStringLiteral("texts"), "a list of strings"), QStringLiteral("texts")};
        const QJsonArray list = texts.toArray();
        // Counted before any string is copied out. With the default limit 1000 texts pass and 1001
        // get a 413.
        if (list.size() > limits.maxTexts)
            throw Refusal{413, QStringLiteral("more than %1 texts in one request").arg(limits.maxTexts),
                          QStringLiteral("texts")};
        for (const QJsonValue &text : list) {
            if (!text.isString())
                throw Refusal{400, TypeError(QStringLiteral("texts"), "a list of strings"), QStringLiteral("texts")};
            request.texts << text.toString();
        }
        // Follows from the field used, not from the number of texts: a list of one is answered as
        // a list of one, and an empty list as [].
        request.single = false;
    }

    request.method = served.method();
    // Undefined means that the field is absent, and only then does the database's own method
    // stand. A JSON null is a value, so it is refused like any other wrong type; the same holds
    // for the optional fields below.
    if (const QJsonValue method = object.value(QLatin1String("method")); !method.isUndefined()) {
        const std::optional<RankingMethod> named =
            method.isString() ? MethodFromName(method.toString()) : std::nullopt;
        if (!named)
            throw Refusal{400, QStringLiteral("\"method\" is \"distance\" or \"likelihood\""), QStringLiteral("method")};
        request.method = *named;
    }
    if (const QJsonValue codes = object.value(QLatin1String("codes")); !codes.isUndefined()) {
        // A value that is not a string reads as an empty name here, matches none of the three and
        // ends in the same refusal.
        const QString name = codes.toString();
        if (name == QLatin1String("native"))
            request.style.codes = CodeSystem::Native;
        else if (name == QLatin1String("iso639-1"))
            request.style.codes = CodeSystem::Iso639_1;
        else if (name == QLatin1String("iso639-3"))
            request.style.codes = CodeSystem::Iso639_3;
        else
            throw Refusal{400, QStringLiteral("\"codes\" is \"native\", \"iso639-1\" or \"iso639-3\""),
                          QStringLiteral("codes")};
    }
    if (const QJsonValue alternatives = object.value(QLatin1String("alternatives")); !alternatives.isUndefined()) {
        // The type is asked as well as the value, so that -1 from a non-number and a real -1 are
        // both refused. 2.0 passes as 2; 2.5 fails because its floor is 2.
        const double count = alternatives.toDouble(-1);
        // Any count past the languages answers them all: the bound only keeps the number whole.
        if (!alternatives.isDouble() || count < 0 || count > 1e6 || std::floor(count) != count)
            throw Refusal{400, TypeError(QStringLiteral("alternatives"), "a whole number from 0 up"),
                          QStringLiteral("alternatives")};
        request.style.alternatives = int(count);
    }

    if (const QJsonValue segments = object.value(QLatin1String("segments")); !segments.isUndefined()) {
        if (!segments.isBool())
            throw Refusal{400, TypeError(QStringLiteral("segments"), "true or false"), QStringLiteral("segments")};
        request.segments = segments.toBool();
        // Summed over all texts, in UTF-16 units: with the default limit of 131072, two texts of
        // 70000 units each are refused together though either would pass alone.
        qsizetype characters = 0;
        for (const QString &text : request.texts)
            characters += text.size();
        // The limit holds only when spans are asked for; "segments": false lets texts of any
        // length through here.
        if (request.segments && characters > limits.maxSegmentedCharacters)
            throw Refusal{413, QStringLiteral("more than %1 characters to cut into spans in one request")
                                   .arg(limits.maxSegmentedCharacters),
                          QStringLiteral("segments")};
    }

    if (const QJsonValue raw = object.value(QLatin1String("raw")); !raw.isUndefined()) {
        if (!raw.isBool())
            throw Refusal{400, TypeError(QStringLiteral("raw"), "true or false"), QStringLiteral("raw")};
        request.raw = raw.toBool();
    }

    const LanguageDatabase &database = served.database();
    const QJsonValue only = object.value(QLatin1String("only"));
    const QJsonValue ignore = object.value(QLatin1String("ignore"));
    if (!only.isUndefined() || !ignore.isUndefined()) {
        const QSet<QString> onlyCodes = only.isUndefined()
                                            ? QSet<QString>()
                                            : CodesOf(only, QStringLiteral("only"), database, request.style.codes);
        const QSet<QString> ignored = ignore.isUndefined()
                                          ? QSet<QString>()
                                          : CodesOf(ignore, QStringLiteral("ignore"), database, request.style.codes);
        // Going up through the positions is what keeps the list sorted. A language stays when
        // "only" is absent or names it and "ignore" does not, so "ignore" wins over "only" for a
        // code in both.
        for (int position = 0; position < database.languageCount(); ++position) {
            const QString code = database.code(position).value_or(QString());
            if ((only.isUndefined() || onlyCodes.contains(code)) && !ignored.contains(code))
                request.kept.push_back(position);
        }
        if (request.kept.empty())
            throw Refusal{400, QStringLiteral("no language is left to compare with"),
                          QLatin1String(ignore.isUndefined() ? "only" : "ignore")};
        // Nothing was left out, for example when "only" names every language. The empty list says
        // the same and lets the ranker function return the usual ranker instead of copying the
        // database.
        if (int(request.kept.size()) == database.languageCount())
            request.kept.clear();
    }
    return request;
}

// Reads the request, borrows a ranker, then ranks or segments text by text into one byte array.
// The request is checked first, so a malformed body is a 400 even when the database is empty.
QByteArray Identify(const ServedDatabase &served, const QByteArray &body, const RequestLimits &limits,
                    RequestBuffers &buffers)
{
    const IdentifyRequest request = ReadIdentifyRequest(served, body, limits);
    if (served.database().languageCount() == 0)
        throw Refusal{503, QStringLiteral("the database holds no language to compare with")};
    // Held until the answer is done: another request may push this ranker out of the kept ones
    // meanwhile, and this pointer keeps it alive.
    const std::shared_ptr<const Ranker> ranker = served.ranker(request.method, request.kept);
    // Serials are compared rather than addresses, because a new ranker may be placed where a freed
    // one was. Requests that stay with one ranker keep their buffers.
    if (buffers.serial != ranker->serial) {
        buffers.buffers = Identifier::Buffers();
        buffers.segmentBuffers = SegmentBuffers();
        buffers.serial = ranker->serial;
    }
    // Set for each request, even with the buffers kept, since they still hold the rules and form
    // of the request before. Segmenting has ranking buffers of its own that need the same two.
    buffers.buffers.rules = AnswerRulesOf(request.style);
    buffers.buffers.form = request.raw ? TextForm::AsGiven : TextForm::Cleaned;
    buffers.segmentBuffers.ranking.rules = buffers.buffers.rules;
    buffers.segmentBuffers.ranking.form = buffers.buffers.form;
    ResultWriter writer(request.style);
    QByteArray answers;
    if (!request.single)
        answers += '[';
    for (qsizetype i = 0; i < request.texts.size(); ++i) {
        if (i > 0)
            answers += ',';
        if (request.segments) {
            // The spans' JSON Lines as one list.
            ranker->identifier.segment(request.texts[i], buffers.segmentBuffers, buffers.segments);
            QByteArray spans;
            writer.appendSegments(spans, buffers.segments, TextSource{});
            // The last line break goes and those left between the objects become commas: two lines
            // {a} and {b} turn into [{a},{b}]. This works because JSON strings write a line break
            // as an escape. No spans give [].
            spans.chop(1);
            answers += '[' + spans.replace('\n', ',') + ']';
            continue;
        }
        ranker->identifier.rank(request.texts[i], buffers.buffers, buffers.identification);
        writer.append(answers, buffers.identification, TextSource{});
        answers.chop(1);  // the line break of JSON Lines
    }
    if (!request.single)
        answers += ']';
    answers += '\n';
    return answers;
}

// Lists the languages in database order, named in the fallback interface language whatever the
// server's locale.
QByteArray Languages(const ServedDatabase &served)
{
    const LanguageDatabase &database = served.database();
    const QString interfaceLanguage = QString::fromLatin1(InterfaceLanguages[FallbackInterfaceLanguage].code);
    QString text = QStringLiteral("{\"languages\":[");
    for (int position = 0; position < database.languageCount(); ++position) {
        if (position > 0)
            text += ',';
        // Code and name go in with a single arg call, so that a percent sign and digit inside one
        // of them is not taken for a place to fill.
        text += QStringLiteral("{\"code\":%1,\"name\":%2}")
                    .arg(JsonString(database.code(position).value_or(QString())),
                         JsonString(LanguageName(database, position, interfaceLanguage)));
    }
    text += QStringLiteral("]}\n");
    return text.toUtf8();
}

// Takes no lock, so it is answered even while another thread holds the mutex to make a ranker.
QByteArray Health(const ServedDatabase &served)
{
    return QStringLiteral("{\"status\":\"ok\",\"languages\":%1,\"method\":%2}\n")
        .arg(served.database().languageCount())
        .arg(JsonString(served.method() == RankingMethod::Likelihood ? QStringLiteral("likelihood")
                                                                      : QStringLiteral("distance")))
        .toUtf8();
}

}  // namespace

// The default ranker is made from m_database, not from the parameter, which has been moved from by
// then; this relies on m_database being declared before m_default. The refresh function serves
// this one ranker and is not kept: those made later refresh their identifier directly.
ServedDatabase::ServedDatabase(std::shared_ptr<const LanguageDatabase> database, const QLocale &locale,
                               RankingMethod method, const Refresh &refresh)
    : m_database(std::move(database))
    , m_locale(locale)
    , m_default(MakeRanker(m_database, locale, method, refresh))
{
}

std::shared_ptr<const Ranker> ServedDatabase::ranker(RankingMethod method, const std::vector<int> &kept) const
{
    // The default ranker is set once in the constructor, so it can be handed out without the lock.
    if (kept.empty() && method == m_default->identifier.method())
        return m_default;
    // Method 1 with positions 0 and 3 gives "1:0,3,". The comma after each number keeps 1 and 23
    // apart from 12 and 3.
    QString key = QString::number(int(method)) + ':';
    for (const int position : kept)
        key += QString::number(position) + ',';
    // Held while a ranker is made too. A second thread asking for the same one waits and then
    // finds it instead of making it twice; the price is that requests for other made rankers wait
    // as well.
    QMutexLocker lock(&m_mutex);
    for (const auto &[known, ranker] : m_rankers) {
        if (known == key)
            return ranker;
    }
    // With another method over all languages the database itself is shared; only a smaller set of
    // languages needs a copy.
    std::shared_ptr<const LanguageDatabase> database = m_database;
    if (!kept.empty()) {
        if (m_xml.isEmpty())
            m_xml = m_database->toXml();
        auto copy = std::make_shared<LanguageDatabase>();
        copy->loadXml(m_xml);
        // From the last to the first, because a removal moves the later languages down. With four
        // languages and 1 and 3 kept, 2 goes and then 0. Going upwards, removing 0 would put the
        // old 2 at position 1, where it would be kept.
        for (int position = copy->languageCount() - 1; position >= 0; --position) {
            if (!std::binary_search(kept.begin(), kept.end(), position))
                copy->removeLanguage(position);
        }
        database = std::move(copy);
    }
    // Made before an old one is given up: if this throws, the kept rankers are as they were.
    std::shared_ptr<const Ranker> made = MakeRanker(std::move(database), m_locale, method);
    // The front is the one made longest ago, as a hit above does not reorder the list. Requests
    // still using it hold their own pointer.
    if (m_rankers.size() == KeptRankers)
        m_rankers.pop_front();
    m_rankers.emplace_back(key, made);
    return made;
}

QByteArray ErrorBody(const QString &message, const QString &field)
{
    // Joined with + rather than filled in with arg, so that percent signs in a message stay as
    // they are.
    QString text = QStringLiteral("{\"error\":") + JsonString(message);
    if (!field.isEmpty())
        text += QStringLiteral(",\"field\":") + JsonString(field);
    text += QStringLiteral("}\n");
    return text.toUtf8();
}

// Settles the path first, then the method, and only then looks at the body: an unknown path is a
// 404 whatever the method. Each answer is complete before its Reply is made, so an exception
// halfway sends an error body and no part of an answer.
Reply AnswerRequest(const ServedDatabase &served, QByteArrayView method, QStringView path, const QByteArray &body,
                    const RequestLimits &limits, RequestBuffers &buffers)
{
    struct Route {
        const char *path;
        const char *method;
    };
    // The order counts: the handlers below are chosen by place in this table, and whatever is not
    // the first or second is answered as /health. A new route needs its own branch there.
    static constexpr Route Routes[] = {{"/identify", "POST"}, {"/languages", "GET"}, {"/health", "GET"}};
    const Route *route = nullptr;
    for (const Route &known : Routes) {
        if (path == QLatin1String(known.path))
            route = &known;
    }
    // The path is echoed only up to 200 characters, so a long one does not swell the reply.
    if (!route)
        return {404, ErrorBody(QStringLiteral("there is no %1 here; there are /identify, /languages and /health")
                                   .arg(path.left(200)))};
    // Compared exactly, so HEAD on /health is a 405 too. The method the path does take goes into
    // the reply's allow.
    if (method != QByteArrayView(route->method))
        return {405, ErrorBody(QStringLiteral("%1 takes %2 only").arg(QLatin1String(route->path), QLatin1String(route->method))),
                route->method};
    try {
        if (route == &Routes[0])
            return {200, Identify(served, body, limits, buffers)};
        if (route == &Routes[1])
            return {200, Languages(served)};
        return {200, Health(served)};
    } catch (const Refusal &refusal) {
        return {refusal.status, ErrorBody(refusal.message, refusal.field)};
    } catch (const ProfileError &error) {
        // Comes from refreshing an identifier, so it can strike the first request for some method
        // and set of languages. It is a 500 because the stored data is at fault, not the request.
        return {500, ErrorBody(QStringLiteral("the statistics of a language cannot be used: %1")
                                   .arg(error.describe(QStringLiteral("eng"))))};
    } catch (const std::bad_alloc &) {
        return {503, ErrorBody(QStringLiteral("not enough memory for this request"))};
    }
}

}  // namespace quendra::cli
