#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

namespace quendra::cli {

struct Context;
class TextInput;

// What one thread answers texts with; each thread makes its own, so that
// what it keeps between texts is never shared. Inputs are told by their
// position in the list, lines by their number from 1.
// Each appends the answer and a line break to answers, in UTF-8.
struct TextAnswerer {
    std::function<void(QStringView text, qsizetype input, qint64 line, QByteArray &answers)> line;
    // A whole input, its parts counted on threads threads.
    std::function<void(TextInput &text, qsizetype input, int threads, QByteArray &answers)> whole;
};

// Answers every line of the inputs (lines), or every input as one text, on
// jobs threads, and prints the answers in input order as one thread would.
// Malformed bytes are warned about as they are found. Returns the number of
// texts answered.
qint64 IdentifyInputs(const std::vector<std::unique_ptr<TextInput>> &inputs, bool lines, int jobs,
                      const std::function<TextAnswerer()> &makeAnswerer, Context &context);

}  // namespace quendra::cli
