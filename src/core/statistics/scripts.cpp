/*
 * Finds the scripts of a text from the keys of its n-grams, which pack one character into each
 * KeyBits bits, and drops n-grams of other scripts. ScriptOfKey gives the script of one such part
 * and serves the rest: ScriptsOfCounts and MainScript weigh the 1-grams by it, WithoutOtherScripts
 * tests every part of the longer ones. Iso15924Code stands apart and turns a script into its
 * four-letter code through a table indexed by Qt's enum.
 */
#include "core/statistics/scripts.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace quendra {

namespace {

// A lookup goes by position and reads only the code; the script is there for InScriptOrder to
// check that position.
struct ScriptCode {
    QChar::Script script;
    const char *code;
};

// Every script Qt 6.4 knows (Unicode 14), in the order of its enum, with
// its code in ISO 15924.
constexpr ScriptCode ScriptCodes[] = {
    {QChar::Script_Unknown, "Zzzz"}, {QChar::Script_Inherited, "Zinh"}, {QChar::Script_Common, "Zyyy"},
    {QChar::Script_Latin, "Latn"}, {QChar::Script_Greek, "Grek"}, {QChar::Script_Cyrillic, "Cyrl"},
    {QChar::Script_Armenian, "Armn"}, {QChar::Script_Hebrew, "Hebr"}, {QChar::Script_Arabic, "Arab"},
    {QChar::Script_Syriac, "Syrc"}, {QChar::Script_Thaana, "Thaa"}, {QChar::Script_Devanagari, "Deva"},
    {QChar::Script_Bengali, "Beng"}, {QChar::Script_Gurmukhi, "Guru"}, {QChar::Script_Gujarati, "Gujr"},
    {QChar::Script_Oriya, "Orya"}, {QChar::Script_Tamil, "Taml"}, {QChar::Script_Telugu, "Telu"},
    {QChar::Script_Kannada, "Knda"}, {QChar::Script_Malayalam, "Mlym"}, {QChar::Script_Sinhala, "Sinh"},
    {QChar::Script_Thai, "Thai"}, {QChar::Script_Lao, "Laoo"}, {QChar::Script_Tibetan, "Tibt"},
    {QChar::Script_Myanmar, "Mymr"}, {QChar::Script_Georgian, "Geor"}, {QChar::Script_Hangul, "Hang"},
    {QChar::Script_Ethiopic, "Ethi"}, {QChar::Script_Cherokee, "Cher"}, {QChar::Script_CanadianAboriginal, "Cans"},
    {QChar::Script_Ogham, "Ogam"}, {QChar::Script_Runic, "Runr"}, {QChar::Script_Khmer, "Khmr"},
    {QChar::Script_Mongolian, "Mong"}, {QChar::Script_Hiragana, "Hira"}, {QChar::Script_Katakana, "Kana"},
    {QChar::Script_Bopomofo, "Bopo"}, {QChar::Script_Han, "Hani"}, {QChar::Script_Yi, "Yiii"},
    {QChar::Script_OldItalic, "Ital"}, {QChar::Script_Gothic, "Goth"}, {QChar::Script_Deseret, "Dsrt"},
    {QChar::Script_Tagalog, "Tglg"}, {QChar::Script_Hanunoo, "Hano"}, {QChar::Script_Buhid, "Buhd"},
    {QChar::Script_Tagbanwa, "Tagb"}, {QChar::Script_Coptic, "Copt"}, {QChar::Script_Limbu, "Limb"},
    {QChar::Script_TaiLe, "Tale"}, {QChar::Script_LinearB, "Linb"}, {QChar::Script_Ugaritic, "Ugar"},
    {QChar::Script_Shavian, "Shaw"}, {QChar::Script_Osmanya, "Osma"}, {QChar::Script_Cypriot, "Cprt"},
    {QChar::Script_Braille, "Brai"}, {QChar::Script_Buginese, "Bugi"}, {QChar::Script_NewTaiLue, "Talu"},
    {QChar::Script_Glagolitic, "Glag"}, {QChar::Script_Tifinagh, "Tfng"}, {QChar::Script_SylotiNagri, "Sylo"},
    {QChar::Script_OldPersian, "Xpeo"}, {QChar::Script_Kharoshthi, "Khar"}, {QChar::Script_Balinese, "Bali"},
    {QChar::Script_Cuneiform, "Xsux"}, {QChar::Script_Phoenician, "Phnx"}, {QChar::Script_PhagsPa, "Phag"},
    {QChar::Script_Nko, "Nkoo"}, {QChar::Script_Sundanese, "Sund"}, {QChar::Script_Lepcha, "Lepc"},
    {QChar::Script_OlChiki, "Olck"}, {QChar::Script_Vai, "Vaii"}, {QChar::Script_Saurashtra, "Saur"},
    {QChar::Script_KayahLi, "Kali"}, {QChar::Script_Rejang, "Rjng"}, {QChar::Script_Lycian, "Lyci"},
    {QChar::Script_Carian, "Cari"}, {QChar::Script_Lydian, "Lydi"}, {QChar::Script_Cham, "Cham"},
    {QChar::Script_TaiTham, "Lana"}, {QChar::Script_TaiViet, "Tavt"}, {QChar::Script_Avestan, "Avst"},
    {QChar::Script_EgyptianHieroglyphs, "Egyp"}, {QChar::Script_Samaritan, "Samr"}, {QChar::Script_Lisu, "Lisu"},
    {QChar::Script_Bamum, "Bamu"}, {QChar::Script_Javanese, "Java"}, {QChar::Script_MeeteiMayek, "Mtei"},
    {QChar::Script_ImperialAramaic, "Armi"}, {QChar::Script_OldSouthArabian, "Sarb"},
    {QChar::Script_InscriptionalParthian, "Prti"}, {QChar::Script_InscriptionalPahlavi, "Phli"},
    {QChar::Script_OldTurkic, "Orkh"}, {QChar::Script_Kaithi, "Kthi"}, {QChar::Script_Batak, "Batk"},
    {QChar::Script_Brahmi, "Brah"}, {QChar::Script_Mandaic, "Mand"}, {QChar::Script_Chakma, "Cakm"},
    {QChar::Script_MeroiticCursive, "Merc"}, {QChar::Script_MeroiticHieroglyphs, "Mero"},
    {QChar::Script_Miao, "Plrd"}, {QChar::Script_Sharada, "Shrd"}, {QChar::Script_SoraSompeng, "Sora"},
    {QChar::Script_Takri, "Takr"}, {QChar::Script_CaucasianAlbanian, "Aghb"}, {QChar::Script_BassaVah, "Bass"},
    {QChar::Script_Duployan, "Dupl"}, {QChar::Script_Elbasan, "Elba"}, {QChar::Script_Grantha, "Gran"},
    {QChar::Script_PahawhHmong, "Hmng"}, {QChar::Script_Khojki, "Khoj"}, {QChar::Script_LinearA, "Lina"},
    {QChar::Script_Mahajani, "Mahj"}, {QChar::Script_Manichaean, "Mani"}, {QChar::Script_MendeKikakui, "Mend"},
    {QChar::Script_Modi, "Modi"}, {QChar::Script_Mro, "Mroo"}, {QChar::Script_OldNorthArabian, "Narb"},
    {QChar::Script_Nabataean, "Nbat"}, {QChar::Script_Palmyrene, "Palm"}, {QChar::Script_PauCinHau, "Pauc"},
    {QChar::Script_OldPermic, "Perm"}, {QChar::Script_PsalterPahlavi, "Phlp"}, {QChar::Script_Siddham, "Sidd"},
    {QChar::Script_Khudawadi, "Sind"}, {QChar::Script_Tirhuta, "Tirh"}, {QChar::Script_WarangCiti, "Wara"},
    {QChar::Script_Ahom, "Ahom"}, {QChar::Script_AnatolianHieroglyphs, "Hluw"}, {QChar::Script_Hatran, "Hatr"},
    {QChar::Script_Multani, "Mult"}, {QChar::Script_OldHungarian, "Hung"}, {QChar::Script_SignWriting, "Sgnw"},
    {QChar::Script_Adlam, "Adlm"}, {QChar::Script_Bhaiksuki, "Bhks"}, {QChar::Script_Marchen, "Marc"},
    {QChar::Script_Newa, "Newa"}, {QChar::Script_Osage, "Osge"}, {QChar::Script_Tangut, "Tang"},
    {QChar::Script_MasaramGondi, "Gonm"}, {QChar::Script_Nushu, "Nshu"}, {QChar::Script_Soyombo, "Soyo"},
    {QChar::Script_ZanabazarSquare, "Zanb"}, {QChar::Script_Dogra, "Dogr"}, {QChar::Script_GunjalaGondi, "Gong"},
    {QChar::Script_HanifiRohingya, "Rohg"}, {QChar::Script_Makasar, "Maka"}, {QChar::Script_Medefaidrin, "Medf"},
    {QChar::Script_OldSogdian, "Sogo"}, {QChar::Script_Sogdian, "Sogd"}, {QChar::Script_Elymaic, "Elym"},
    {QChar::Script_Nandinagari, "Nand"}, {QChar::Script_NyiakengPuachueHmong, "Hmnp"},
    {QChar::Script_Wancho, "Wcho"}, {QChar::Script_Chorasmian, "Chrs"}, {QChar::Script_DivesAkuru, "Diak"},
    {QChar::Script_KhitanSmallScript, "Kits"}, {QChar::Script_Yezidi, "Yezi"}, {QChar::Script_CyproMinoan, "Cpmn"},
    {QChar::Script_OldUyghur, "Ougr"}, {QChar::Script_Tangsa, "Tnsa"}, {QChar::Script_Toto, "Toto"},
    {QChar::Script_Vithkuqi, "Vith"},
};

// Also compares the length with Qt's own count of scripts, so that a Qt with more of them stops
// the build until the table has their codes.
constexpr bool InScriptOrder()
{
    for (size_t i = 0; i < std::size(ScriptCodes); ++i) {
        if (size_t(ScriptCodes[i].script) != i)
            return false;
    }
    return std::size(ScriptCodes) == size_t(QChar::ScriptCount);
}
static_assert(InScriptOrder());

// Takes a single part of a key, which is the character's code point plus 1. That leaves 0 to mean
// that no further part follows, so a part of 0 must not come here.
QChar::Script ScriptOfKey(NGramKey key)
{
    // A key of 98 gives 97, the letter a. Below 0x80, setting bit 0x20 folds capitals onto small
    // letters, and one unsigned comparison covers both: A gives 0, [ gives 26 and is out, and
    // digits wrap around to huge numbers.
    const char32_t c = char32_t(key - 1);
    // Most letters are Latin or Cyrillic, in blocks of one script but for
    // these few (Unicode's Scripts.txt): no table needed for them.
    if (c < 0x80)
        return char32_t((c | 0x20) - U'a') < 26 ? QChar::Script_Latin : QChar::Script_Common;
    // The two left out are the multiplication and division signs, which Unicode counts as Common.
    // The few Latin letters below 0xC0, such as the ordinal signs, are found by Qt's lookup at the
    // end.
    if (c >= 0xC0 && c <= 0x2B8 && c != 0xD7 && c != 0xF7)
        return QChar::Script_Latin;
    // The two left out are combining breathing marks, which take the script of the letter before
    // them.
    if (c >= 0x400 && c <= 0x52F && c != 0x485 && c != 0x486)
        return QChar::Script_Cyrillic;
    return QChar::script(c);
}

// Every part is at least 1, so a second character always leaves something above the lowest KeyBits
// bits.
bool IsOneGram(NGramKey key)
{
    return key >> KeyBits == 0;
}

}  // namespace

