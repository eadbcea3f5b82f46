#include "core/database/languagedatabase.h"

#include "core/database/canonicalpath.h"
#include "core/database/documentmemory.h"
#include "core/database/xmlform.h"
#include "core/text/utf8.h"
#include "core/work/threads.h"

#include <pugixml.hpp>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace quendra {

namespace {

constexpr qint32 LargestCount = std::numeric_limits<qint32>::max();

// Every change of a stored profile takes the next number, so a cache that saw
// revision r of one document never mistakes another document's profile for it.
std::atomic<quint64> lastRevision{0};

quint64 nextRevision()
{
    return ++lastRevision;
}

bool isNamed(const char *text, const char *name)
{
    return std::strcmp(text, name) == 0;
}

bool hasName(pugi::xml_node node, const char *name)
{
    return node.type() == pugi::node_element && isNamed(node.name(), name);
}

QString fromDocument(const char *text)
{
    return TextOfUtf8(text);
}

// XML cannot hold U+0000, not even as a character reference; it would cut the
// text short where it stands, so it is left out and the rest is kept. Other
// characters that XML 1.0 cannot hold become U+FFFD, as they would read back.
QByteArray toDocument(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.removeIf([](char c) { return c == '\0'; });
    std::string repaired;
    Repairs repairs;
    if (RepairText(bytes.constData(), repaired, repairs))
        bytes = QByteArray(repaired.data(), qsizetype(repaired.size()));
    return bytes;
}

// The text content of an element: all its text, CDATA and that of inner
// elements included, gathered without recursion however deep they nest.
QString elementText(pugi::xml_node element)
{
    QByteArray text;
    pugi::xml_node node = element.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling())
            node = node.parent();
        if (node == element)
            break;
        node = node.next_sibling();
    }
    return TextOfUtf8(text.constData(), text.size());
}

void appendTextElement(pugi::xml_node parent, const char *name, const QString &text)
{
    pugi::xml_node element = parent.append_child(name);
    const QByteArray bytes = toDocument(text);
    // An empty text is no child at all, as it reads back after a save.
    if (!bytes.isEmpty())
        element.append_child(pugi::node_pcdata).set_value(bytes.constData(), size_t(bytes.size()));
}

// A count as the file holds it: decimal digits only, from 0 to 2,147,483,647.
std::optional<qint32> readCount(const char *text)
{
    if (*text == '\0')
        return std::nullopt;
    qint64 value = 0;
    for (const char *c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return std::nullopt;
        value = value * 10 + (*c - '0');
        if (value > LargestCount)
            return std::nullopt;
    }
    return qint32(value);
}

void writeCount(pugi::xml_attribute attribute, qint32 value)
{
    attribute.set_value(value);
}

// The stored profile of a language: the first Frequencies of its Statistics.
pugi::xml_node frequenciesOf(pugi::xml_node language)
{
    for (pugi::xml_node statistics = language.child("Statistics"); statistics;
         statistics = statistics.next_sibling("Statistics")) {
        if (pugi::xml_node frequencies = statistics.child("Frequencies"))
            return frequencies;
    }
    return {};
}

// Finds n-grams by their text in the document without a search of the
// entries: open addressing over positions in the caller's list of entries.
class SequenceIndex {
public:
    explicit SequenceIndex(size_t largestCount)
    {
        size_t capacity = 16;
        while (capacity < largestCount * 2)
            capacity *= 2;
        m_keys.resize(capacity);
        m_positions.assign(capacity, -1);
    }

