#pragma once

#include "core/statistics/ngramcounting.h"

#include <QChar>
#include <QLatin1StringView>

#include <bitset>
#include <span>
#include <vector>

namespace quendra {

// The ISO 15924 code of a script ("Latn", "Cyrl", "Hani"); "Zyyy" for
// Common, "Zinh" for Inherited, "Zzzz" for Unknown and anything else.
QLatin1StringView Iso15924Code(QChar::Script script);

// Whether letters of the script tell languages apart: not Common (digits,
// symbols, emoji), not Inherited (combining marks), not Unknown.
inline bool IsRealScript(QChar::Script script)
{
    return script > QChar::Script_Common && script < QChar::ScriptCount;
}

// The scripts a language is written in.
using ScriptSet = std::bitset<QChar::ScriptCount>;

// A script counts for a language when at least this share of the letters
// of its real scripts is written in it: a few foreign names in a text of
// the language do not make it a language of their script.
inline constexpr double LeastScriptShare = 0.02;

// The scripts of a language from its stored counts (the 1-grams among
// them), keys and counts side by side.
ScriptSet ScriptsOfCounts(std::span<const NGramKey> keys, std::span<const qint32> counts);

// The script of most of a text's letters, from its counted 1-grams; of two
// with as many letters, the one Qt numbers first (Latin before Greek before
// Cyrillic). Script_Common when it holds no letter of a real script. With
// oneGramsFirst the 1-grams stand before every other n-gram, as a count
// gives them out (in profile order), and the rest is not looked at.
QChar::Script MainScript(const std::vector<NGramCount> &ngrams, bool oneGramsFirst = false);

// The text's counts without the n-grams that hold a letter of a real script
// other than script (a brand or a name in another script), into into; false,
// into left as it is, when the text has no such letter. A word wholly in
// another script goes with all its n-grams, so the counts stay those of the
// text without it.
bool WithoutOtherScripts(const NGramCounts &text, QChar::Script script, NGramCounts &into);

}  // namespace quendra
