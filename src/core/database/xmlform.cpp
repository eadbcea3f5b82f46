#include "core/database/xmlform.h"

#include "core/text/utf8.h"
#include "core/work/orderedwork.h"
#include "core/work/threads.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quendra {

namespace {

constexpr char Declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr char Replacement[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr size_t FlushSize = 1 << 18;

// The characters of XML 1.0.
bool isWritable(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Names in ASCII only: XML readers disagree on which other letters a name may
// hold (the editions of XML 1.0 differ), and the program's own names are ASCII.
// Per byte: 2 may start a name, 1 may follow.
constexpr auto NameBytes = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 'A'; c <= 'Z'; ++c)
        table[size_t(c)] = table[size_t(c + 'a' - 'A')] = 2;
    table['_'] = 2;
    for (int c = '0'; c <= '9'; ++c)
        table[size_t(c)] = 1;
    table['-'] = table['.'] = 1;
    return table;
}();

// A name that every XML reader takes, namespaces or not: at most one colon, inside.
bool isName(const char *name)
{
    const auto *c = reinterpret_cast<const unsigned char *>(name);
    if (NameBytes[*c] != 2)
        return false;
    bool colon = false;
    for (++c; *c; ++c) {
        if (NameBytes[*c])
            continue;
        if (*c != ':' || colon || NameBytes[c[1]] != 2)
            return false;
        colon = true;
    }
    return true;
}

bool isText(pugi::xml_node node)
{
    return (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && *node.value();
}

bool isWritten(pugi::xml_node node)
{
    return node.type() == pugi::node_element || isText(node);
}

pugi::xml_node firstWritten(pugi::xml_node node)
{
    pugi::xml_node child = node.first_child();
    while (child && !isWritten(child))
        child = child.next_sibling();
    return child;
}

pugi::xml_node nextWritten(pugi::xml_node node)
{
    pugi::xml_node next = node.next_sibling();
    while (next && !isWritten(next))
        next = next.next_sibling();
    return next;
}

bool hasText(pugi::xml_node element)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (isText(child))
            return true;
    }
    return false;
}

// Words for what is beyond MaxItemBytes: what it is, where, and its size.
std::string tooLargeWords(const std::string &what, size_t size)
{
    return what + " holds " + std::to_string(size) + " bytes, more than the " + std::to_string(MaxItemBytes)
           + " a database may hold";
}

bool isTooLarge(const char *text)
{
    return std::strlen(text) > MaxItemBytes;
}

void repairValue(pugi::xml_node node, Repairs &repairs)
{
    std::string repaired;
    if (RepairText(node.value(), repaired, repairs))
        node.set_value(repaired.c_str());
}

// Whether an attribute before this one has its name: a look back over the few
// an element has, a set only for an element with many.
class AttributeNames {
public:
    bool repeated(pugi::xml_attribute attribute)
    {
        const char *name = attribute.name();
        if (++m_count == 1)
            return false;
        if (m_count <= 8) {
            for (pugi::xml_attribute before = attribute.previous_attribute(); before;
                 before = before.previous_attribute()) {
                if (std::strcmp(name, before.name()) == 0)
                    return true;
            }
            if (m_count == 8) {
                for (pugi::xml_attribute before = attribute; before; before = before.previous_attribute())
                    m_seen.insert(before.name());
            }
            return false;
        }
        return !m_seen.insert(name).second;
    }

private:
    int m_count = 0;
    std::unordered_set<std::string_view> m_seen;
};

void repairAttributes(pugi::xml_node element, Repairs &repairs)
{
    AttributeNames names;
    pugi::xml_attribute attribute = element.first_attribute();
    while (attribute) {
        const pugi::xml_attribute next = attribute.next_attribute();
        if (isTooLarge(attribute.name()) || isTooLarge(attribute.value())) {
            const bool name = isTooLarge(attribute.name());
            repairs.tooLarge = tooLargeWords(std::string(name ? "An attribute name" : "An attribute value") + " of <"
                                                 + element.name() + ">",
                                             std::strlen(name ? attribute.name() : attribute.value()));
            return;
        }
        // A repeated attribute is not XML; the readers use the first one.
        if (!isName(attribute.name()) || names.repeated(attribute)) {
            element.remove_attribute(attribute);
            ++repairs.droppedNodes;
        } else {
            std::string repaired;
            if (RepairText(attribute.value(), repaired, repairs))
                attribute.set_value(repaired.c_str());
        }
        attribute = next;
    }
}

// Per byte, for content and for attribute values: 0 to copy as it is, else
// a reference is written.
constexpr auto EscapeKinds = [] {
    std::array<std::array<unsigned char, 256>, 2> kinds{};
    for (auto &table : kinds)
        table['&'] = table['<'] = table['>'] = table['\r'] = 1;
    kinds[1]['"'] = kinds[1]['\t'] = kinds[1]['\n'] = 1;
    return kinds;
}();

