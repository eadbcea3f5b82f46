#include "core/text/textcleaning.h"

#include "core/text/codepoints.h"
#include "core/text/textunits_p.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quendra {

namespace {

using textunits::Kind;
using textunits::KindOf;
using textunits::UnitFlags;
using enum textunits::UnitFlag;

// Bounds of what the scan looks ahead for, so that a piece's held-back tail
// stays short: an address, tag or reference longer than these is cut there.
constexpr qsizetype LongestLocalPart = 64;
constexpr qsizetype LongestScheme = 32;
constexpr qsizetype LongestDomain = 253;
constexpr qsizetype LongestAddress = 4096;
constexpr qsizetype LongestMention = 64;
constexpr qsizetype LongestTag = 1024;
constexpr qsizetype LongestReferenceName = 32;

bool IsAsciiLetter(char32_t c)
{
    return (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
}

bool IsAsciiAlnum(char32_t c)
{
    return IsAsciiLetter(c) || (c >= U'0' && c <= U'9');
}

// What an e-mail address's local part holds; a letter after one of these is
// inside a word, never the start of an address.
bool IsLocalPart(char32_t c)
{
    return IsAsciiAlnum(c) || c == U'.' || c == U'_' || c == U'%' || c == U'+' || c == U'-';
}

bool IsDomain(char32_t c)
{
    return IsAsciiAlnum(c) || c == U'-' || c == U'.';
}

bool IsMention(char32_t c)
{
    return IsAsciiAlnum(c) || c == U'_';
}

bool IsScheme(char32_t c)
{
    return IsAsciiAlnum(c) || c == U'+' || c == U'-' || c == U'.';
}

// The printable ASCII a web address is written with.
bool IsAddress(char32_t c)
{
    if (c <= 0x20 || c >= 0x7F)
        return false;
    switch (c) {
    case U'<': case U'>': case U'"': case U'`': case U'{': case U'}': case U'|': case U'\\': case U'^':
        return false;
    default:
        return true;
    }
}

bool IsLetterOrMark(char32_t c)
{
    return QChar::isLetter(c) || QChar::isMark(c);
}

// Scripts in which the zero-width joiner and non-joiner choose a letter's
// form or a conjunct, so that they are part of how a word is spelt.
bool WritesWithJoiners(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Arabic: case QChar::Script_Syriac: case QChar::Script_Nko: case QChar::Script_Mongolian:
    case QChar::Script_Devanagari: case QChar::Script_Bengali: case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati: case QChar::Script_Oriya: case QChar::Script_Tamil: case QChar::Script_Telugu:
    case QChar::Script_Kannada: case QChar::Script_Malayalam: case QChar::Script_Sinhala:
    case QChar::Script_Myanmar: case QChar::Script_Khmer:
        return true;
    default:
        return false;
    }
}

// A character that nothing before it combines with, nor anything after it
// reaches back over: a text cut before it is brought to NFC in two parts as
// it is whole. Conjoining Hangul vowels and finals join the syllable before.
bool StartsStably(char32_t c)
{
    if (c < 0x300)
        return true;
    if (c >= 0x1100 && c <= 0x11FF)
        return false;
    if (QChar::combiningClass(c) != 0)
        return false;
    return QChar::isLetter(c) || QChar::isSpace(c);
}

// The named character references that stand for a letter or a format
// character; any other name is a word break. The letters of Latin-1 and
// Latin Extended-A, and Greek, as HTML names them.
struct NamedReference {
    std::u16string_view name;
    char16_t c;
};

constexpr NamedReference NamedReferences[] = {
    {u"Agrave", 0xC0}, {u"Aacute", 0xC1}, {u"Acirc", 0xC2}, {u"Atilde", 0xC3}, {u"Auml", 0xC4},
    {u"Aring", 0xC5}, {u"AElig", 0xC6}, {u"Ccedil", 0xC7}, {u"Egrave", 0xC8}, {u"Eacute", 0xC9},
    {u"Ecirc", 0xCA}, {u"Euml", 0xCB}, {u"Igrave", 0xCC}, {u"Iacute", 0xCD}, {u"Icirc", 0xCE},
    {u"Iuml", 0xCF}, {u"ETH", 0xD0}, {u"Ntilde", 0xD1}, {u"Ograve", 0xD2}, {u"Oacute", 0xD3},
    {u"Ocirc", 0xD4}, {u"Otilde", 0xD5}, {u"Ouml", 0xD6}, {u"Oslash", 0xD8}, {u"Ugrave", 0xD9},
    {u"Uacute", 0xDA}, {u"Ucirc", 0xDB}, {u"Uuml", 0xDC}, {u"Yacute", 0xDD}, {u"THORN", 0xDE},
    {u"szlig", 0xDF}, {u"agrave", 0xE0}, {u"aacute", 0xE1}, {u"acirc", 0xE2}, {u"atilde", 0xE3},
    {u"auml", 0xE4}, {u"aring", 0xE5}, {u"aelig", 0xE6}, {u"ccedil", 0xE7}, {u"egrave", 0xE8},
    {u"eacute", 0xE9}, {u"ecirc", 0xEA}, {u"euml", 0xEB}, {u"igrave", 0xEC}, {u"iacute", 0xED},
    {u"icirc", 0xEE}, {u"iuml", 0xEF}, {u"eth", 0xF0}, {u"ntilde", 0xF1}, {u"ograve", 0xF2},
    {u"oacute", 0xF3}, {u"ocirc", 0xF4}, {u"otilde", 0xF5}, {u"ouml", 0xF6}, {u"oslash", 0xF8},
    {u"ugrave", 0xF9}, {u"uacute", 0xFA}, {u"ucirc", 0xFB}, {u"uuml", 0xFC}, {u"yacute", 0xFD},
    {u"thorn", 0xFE}, {u"yuml", 0xFF},
    {u"Amacr", 0x100}, {u"amacr", 0x101}, {u"Abreve", 0x102}, {u"abreve", 0x103}, {u"Aogon", 0x104},
    {u"aogon", 0x105}, {u"Cacute", 0x106}, {u"cacute", 0x107}, {u"Ccirc", 0x108}, {u"ccirc", 0x109},
    {u"Cdot", 0x10A}, {u"cdot", 0x10B}, {u"Ccaron", 0x10C}, {u"ccaron", 0x10D}, {u"Dcaron", 0x10E},
    {u"dcaron", 0x10F}, {u"Dstrok", 0x110}, {u"dstrok", 0x111}, {u"Emacr", 0x112}, {u"emacr", 0x113},
    {u"Edot", 0x116}, {u"edot", 0x117}, {u"Eogon", 0x118}, {u"eogon", 0x119}, {u"Ecaron", 0x11A},
    {u"ecaron", 0x11B}, {u"Gcirc", 0x11C}, {u"gcirc", 0x11D}, {u"Gbreve", 0x11E}, {u"gbreve", 0x11F},
    {u"Gdot", 0x120}, {u"gdot", 0x121}, {u"Gcedil", 0x122}, {u"Hcirc", 0x124}, {u"hcirc", 0x125},
    {u"Hstrok", 0x126}, {u"hstrok", 0x127}, {u"Itilde", 0x128}, {u"itilde", 0x129}, {u"Imacr", 0x12A},
    {u"imacr", 0x12B}, {u"Iogon", 0x12E}, {u"iogon", 0x12F}, {u"Idot", 0x130}, {u"imath", 0x131},
    {u"IJlig", 0x132}, {u"ijlig", 0x133}, {u"Jcirc", 0x134}, {u"jcirc", 0x135}, {u"Kcedil", 0x136},
    {u"kcedil", 0x137}, {u"kgreen", 0x138}, {u"Lacute", 0x139}, {u"lacute", 0x13A}, {u"Lcedil", 0x13B},
    {u"lcedil", 0x13C}, {u"Lcaron", 0x13D}, {u"lcaron", 0x13E}, {u"Lmidot", 0x13F}, {u"lmidot", 0x140},
    {u"Lstrok", 0x141}, {u"lstrok", 0x142}, {u"Nacute", 0x143}, {u"nacute", 0x144}, {u"Ncedil", 0x145},
    {u"ncedil", 0x146}, {u"Ncaron", 0x147}, {u"ncaron", 0x148}, {u"napos", 0x149}, {u"ENG", 0x14A},
    {u"eng", 0x14B}, {u"Omacr", 0x14C}, {u"omacr", 0x14D}, {u"Odblac", 0x150}, {u"odblac", 0x151},
    {u"OElig", 0x152}, {u"oelig", 0x153}, {u"Racute", 0x154}, {u"racute", 0x155}, {u"Rcedil", 0x156},
    {u"rcedil", 0x157}, {u"Rcaron", 0x158}, {u"rcaron", 0x159}, {u"Sacute", 0x15A}, {u"sacute", 0x15B},
    {u"Scirc", 0x15C}, {u"scirc", 0x15D}, {u"Scedil", 0x15E}, {u"scedil", 0x15F}, {u"Scaron", 0x160},
    {u"scaron", 0x161}, {u"Tcedil", 0x162}, {u"tcedil", 0x163}, {u"Tcaron", 0x164}, {u"tcaron", 0x165},
    {u"Tstrok", 0x166}, {u"tstrok", 0x167}, {u"Utilde", 0x168}, {u"utilde", 0x169}, {u"Umacr", 0x16A},
    {u"umacr", 0x16B}, {u"Ubreve", 0x16C}, {u"ubreve", 0x16D}, {u"Uring", 0x16E}, {u"uring", 0x16F},
    {u"Udblac", 0x170}, {u"udblac", 0x171}, {u"Uogon", 0x172}, {u"uogon", 0x173}, {u"Wcirc", 0x174},
    {u"wcirc", 0x175}, {u"Ycirc", 0x176}, {u"ycirc", 0x177}, {u"Yuml", 0x178}, {u"Zacute", 0x179},
    {u"zacute", 0x17A}, {u"Zdot", 0x17B}, {u"zdot", 0x17C}, {u"Zcaron", 0x17D}, {u"zcaron", 0x17E},
    {u"Alpha", 0x391}, {u"Beta", 0x392}, {u"Gamma", 0x393}, {u"Delta", 0x394}, {u"Epsilon", 0x395},
    {u"Zeta", 0x396}, {u"Eta", 0x397}, {u"Theta", 0x398}, {u"Iota", 0x399}, {u"Kappa", 0x39A},
    {u"Lambda", 0x39B}, {u"Mu", 0x39C}, {u"Nu", 0x39D}, {u"Xi", 0x39E}, {u"Omicron", 0x39F},
    {u"Pi", 0x3A0}, {u"Rho", 0x3A1}, {u"Sigma", 0x3A3}, {u"Tau", 0x3A4}, {u"Upsilon", 0x3A5},
    {u"Phi", 0x3A6}, {u"Chi", 0x3A7}, {u"Psi", 0x3A8}, {u"Omega", 0x3A9},
    {u"alpha", 0x3B1}, {u"beta", 0x3B2}, {u"gamma", 0x3B3}, {u"delta", 0x3B4}, {u"epsilon", 0x3B5},
    {u"zeta", 0x3B6}, {u"eta", 0x3B7}, {u"theta", 0x3B8}, {u"iota", 0x3B9}, {u"kappa", 0x3BA},
    {u"lambda", 0x3BB}, {u"mu", 0x3BC}, {u"nu", 0x3BD}, {u"xi", 0x3BE}, {u"omicron", 0x3BF},
    {u"pi", 0x3C0}, {u"rho", 0x3C1}, {u"sigmaf", 0x3C2}, {u"sigma", 0x3C3}, {u"tau", 0x3C4},
    {u"upsilon", 0x3C5}, {u"phi", 0x3C6}, {u"chi", 0x3C7}, {u"psi", 0x3C8}, {u"omega", 0x3C9},
    {u"shy", 0xAD}, {u"zwnj", 0x200C}, {u"zwj", 0x200D}, {u"lrm", 0x200E}, {u"rlm", 0x200F},
};

char32_t NamedReferenceValue(std::u16string_view name)
{
    for (const NamedReference &reference : NamedReferences) {
        if (reference.name == name)
            return reference.c;
    }
    return 0;
}

enum class Match : quint8 {
    No,
    Yes,
    More,  // the text so far ends before it is known
};

struct Found {
    Match match = Match::No;
    qsizetype length = 0;  // from where the match was tried
    char32_t value = 0;    // of a character reference: what it stands for, 0 for a break
};

constexpr Found No{Match::No};
constexpr Found More{Match::More};

// One scan of a text that may go on: every match that the end of the text
// could still change is More unless atEnd.
class Scan {
public:
    // With offsets, each unit written is followed by where in text it comes from.
    Scan(QStringView text, bool atEnd, std::vector<qsizetype> *offsets = nullptr)
        : m_t(text.utf16()), m_n(text.size()), m_atEnd(atEnd), m_offsets(offsets)
    {
    }

