#pragma once

#include "core/database/frequencies.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quendra {

inline constexpr char DatabaseFileName[] = "quendra.xml";

struct LoadReport {
    enum class Outcome {
        Loaded,   // the file was read
        Missing,  // there was no file: an empty database
        Damaged,  // unreadable or malformed: an empty database, the file kept as a backup
    };
    Outcome outcome = Outcome::Missing;
    QString path;
    QString reason;        // the parser's or the system's words, when Damaged
    qint64 offset = -1;    // byte offset of a parse error, when known
    QString backupPath;    // where the damaged file was kept
    QString backupError;   // why it could not be kept; the file is then never written over
};

struct SaveReport {
    bool saved = false;
    QString reason;  // why not, when not saved
};

// A language as the add-language dialog gives it: every text used as typed.
struct NewLanguage {
    QString code;
    QString nativeName;
    QString nameCzech;
    QString nameEnglish;
    QString nameEsperanto;
};

// The one XML document that holds everything learnt. Positions count the
// Language elements from 0 in document order.
class LanguageDatabase {
public:
    LanguageDatabase();  // an empty database: a root element without languages
    ~LanguageDatabase();
    LanguageDatabase(const LanguageDatabase &) = delete;
    LanguageDatabase &operator=(const LanguageDatabase &) = delete;

    // Reads the file at path. A missing file gives an empty database; a damaged
    // one gives an empty database and is first copied to a backup beside it.
    LoadReport LoadDatabase(const QString &path);
    // Writes the whole document to path atomically: the previous file stays
    // intact on any failure.
    SaveReport SaveDatabase(const QString &path) const;

    // Document content as UTF-8 XML, and parsing from bytes (tests, the tool).
    QByteArray toXml() const;
    // Damaged bytes give an empty database with the parser's reason; no file, no backup.
    LoadReport loadXml(const QByteArray &xml);

    int languageCount() const;
    // The Code attribute of the language at position; nullopt when absent.
    std::optional<QString> code(int position) const;
    QString nativeName(int position) const;
    // The ForeignName text whose Language attribute equals interfaceLanguage; nullopt when absent.
    std::optional<QString> foreignName(int position, const QString &interfaceLanguage) const;
    // The first language whose Code equals code exactly; -1 when there is none.
    int findLanguage(const QString &code) const;

    // The Statistics/Frequencies profile of the language; nullopt for a language
    // never trained. Throws ProfileError (with the position set) when it is inconsistent.
    std::optional<FrequencyProfile> storedProfile(int position) const;
    bool hasStoredProfile(int position) const;

    // Appends a Language in the shape of a never-trained language; returns its position.
    int appendLanguage(const NewLanguage &language);
    // Takes the language at position out of the document; the ones after it move
    // up one position. Nothing happens for a position without a language.
    void removeLanguage(int position);

    // Training: merges profile into the stored profile of the language at position,
    // creating the Frequencies when missing. Shared n-grams keep their places with
    // summed values, new ones follow in the profile's order, CorpusSize grows by the
    // profile's. Throws ProfileError, leaving the document unchanged, when the stored
    // profile is inconsistent or a count would pass 2,147,483,647; std::out_of_range
    // for a position without a language.
    void mergeIntoStoredProfile(int position, const FrequencyProfile &profile);

    // Changes whenever the stored profile of the language at position changes
    // (or a new document is loaded); caches of a profile compare it.
    quint64 profileRevision(int position) const;

private:
    LoadReport adoptBuffer(void *contents, size_t size);

    struct Document;
    std::unique_ptr<Document> m_document;
};

// The name that screens show for the language at position: its ForeignName in the
// interface language as stored (even when empty); when that element is missing,
// the native name, else the code.
QString LanguageName(const LanguageDatabase &database, int position, const QString &interfaceLanguage);

}  // namespace quendra
