#pragma once

#include "core/text/localtext.h"

#include <QString>

#include <span>

class QWidget;

namespace quendra {

// One row of the caption tables: a window's title (control empty) or a
// control's caption, in every interface language.
struct Caption {
    const char *window;   // object name of the window
    const char *control;  // object name of the control; empty for the window title
    LocalText text;
};

// All rows, window by window, each window's rows in the order they are applied.
std::span<const Caption> CaptionTable();

// Sets the title and captions of window from the table in interfaceLanguage;
// does nothing for an unknown language or window name.
void ApplyCaptions(QWidget *window, const QString &interfaceLanguage);

}  // namespace quendra