    // The position already held for sequence, or -1 after taking position for it.
    qsizetype findOrInsert(std::string_view sequence, qsizetype position)
    {
        const size_t mask = m_keys.size() - 1;
        for (size_t slot = hash(sequence) & mask;; slot = (slot + 1) & mask) {
            if (m_positions[slot] < 0) {
                m_keys[slot] = sequence;
                m_positions[slot] = position;
                return -1;
            }
            if (m_keys[slot] == sequence)
                return m_positions[slot];
        }
    }

private:
    static size_t hash(std::string_view text)
    {
        quint64 value = 14695981039346656037ULL;  // FNV-1a
        for (char c : text)
            value = (value ^ quint8(c)) * 1099511628211ULL;
        return size_t(value ^ (value >> 29));
    }

    std::vector<std::string_view> m_keys;
    std::vector<qsizetype> m_positions;
};

struct StoredEntry {
    pugi::xml_node node;
    std::string_view sequence;
    qint32 value;
};

struct StoredProfile {
    std::vector<StoredEntry> entries;
    SequenceIndex index;  // over entries, sized for the n-grams a merge may add
    qint32 corpusSize = 0;
};

bool isFrequency(pugi::xml_node node)
{
    return hasName(node, "Frequency");
}

// isNamed for the names of the entries, met tens of thousands of times in a
// walk: compared in place, stopping at the first byte that differs.
template<size_t Size>
Q_ALWAYS_INLINE bool isNamedInPlace(const char *text, const char (&name)[Size])
{
    for (size_t i = 0; i < Size; ++i) {
        if (text[i] != name[i])
            return false;
    }
    return true;
}

// The first Sequence and the first Value attribute of an entry.
void findEntryAttributes(pugi::xml_node node, pugi::xml_attribute &sequence, pugi::xml_attribute &value)
{
    sequence = value = pugi::xml_attribute();
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (!sequence && isNamed(attribute.name(), "Sequence"))
            sequence = attribute;
        else if (!value && isNamed(attribute.name(), "Value"))
            value = attribute;
    }
}

// Reads and checks the Frequency entries of a stored profile, in document
// order, each to entry(node, sequence, value); gives the CorpusSize.
template<typename Entry>
qint32 walkStoredProfile(pugi::xml_node frequencies, Entry &&entry)
{
    bool hasEntries = false;
    // Past the last child the type is node_null: one call per entry rather than two.
    for (pugi::xml_node node = frequencies.first_child();; node = node.next_sibling()) {
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_null)
            break;
        if (type != pugi::node_element || !isNamedInPlace(node.name(), "Frequency"))
            continue;
        // The program writes Sequence and then Value, and then those two
        // are the ones that the search of every attribute would find.
        pugi::xml_attribute sequenceAttribute = node.first_attribute();
        pugi::xml_attribute valueAttribute = sequenceAttribute.next_attribute();
        bool hasValue = true;
        if (!isNamedInPlace(sequenceAttribute.name(), "Sequence") || !isNamedInPlace(valueAttribute.name(), "Value"))
            [[unlikely]] {
            findEntryAttributes(node, sequenceAttribute, valueAttribute);
            hasValue = bool(valueAttribute);
        }
        const char *sequence = sequenceAttribute.value();
        if (*sequence == '\0')
            throw ProfileError(ProfileProblem::MissingSequence);
        if (!hasValue)
            throw ProfileError(ProfileProblem::MissingValue, fromDocument(sequence));
        const std::optional<qint32> value = readCount(valueAttribute.value());
        if (!value)
            throw ProfileError(ProfileProblem::InvalidValue, fromDocument(sequence),
                               fromDocument(valueAttribute.value()));
        entry(node, sequence, *value);
        hasEntries = true;
    }

    const pugi::xml_attribute corpusAttribute = frequencies.attribute("CorpusSize");
    const std::optional<qint32> corpusSize = readCount(corpusAttribute.value());
    // A profile without entries is empty whatever its CorpusSize says.
    if (!hasEntries)
        return corpusSize.value_or(0);
    if (!corpusAttribute)
        throw ProfileError(ProfileProblem::MissingCorpusSize);
    if (!corpusSize)
        throw ProfileError(ProfileProblem::InvalidCorpusSize, {}, fromDocument(corpusAttribute.value()));
    if (*corpusSize == 0)
        throw ProfileError(ProfileProblem::ZeroCorpusSize);
    return *corpusSize;
}