const char *referenceFor(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#13;";
    case '"': return "&quot;";
    case '\t': return "&#9;";
    default: return "&#10;";
    }
}

// The written bytes, handed on in pieces of exactly FlushSize (the last one
// shorter), so that a hash in blocks of that size takes them as they come.
// Bytes go straight into the piece, with one look at the room left per text
// rather than per byte where the length is known.
class Output {
public:
    explicit Output(const std::function<void(std::string_view)> &write)
        : m_write(write)
        , m_buffer(FlushSize + Headroom)
    {
    }

    void put(std::string_view text)
    {
        if (text.size() > m_buffer.size() - m_used)
            makeRoom(text.size());
        std::memcpy(m_buffer.data() + m_used, text.data(), text.size());
        m_used += text.size();
    }
    void put(char c) { put(std::string_view(&c, 1)); }
    void spaces(size_t count)
    {
        if (count > m_buffer.size() - m_used)
            makeRoom(count);
        std::memset(m_buffer.data() + m_used, ' ', count);
        m_used += count;
    }

    // Text escaped by kinds: runs that need nothing copied whole.
    void putEscaped(std::string_view text, const std::array<unsigned char, 256> &kinds)
    {
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (kinds[static_cast<unsigned char>(text[i])] != 0) {
                put(text.substr(start, i - start));
                put(referenceFor(text[i]));
                start = i + 1;
            }
        }
        put(text.substr(start));
    }

    // Hands on every whole piece.
    void flushIfFull()
    {
        size_t done = 0;
        for (; m_used - done >= FlushSize; done += FlushSize)
            m_write(std::string_view(m_buffer.data() + done, FlushSize));
        if (done > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + done, m_used - done);
            m_used -= done;
        }
    }
    // Hands on the rest: the end of the document.
    void flush()
    {
        flushIfFull();
        if (m_used > 0)
            m_write(std::string_view(m_buffer.data(), m_used));
        m_used = 0;
    }

private:
    static constexpr size_t Headroom = 4096;

    void makeRoom(size_t size)
    {
        flushIfFull();
        if (size > m_buffer.size() - m_used)
            m_buffer.resize(m_used + size + Headroom);
    }

    const std::function<void(std::string_view)> &m_write;
    std::vector<char> m_buffer;
    size_t m_used = 0;
};

void putText(Output &out, std::string_view text)
{
    const bool blank = text.find_first_not_of(" \t\n\r") == std::string_view::npos;
    if (!blank) {
        out.putEscaped(text, EscapeKinds[0]);
        return;
    }
    for (char c : text)
        out.put(c == ' ' ? "&#32;" : c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;");
}

}  // namespace

bool RepairText(const char *text, std::string &out, Repairs &repairs)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(text);
    const auto *p = begin;
    // Most text is plain ASCII that needs nothing.
    while (*p >= 0x20 && *p < 0x80)
        ++p;
    if (*p == 0)
        return false;
    bool changed = false;
    const auto *copied = begin;  // bytes before this are in out when changed
    auto replace = [&](const unsigned char *at, int length, bool byteFault) {
        if (!changed) {
            out.assign(text, size_t(at - begin));
            changed = true;
        } else {
            out.append(reinterpret_cast<const char *>(copied), size_t(at - copied));
        }
        out.append(Replacement);
        (byteFault ? repairs.invalidBytes : repairs.unwritable) += 1;
        copied = at + length;
    };
    while (*p) {
        char32_t c = 0;
        // The zero byte that ends the text fits no sequence, so no byte past it is read.
        const int length = DecodeUtf8(p, p + 4, c);
        if (length == 0) {
            replace(p, 1, true);
            ++p;
            continue;
        }
        if (!isWritable(c))
            replace(p, length, false);
        p += length;
    }
    if (changed)
        out.append(reinterpret_cast<const char *>(copied));
    return changed;
}

// Bytes that text and attribute values may hold as they stand: ASCII but
// controls other than white space, markup and references.
constexpr auto PlainBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c)
        table[size_t(c)] = c != '<' && c != '&' && c != 0x7F;
    table['\t'] = table['\n'] = table['\r'] = true;
    return table;
}();