    // Reads text from the start into out; gives where it stopped for want of
    // more text (the whole text when atEnd).
    qsizetype run(TextCleaner::State &state, QString &out);

private:
    // Whether there is a unit at k; when not, whether the text is known to end there.
    bool has(qsizetype k) const { return k < m_n; }
    Found endOr(Found atEnd) const { return m_atEnd ? atEnd : More; }

    Found addressRun(qsizetype from, qsizetype start) const;
    Found domain(qsizetype from) const;
    Found address(qsizetype i) const;
    Found mention(qsizetype i) const;
    Found tag(qsizetype i) const;
    Found reference(qsizetype i) const;

    const char16_t *m_t;
    qsizetype m_n;
    bool m_atEnd;
    std::vector<qsizetype> *m_offsets;
};

// The rest of a web address from from, which began at start.
Found Scan::addressRun(qsizetype from, qsizetype start) const
{
    qsizetype k = from;
    while (has(k) && k - start < LongestAddress && IsAddress(m_t[k]))
        ++k;
    if (!has(k) && k - start < LongestAddress && !m_atEnd)
        return More;
    return {Match::Yes, k - start};
}

// A domain name from from: labels with at least one dot, trailing dots and
// hyphens left out (the dot that ends a sentence).
Found Scan::domain(qsizetype from) const
{
    qsizetype k = from;
    while (has(k) && k - from <= LongestDomain && IsDomain(m_t[k]))
        ++k;
    if (k - from > LongestDomain)
        return No;
    if (!has(k) && !m_atEnd)
        return More;
    qsizetype end = k;
    while (end > from && (m_t[end - 1] == u'.' || m_t[end - 1] == u'-'))
        --end;
    if (end == from || !IsAsciiAlnum(m_t[from]))
        return No;
    for (qsizetype dot = from + 1; dot + 1 < end; ++dot) {
        if (m_t[dot] == u'.' && m_t[dot - 1] != u'.')
            return {Match::Yes, end - from};
    }
    return No;
}

// A web or e-mail address starting at i, at the start of a word.
Found Scan::address(qsizetype i) const
{
    static constexpr char16_t Www[] = u"www.";
    for (qsizetype k = 0; k < 4; ++k) {
        if (!has(i + k)) {
            if (!m_atEnd)
                return More;
            break;
        }
        if ((k < 3 ? (m_t[i + k] | 0x20) : m_t[i + k]) != Www[k])
            break;
        if (k == 3)
            return addressRun(i + 4, i);
    }

    qsizetype k = i;
    while (has(k) && k - i <= LongestLocalPart && IsLocalPart(m_t[k]))
        ++k;
    if (k - i > LongestLocalPart)
        return No;
    if (!has(k))
        return endOr(No);
    if (m_t[k] == u'@') {
        const Found host = domain(k + 1);
        if (host.match != Match::Yes)
            return host;
        return {Match::Yes, k + 1 + host.length - i};
    }
    if (m_t[k] != u':' || !IsAsciiLetter(m_t[i]) || k - i > LongestScheme)
        return No;
    for (qsizetype s = i; s < k; ++s) {
        if (!IsScheme(m_t[s]))
            return No;
    }
    for (qsizetype slash = k + 1; slash <= k + 2; ++slash) {
        if (!has(slash))
            return endOr(No);
        if (m_t[slash] != u'/')
            return No;
    }
    return addressRun(k + 3, i);
}

// @name, or @name@server.domain, at i.
Found Scan::mention(qsizetype i) const
{
    qsizetype k = i + 1;
    while (has(k) && k - i <= LongestMention && IsMention(m_t[k]))
        ++k;
    if (!has(k) && k - i <= LongestMention && !m_atEnd)
        return More;
    if (k == i + 1)
        return No;
    if (has(k) && m_t[k] == u'@') {
        const Found host = domain(k + 1);
        if (host.match == Match::More)
            return More;
        if (host.match == Match::Yes)
            k += 1 + host.length;
    }
    return {Match::Yes, k - i};
}

// An HTML or XML tag (or comment, or declaration) at i.
Found Scan::tag(qsizetype i) const
{
    if (!has(i + 1))
        return endOr(No);
    const char16_t next = m_t[i + 1];
    if (!IsAsciiLetter(next) && next != u'/' && next != u'!' && next != u'?')
        return No;
    qsizetype k = i + 2;
    while (has(k) && k - i < LongestTag && m_t[k] != u'>')
        ++k;
    if (has(k) && m_t[k] == u'>')
        return {Match::Yes, k + 1 - i};
    if (!has(k) && k - i < LongestTag)
        return endOr(No);
    return No;
}

// A character reference at i: &name; &#digits; &#xhex;
Found Scan::reference(qsizetype i) const
{
    qsizetype k = i + 1;
    if (!has(k))
        return endOr(No);
    char32_t value = 0;
    if (m_t[k] == u'#') {
        ++k;
        if (!has(k))
            return endOr(No);
        const bool hex = m_t[k] == u'x' || m_t[k] == u'X';
        if (hex)
            ++k;
        const qsizetype digitsStart = k;
        const qsizetype longest = hex ? 6 : 7;
        while (has(k) && k - digitsStart < longest) {
            const char16_t u = m_t[k];
            int digit = -1;
            if (u >= u'0' && u <= u'9')
                digit = u - u'0';
            else if (hex && (u | 0x20) >= u'a' && (u | 0x20) <= u'f')
                digit = (u | 0x20) - u'a' + 10;
            if (digit < 0)
                break;
            value = value * (hex ? 16 : 10) + char32_t(digit);
            ++k;
        }
        if (!has(k))
            return endOr(No);
        if (k == digitsStart || m_t[k] != u';')
            return No;
        if (value > 0x10FFFF || QChar::isSurrogate(value))
            value = 0;
    } else {
        if (!IsAsciiLetter(m_t[k]))
            return No;
        const qsizetype nameStart = k;
        while (has(k) && k - nameStart < LongestReferenceName && IsAsciiAlnum(m_t[k]))
            ++k;
        if (!has(k))
            return endOr(No);
        if (m_t[k] != u';')
            return No;
        value = NamedReferenceValue(std::u16string_view(m_t + nameStart, size_t(k - nameStart)));
    }
    return {Match::Yes, k + 1 - i, value};
}

void AppendCodePoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

qsizetype Scan::run(TextCleaner::State &state, QString &out)
{
    const quint8 *const flags = UnitFlags().data();
    char32_t before = state.before;
    char32_t lastLetter = state.lastLetter;
    qsizetype i = 0;
    qsizetype kept = 0;  // where the units taken as they stand since the last change begin
    const auto flush = [&] {
        out.append(QStringView(m_t + kept, i - kept));
        if (m_offsets) {
            for (qsizetype k = kept; k < i; ++k)
                m_offsets->push_back(k);
        }
    };
    const auto stop = [&] {
        flush();
        state.before = before;
        state.lastLetter = lastLetter;
        return i;
    };
    // What stands from i for length units goes; replaced by a word break, or by nothing.
    const auto replace = [&](qsizetype length, bool wordBreak) {
        flush();
        if (wordBreak) {
            out += u' ';
            if (m_offsets)
                m_offsets->push_back(i);
            before = U' ';
            lastLetter = 0;
        }
        i += length;
        kept = i;
    };
    // The code point at k and its length, 0 when the text may go on past a
    // high surrogate at its end.
    const auto codePointAt = [&](qsizetype k, char32_t &c) -> qsizetype {
        if (QChar::isHighSurrogate(m_t[k]) && !has(k + 1) && !m_atEnd)
            return 0;
        const char16_t *position = m_t + k;
        c = NextCodePoint(position, m_t + m_n);
        return position - (m_t + k);
    };

    while (i < m_n) {
        const char16_t u = m_t[i];
        if (u < 0x80) {
            Found found;
            if (IsAsciiAlnum(u)) {
                if (!IsLocalPart(before)) {
                    // A word start: a word that is no address is taken whole.
                    qsizetype k = i + 1;
                    while (k < m_n && IsLocalPart(m_t[k]))
                        ++k;
                    const bool www = k - i >= 4 && (m_t[i] | 0x20) == u'w' && (m_t[i + 1] | 0x20) == u'w'
                                     && (m_t[i + 2] | 0x20) == u'w' && m_t[i + 3] == u'.';
                    // Longer than any local part or scheme, it starts no address.
                    const bool tooLong = k - i > LongestLocalPart;
                    if (k == m_n && !m_atEnd && !(tooLong && !www))
                        return stop();
                    if (!www && (k == m_n || tooLong || (m_t[k] != u'@' && m_t[k] != u':'))) {
                        before = m_t[k - 1];
                        lastLetter = IsAsciiLetter(before) ? before : 0;
                        i = k;
                        continue;
                    }
                    found = address(i);
                }
            } else if (u == u'<') {
                found = tag(i);
            } else if (u == u'@') {
                if (!IsLocalPart(before))
                    found = mention(i);
            } else if (u == u'&') {
                found = reference(i);
                if (found.match == Match::Yes) {
                    const char32_t c = found.value;
                    const Kind kind = c == 0 ? Kind::Break : KindOf(c);
                    if (kind == Kind::Format) {
                        replace(found.length, false);
                        continue;
                    }
                    if (kind == Kind::Keep && IsLetterOrMark(c)) {
                        const qsizetype at = i;
                        replace(found.length, false);  // after what was kept before it
                        if (m_offsets)
                            m_offsets->insert(m_offsets->end(), QChar::requiresSurrogates(c) ? 2 : 1, at);
                        AppendCodePoint(out, c);
                        before = c;
                        if (QChar::isLetter(c))
                            lastLetter = c;
                        continue;
                    }
                }
            } else if (u == u'#' && !(QChar::isLetterOrNumber(before) || QChar::isMark(before) || before == U'_')) {
                if (!has(i + 1)) {
                    if (!m_atEnd)
                        return stop();
                } else {
                    char32_t next = 0;
                    if (codePointAt(i + 1, next) == 0)
                        return stop();
                    if (QChar::isLetter(next)) {
                        replace(1, false);  // the hashtag's word stays
                        continue;
                    }
                }
            }
            if (found.match == Match::More)
                return stop();
            if (found.match == Match::Yes) {
                replace(found.length, true);
                continue;
            }
            lastLetter = IsAsciiLetter(u) ? u : 0;
            before = u;
            ++i;
            continue;
        }

        if (!QChar::isSurrogate(u)) {
            // Most of a text outside ASCII: one look-up a unit.
            const quint8 unit = flags[u];
            if ((unit & KindBits) == quint8(Kind::Keep)) {
                before = u;
                if (unit & Letter)
                    lastLetter = u;
                else if (!(unit & Mark))
                    lastLetter = 0;
                ++i;
                continue;
            }
        }
        char32_t c = 0;
        const qsizetype length = codePointAt(i, c);
        if (length == 0)
            return stop();
        switch (KindOf(c)) {
        case Kind::Break:
            replace(length, true);
            continue;
        case Kind::Format:
            if ((c == 0x200C || c == 0x200D) && IsLetterOrMark(before) && WritesWithJoiners(QChar::script(lastLetter))) {
                char32_t next = 0;
                if (!has(i + length)) {
                    if (!m_atEnd)
                        return stop();
                } else if (codePointAt(i + length, next) == 0) {
                    return stop();
                } else if (IsLetterOrMark(next)) {
                    before = c;
                    i += length;  // kept
                    continue;
                }
            }
            replace(length, false);
            continue;
        case Kind::Keep:
            before = c;
            if (QChar::isLetter(c))
                lastLetter = c;
            else if (!QChar::isMark(c))
                lastLetter = 0;
            i += length;
            continue;
        }
    }
    return stop();
}

// Where the last character of text that starts stably stands: text before it
// is brought to NFC as it will stand; 0 for none.
qsizetype LastStableStart(QStringView text)
{
    const char16_t *t = reinterpret_cast<const char16_t *>(text.utf16());
    for (qsizetype k = text.size() - 1; k > 0; --k) {
        char32_t c = t[k];
        if (QChar::isLowSurrogate(c) && QChar::isHighSurrogate(t[k - 1])) {
            c = QChar::surrogateToUcs4(t[k - 1], t[k]);
            --k;
            if (k == 0)
                break;
        }
        if (StartsStably(c))
            return k;
    }
    return 0;
}

// Whether text is in NFC at a look at each unit: made of units that NFC
// leaves as they are in any company.
bool NormalizesToItself(QStringView text)
{
    const quint8 *const flags = UnitFlags().data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x300 && !(flags[u] & Plain))
            return false;
    }
    return true;
}