// The entries of a stored profile, checked; room is how many more n-grams the
// index must take.
StoredProfile readStoredProfile(pugi::xml_node frequencies, size_t room = 0)
{
    size_t count = 0;
    for (pugi::xml_node node = frequencies.first_child(); node; node = node.next_sibling())
        count += isFrequency(node);

    StoredProfile stored{{}, SequenceIndex(count + room)};
    stored.entries.reserve(count);
    stored.corpusSize = walkStoredProfile(frequencies, [&stored](pugi::xml_node node, const char *sequence, qint32 value) {
        const std::string_view key(sequence);
        if (stored.index.findOrInsert(key, qsizetype(stored.entries.size())) >= 0)
            throw ProfileError(ProfileProblem::DuplicateSequence, fromDocument(sequence));
        stored.entries.push_back(StoredEntry{node, key, value});
    });
    return stored;
}

}  // namespace

struct LanguageDatabase::Document {
    DocumentMemory memory;  // outlives the nodes and bytes it holds
    pugi::xml_document xml;
    std::vector<pugi::xml_node> languages;  // the Language children of the root, in order
    std::vector<quint64> revisions;         // per position
    bool modified = false;                  // a language added or a profile merged since the load

    Document() { xml.append_child("Languages"); }
    // A document about to be parsed from fileBytes bytes.
    explicit Document(size_t fileBytes)
        : memory(fileBytes)
    {
    }

    pugi::xml_node root() const { return xml.document_element(); }

    pugi::xml_node language(int position) const
    {
        if (position < 0 || size_t(position) >= languages.size())
            return {};
        return languages[size_t(position)];
    }

    // After a new tree: every position gets a revision no cache has seen.
    void index()
    {
        languages.clear();
        for (pugi::xml_node node = root().child("Language"); node; node = node.next_sibling("Language"))
            languages.push_back(node);
        revisions.clear();
        for (size_t i = 0; i < languages.size(); ++i)
            revisions.push_back(nextRevision());
    }
};

LanguageDatabase::LanguageDatabase()
    : m_document(std::make_unique<Document>())
{
}

LanguageDatabase::~LanguageDatabase() = default;

int LanguageDatabase::languageCount() const
{
    return int(m_document->languages.size());
}

std::optional<QString> LanguageDatabase::code(int position) const
{
    const pugi::xml_attribute attribute = m_document->language(position).attribute("Code");
    if (!attribute)
        return std::nullopt;
    return fromDocument(attribute.value());
}

QString LanguageDatabase::nativeName(int position) const
{
    return elementText(m_document->language(position).child("Description").child("NativeName"));
}

std::optional<QString> LanguageDatabase::foreignName(int position, const QString &interfaceLanguage) const
{
    const QByteArray wanted = toDocument(interfaceLanguage);
    const pugi::xml_node description = m_document->language(position).child("Description");
    for (pugi::xml_node name = description.child("ForeignName"); name; name = name.next_sibling("ForeignName")) {
        const pugi::xml_attribute language = name.attribute("Language");
        if (language && std::strcmp(language.value(), wanted.constData()) == 0)
            return elementText(name);
    }
    return std::nullopt;
}

int LanguageDatabase::findLanguage(const QString &code) const
{
    const QByteArray wanted = code.toUtf8();
    const auto &languages = m_document->languages;
    for (size_t i = 0; i < languages.size(); ++i) {
        const pugi::xml_attribute attribute = languages[i].attribute("Code");
        // Compared with its length, so a code holding U+0000 matches nothing stored.
        if (attribute && qstrlen(attribute.value()) == size_t(wanted.size())
            && std::memcmp(attribute.value(), wanted.constData(), size_t(wanted.size())) == 0)
            return int(i);
    }
    return -1;
}

