// The C interface: the C++ one behind opaque handles, its exceptions as messages.

#include <quendra/identifier.h>
#include <quendra/quendra.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

// The handle C callers hold as an opaque pointer. It contains the identifier by value, so deleting
// the handle in quendra_close releases everything the identifier owns.
struct quendra_identifier {
    quendra::lib::Identifier identifier;
};

namespace {

// Uses malloc because quendra_free releases with free. The terminating zero is included, so a
// three-letter code takes four bytes. Returns null when memory runs out.
char *Copy(const std::string &text)
{
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Writes only on failure and only if the caller passed a place for the message. When even the copy
// fails, the message itself is null, so callers have to judge by the returned pointer.
void Tell(char **error, const char *message)
{
    if (error != nullptr)
        *error = Copy(message);
}

}  // namespace

extern "C" {

quendra_identifier *quendra_open(const char *database_path, const char *method, char **error)
{
    return quendra_open_form(database_path, method, 0, error);
}

// A null method means likelihood and a null path means the starter database. No exception may
// cross into C, so failures become a message and a null handle.
quendra_identifier *quendra_open_form(const char *database_path, const char *method, int as_given, char **error)
{
    try {
        const quendra::lib::Method chosen =
            method != nullptr ? quendra::lib::MethodFromName(method) : quendra::lib::Method::Likelihood;
        const quendra::lib::Database database = database_path != nullptr ? quendra::lib::Database(database_path)
                                                                         : quendra::lib::Database::Starter();
        const quendra::lib::TextForm form = as_given != 0 ? quendra::lib::TextForm::AsGiven : quendra::lib::TextForm::Cleaned;
        // The local database object ends with this function, but the identifier shares its data,
        // so the handle stays usable. The options ask for three alternatives and no minimum
        // confidence.
        return new quendra_identifier{quendra::lib::Identifier(database, {chosen, 3, std::nullopt}, form)};
    } catch (const std::bad_alloc &) {
        // bad_alloc derives from std::exception, so it has to be caught first to get its own
        // message.
        Tell(error, "out of memory");
    } catch (const std::exception &failure) {
        Tell(error, failure.what());
    }
    return nullptr;
}

void quendra_close(quendra_identifier *identifier) { delete identifier; }

char *quendra_identify(const quendra_identifier *identifier, const char *text, size_t length, double *confidence,
                       char **error)
{
    try {
        const quendra::lib::Result result = identifier->identifier.identify(std::string_view(text, length));
        // A confidence of -1 tells the caller that the result has none.
        if (confidence != nullptr)
            *confidence = result.confidence.value_or(-1);
        char *code = Copy(result.code);
        if (code == nullptr)
            Tell(error, "out of memory");
        return code;
    } catch (const std::bad_alloc &) {
        Tell(error, "out of memory");
    } catch (const std::exception &failure) {
        Tell(error, failure.what());
    }
    return nullptr;
}

char *quendra_identify_reason(const quendra_identifier *identifier, const char *text, size_t length,
                              double *confidence, char **reason, char **script, char **error)
{
    try {
        std::string written;
        const quendra::lib::Result result = identifier->identifier.identify(std::string_view(text, length), written);
        char *code = Copy(result.code);
        char *why = reason != nullptr ? Copy(result.reason) : nullptr;
        char *letters = script != nullptr ? Copy(written) : nullptr;
        // All copies are made before any output is written, so running out of memory leaves
        // confidence, reason and script untouched. A copy that was not asked for is null as well,
        // hence the test of each output pointer; free accepts null.
        if (code == nullptr || (reason != nullptr && why == nullptr) || (script != nullptr && letters == nullptr)) {
            std::free(code);
            std::free(why);
            std::free(letters);
            Tell(error, "out of memory");
            return nullptr;
        }
        if (confidence != nullptr)
            *confidence = result.confidence.value_or(-1);
        if (reason != nullptr)
            *reason = why;
        if (script != nullptr)
            *script = letters;
        return code;
    } catch (const std::bad_alloc &) {
        Tell(error, "out of memory");
    } catch (const std::exception &failure) {
        Tell(error, failure.what());
    }
    return nullptr;
}

void quendra_free(char *text) { std::free(text); }

const char *quendra_version(void) { return quendra::lib::Version(); }
}
