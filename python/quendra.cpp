// The Python module quendra: the library's Identifier and Database with
// Python's names, its errors as quendra.Error.

#include <quendra/identifier.h>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string_view>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;
using namespace py::literals;

namespace {

using quendra::lib::Database;
using quendra::lib::Identifier;
using quendra::lib::Result;

// A path as Python gives it: a str or any os.PathLike.
std::string PathOf(const py::handle &path)
{
    // os.fspath hands a str back unchanged and asks any other object for its __fspath__, so
    // pathlib.Path("db.xml") gives "db.xml". For an object with neither it raises TypeError, which
    // passes through to the Python caller as it is, not as quendra.Error.
    return py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
}

// A database as Python gives it: None (the starter database), a Database or a path.
quendra::lib::TextForm FormOf(bool raw)
{
    return raw ? quendra::lib::TextForm::AsGiven : quendra::lib::TextForm::Cleaned;
}

// The factory behind Identifier(...) in Python. The unique_ptr is pybind11's default holder, so
// the new Python object takes over ownership. The database stays a plain py::object because its
// three accepted kinds are told apart here, None and Database before the path.
std::unique_ptr<Identifier> MakeIdentifier(const py::object &database, const std::string &method, int alternatives,
                                           std::optional<double> minConfidence, bool raw)
{
    // The method name is checked before any database is opened, so a misspelt one throws Error
    // without reading a file. A negative alternatives goes through unchanged and asks for every
    // other language.
    const quendra::lib::IdentifierOptions options{quendra::lib::MethodFromName(method), alternatives, minConfidence};
    // The temporary Database may go at the end of this statement, as the Identifier keeps the data
    // alive itself.
    if (database.is_none())
        return std::make_unique<Identifier>(Database::Starter(), options, FormOf(raw));
    // This test has to come before PathOf, which would raise TypeError for a Database. The
    // identifier works on the caller's own database, so training it later from Python changes the
    // next answers.
    if (py::isinstance<Database>(database))
        return std::make_unique<Identifier>(database.cast<const Database &>(), options, FormOf(raw));
    return std::make_unique<Identifier>(Database(PathOf(database)), options, FormOf(raw));
}

// The library's result and, for the reason "script", the script no
// language of the database uses.
struct Answer : Result {
    // Stays empty for every other reason and for an answered text, which Python sees as None.
    std::optional<std::string> script;
};

// Runs with the GIL released, both from identify and from identify_many, so it must not touch any
// Python object. The view is only borrowed and has to outlive the call.
Answer AnswerOf(const Identifier &identifier, std::string_view text)
{
    std::string script;
    Answer answer{identifier.identify(text, script), std::nullopt};
    // identify fills script for any text with letters, so an English text yields "Latn" here too.
    // It is passed on only where it explains the missing answer.
    if (answer.reason == "script")
        answer.script = script;
    return answer;
}

// The text of repr() in Python, with the parts that are empty left out. std::to_string writes six
// decimals, so a confidence of 0.98 reads Result(code='eng', confidence=0.980000).
std::string Describe(const Answer &result)
{
    std::string text = "Result(code='" + result.code + "'";
    if (result.confidence)
        text += ", confidence=" + std::to_string(*result.confidence);
    if (!result.reason.empty())
        text += ", reason='" + result.reason + "'";
    if (result.script)
        text += ", script='" + *result.script + "'";
    return text + ")";
}

}  // namespace

