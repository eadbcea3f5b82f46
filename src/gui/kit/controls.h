#pragma once

#include <QSize>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace quendra {

// The controls of the windows, each under the object name by which the caption
// table and the tests find it.

// A label that shows its text as plain text: captions and outside texts alike.
QLabel *MakeLabel(const char *objectName, QWidget *parent, const char *designCaption = "");
// A text box of several lines with both scroll bars, lines not wrapped; Tab
// moves the focus on rather than typing a tab.
QPlainTextEdit *MakeTextBox(const char *objectName, QSize minimumSize, QWidget *parent);
// A drop-down list the user can only pick from.
QComboBox *MakeSelector(const char *objectName, QSize minimumSize, QWidget *parent);
// A button that Enter presses when it has the focus, as Space does, drawn as
// the default button while it has it.
QPushButton *MakeButton(const char *objectName, QSize minimumSize, QWidget *parent);
// A button that starts a screen's work (start, compare, add a language), all
// of the one designed size; never the screen's default button.
QPushButton *MakeCommandButton(const char *objectName, QWidget *parent);

}  // namespace quendra
