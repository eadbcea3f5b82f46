#pragma once

#include "gui/kit/appcontext.h"

#include <QDialog>
#include <QMessageBox>

namespace quendra {

// A window opened modal over its owner: training, browsing, identification,
// translation and the add-language dialog. The owner creates a fresh one at
// every opening and runs load() before showing it; every activation (also when
// a dialog over it closes) runs activate(), which applies the captions. Escape
// closes every one of them, as QDialog does: a screen's boxes start empty at
// every opening anyway.
class Screen : public QDialog {
    Q_OBJECT
public:
    Screen(AppContext &context, const QString &objectName, QWidget *owner);

    // The load step of the window.
    virtual void load() {}
    // The activate step: ApplyCaptions in the interface language. Tests call it
    // directly, since offscreen platforms do not activate windows reliably.
    virtual void activate();

protected:
    // A message over this window, as ShowMessage shows it.
    void showMessage(QMessageBox::Icon icon, const QString &text);

    bool event(QEvent *event) override;

    AppContext &m_context;
};

// Shows text with one OK button over window and waits until it is closed,
// unless the context's message hook takes it. Every window's messages come this
// way, under the program's name as title; outside texts (names, n-grams, paths)
// are shown as plain text. A detail (the parser's words and the like) is
// shown on request below the text.
void ShowMessage(AppContext &context, QWidget *window, QMessageBox::Icon icon, const QString &text,
                 const QString &detail = {});
// Asks text with Yes and No (No the default) the same way, unless the
// context's question hook answers it; true for Yes.
bool AskYesOrNo(AppContext &context, QWidget *window, const QString &text);

// Twips (1/1440 inch) to pixels at 96 DPI: 15 twips a pixel.
constexpr int Twips(int twips) { return twips / 15; }

}  // namespace quendra
