#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace quendra {

// Where the sentences of a text start, by QTextBoundaryFinder, kept from
// text to text by whoever cuts many.
class SentenceFinder {
public:
    // The start of every sentence (UTF-16 positions, 0 first), then the
    // text's end: the boundaries QTextBoundaryFinder finds over the whole
    // text. It is shown only the stretches where a sentence may end, one after
    // another: a boundary comes only after a character that ends a sentence
    // or a paragraph, and two lower-case letters in a row leave nothing of
    // what came before for the boundaries after them to depend on.
    void find(QStringView text, std::vector<qsizetype> &starts);

private:
    struct Stretch {
        qsizetype begin;  // in the text
        qsizetype shown;  // where it starts in m_shown
    };
    QString m_shown;
    std::vector<Stretch> m_stretches;
    std::vector<unsigned char> m_attributes;  // the finder's room
};

}  // namespace quendra
