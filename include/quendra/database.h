#pragma once

// Quendra's library: a database of languages. Part of the stable interface
// of libquendra.so.1: only standard types cross it.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quendra::lib {

// What the library throws when it cannot do what was asked; what() is the
// program's message (UTF-8), the same the tool prints.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string &message);
    ~Error() override;
};

// How a text is read: cleaned (the default, as the program and its tool read
// it: Unicode NFC, invisible format characters deleted, web and e-mail
// addresses, @mentions, tags, digits, symbols and emoji taken out), or every
// character as it stands.
enum class TextForm {
    Cleaned,
    AsGiven,
};

struct Language {
    std::string code;  // as the database holds it ("czc", "eng")
    std::string name;  // the language's name for itself
};

// The XML database of learnt languages. Reading it takes no lock; the first
// train() takes the database's lock (waiting a while for a run of the tool),
// reads the file again under it and holds the lock until save() or the end
// of the object, so that no other writer's change falls between the read and
// the save. Not to be trained while an Identifier over it identifies.
class Database {
public:
    // The database at path (UTF-8). Throws Error when there is none or it is damaged.
    explicit Database(const std::string &path);
    // The starter database installed with the library: trained in memory, never saved.
    static Database Starter();
    // Where the starter database was found; throws Error when it was not.
    static std::string StarterPath();

    Database(Database &&) noexcept;
    Database &operator=(Database &&) noexcept;
    ~Database();

    // The file read, or that of the starter database.
    std::string path() const;
    bool isStarter() const;
    std::vector<Language> languages() const;

    // Learns text (UTF-8) as a sample of the first language whose code is code.
    void train(std::string_view code, std::string_view text);
    void train(std::string_view code, std::string_view text, TextForm form);
    // Writes the database over its file atomically and lets the lock go.
    void save();

    struct Data;  // the library's own

private:
    friend class Identifier;
    explicit Database(std::shared_ptr<Data> data);
    std::shared_ptr<Data> m_data;
};

}  // namespace quendra::lib
