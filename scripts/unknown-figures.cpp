// Identifies every line of standard input with the likelihood method against
// a database, as `quendra-cli identify --lines --method likelihood` does, and
// writes for each the figures the answer "unknown" is decided by: the reason
// word (empty when answered), the closest language written in the text's
// script, how far the text lies beyond what that language's own texts of its
// length score (LikelihoodUnlikeness), the text's predictions (letters and
// word ends) and its script, then the closest language's score, its own texts' mean cost per
// n-gram and the spread of one occurrence's cost; tab-separated. Built and run by tune-unknown.mjs only; not part of
// the program.
#include "core/database/languagedatabase.h"
#include "core/statistics/identifier.h"
#include "core/statistics/likelihoodscorer_p.h"
#include "core/statistics/storedindex_p.h"

#include <QLocale>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

using namespace quendra;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATABASE < LINES\n", argv[0]);
        return 2;
    }
    LanguageDatabase database;
    if (database.readFile(QString::fromLocal8Bit(argv[1])).outcome != LoadReport::Outcome::Loaded) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QLocale locale = QLocale::c();
    Identifier identifier;
    identifier.refresh(database, locale, RankingMethod::Likelihood);
    // The same figures the identifier prepares for itself.
    StoredIndex index;
    index.update(database, locale);
    const auto prepared = PrepareLikelihood(index);
    const auto &data = static_cast<const LikelihoodData &>(*prepared);

    Identifier::Buffers buffers;
    buffers.rules.alternatives = 0;
    Identification identification;
    std::string line;
    std::string out;
    while (std::getline(std::cin, line)) {
        identifier.rank(QString::fromUtf8(line.data(), qsizetype(line.size())), buffers, identification);
        out = NoAnswerReason(identification.noAnswer);
        out += '\t';
        if (!identification.positions.empty()) {
            const size_t position = size_t(identification.positions.front());
            out += identification.codes.front().toStdString();
            out += '\t';
            out += std::to_string(LikelihoodUnlikeness(data, position, identification.scores.front(),
                                                       LikelihoodPredictions(buffers.text)));
        } else {
            out += "\t";
        }
        out += '\t' + std::to_string(LikelihoodPredictions(buffers.text)) + '\t' + identification.script.toStdString();
        if (!identification.positions.empty()) {
            const size_t position = size_t(identification.positions.front());
            out += '\t' + std::to_string(identification.scores.front()) + '\t' + std::to_string(data.ownMeans[position])
                   + '\t' + std::to_string(data.ownSpreads[position]);
        }
        out += '\n';
        std::fputs(out.c_str(), stdout);
    }
    return 0;
}
