#pragma once

#include "core/database/filenames.h"
#include "core/database/filestamp.h"
#include "core/database/frequencies.h"
#include "core/text/interfacelanguages.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quendra {

struct LoadReport {
    enum class Outcome {
        Loaded,   // the file was read
        Missing,  // there was no file: an empty database
        Damaged,  // unreadable, malformed, or no database (a root without languages
                  // not named Languages, a code held twice): an empty database, the
                  // file left as it is
    };
    // What was wrong with a damaged file, for a message in the interface language.
    enum class Damage {
        None,
        Unreadable,    // the system could not read it
        Malformed,     // not well-formed XML, or no element at all
        NotADatabase,  // a root not named Languages that holds no Language
        CodeTwice,     // two languages with one code
        TooLarge,      // a name, value or text of more than 1 MiB
    };
    Outcome outcome = Outcome::Missing;
    Damage damage = Damage::None;
    QString path;
    QString reason;        // the parser's, the system's or the check's words (English), when Damaged
    qint64 offset = -1;    // byte offset of a parse error, when known
    // What the file held that a file cannot hold, each read as U+FFFD or left
    // out, so that the next save writes well-formed XML.
    qsizetype invalidBytes = 0;   // bytes that are not UTF-8
    qsizetype unwritable = 0;     // characters XML 1.0 cannot hold, such as &#12; of older files
    qsizetype droppedNodes = 0;   // elements and attributes with names XML cannot hold, repeated attributes

    bool repaired() const { return invalidBytes > 0 || unwritable > 0 || droppedNodes > 0; }
    // A damaged file's problem in English, with its path, reason and place,
    // as the tool and the library report it.
    QString describeDamage() const;
};

struct SaveReport {
    enum class Problem {
        None,
        Failed,         // the system refused: reason has its words
        ChangedOnDisk,  // the file is no longer the one that was read: not written over
        DamagedFile,    // the damaged file read has not been kept as a backup: not written over
    };
    bool saved = false;
    Problem problem = Problem::None;
    QString reason;  // why not, when not saved
};

// A language as the add-language dialog gives it: every text used as typed.
struct NewLanguage {
    QString code;
    QString nativeName;
    std::array<QString, InterfaceLanguageCount> foreignNames;  // in the order of InterfaceLanguages
};

// The one XML document that holds everything learnt. Positions count the
// Language elements from 0 in document order.
class LanguageDatabase {
public:
    LanguageDatabase();  // an empty database: a root element without languages
    ~LanguageDatabase();
    LanguageDatabase(const LanguageDatabase &) = delete;
    LanguageDatabase &operator=(const LanguageDatabase &) = delete;

    // Reads the file at path, which becomes where saves go. A missing file gives
    // an empty database; so does a damaged one, which is left as it is: it is
    // never written over until keepDamagedFile has kept a copy.
    LoadReport LoadDatabase(const QString &path);
    // Reads the file at path without changing where saves go, and without the
    // stamp that guards a save over it: the starter database, or a database
    // that is only read.
    LoadReport readFile(const QString &path);
    // Makes a backup of the damaged file that LoadDatabase read, or finds an
    // earlier one of the same bytes; once there is one, saves may replace it.
    BackupReport keepDamagedFile();
    // Writes the whole document to path atomically: the previous file stays
    // intact on any failure. The file that LoadDatabase read is written over
    // only while it is still the one that was read (size, time and bytes).
    SaveReport SaveDatabase(const QString &path);
    // Writes the whole document to another file (a "Save as…") as SaveDatabase
    // does, but saves still go where they went: the guard over the file that
    // was read stays on it.
    SaveReport saveCopy(const QString &path);
    // Whether a language was added or a profile merged since the last load.
    bool isModified() const;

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
    // One entry of a stored profile as the document holds it, for a reader
    // that keeps a copy of its own.
    struct StoredEntryText {
        const char *sequence;  // UTF-8, ending in '\0'; good while the document is unchanged
        qint32 value;
    };
    // For readers that keep a copy of their own (the ranking's cache): the
    // entries of the stored profile in document order, some hundreds at a
    // time, checked as storedProfile checks them except for a Sequence that
    // occurs twice, which the reader tells itself: the entries before a
    // faulty one are given before its error. Gives the CorpusSize, nullopt
    // for a language never trained. Throws ProfileError (with the position set).
    std::optional<qint32> readStoredEntries(
        int position, const std::function<void(std::span<const StoredEntryText> entries)> &entries) const;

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

    // Makes the stored profile of the language at position usable again by
    // dropping what cannot be used: entries without a Sequence or a Value, a
    // Value that is no count, every repeat of a Sequence after its first;
    // a missing or wrong CorpusSize becomes the sum of the Values kept (at
    // most 2,147,483,647). A usable profile is left as it is.
    struct ProfileRepair {
        qsizetype droppedEntries = 0;
        bool corpusSizeSet = false;
        bool changed() const { return droppedEntries > 0 || corpusSizeSet; }
    };
    ProfileRepair repairStoredProfile(int position);

    // Changes whenever the stored profile of the language at position changes
    // (or a new document is loaded); caches of a profile compare it.
    quint64 profileRevision(int position) const;

private:
    struct Document;
    // Parses bytes of document's memory, which the document then owns.
    LoadReport adoptBuffer(std::unique_ptr<Document> document, void *contents, size_t size);
    // Why a parsed document is no database, in reason; None when it is one.
    static LoadReport::Damage wrongShape(const Document &document, QString &reason);
    // Stamps the bytes read into stamp, unless it is nullptr.
    LoadReport read(const QString &path, FileStamp *stamp);

    std::unique_ptr<Document> m_document;

    // The file that saves replace, as it was read.
    struct SaveTarget {
        QString path;  // absolute; empty until a load or save
        FileStamp stamp;
        bool damaged = false;  // not to be written over: no backup of it yet
    };
    SaveTarget m_target;
};

// The name that screens show for the language at position: its ForeignName in the
// interface language as stored (even when empty); when that element is missing,
// the native name, else the code.
QString LanguageName(const LanguageDatabase &database, int position, const QString &interfaceLanguage);

}  // namespace quendra