QLatin1StringView Iso15924Code(QChar::Script script)
{
    // A value outside the table, a negative one included since the cast makes it huge, gets the
    // code of the first row, Zzzz for unknown.
    const size_t at = size_t(script) < std::size(ScriptCodes) ? size_t(script) : 0;
    return QLatin1StringView(ScriptCodes[at].code);
}

// The two spans run in parallel: counts needs at least as many elements as keys.
ScriptSet ScriptsOfCounts(std::span<const NGramKey> keys, std::span<const qint32> counts)
{
    std::array<qint64, QChar::ScriptCount> letters{};
    qint64 total = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Only 1-grams count as letters; a longer n-gram holds the same letters again and is
        // passed as Common for the next test to skip.
        const QChar::Script script = IsOneGram(keys[i]) ? ScriptOfKey(keys[i]) : QChar::Script_Common;
        if (!IsRealScript(script) || counts[i] <= 0)
            continue;
        letters[script] += counts[i];
        // Shares are taken of the letters that count, not of the whole text, so what the test
        // above skips does not lower them.
        total += counts[i];
    }
    ScriptSet scripts;
    for (size_t script = 0; script < letters.size(); ++script) {
        // The first test matters for a text without letters: total is then 0, and 0 >= 0 would set
        // every script.
        if (letters[script] > 0 && double(letters[script]) >= LeastScriptShare * double(total))
            scripts.set(script);
    }
    return scripts;
}

