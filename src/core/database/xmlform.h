#pragma once

// The written form of the database document and the repairs that make any
// loaded tree writable as well-formed XML 1.0. Only the database files use it.

#include <pugixml.hpp>

#include <QByteArray>

#include <functional>
#include <string>
#include <string_view>

namespace quendra {

// The longest name, attribute value or text a database may hold, in bytes of
// UTF-8: far above any the program writes (a Sequence is three letters, a
// typed name at most 32,767 characters), so that only a damaged or hostile
// file holds more.
constexpr size_t MaxItemBytes = size_t(1) << 20;

// What the repair of a loaded tree changed.
struct Repairs {
    qsizetype invalidBytes = 0;      // bytes that were not UTF-8, each now U+FFFD
    qsizetype unwritable = 0;        // characters XML 1.0 cannot hold (from &#1; and the like), each now U+FFFD
    qsizetype droppedNodes = 0;      // elements and attributes with names XML cannot hold, repeated attributes
    std::string tooLarge;            // what is beyond MaxItemBytes, in words; the repair stops there
};

// Valid UTF-8 of characters XML 1.0 can hold: invalid bytes and unwritable
// characters become U+FFFD, U+0000 is left out. Counts what it changed into
// repairs; returns false when text needed no change (out is then untouched).
bool RepairText(const char *text, std::string &out, Repairs &repairs);

// Whether the tree that bytes (UTF-8, before parsing) give surely needs no
// repair: a quick look for what could need one (bytes that are not UTF-8,
// controls, character references, colons or other letters in names, a
// repeated attribute, CDATA, anything longer than MaxItemBytes and the like).
// False only means "look closer".
bool NeedsNoRepair(const char *bytes, size_t size);

// Makes every name, attribute and text of the tree under root writable, unless
// one of them is beyond MaxItemBytes (tooLarge says which).
Repairs RepairTree(pugi::xml_node root);

// The whole document as UTF-8 XML 1.0: a declaration, then root (only the
// document element: whatever else stood at the top is not written), one
// element per line, two spaces a level. Text made of white space alone is
// written as character references, so that it reads back as content and not
// as indentation; a carriage return is always a reference, since a reader
// would turn a written one into a line feed. The bytes come to write in
// pieces of 256 KiB, the last one shorter.
void WriteDocument(pugi::xml_node root, const std::function<void(std::string_view)> &write);

}  // namespace quendra