// Whether a character starting stably stands at position k of text.
bool StableStartAt(QStringView text, qsizetype k)
{
    const char16_t *const t = text.utf16();
    if (QChar::isLowSurrogate(t[k]))
        return false;
    char32_t c = t[k];
    if (QChar::isHighSurrogate(c) && k + 1 < text.size() && QChar::isLowSurrogate(t[k + 1]))
        c = QChar::surrogateToUcs4(t[k], t[k + 1]);
    return StartsStably(c);
}

// Qt's composition moves the rest of the string for every pair it joins, so
// a long decomposed text would take time growing with its square: it is
// brought to NFC a short stretch at a time, each ending before a character
// that starts stably, which gives the same text.
void AppendNormalized(QStringView text, QString &out)
{
    constexpr qsizetype Stretch = 256;
    const qsizetype n = text.size();
    for (qsizetype from = 0; from < n;) {
        qsizetype to = std::min(n, from + Stretch);
        while (to < n && !StableStartAt(text, to))
            ++to;
        const QStringView stretch = text.sliced(from, to - from);
        if (NormalizesToItself(stretch))
            out += stretch;
        else
            out += stretch.toString().normalized(QString::NormalizationForm_C);
        from = to;
    }
}

bool IsPlain(QStringView text)
{
    const quint8 *const flags = UnitFlags().data();
    const char16_t *const t = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t u = t[k];
        if (flags[u] & Plain) [[likely]]
            continue;
        if (u != u'.' || (k >= 3 && (t[k - 1] | 0x20) == u'w' && (t[k - 2] | 0x20) == u'w' && (t[k - 3] | 0x20) == u'w'))
            return false;
    }
    return true;
}

}  // namespace