namespace {

// Whether text (a literal) stands at p; sizes known to the compiler compare in a few words.
template<size_t Size>
bool startsWith(const unsigned char *p, const unsigned char *end, const char (&text)[Size])
{
    return size_t(end - p) >= Size - 1 && std::memcmp(p, text, Size - 1) == 0;
}

// A Frequency element at p as the program writes it,
// <Frequency Sequence="..." Value="..." />, whose Sequence is plain text or
// UTF-8 of writable characters and whose Value is digits: where it ends, or
// nullptr for anything else.
const unsigned char *skipEntry(const unsigned char *p, const unsigned char *end)
{
    static constexpr char Start[] = "<Frequency Sequence=\"";
    static constexpr char Middle[] = "\" Value=\"";
    static constexpr char Close[] = "\" />";
    if (!startsWith(p, end, Start))
        return nullptr;
    p += sizeof Start - 1;
    const unsigned char *sequence = p;
    // The general look's text loop, written out here with its stop fixed:
    // through a shared function the whole look took a third longer.
    while (p < end && *p != '"') {
        if (PlainBytes[*p]) {
            ++p;
            continue;
        }
        char32_t character = 0;
        const int length = *p >= 0x80 && end - p >= 4 ? DecodeUtf8(p, end, character) : 0;
        if (length == 0 || !isWritable(character))
            return nullptr;
        p += length;
    }
    if (p == sequence || size_t(p - sequence) > MaxItemBytes || !startsWith(p, end, Middle))
        return nullptr;
    p += sizeof Middle - 1;
    const unsigned char *value = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    if (p == value || size_t(p - value) > MaxItemBytes || !startsWith(p, end, Close))
        return nullptr;
    return p + sizeof Close - 1;
}

}  // namespace

bool NeedsNoRepair(const char *bytes, size_t size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const auto *end = p + size;
    // Text or a value up to stop: plain runs, characters of other scripts
    // checked one by one; false at anything that may need a repair.
    auto skipText = [&p, end](unsigned char stop) {
        const unsigned char *start = p;
        while (p < end && *p != stop) {
            if (PlainBytes[*p]) {
                ++p;
                continue;
            }
            char32_t character = 0;
            const int length = *p >= 0x80 && end - p >= 4 ? DecodeUtf8(p, end, character) : 0;
            if (length == 0 || !isWritable(character))
                return false;
            p += length;
        }
        return size_t(p - start) <= MaxItemBytes;
    };
    // The attribute names of the current tag.
    std::array<std::pair<const unsigned char *, size_t>, 8> names{};
    while (p < end) {
        if (!skipText('<'))
            return false;
        if (p == end)
            break;
        // Nearly all of a database is entries as the program writes them:
        // looked at in one go, the general look below takes the rest.
        if (const unsigned char *after = skipEntry(p, end)) {
            p = after;
            // The line end and the indentation of the next, eight spaces at a time.
            if (p < end && *p == '\n')
                ++p;
            constexpr quint64 Spaces = 0x2020202020202020;
            for (quint64 word; end - p >= 8 && (std::memcpy(&word, p, 8), word == Spaces);)
                p += 8;
            continue;
        }
        // A tag: names of ASCII letters without colons, values as text is.
        ++p;
        if (p == end || *p == '!')
            return false;
        size_t nameCount = 0;
        const unsigned char *token = nullptr;
        size_t tokenLength = 0;
        while (p < end && *p != '>') {
            const unsigned char c = *p;
            if (NameBytes[c]) {
                token = p;
                while (p < end && NameBytes[*p])
                    ++p;
                tokenLength = size_t(p - token);
                if (tokenLength > MaxItemBytes)
                    return false;
                continue;
            }
            if (c == '=') {
                if (!token || nameCount == names.size())
                    return false;
                for (size_t i = 0; i < nameCount; ++i) {
                    if (names[i].second == tokenLength && std::memcmp(names[i].first, token, tokenLength) == 0)
                        return false;
                }
                names[nameCount++] = {token, tokenLength};
                token = nullptr;
            } else if (c == '"' || c == '\'') {
                ++p;
                if (!skipText(c))
                    return false;
            } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '/' && c != '?') {
                return false;  // a colon, another letter, markup
            }
            if (p < end)
                ++p;
        }
        if (p < end)
            ++p;
    }
    return true;
}