// The name given here must match the extension's file name, or the import fails. Result and
// Segment are registered before Identifier so that the signatures pybind11 generates for its
// methods show their Python names.
PYBIND11_MODULE(quendra, module)
{
    module.doc() = "Tells which language a text is written in, from the statistics of its letters.";
    module.attr("__version__") = quendra::lib::Version();
    module.attr("UNKNOWN") = quendra::lib::UnknownLanguage;
    // As a subclass of RuntimeError it is also caught by code that handles only the built-in
    // exception.
    py::register_exception<quendra::lib::Error>(module, "Error", PyExc_RuntimeError);

    // The bound type is Answer, not the library's Result, which pybind11 does not know: a function
    // returning a bare Result would fail in the conversion. There is no constructor, so Python
    // only receives these objects.
    py::class_<Answer>(module, "Result", "One text's identification.")
        .def_readonly("code", &Answer::code, "The closest language's code, or 'und' when it cannot be told.")
        .def_readonly("confidence", &Answer::confidence, "From 0 to 1; None for the distance method.")
        .def_property_readonly(
            "reason",
            [](const Answer &result) -> std::optional<std::string> {
                // The library marks "no reason" with an empty string; Python gets None instead.
                if (result.reason.empty())
                    return std::nullopt;
                return result.reason;
            },
            "Why the code is 'und': 'no-languages', 'no-letters', 'script' (no language of the database is "
            "written in the text's script), 'unknown' (the text is unlike every language of the database) or "
            "'low-confidence'; None otherwise.")
        .def_readonly("script", &Answer::script,
                      "For the reason 'script', the ISO 15924 code of the text's script ('Hani'); None otherwise.")
        .def_readonly("alternatives", &Answer::alternatives,
                      "The next closest languages as (code, score), closest first; the smaller, the closer.")
        .def_readonly("score", &Answer::score, "The answer's score.")
        .def("__repr__", &Describe);

    // Positions count code points, as Python's str does, so they need no conversion: "Dobrý" ends
    // at 5, though it takes 6 bytes in UTF-8.
    py::class_<quendra::lib::Segment>(module, "Segment", "One span of a text in one language.")
        .def_readonly("start", &quendra::lib::Segment::start, "The span's first character in the text.")
        .def_readonly("end", &quendra::lib::Segment::end, "One past its last character.")
        .def_readonly("code", &quendra::lib::Segment::code)
        .def_readonly("confidence", &quendra::lib::Segment::confidence)
        .def_property_readonly("reason",
                               [](const quendra::lib::Segment &segment) -> std::optional<std::string> {
                                   if (segment.reason.empty())
                                       return std::nullopt;
                                   return segment.reason;
                               })
        .def("__repr__", [](const quendra::lib::Segment &segment) {
            return "Segment(" + std::to_string(segment.start) + ", " + std::to_string(segment.end) + ", '" +
                   segment.code + "')";
        });

    // train and save keep the GIL, so calls from several Python threads do not overlap.
    // Identification releases it, so the caller must see to it that no other thread identifies
    // over a database being trained. Without save(), the lock lasts as long as Python keeps the
    // object.
    py::class_<Database>(module, "Database",
                         "A database of learnt languages. The first train() takes the database's lock and "
                         "holds it until save().")
        .def(py::init([](const py::object &path) { return Database(PathOf(path)); }), "path"_a)
        .def_static("starter", &Database::Starter, "The starter database installed with the library (never saved).")
        .def_property_readonly("path", &Database::path)
        .def(
            "languages",
            [](const Database &database) {
                // Language is not registered with pybind11, so each one is turned into a pair,
                // which arrives in Python as a tuple.
                std::vector<std::pair<std::string, std::string>> languages;
                for (const auto &language : database.languages())
                    languages.emplace_back(language.code, language.name);
                return languages;
            },
            "The languages as (code, native name), in the database's order.")
        .def(
            "train",
            [](Database &database, std::string_view code, std::string_view text, bool raw) {
                database.train(code, text, FormOf(raw));
            },
            "code"_a, "text"_a, "raw"_a = false,
            "Learns text as a sample of the language, cleaned as identify() reads it; raw: as it stands.")
        .def("save", &Database::save, "Writes the database over its file atomically.");

    py::class_<Identifier>(module, "Identifier", "Identifies texts against every language of a database.")
        .def(py::init(&MakeIdentifier), "database"_a = py::none(), "method"_a = "likelihood", "alternatives"_a = 3,
             "min_confidence"_a = py::none(), "raw"_a = false,
             "database: None (the starter database installed with the library), a path or a Database; "
             "method: 'likelihood' or 'distance'; raw: count every text as it stands, not cleaned (NFC, "
             "no format characters, addresses, mentions, tags, digits, symbols or emoji).")
        .def_property_readonly(
            "method",
            [](const Identifier &identifier) {
                // Gives back the spelling the constructor accepts. Everything but Distance reads
                // as "likelihood", so a new method needs its own case here.
                return identifier.method() == quendra::lib::Method::Distance ? "distance" : "likelihood";
            })
        .def("identify", &AnswerOf, "text"_a, py::call_guard<py::gil_scoped_release>())
        .def(
            "identify_many",
            [](const Identifier &identifier, const std::vector<std::string> &texts, int jobs) {
                // The texts were copied into std::strings before this point, so the work needs no
                // Python memory. The lock is taken again when the lambda returns, before pybind11
                // builds the list from the answers.
                py::gil_scoped_release released;
                std::vector<Answer> answers;
                answers.reserve(texts.size());
                // The loop keeps the returned vector alive to its end, so each result can be moved
                // out of it rather than copied.
                for (Result &result : identifier.identifyMany(texts, jobs))
                    answers.push_back(Answer{std::move(result), std::nullopt});
                // The few in a script no language uses are asked again for it.
                for (size_t i = 0; i < texts.size(); ++i) {
                    // identifyMany reports no script, hence the second call. Index i fits both
                    // vectors because the results come in the order of the texts. These repeats
                    // run one after another on the calling thread, whatever jobs says.
                    if (answers[i].reason == "script")
                        answers[i] = AnswerOf(identifier, texts[i]);
                }
                return answers;
            },
            "texts"_a, "jobs"_a = 0, "Identifies the texts on up to jobs threads (0: one per core), in their order.")
        .def("segments", &Identifier::segments, "text"_a, py::call_guard<py::gil_scoped_release>(),
             "The text cut into spans of one language each; text[s.start:s.end] is a span's text.")
        .def("languages", &Identifier::languages, "The codes of the database's languages, in its order.");
}