bool LanguageDatabase::hasStoredProfile(int position) const
{
    return bool(frequenciesOf(m_document->language(position)));
}

std::optional<FrequencyProfile> LanguageDatabase::storedProfile(int position) const
{
    const pugi::xml_node frequencies = frequenciesOf(m_document->language(position));
    if (!frequencies)
        return std::nullopt;

    const StoredProfile stored = WithLanguagePosition(position, [&] { return readStoredProfile(frequencies); });
    FrequencyProfile profile;
    profile.corpusSize = stored.corpusSize;
    profile.entries.reserve(stored.entries.size());
    for (const StoredEntry &entry : stored.entries)
        profile.entries.push_back(
            Frequency{TextOfUtf8(entry.sequence.data(), qsizetype(entry.sequence.size())), entry.value});
    return profile;
}

std::optional<qint32> LanguageDatabase::readStoredEntries(
    int position, const std::function<void(std::span<const StoredEntryText> entries)> &entries) const
{
    const pugi::xml_node frequencies = frequenciesOf(m_document->language(position));
    if (!frequencies)
        return std::nullopt;
    return WithLanguagePosition(position, [&] {
        constexpr size_t BlockSize = 512;
        StoredEntryText block[BlockSize];
        size_t held = 0;
        // Emptied before the call, so that an error from the reader leaves nothing to give again.
        const auto give = [&] {
            const size_t count = std::exchange(held, 0);
            if (count > 0)
                entries(std::span<const StoredEntryText>(block, count));
        };
        qint32 corpusSize = 0;
        try {
            corpusSize = walkStoredProfile(frequencies, [&](pugi::xml_node, const char *sequence, qint32 value) {
                block[held++] = StoredEntryText{sequence, value};
                if (held == BlockSize)
                    give();
            });
        } catch (const ProfileError &) {
            // A Sequence twice among the entries before the faulty one comes first.
            give();
            throw;
        }
        give();
        return corpusSize;
    });
}

int LanguageDatabase::appendLanguage(const NewLanguage &language)
{
    pugi::xml_node element = m_document->root().append_child("Language");
    const QByteArray code = toDocument(language.code);
    element.append_attribute("Code").set_value(code.constData(), size_t(code.size()));

    pugi::xml_node description = element.append_child("Description");
    appendTextElement(description, "NativeName", language.nativeName);
    for (int position = 0; position < InterfaceLanguageCount; ++position) {
        appendTextElement(description, "ForeignName", language.foreignNames[position]);
        description.last_child().append_attribute("Language").set_value(InterfaceLanguages[position].code);
    }
    element.append_child("Statistics");

    m_document->languages.push_back(element);
    m_document->revisions.push_back(nextRevision());
    m_document->modified = true;
    return languageCount() - 1;
}

void LanguageDatabase::removeLanguage(int position)
{
    const pugi::xml_node language = m_document->language(position);
    if (!language)
        return;
    m_document->root().remove_child(language);
    m_document->languages.erase(m_document->languages.begin() + position);
    m_document->revisions.erase(m_document->revisions.begin() + position);
}

