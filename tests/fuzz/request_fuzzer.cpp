// Answers any bytes as the body of each of the server's routes, as the
// server's threads do: every answer must be one of the server's statuses
// with a JSON body, and a refusal must say why.

#include "cli/serverrequest.h"

#include "core/database/languagedatabase.h"
#include "core/statistics/profile.h"
#include "core/statistics/words.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>

using namespace quendra;
using namespace quendra::cli;

namespace {

// The body is printed as a C string, so the message stops at its first zero byte.
void Fail(const char *what, const QByteArray &body)
{
    std::fprintf(stderr, "request fuzzer: %s: %s\n", what, body.constData());
    std::abort();
}

// Three small trained languages and one never trained.
const ServedDatabase &Served()
{
    // Built on the first call and kept for the whole run, so later inputs cost only the request
    // itself; being const, it is the same for each of them.
    static const std::shared_ptr<const ServedDatabase> served = [] {
        auto database = std::make_shared<LanguageDatabase>();
        const char *const samples[][2] = {
            {"eng", "all human beings are born free and equal in dignity and rights"},
            {"czc", "všichni lidé rodí se svobodní a sobě rovní co do důstojnosti a práv"},
            {"frn", "tous les êtres humains naissent libres et égaux en dignité et en droits"},
            {"und", ""},
        };
        for (const auto &[code, sample] : samples) {
            const int position = database->appendLanguage(
                NewLanguage{QString::fromLatin1(code), QString::fromLatin1(code), {}});
            // An empty sample is not merged at all, so "und" is listed among the languages without
            // any training.
            if (*sample)
                database->mergeIntoStoredProfile(position, BuildFrequencyProfile(SplitIntoWords(QString::fromUtf8(sample))));
        }
        // The languages are all added and trained before the database is handed over here.
        return std::make_shared<const ServedDatabase>(database, QLocale::c(), RankingMethod::Distance);
    }();
    return *served;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the route, the rest is the body.
    struct Route {
        const char *method;
        const char *path;
    };
    // "/identify" and "/health" each appear under two methods, so a known path is also asked for
    // with another method, and "/" is tried as a path of its own.
    static constexpr Route Routes[] = {{"POST", "/identify"}, {"GET", "/languages"}, {"GET", "/health"},
                                       {"GET", "/identify"},  {"PUT", "/health"},    {"POST", "/"}};
    // The remainder keeps the index inside the table whatever the byte: with six routes, 8 gives
    // 2, which is GET "/health".
    const Route &route = Routes[data[0] % std::size(Routes)];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // Kept from one input to the next, so anything a request leaves behind in the buffers is there
    // when the next one is answered.
    static RequestBuffers buffers;
    const Reply reply = AnswerRequest(Served(), route.method, QString::fromLatin1(route.path), body, RequestLimits{4, 4096},
                                      buffers);
    const int statuses[] = {200, 400, 404, 405, 413};
    if (std::find(std::begin(statuses), std::end(statuses), reply.status) == std::end(statuses))
        Fail("a status the server does not give", reply.body);
    if (!reply.body.endsWith('\n'))
        Fail("an answer without its line break", reply.body);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError)
        Fail("an answer that is not JSON", reply.body);
    // If the JSON is an array, object() gives an empty object, so the lookup finds no string and
    // the refusal fails here as well.
    if (reply.status != 200 && !document.object().value(QLatin1String("error")).isString())
        Fail("a refusal that does not say why", reply.body);
    // Fails when the two sides are equal: a 405 with an empty allow gives true on both, and a 200
    // with a filled one gives false on both.
    if ((reply.status == 405) == reply.allow.isEmpty())
        Fail("Allow without 405, or 405 without Allow", reply.body);
    return 0;
}