// Keeps the leader up to date while adding, so no pass over the sums is needed at the end. This
// holds as long as counts are positive, since a sum then never falls back. Without any letter of a
// real script the result is Common.
QChar::Script MainScript(const std::vector<NGramCount> &ngrams, bool oneGramsFirst)
{
    // A text holds few scripts: their letters are added up in a short list
    // rather than a table of every script.
    struct Letters {
        QChar::Script script;
        qint64 count;
    };
    // Left unset: only the first used elements mean anything.
    std::array<Letters, 8> few;
    size_t used = 0;
    // Also unset, and filled only if a ninth script turns up, which spares most texts the clearing
    // of the whole table.
    std::array<qint64, QChar::ScriptCount> many;
    bool spilled = false;
    QChar::Script main = QChar::Script_Common;
    qint64 most = 0;
    // Letters of one script mostly follow each other.
    QChar::Script lastScript = QChar::Script_Unknown;
    qint64 *lastCount = nullptr;
    for (const NGramCount &ngram : ngrams) {
        // With oneGramsFirst the caller states that all 1-grams stand at the front, so the first
        // longer n-gram ends the search; otherwise the whole list is read.
        if (!IsOneGram(ngram.key)) {
            if (oneGramsFirst)
                break;
            continue;
        }
        const QChar::Script script = ScriptOfKey(ngram.key);
        if (!IsRealScript(script))
            continue;
        qint64 *count = nullptr;
        // Both variables are set together below, so an equal script means that the pointer leads
        // to its sum.
        if (script == lastScript) {
            count = lastCount;
        } else if (spilled) {
            count = &many[script];
        } else {
            for (size_t i = 0; i < used && !count; ++i) {
                if (few[i].script == script)
                    count = &few[i].count;
            }
            if (!count && used < few.size()) {
                few[used] = Letters{script, 0};
                count = &few[used++].count;
            } else if (!count) {
                // The ninth script: few is full, so all eight of its elements are valid and move
                // to the table, which takes every script from here on.
                many.fill(0);
                for (const Letters &held : few)
                    many[held.script] = held.count;
                spilled = true;
                // Points into the table at once, so lastCount, set from it below, no longer leads
                // into few, whose sums are now out of date.
                count = &many[script];
            }
        }
        lastScript = script;
        lastCount = count;
        *count += ngram.count;
        // On a tie the script earlier in Qt's enum wins, which makes the result independent of the
        // order of the n-grams. If Latin and Cyrillic both end at 5 letters, it is Latin whichever
        // reached 5 first.
        if (*count > most || (*count == most && script < main)) {
            most = *count;
            main = script;
        }
    }
    return main;
}