void LanguageDatabase::mergeIntoStoredProfile(int position, const FrequencyProfile &profile)
{
    pugi::xml_node language = m_document->language(position);
    if (!language)
        throw std::out_of_range("mergeIntoStoredProfile: no language at this position");

    // Everything is checked and summed here; the document changes only below.
    pugi::xml_node frequencies = frequenciesOf(language);
    std::optional<StoredProfile> stored;
    std::vector<qint32> values;     // per entry of stored, then per n-gram new to the language
    std::vector<bool> changed;      // per entry of stored
    std::vector<QByteArray> added;  // the new n-grams in the profile's order
    WithLanguagePosition(position, [&] {
        stored = frequencies ? readStoredProfile(frequencies, profile.entries.size())
                             : StoredProfile{{}, SequenceIndex(profile.entries.size())};
        values.reserve(stored->entries.size() + profile.entries.size());
        for (const StoredEntry &entry : stored->entries)
            values.push_back(entry.value);
        changed.assign(stored->entries.size(), false);
        added.reserve(profile.entries.size());
        Repairs unused;

        for (const Frequency &entry : profile.entries) {
            if (entry.sequence.isEmpty())
                throw ProfileError(ProfileProblem::MissingSequence);
            if (entry.value < 0)
                throw ProfileError(ProfileProblem::InvalidValue, entry.sequence, QString::number(entry.value));
            // Stored only as it reads back: a character the file cannot hold
            // would come back changed, or cut the text short.
            QByteArray sequence = entry.sequence.toUtf8();
            if (std::string repaired; sequence.contains('\0') || RepairText(sequence.constData(), repaired, unused)
                                      || TextOfUtf8(sequence.constData(), sequence.size()) != entry.sequence)
                throw ProfileError(ProfileProblem::UnwritableSequence);
            const std::string_view key(sequence.constData(), size_t(sequence.size()));
            const qsizetype found = stored->index.findOrInsert(key, qsizetype(values.size()));
            if (found >= 0) {
                if (entry.value > LargestCount - values[size_t(found)])
                    throw ProfileError(ProfileProblem::CountOverflow, entry.sequence);
                values[size_t(found)] += entry.value;
                if (size_t(found) < changed.size())
                    changed[size_t(found)] = true;
            } else {
                values.push_back(entry.value);
                added.push_back(std::move(sequence));  // the index keeps a view of its bytes, which do not move
            }
        }

        if (profile.corpusSize < 0)
            throw ProfileError(ProfileProblem::InvalidCorpusSize, {}, QString::number(profile.corpusSize));
        if (profile.corpusSize > LargestCount - stored->corpusSize)
            throw ProfileError(ProfileProblem::CountOverflow);
    });

    if (!frequencies) {
        pugi::xml_node statistics = language.child("Statistics");
        if (!statistics)
            statistics = language.append_child("Statistics");
        frequencies = statistics.append_child("Frequencies");
        frequencies.append_attribute("CorpusSize").set_value("0");
    }
    const size_t storedCount = stored->entries.size();
    for (size_t i = 0; i < storedCount; ++i) {
        if (changed[i])
            writeCount(stored->entries[i].node.attribute("Value"), values[i]);
    }
    for (size_t i = 0; i < added.size(); ++i) {
        pugi::xml_node node = frequencies.append_child("Frequency");
        node.append_attribute("Sequence").set_value(added[i].constData(), size_t(added[i].size()));
        writeCount(node.append_attribute("Value"), values[storedCount + i]);
    }
    pugi::xml_attribute corpusAttribute = frequencies.attribute("CorpusSize");
    if (!corpusAttribute)
        corpusAttribute = frequencies.append_attribute("CorpusSize");
    writeCount(corpusAttribute, stored->corpusSize + profile.corpusSize);

    m_document->revisions[size_t(position)] = nextRevision();
    m_document->modified = true;
}