// The scan writes straight after what out holds, behind what was pending;
// what NFC may still join to the next piece goes back to pending.
void TextCleaner::add(QStringView piece, QString &out)
{
    const qsizetype from = out.size();
    out += m_pending;
    if (m_held.isEmpty()) {
        const qsizetype read = Scan(piece, false).run(m_state, out);
        if (read < piece.size())
            m_held = piece.sliced(read).toString();
    } else {
        m_held += piece;
        const qsizetype read = Scan(m_held, false).run(m_state, out);
        m_held.remove(0, read);
    }
    normalizeFrom(out, from, false);
}

void TextCleaner::finish(QString &out)
{
    const qsizetype from = out.size();
    out += m_pending;
    Scan(m_held, true).run(m_state, out);
    m_held.clear();
    normalizeFrom(out, from, true);
    m_pending.clear();
    m_state = State();
}

void TextCleaner::normalizeFrom(QString &out, qsizetype from, bool atEnd)
{
    const QStringView cleaned = QStringView(out).sliced(from);
    const qsizetype cut = atEnd ? cleaned.size() : LastStableStart(cleaned);
    m_pending = cleaned.sliced(cut).toString();
    out.truncate(from + cut);
    const QStringView done = QStringView(out).sliced(from);
    if (!NormalizesToItself(done)) {
        const QString cleaned = done.toString();
        out.truncate(from);
        AppendNormalized(cleaned, out);
    }
}

