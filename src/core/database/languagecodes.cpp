#include "core/database/languagecodes.h"

#include <array>

namespace quendra {

namespace {

// The starter database's languages (data/starter-languages.tsv, in its order)
// with their codes in ISO 639-1 and ISO 639-3 as the standards' registration
// authorities list them. Norwegian is Bokmål (nb, nob); Swahili is the
// individual language (sw, swh), the one its declaration is written in.
constexpr std::array<LanguageCodes, 42> Codes{{
    {"eng", "en", "eng"}, {"ger", "de", "deu"}, {"spn", "es", "spa"}, {"frn", "fr", "fra"},
    {"itn", "it", "ita"}, {"por", "pt", "por"}, {"dut", "nl", "nld"}, {"rus", "ru", "rus"},
    {"czc", "cs", "ces"}, {"esp", "eo", "epo"}, {"slo", "sk", "slk"}, {"pql", "pl", "pol"},
    {"hng", "hu", "hun"}, {"swd", "sv", "swe"}, {"dns", "da", "dan"}, {"nrr", "nb", "nob"},
    {"fin", "fi", "fin"}, {"grk", "el", "ell"}, {"trk", "tr", "tur"}, {"rum", "ro", "ron"},
    {"src", "hr", "hrv"}, {"srp", "sr", "srp"}, {"slv", "sl", "slv"}, {"blg", "bg", "bul"},
    {"mkj", "mk", "mkd"}, {"ukr", "uk", "ukr"}, {"ruw", "be", "bel"}, {"lit", "lt", "lit"},
    {"lav", "lv", "lav"}, {"est", "et", "est"}, {"ice", "is", "isl"}, {"cln", "ca", "cat"},
    {"bsq", "eu", "eus"}, {"gln", "gl", "glg"}, {"afk", "af", "afr"}, {"ltn", "la", "lat"},
    {"wls", "cy", "cym"}, {"gli", "ga", "gle"}, {"inz", "id", "ind"}, {"swh", "sw", "swh"},
    {"tgl", "tl", "tgl"}, {"vie", "vi", "vie"},
}};

std::string_view In(const LanguageCodes &codes, CodeSystem system)
{
    switch (system) {
    case CodeSystem::Iso639_1:
        return codes.iso639_1;
    case CodeSystem::Iso639_3:
        return codes.iso639_3;
    case CodeSystem::Native:
        break;
    }
    return codes.native;
}

bool Equals(const QString &code, std::string_view tableCode)
{
    return code == QLatin1String(tableCode.data(), qsizetype(tableCode.size()));
}

QString FromTable(std::string_view tableCode)
{
    return QString::fromLatin1(tableCode.data(), qsizetype(tableCode.size()));
}

}  // namespace

std::span<const LanguageCodes> KnownLanguageCodes() { return Codes; }

QString CodeIn(const QString &nativeCode, CodeSystem system)
{
    // The table's native codes are the codes themselves.
    if (system == CodeSystem::Native)
        return nativeCode;
    for (const LanguageCodes &codes : Codes) {
        if (Equals(nativeCode, codes.native))
            return FromTable(In(codes, system));
    }
    return nativeCode;
}

QString NativeCode(const QString &code, CodeSystem system)
{
    for (const LanguageCodes &codes : Codes) {
        if (Equals(code, In(codes, system)))
            return FromTable(codes.native);
    }
    return code;
}

}  // namespace quendra