LanguageDatabase::ProfileRepair LanguageDatabase::repairStoredProfile(int position)
{
    ProfileRepair repair;
    pugi::xml_node frequencies = frequenciesOf(m_document->language(position));
    if (!frequencies)
        return repair;
    try {
        (void)readStoredProfile(frequencies);
        return repair;
    } catch (const ProfileError &) {
    }
    std::unordered_set<std::string_view> seen;
    qint64 sum = 0;
    bool hasEntries = false;
    for (pugi::xml_node node = frequencies.first_child(); node;) {
        const pugi::xml_node next = node.next_sibling();
        if (isFrequency(node)) {
            pugi::xml_attribute sequence;
            pugi::xml_attribute value;
            findEntryAttributes(node, sequence, value);
            const std::optional<qint32> count = value ? readCount(value.value()) : std::nullopt;
            if (!sequence || *sequence.value() == '\0' || !count || !seen.insert(sequence.value()).second) {
                frequencies.remove_child(node);
                ++repair.droppedEntries;
            } else {
                sum += *count;
                hasEntries = true;
            }
        }
        node = next;
    }
    const std::optional<qint32> corpusSize = readCount(frequencies.attribute("CorpusSize").value());
    if (hasEntries && (!corpusSize || *corpusSize == 0)) {
        pugi::xml_attribute attribute = frequencies.attribute("CorpusSize");
        if (!attribute)
            attribute = frequencies.append_attribute("CorpusSize");
        writeCount(attribute, qint32(std::min<qint64>(sum, LargestCount)));
        repair.corpusSizeSet = true;
    }
    if (repair.changed()) {
        m_document->revisions[size_t(position)] = nextRevision();
        m_document->modified = true;
    }
    return repair;
}

quint64 LanguageDatabase::profileRevision(int position) const
{
    if (position < 0 || size_t(position) >= m_document->revisions.size())
        return 0;
    return m_document->revisions[size_t(position)];
}

namespace {

// What the file may hold: any encoding pugixml detects (UTF-8, UTF-16 with a
// byte-order mark...). White space alone between elements is dropped; line
// ends are taken as they stand, so a carriage return in a name comes back.
constexpr unsigned int ParseOptions = pugi::parse_default & ~pugi::parse_eol;

// The file a path names, however it is spelt.
QString absolutePath(const QString &path)
{
    return CanonicalPath(path);
}

}  // namespace

QByteArray LanguageDatabase::toXml() const
{
    QByteArray bytes;
    WriteDocument(m_document->root(), [&bytes](std::string_view part) { bytes.append(part.data(), qsizetype(part.size())); });
    return bytes;
}

SaveReport LanguageDatabase::saveCopy(const QString &path)
{
    const SaveTarget kept = m_target;
    const SaveReport report = SaveDatabase(path);
    if (absolutePath(path) != kept.path)
        m_target = kept;
    return report;
}

bool LanguageDatabase::isModified() const
{
    return m_document->modified;
}

// Parses bytes that the document then owns (allocated by pugixml's allocator),
// so that names and numbers stay where they were read instead of being copied.
QString LoadReport::describeDamage() const
{
    QString text = QStringLiteral("the database %1 is damaged").arg(path);
    if (!reason.isEmpty())
        text += QStringLiteral(": %1").arg(reason);
    if (offset >= 0)
        text += QStringLiteral(" (at byte %1)").arg(offset);
    return text + QStringLiteral("; it was left as it is");
}

LoadReport LanguageDatabase::adoptBuffer(std::unique_ptr<Document> document, void *contents, size_t size)
{
    LoadReport report;
    pugi::xml_parse_result result;
    Repairs repairs;
    {
        const DocumentMemory::Allocating allocating(document->memory);
        // Looked at before the parser changes the bytes in place.
        const bool clean = NeedsNoRepair(static_cast<const char *>(contents), size);
        result = document->xml.load_buffer_inplace_own(contents, size, ParseOptions);
        if (result && document->root() && !clean)
            repairs = RepairTree(document->root());
    }
    document->memory.settle();
    if (!result || !document->root()) {
        m_document = std::make_unique<Document>();
        m_document->index();
        report.outcome = LoadReport::Outcome::Damaged;
        report.damage = LoadReport::Damage::Malformed;
        report.reason = QString::fromUtf8(result ? "No document element found" : result.description());
        report.offset = result.offset;
        return report;
    }
    // Kept as it was, a value of that size would go on into every save.
    if (!repairs.tooLarge.empty()) {
        m_document = std::make_unique<Document>();
        m_document->index();
        report.outcome = LoadReport::Outcome::Damaged;
        report.damage = LoadReport::Damage::TooLarge;
        report.reason = QString::fromStdString(repairs.tooLarge);
        return report;
    }
    document->index();
    if (const LoadReport::Damage wrong = wrongShape(*document, report.reason); wrong != LoadReport::Damage::None) {
        m_document = std::make_unique<Document>();
        m_document->index();
        report.outcome = LoadReport::Outcome::Damaged;
        report.damage = wrong;
        return report;
    }
    report.invalidBytes = repairs.invalidBytes;
    report.unwritable = repairs.unwritable;
    report.droppedNodes = repairs.droppedNodes;
    m_document = std::move(document);
    report.outcome = LoadReport::Outcome::Loaded;
    return report;
}

