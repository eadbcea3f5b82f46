#pragma once

#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/segments.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QMutex>
#include <QString>
#include <QStringView>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace quendra::cli {

// The bounds of one request that the request itself can break.
struct RequestLimits {
    qsizetype maxTexts = 1000;  // in "texts"
    // Cutting a text into spans costs some hundred times its ranking, and a
    // thread answers nothing else meanwhile: the characters of one request's
    // texts with "segments", about half a second's work.
    qsizetype maxSegmentedCharacters = 1 << 17;
};

// One identifier over a database as the server ranks with it: the whole
// database, or a copy without the languages a request leaves out. The serial
// tells one from another, so that a thread's buffers are never used with an
// identifier they were not made for.
struct Ranker {
    std::shared_ptr<const LanguageDatabase> database;
    Identifier identifier;
    quint64 serial = 0;
};

// A database as the server answers from it, read once: every request of one
// state of the file uses one of these, and a reload makes another, so that
// the requests in flight finish with the one they started with.
class ServedDatabase {
public:
    // Refreshes the identifier of the method, through refresh when given (a
    // compiled index); throws ProfileError for an inconsistent stored profile.
    using Refresh = std::function<void(Identifier &, const LanguageDatabase &, const QLocale &, RankingMethod)>;
    ServedDatabase(std::shared_ptr<const LanguageDatabase> database, const QLocale &locale, RankingMethod method,
                   const Refresh &refresh = {});
    ServedDatabase(const ServedDatabase &) = delete;
    ServedDatabase &operator=(const ServedDatabase &) = delete;

    const LanguageDatabase &database() const { return *m_database; }
    RankingMethod method() const { return m_default->identifier.method(); }

    // The ranker of a method over the languages at positions kept (every one
    // when kept is empty): the usual one at once, another made at its first
    // request and kept among the few last used. Throws ProfileError.
    std::shared_ptr<const Ranker> ranker(RankingMethod method, const std::vector<int> &kept) const;

private:
    std::shared_ptr<const LanguageDatabase> m_database;
    QLocale m_locale;
    std::shared_ptr<Ranker> m_default;
    // Each other candidate set and method costs a copy of the database and its
    // index, so only a few are kept, the oldest given up first.
    static constexpr size_t KeptRankers = 8;
    mutable QMutex m_mutex;
    mutable QByteArray m_xml;  // what a copy is read from, made at the first
    mutable std::deque<std::pair<QString, std::shared_ptr<const Ranker>>> m_rankers;
};

// What one thread keeps from request to request.
struct RequestBuffers {
    quint64 serial = 0;  // of the ranker the buffers were last used with
    Identifier::Buffers buffers;
    Identification identification;
    SegmentBuffers segmentBuffers;
    std::vector<Segment> segments;
};

struct Reply {
    Reply(int status, QByteArray body, QByteArray allow = {})
        : status(status)
        , body(std::move(body))
        , allow(std::move(allow))
    {
    }
    int status;
    QByteArray body;   // JSON, ending in a line break
    QByteArray allow;  // the methods of the path, for 405
};

// The answer to one request of the server: POST /identify with a JSON object
// ({"text": ...} or {"texts": [...]}, and the tool's options as fields) gets
// the objects that identify --format jsonl writes, without the file (with
// "segments": true, the list of a text's spans in place of each); GET
// /languages the codes and names; GET /health the state. A wrong field is a
// 400 that names it. Never throws.
Reply AnswerRequest(const ServedDatabase &served, QByteArrayView method, QStringView path, const QByteArray &body,
                    const RequestLimits &limits, RequestBuffers &buffers);

// The JSON error body of a reply: {"error": message} with the field when given.
QByteArray ErrorBody(const QString &message, const QString &field = {});

}  // namespace quendra::cli
