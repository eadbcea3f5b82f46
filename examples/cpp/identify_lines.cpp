// Reads texts from standard input, one a line, and prints the code of each
// one's language and the confidence of that answer, a tab between them:
//   identify_lines [DATABASE] < texts.txt
// Without DATABASE it uses the starter database installed with the library.

#include <quendra/identifier.h>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    try {
        const quendra::lib::Database database =
            argc > 1 ? quendra::lib::Database(argv[1]) : quendra::lib::Database::Starter();
        const quendra::lib::Identifier identifier(database, quendra::lib::Method::Likelihood);

        std::vector<std::string> lines;
        for (std::string line; std::getline(std::cin, line);)
            lines.push_back(line);
        // Identified on every core, answered in the order read.
        for (const quendra::lib::Result &result : identifier.identifyMany(lines)) {
            std::cout << result.code << '\t';
            if (result.confidence)
                std::cout << *result.confidence;
            std::cout << '\n';
        }
    } catch (const quendra::lib::Error &error) {
        std::cerr << "identify_lines: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