// What makes well-formed XML no database: a root that is not the database's
// and holds no language (another program's file), or one code held by two
// languages, which every command by code would take for the first alone.
LoadReport::Damage LanguageDatabase::wrongShape(const Document &document, QString &reason)
{
    const pugi::xml_node root = document.root();
    if (document.languages.empty() && !isNamed(root.name(), "Languages")) {
        reason = QStringLiteral("The root element <%1> holds no Language: this is no database of languages")
                     .arg(fromDocument(root.name()));
        return LoadReport::Damage::NotADatabase;
    }
    std::unordered_set<std::string_view> codes;
    codes.reserve(document.languages.size());
    for (const pugi::xml_node language : document.languages) {
        const pugi::xml_attribute code = language.attribute("Code");
        if (code && !codes.insert(code.value()).second) {
            reason = QStringLiteral("The code \"%1\" is held by two languages").arg(fromDocument(code.value()));
            return LoadReport::Damage::CodeTwice;
        }
    }
    return LoadReport::Damage::None;
}

LoadReport LanguageDatabase::loadXml(const QByteArray &xml)
{
    auto document = std::make_unique<Document>(size_t(xml.size()));
    document->memory.faultAhead();
    void *buffer = nullptr;
    {
        const DocumentMemory::Allocating allocating(document->memory);
        buffer = pugi::get_memory_allocation_function()(size_t(xml.size()) + 1);
    }
    if (!buffer)
        throw std::bad_alloc();
    std::memcpy(buffer, xml.constData(), size_t(xml.size()));
    return adoptBuffer(std::move(document), buffer, size_t(xml.size()));
}

LoadReport LanguageDatabase::read(const QString &path, FileStamp *stamp)
{
    LoadReport report;
    report.path = path;
    m_document = std::make_unique<Document>();
    m_document->index();

    if (!QFileInfo::exists(path)) {
        report.outcome = LoadReport::Outcome::Missing;
        if (stamp)
            *stamp = FileStamp{};
        return report;
    }

    QFile file(path);
    std::unique_ptr<Document> document;
    void *buffer = nullptr;
    qint64 size = 0;
    if (file.open(QIODevice::ReadOnly)) {
        size = file.size();
        document = std::make_unique<Document>(size_t(size));
        document->memory.faultAhead();
        const DocumentMemory::Allocating allocating(document->memory);
        buffer = pugi::get_memory_allocation_function()(size_t(size) + 1);
        if (!buffer) {
            report.reason = QStringLiteral("Out of memory");  // as the parser says when it runs out
        } else if (file.read(static_cast<char *>(buffer), size) != size || !file.atEnd()) {
            report.reason = file.error() != QFile::NoError ? file.errorString()
                                                            : QStringLiteral("The file changed while it was read");
            pugi::get_memory_deallocation_function()(buffer);
            buffer = nullptr;
        }
    } else {
        report.reason = file.errorString();
    }
    file.close();

    if (buffer) {
        // The parser works in place, so the bytes are stamped first.
        if (stamp)
            *stamp = StampOfBytes(path, static_cast<const char *>(buffer), size);
        const LoadReport parsed = adoptBuffer(std::move(document), buffer, size_t(size));
        if (parsed.outcome == LoadReport::Outcome::Loaded) {
            LoadReport loaded = parsed;
            loaded.path = path;
            return loaded;
        }
        report.damage = parsed.damage;
        report.reason = parsed.reason;
        report.offset = parsed.offset;
    } else {
        report.damage = LoadReport::Damage::Unreadable;
        if (stamp)
            *stamp = StampOfFile(path);
    }
    report.outcome = LoadReport::Outcome::Damaged;
    return report;
}