Repairs RepairTree(pugi::xml_node root)
{
    Repairs repairs;
    if (!root)
        return repairs;
    if (isTooLarge(root.name())) {
        repairs.tooLarge = tooLargeWords("The name of the root element", std::strlen(root.name()));
        return repairs;
    }
    // The program never reads the root's name, but a reader needs one.
    if (!isName(root.name())) {
        root.set_name("Languages");
        ++repairs.droppedNodes;
    }
    // Without recursion, as a file may nest elements very deep; the order does
    // not matter, each element is seen once.
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        pugi::xml_node node = pending.back();
        pending.pop_back();
        repairAttributes(node, repairs);
        if (!repairs.tooLarge.empty())
            return repairs;
        pugi::xml_node child = node.first_child();
        while (child) {
            const pugi::xml_node next = child.next_sibling();
            const pugi::xml_node_type type = child.type();
            if ((type == pugi::node_element && isTooLarge(child.name()))
                || ((type == pugi::node_pcdata || type == pugi::node_cdata) && isTooLarge(child.value()))) {
                const bool element = type == pugi::node_element;
                repairs.tooLarge = tooLargeWords(std::string(element ? "The name of an element in <" : "A text in <")
                                                     + node.name() + ">",
                                                 std::strlen(element ? child.name() : child.value()));
                return repairs;
            }
            if (type == pugi::node_element) {
                if (isName(child.name())) {
                    pending.push_back(child);
                } else {
                    node.remove_child(child);
                    ++repairs.droppedNodes;
                }
            } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
                repairValue(child, repairs);
            }
            child = next;
        }
    }
    return repairs;
}

namespace {

// The start of an element's tag: its name and attributes, without the end.
void putStartTag(Output &out, pugi::xml_node element)
{
    out.put('<');
    out.put(element.name());
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        out.put(' ');
        out.put(attribute.name());
        out.put("=\"");
        out.putEscaped(attribute.value(), EscapeKinds[1]);
        out.put('"');
    }
}

// Writes top and everything under it, at depth levels of indentation (or
// none inside mixed content).
void writeTree(Output &out, pugi::xml_node top, size_t depth, bool inlined)
{
    struct Open {
        pugi::xml_node element;
        bool inlineChildren;  // mixed content: no indentation inside
    };
    std::vector<Open> open;
    auto indent = [&] { out.spaces((depth + open.size()) * 2); };
    auto inlineHere = [&] { return open.empty() ? inlined : open.back().inlineChildren; };

    pugi::xml_node node = top;
    while (node) {
        if (node.type() == pugi::node_element) {
            const bool inlinedHere = inlineHere();
            if (!inlinedHere)
                indent();
            putStartTag(out, node);
            if (const pugi::xml_node first = firstWritten(node)) {
                const bool inlineChildren = inlinedHere || hasText(node);
                out.put(inlineChildren ? std::string_view(">") : std::string_view(">\n"));
                open.push_back({node, inlineChildren});
                node = first;
                continue;
            }
            out.put(inlinedHere ? std::string_view(" />") : std::string_view(" />\n"));
        } else {
            // Neighbouring texts are one text to a reader.
            std::string text = node.value();
            for (pugi::xml_node next = nextWritten(node); next && isText(next); next = nextWritten(node)) {
                text += next.value();
                node = next;
            }
            putText(out, text);
        }
        out.flushIfFull();

        for (;;) {
            if (node == top) {
                node = {};
                break;
            }
            if (const pugi::xml_node next = nextWritten(node)) {
                node = next;
                break;
            }
            const Open closing = open.back();
            open.pop_back();
            if (!closing.inlineChildren)
                indent();
            out.put("</");
            out.put(closing.element.name());
            out.put(inlineHere() ? std::string_view(">") : std::string_view(">\n"));
            node = closing.element;
        }
    }
}

// The children of the root, the languages, written side by side: walking the
// tree is most of a save, and each language is written on its own. Their
// texts come to out in document order; a few at most wait there at a time.
void writeChildrenSideBySide(Output &out, const std::vector<pugi::xml_node> &children, int threads)
{
    struct Child {
        pugi::xml_node node;
        std::string text;
    };
    OrderedWork<Child> work(
        threads,
        [] {
            return [](Child &child) {
                const std::function<void(std::string_view)> keep = [&child](std::string_view part) {
                    child.text.append(part);
                };
                Output piece(keep);
                writeTree(piece, child.node, 1, false);
                piece.flush();
            };
        },
        [&out](Child &child) {
            out.put(child.text);
            out.flushIfFull();
        },
        2);
    for (const pugi::xml_node child : children)
        work.submit(Child{child, {}});
    work.finish();
}

}  // namespace

void WriteDocument(pugi::xml_node root, const std::function<void(std::string_view)> &write)
{
    Output out(write);
    out.put(Declaration);
    std::vector<pugi::xml_node> children;
    if (root.type() == pugi::node_element && !hasText(root)) {
        for (pugi::xml_node child = firstWritten(root); child; child = nextWritten(child))
            children.push_back(child);
    }
    const int threads = UsableThreads(4);
    if (children.size() < 2 || threads < 2) {
        writeTree(out, root, 0, false);
        out.flush();
        return;
    }
    // The root's own tags as writeTree writes them, the children between.
    putStartTag(out, root);
    out.put(">\n");
    writeChildrenSideBySide(out, children, threads);
    out.put("</");
    out.put(root.name());
    out.put(">\n");
    out.flush();
}

}  // namespace quendra
