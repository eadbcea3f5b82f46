// Writes the cleaning's table of unit flags (textunits_p.h) as C++ to the
// file named: unitflagsgenerator FILE. Run by the build with the Qt the
// library is built with.
#include "core/text/textunits_p.h"

#include <QChar>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: unitflagsgenerator FILE\n", stderr);
        return 2;
    }
    std::FILE *file = std::fopen(argv[1], "w");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const quendra::textunits::UnitFlagTable flags = quendra::textunits::MakeUnitFlags();
    std::fprintf(file, "// Made by unitflagsgenerator from Qt's character data; not to be edited.\n");
    std::fprintf(file, "constexpr int BuiltVersion = %d;\n", int(QChar::currentUnicodeVersion()));
    std::fprintf(file, "alignas(64) constexpr UnitFlagTable BuiltFlags{\n");
    for (size_t u = 0; u < flags.size(); u += 32) {
        for (size_t i = u; i < u + 32; ++i)
            std::fprintf(file, "%d,", flags[i]);
        std::fputc('\n', file);
    }
    std::fprintf(file, "};\n");
    return std::fclose(file) == 0 ? 0 : 1;
}