QStringView CleanText(QStringView text, QString &buffer)
{
    if (IsPlain(text))
        return text;
    buffer.resize(0);
    TextCleaner::State state;
    Scan(text, true).run(state, buffer);
    if (NormalizesToItself(buffer))
        return buffer;
    const QString scanned = buffer;
    buffer.resize(0);
    AppendNormalized(scanned, buffer);
    return buffer;
}

QStringView CleanText(QStringView text, QString &buffer, std::vector<qsizetype> &offsets)
{
    offsets.clear();
    if (IsPlain(text))
        return text;
    QString scanned;
    std::vector<qsizetype> scannedOffsets;
    TextCleaner::State state;
    Scan(text, true, &scannedOffsets).run(state, scanned);
    scannedOffsets.push_back(text.size());
    // NFC between characters that start stably: what a stretch becomes comes
    // from where the stretch begins.
    buffer.resize(0);
    const char16_t *const t = reinterpret_cast<const char16_t *>(scanned.utf16());
    const qsizetype n = scanned.size();
    // Stretches that stay as they are are taken together, up to the next
    // one that changes.
    qsizetype unchanged = 0;  // where they begin
    const auto takeUnchanged = [&](qsizetype end) {
        buffer += QStringView(scanned).sliced(unchanged, end - unchanged);
        offsets.insert(offsets.end(), scannedOffsets.begin() + unchanged, scannedOffsets.begin() + end);
    };
    qsizetype from = 0;
    for (qsizetype k = 1; k <= n; ++k) {
        if (k < n) {
            char32_t c = t[k];
            if (QChar::isHighSurrogate(c) && k + 1 < n && QChar::isLowSurrogate(t[k + 1]))
                c = QChar::surrogateToUcs4(t[k], t[k + 1]);
            if (QChar::isLowSurrogate(t[k]) || !StartsStably(c))
                continue;
        }
        const QStringView stretch = QStringView(scanned).sliced(from, k - from);
        if (!NormalizesToItself(stretch)) {
            takeUnchanged(from);
            const QString normalized = stretch.toString().normalized(QString::NormalizationForm_C);
            buffer += normalized;
            offsets.insert(offsets.end(), size_t(normalized.size()), scannedOffsets[size_t(from)]);
            unchanged = k;
        }
        from = k;
    }
    takeUnchanged(n);
    offsets.push_back(text.size());
    return buffer;
}

qsizetype LastCleanCut(QStringView text)
{
    const char16_t *const t = text.utf16();
    for (qsizetype cut = text.size(); cut > 0; --cut) {
        const char16_t u = t[cut - 1];
        if (u != u' ' && u != u'\n' && u != u'\r' && u != u'\t')
            continue;
        // The nearer of < and > before the cut decides whether a tag is still
        // open; when it is, so it is at every cut after its <.
        qsizetype opening = -1;
        for (qsizetype k = cut - 1; k > 0 && cut - k <= LongestTag; --k) {
            if (t[k - 1] == u'>')
                break;
            if (t[k - 1] == u'<') {
                opening = k - 1;
                break;
            }
        }
        if (opening < 0)
            return cut;
        cut = opening + 1;
    }
    return 0;
}

QString CleanText(QStringView text)
{
    QString buffer;
    if (IsPlain(text))
        return text.toString();
    (void)CleanText(text, buffer);
    return buffer;
}

}  // namespace quendra
