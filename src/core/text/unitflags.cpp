#include "core/text/textunits_p.h"

#include <QChar>

namespace quendra::textunits {

namespace {

// BuiltFlags and BuiltVersion, written at build time by unitflagsgenerator.
#include "core/text/unitflags.inc"

}  // namespace

const UnitFlagTable &BuiltUnitFlags()
{
    return BuiltFlags;
}

int BuiltUnicodeVersion()
{
    return BuiltVersion;
}

const UnitFlagTable &UnitFlags()
{
    if (QChar::currentUnicodeVersion() == BuiltVersion)
        return BuiltFlags;
    static const UnitFlagTable flags = MakeUnitFlags();
    return flags;
}

}  // namespace quendra::textunits
