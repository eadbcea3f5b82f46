// Identifies every line of a file with libcld2, as `quendra-cli identify
// --lines` does with the Quendra database: one output line per input line,
// the closest language's code, a tab, the next two joined by ",". Built and
// run by compare-speed-cld2.sh only; not part of the program.
#include <cstdio>  // before the library's header, which uses FILE without it
#include <string>

#include <cld2/public/compact_lang_det.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::FILE *file = std::fopen(argv[1], "rb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    std::string text;
    char block[1 << 16];
    for (size_t read; (read = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, read);
    std::fclose(file);

    std::string output;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        CLD2::Language languages[3];
        int percents[3];
        int textBytes = 0;
        bool reliable = false;
        CLD2::DetectLanguageSummary(text.data() + start, int(end - start), true, languages, percents, &textBytes,
                                    &reliable);
        output += CLD2::LanguageCode(languages[0]);
        output += '\t';
        output += CLD2::LanguageCode(languages[1]);
        output += ',';
        output += CLD2::LanguageCode(languages[2]);
        output += '\n';
        if (output.size() > (1 << 16)) {
            std::fwrite(output.data(), 1, output.size(), stdout);
            output.clear();
        }
        start = end + 1;
    }
    std::fwrite(output.data(), 1, output.size(), stdout);
    return 0;
}
