/*
 * Puts requests straight to AnswerRequest, without a process or a socket, and checks the status,
 * headers and JSON of the Reply. All tests go through Ask, which uses one read-only database
 * loaded on first use and the same small limits each time. A table of cases covers which request
 * gets which status and which field the error blames. A separate test then compares whole answers,
 * to show what each optional field changes.
 */
#include "cli/serverrequest.h"

#include "casename.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quendra;
using namespace quendra::cli;

namespace {

// Loaded once, at the first call, and kept until the program ends, so the reference stays valid
// and the tests do not each read the file. Nothing may change it, as all tests share it. The C
// locale keeps the answers independent of the machine.
const ServedDatabase &Starter()
{
    static const std::shared_ptr<const ServedDatabase> served = [] {
        auto database = std::make_shared<LanguageDatabase>();
        database->readFile(QStringLiteral(QUENDRA_STARTER_DATABASE));
        return std::make_shared<const ServedDatabase>(database, QLocale::c(), RankingMethod::Distance);
    }();
    return *served;
}

// The limits are three texts in a request and ten characters to cut into segments; the cases with
// 413 are made to just pass them. The buffers are new for each call, so no answer can depend on
// the request before it.
Reply Ask(const char *method, const char *path, const QByteArray &body = {})
{
    RequestBuffers buffers;
    return AnswerRequest(Starter(), method, QString::fromLatin1(path), body, RequestLimits{3, 10}, buffers);
}

// A body that is no object is reported, and the test goes on with an empty one: ASSERT cannot be
// used in a function that returns a value.
QJsonObject ObjectOf(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    EXPECT_TRUE(document.isObject()) << body.constData();
    return document.object();
}

// One request and what it must lead to. The name becomes the name of the test, so it has to be
// unique in the table.
struct Case {
    const char *name;
    const char *method;
    const char *path;
    const char *body;
    int status;
    const char *field;  // the field the error names; nullptr: none
};

// Four texts pass the limit of three. "abcdef" and "ghijk" make 11 characters and are refused,
// "abcde" and "fghij" make exactly 10 and are answered, so the limit counts all texts together and
// includes its bound. When two fields clash the error names one of them: texts next to text, and
// ignore when it takes away all that only has left.
const Case Cases[] = {
    {"health", "GET", "/health", "", 200, nullptr},
    {"languages", "GET", "/languages", "", 200, nullptr},
    {"one text", "POST", "/identify", R"({"text":"the cat sat on the mat"})", 200, nullptr},
    {"unknown path", "GET", "/nowhere", "", 404, nullptr},
    {"identify by GET", "GET", "/identify", "", 405, nullptr},
    {"health by POST", "POST", "/health", "", 405, nullptr},
    {"not JSON", "POST", "/identify", R"({"text":)", 400, nullptr},
    {"not an object", "POST", "/identify", R"(["text"])", 400, nullptr},
    {"empty body", "POST", "/identify", "", 400, nullptr},
    {"unknown field", "POST", "/identify", R"({"text":"a","segmnts":true})", 400, "segmnts"},
    {"no text", "POST", "/identify", R"({"method":"distance"})", 400, "text"},
    {"text and texts", "POST", "/identify", R"({"text":"a","texts":["b"]})", 400, "texts"},
    {"text not a string", "POST", "/identify", R"({"text":5})", 400, "text"},
    {"texts not a list", "POST", "/identify", R"({"texts":"a"})", 400, "texts"},
    {"texts holding a number", "POST", "/identify", R"({"texts":["a",1]})", 400, "texts"},
    {"too many texts", "POST", "/identify", R"({"texts":["a","b","c","d"]})", 413, "texts"},
    {"unknown method", "POST", "/identify", R"({"text":"a","method":"guess"})", 400, "method"},
    {"method not a string", "POST", "/identify", R"({"text":"a","method":1})", 400, "method"},
    {"unknown code", "POST", "/identify", R"({"text":"a","only":["eng","xxx"]})", 400, "only"},
    {"only not codes", "POST", "/identify", R"({"text":"a","only":{"eng":1}})", 400, "only"},
    {"only no code", "POST", "/identify", R"({"text":"a","only":","})", 400, "only"},
    {"everything ignored", "POST", "/identify", R"({"text":"a","only":"eng","ignore":["eng"]})", 400, "ignore"},
    {"negative alternatives", "POST", "/identify", R"({"text":"a","alternatives":-1})", 400, "alternatives"},
    {"fractional alternatives", "POST", "/identify", R"({"text":"a","alternatives":1.5})", 400, "alternatives"},
    {"alternatives as text", "POST", "/identify", R"({"text":"a","alternatives":"2"})", 400, "alternatives"},
    {"unknown code system", "POST", "/identify", R"({"text":"a","codes":"iso"})", 400, "codes"},
    {"segments not a switch", "POST", "/identify", R"({"text":"a","segments":1})", 400, "segments"},
    {"raw not a switch", "POST", "/identify", R"({"text":"a","raw":"yes"})", 400, "raw"},
    {"too much to cut", "POST", "/identify", R"({"texts":["abcdef","ghijk"],"segments":true})", 413, "segments"},
    {"as much as may be cut", "POST", "/identify", R"({"texts":["abcde","fghij"],"segments":true})", 200, nullptr},
};

// gtest finds this by the type of its argument and shows the name in messages; without it the
// bytes of the struct would be printed.
void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

// Adds nothing of its own; it ties the tests to the Case type, so that each row of the table runs
// and fails by itself.
class RequestTest : public testing::TestWithParam<Case> {};

TEST_P(RequestTest, AnswersWithStatusAndField)
{
    const Case &c = GetParam();
    const Reply reply = Ask(c.method, c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body.constData();
    ASSERT_TRUE(reply.body.endsWith('\n'));
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    // Only a list of texts is answered with a list.
    ASSERT_TRUE(document.isObject() || (reply.status == 200 && document.isArray())) << reply.body.constData();
    // Empty when the document is a list, in which case the look-up of "field" below finds nothing,
    // as it should.
    const QJsonObject object = document.object();
    if (c.status != 200) {
        EXPECT_FALSE(object.value(QLatin1String("error")).toString().isEmpty());
    }
    // A missing member reads as an empty string, so rows with nullptr also check that the error
    // blames no field.
    EXPECT_EQ(object.value(QLatin1String("field")).toString(), QLatin1String(c.field ? c.field : ""));
    // Both sides are true or both false: the list of allowed methods is filled for 405 and for no
    // other status.
    EXPECT_EQ(reply.allow.isEmpty(), reply.status != 405);
}

// gtest accepts only letters, digits and underscores in test names, and the names in the table
// hold spaces, hence CaseNameOf.
INSTANTIATE_TEST_SUITE_P(Server, RequestTest, testing::ValuesIn(Cases),
                         [](const auto &info) { return CaseNameOf(info.param.name); });

// What a field changes in the answer; that the answers are the tool's is
// the server's test against the tool itself.
TEST(ServerRequest, FieldsShapeTheAnswers)
{
    // The quotes belong to the string, so it can be set into a request as a finished JSON value.
    const QByteArray text = R"("Der schnelle braune Fuchs springt über den faulen Hund")";
    const Reply plain = Ask("POST", "/identify", R"({"text":)" + text + "}");
    ASSERT_EQ(plain.status, 200);
    const QJsonObject answer = ObjectOf(plain.body);
    EXPECT_FALSE(answer.contains(QLatin1String("file")));
    // Three is the number of alternatives when the request does not say.
    EXPECT_EQ(answer.value(QLatin1String("alternatives")).toArray().size(), 3);

    const Reply narrowed =
        Ask("POST", "/identify", R"({"text":)" + text + R"(,"only":"eng,frn","alternatives":5})");
    const QJsonObject restricted = ObjectOf(narrowed.body);
    const QJsonArray others = restricted.value(QLatin1String("alternatives")).toArray();
    // Five alternatives are asked for, but of the two languages allowed one is the answer itself,
    // which leaves one.
    ASSERT_EQ(others.size(), 1) << narrowed.body.constData();
    QStringList codes{restricted.value(QLatin1String("language")).toString(),
                      others[0].toObject().value(QLatin1String("language")).toString()};
    // Sorted, because only the pair matters here and not which of the two is closer.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("eng"), QStringLiteral("frn")}));

    // Leaves out the very language found before, so the answer has to be another one.
    const Reply ignored = Ask("POST", "/identify",
                              R"({"text":)" + text + R"(,"ignore":[")" + answer.value(QLatin1String("language")).toString().toUtf8() + R"("]})");
    EXPECT_NE(ObjectOf(ignored.body).value(QLatin1String("language")), answer.value(QLatin1String("language")));

    const Reply likely = Ask("POST", "/identify", R"({"text":)" + text + R"(,"method":"likelihood","codes":"iso639-1"})");
    const QJsonObject confident = ObjectOf(likely.body);
    EXPECT_TRUE(confident.contains(QLatin1String("confidence"))) << likely.body.constData();
    // An ISO 639-1 code has two letters, so the length shows that the code system was applied.
    EXPECT_EQ(confident.value(QLatin1String("language")).toString().size(), 2);

    // The empty text gets an answer in its place instead of failing the whole request, and the
    // text after it is answered exactly as it was alone.
    const Reply several = Ask("POST", "/identify", R"({"texts":["",)" + text + "]}");
    const QJsonArray list = QJsonDocument::fromJson(several.body).array();
    ASSERT_EQ(list.size(), 2) << several.body.constData();
    EXPECT_EQ(list[0].toObject().value(QLatin1String("language")).toString(), QLatin1String("und"));
    EXPECT_EQ(list[0].toObject().value(QLatin1String("reason")).toString(), QLatin1String("no-letters"));
    EXPECT_EQ(list[1].toObject(), answer);
    EXPECT_FALSE(answer.contains(QLatin1String("reason")));

    // A script no language uses is named; a text unlike every language is
    // unknown by likelihood, its closest languages still the alternatives.
    const QJsonObject han = ObjectOf(Ask("POST", "/identify", R"({"text":"今天天气很好，我们去公园散步吧。"})").body);
    EXPECT_EQ(han.value(QLatin1String("reason")).toString(), QLatin1String("script"));
    EXPECT_EQ(han.value(QLatin1String("script")).toString(), QLatin1String("Hani"));
    EXPECT_TRUE(han.value(QLatin1String("alternatives")).toArray().isEmpty());
    const QJsonObject yoruba = ObjectOf(
        Ask("POST", "/identify", R"({"text":"Jọ̀wọ́ sọ̀rọ̀ díẹ̀díẹ̀, mi ò gbọ́ ọ.","method":"likelihood"})").body);
    EXPECT_EQ(yoruba.value(QLatin1String("language")).toString(), QLatin1String("und"));
    EXPECT_EQ(yoruba.value(QLatin1String("reason")).toString(), QLatin1String("unknown"));
    EXPECT_FALSE(yoruba.contains(QLatin1String("script")));
    EXPECT_EQ(yoruba.value(QLatin1String("alternatives")).toArray().size(), 3);

    // An address is noise unless the text is to be counted as it stands.
    const QByteArray noisy = R"({"text":"Guten Tag https://www.example.com/kontakt")";
    const QJsonObject cleaned = ObjectOf(Ask("POST", "/identify", noisy + "}").body);
    // The whole objects are compared, so the address may leave no trace in any member, not only in
    // the language.
    EXPECT_EQ(cleaned, ObjectOf(Ask("POST", "/identify", R"({"text":"Guten Tag"})").body));
    EXPECT_NE(ObjectOf(Ask("POST", "/identify", noisy + R"(,"raw":true})").body), cleaned);
}

}  // namespace
