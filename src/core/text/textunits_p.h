#pragma once

#include <QtGlobal>

#include <array>

namespace quendra::textunits {

// What the cleaning does with a character.
enum class Kind : quint8 {
    Keep,
    Break,   // noise: a word break
    Format,  // invisible: deleted
};

Kind KindOf(char32_t c);

// What the scan needs to know of each unit of the Basic Multilingual Plane,
// in one look-up.
enum UnitFlag : quint8 {
    KindBits = 0x03,  // its Kind
    Letter = 0x04,
    Mark = 0x08,
    // A text made only of such units is left as it is: no format character
    // or noise, nothing NFC changes, nothing that starts an address, a tag or
    // a reference. The full stop is looked at for "www.".
    Plain = 0x10,
};

using UnitFlagTable = std::array<quint8, 0x10000>;

// Every unit's flags from the character data of the Qt this runs with. It
// takes about a millisecond, so the build makes the table once
// (unitflagsgenerator.cpp) and the cleaning uses that one (UnitFlags()).
UnitFlagTable MakeUnitFlags();

// The table the build made, and the Unicode version of the Qt it was made with.
const UnitFlagTable &BuiltUnitFlags();
int BuiltUnicodeVersion();

// The table the cleaning uses: the one the build made, unless the Qt it runs
// with knows another Unicode version; then its own, made once.
const UnitFlagTable &UnitFlags();

}  // namespace quendra::textunits
