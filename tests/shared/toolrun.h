#pragma once

#include <QString>

namespace quendra {

// What one run of the tool gave back: its exit status, -1 when it did not end
// by itself, and what it wrote.
struct ToolRun {
    int status = -1;
    QString output;
    QString error;
};

}  // namespace quendra