LoadReport LanguageDatabase::LoadDatabase(const QString &path)
{
    FileStamp stamp;
    const LoadReport report = read(path, &stamp);
    m_target = SaveTarget{absolutePath(path), stamp, report.outcome == LoadReport::Outcome::Damaged};
    return report;
}

LoadReport LanguageDatabase::readFile(const QString &path)
{
    return read(path, nullptr);
}

BackupReport LanguageDatabase::keepDamagedFile()
{
    if (m_target.path.isEmpty() || !m_target.damaged)
        return {};
    BackupReport report = KeepBackup(m_target.path);
    if (!report.path.isEmpty())
        m_target.damaged = false;
    return report;
}

SaveReport LanguageDatabase::SaveDatabase(const QString &path)
{
    SaveReport report;
    report.problem = SaveReport::Problem::Failed;
    const QString target = absolutePath(path);
    // The look at the file on disk (it reads the whole file) runs beside the
    // writing of the new one, which replaces it only once the look found it
    // unchanged; what the look finds counts before anything else.
    struct OnDisk {
        FileStamp stamp;
        QString error;
    };
    std::future<OnDisk> onDisk;
    if (target == m_target.path) {
        if (m_target.damaged) {
            report.problem = SaveReport::Problem::DamagedFile;
            report.reason = QStringLiteral("The damaged file %1 has not been kept as a backup, so it is not written over")
                                .arg(QDir::toNativeSeparators(path));
            return report;
        }
        const auto look = [path] {
            OnDisk now;
            now.stamp = StampOfFile(path, &now.error);
            return now;
        };
        onDisk = StartBeside(look);
    }
    const auto refused = [&] {
        if (!onDisk.valid())
            return false;
        const OnDisk now = onDisk.get();
        if (!now.error.isEmpty()) {
            report.reason = now.error;
            return true;
        }
        if (!(now.stamp == m_target.stamp)) {
            report.problem = SaveReport::Problem::ChangedOnDisk;
            report.reason = QStringLiteral("%1 has changed since it was read, so it is not written over")
                                .arg(QDir::toNativeSeparators(path));
            return true;
        }
        return false;
    };

    // Unbuffered, so that a failed write reports the system's words (a full disk) at once.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (!refused())
            report.reason = file.errorString();
        return report;
    }
    ContentHash hash;
    bool failed = false;
    WriteDocument(m_document->root(), [&](std::string_view part) {
        if (failed)
            return;
        hash.add(part.data(), qint64(part.size()));
        failed = !WriteWhole(file, part.data(), qint64(part.size()));
    });
    if (refused() || failed) {
        if (report.reason.isEmpty())
            report.reason = file.errorString();
        file.cancelWriting();
        return report;
    }
    if (!file.commit()) {
        report.reason = file.errorString();
        return report;
    }
    FileStamp written = StampOfBytes(path, nullptr, 0);
    written.hash = hash.result();
    m_target = SaveTarget{absolutePath(path), written, false};
    report.saved = true;
    report.problem = SaveReport::Problem::None;
    return report;
}

QString LanguageName(const LanguageDatabase &database, int position, const QString &interfaceLanguage)
{
    if (std::optional<QString> name = database.foreignName(position, interfaceLanguage))
        return *name;
    QString native = database.nativeName(position);
    if (!native.isEmpty())
        return native;
    return database.code(position).value_or(QString());
}

}  // namespace quendra
