#pragma once

// Quendra's library: telling the language of texts. Part of the stable
// interface of libquendra.so.1: only standard types cross it.

#include <quendra/database.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendra::lib {

// The code answered when the language cannot be told.
inline constexpr char UnknownLanguage[] = "und";

enum class Method {
    Distance,    // the distance of the relative n-gram frequencies: no confidence
    Likelihood,  // the likelihood of the text's n-grams, with a confidence
};

struct IdentifierOptions {
    Method method = Method::Likelihood;
    int alternatives = 3;                 // how many after the answer; below 0, every other language
    std::optional<double> minConfidence;  // below it, the answer is "und"; the likelihood only
};

struct Result {
    std::string code;                  // the closest language, or UnknownLanguage
    std::optional<double> confidence;  // the closest language's, from 0 to 1; none for the distance
    // Why the answer is UnknownLanguage: "no-languages", "no-letters",
    // "script" (no language of the database is written in the text's
    // script), "unknown" (the text is unlike every language of the database;
    // the likelihood only) or "low-confidence"; empty when it is not.
    std::string reason;
    // The next closest languages, closest first, each with its score (a
    // distance or a likelihood score: the smaller, the closer).
    std::vector<std::pair<std::string, double>> alternatives;
    double score = 0;  // the answer's score, when there is one
};

// One span of a text in one language.
struct Segment {
    // In code points from the start of the text (as Python counts a str's
    // characters), the end one past the span's last.
    size_t start = 0;
    size_t end = 0;
    std::string code;                  // or UnknownLanguage
    std::optional<double> confidence;  // none for the distance
    std::string reason;                // why the code is UnknownLanguage, as in Result
};

// Identifies texts against every language of a database, as the program and
// its tool do. Any number of threads may identify with one Identifier at once.
// It keeps the database alive; a database trained after it was made is read
// again before the next identification.
class Identifier {
public:
    explicit Identifier(const Database &database, Method method = Method::Likelihood);
    Identifier(const Database &database, const IdentifierOptions &options);
    // Reading every text in that form (the others read them cleaned).
    Identifier(const Database &database, const IdentifierOptions &options, TextForm form);
    Identifier(Identifier &&) noexcept;
    Identifier &operator=(Identifier &&) noexcept;
    ~Identifier();

    Method method() const;
    // One text, UTF-8 (bytes that are not UTF-8 are read as U+FFFD).
    Result identify(std::string_view text) const;
    // The same, and into script the ISO 15924 code of the script of most of
    // the text's letters ("Latn", "Hani"; empty for a text without letters):
    // the one no language uses when the reason is "script".
    Result identify(std::string_view text, std::string &script) const;
    // Many texts on up to jobs threads (0: one per core), the results in the
    // texts' order.
    std::vector<Result> identifyMany(const std::vector<std::string_view> &texts, int jobs = 0) const;
    std::vector<Result> identifyMany(const std::vector<std::string> &texts, int jobs = 0) const;
    // The text (UTF-8) cut into spans of one language each, in its order.
    std::vector<Segment> segments(std::string_view text) const;
    // The codes of the database's languages, in its order.
    std::vector<std::string> languages() const;

    struct Data;  // the library's own

private:
    std::unique_ptr<Data> m_data;
};

// The method of a name as the tool spells it ("distance", "likelihood");
// throws Error for another name.
Method MethodFromName(std::string_view name);

// The library's version, "1.0.0".
const char *Version();

}  // namespace quendra::lib