// Returns false with into untouched when there is nothing to drop, and the caller goes on with
// text itself. into must not be the same object as text, since it is cleared before text is read.
bool WithoutOtherScripts(const NGramCounts &text, QChar::Script script, NGramCounts &into)
{
    // Characters without a real script of their own are not foreign and stay.
    const auto foreign = [script](NGramKey part) {
        const QChar::Script of = ScriptOfKey(part);
        return IsRealScript(of) && of != script;
    };
    // Every letter of an n-gram is a 1-gram of the text too: without a
    // foreign 1-gram there is nothing to take out.
    const bool any = std::any_of(text.ngrams.begin(), text.ngrams.end(), [&foreign](const NGramCount &ngram) {
        return IsOneGram(ngram.key) && foreign(ngram.key);
    });
    if (!any)
        return false;
    constexpr NGramKey PartMask = (NGramKey(1) << KeyBits) - 1;
    into.ngrams.clear();
    qint64 kept = 0;
    for (const NGramCount &ngram : text.ngrams) {
        bool keep = true;
        // Goes through the parts from the lowest up and stops at the first foreign one. For Latin,
        // an n-gram of a Latin and a Cyrillic letter is dropped whole, while the 1-gram of its
        // Latin letter stays.
        for (NGramKey rest = ngram.key; rest != 0 && keep; rest >>= KeyBits)
            keep = !foreign(rest & PartMask);
        if (keep) {
            into.ngrams.push_back(ngram);
            kept += ngram.count;
        }
    }
    // The size has to match the n-grams that are left, so it is their sum and not that of the
    // text.
    into.corpusSize = qint32(kept);
    return true;
}

}  // namespace quendra
