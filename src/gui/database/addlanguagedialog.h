#pragma once

#include "gui/kit/screen.h"

#include "core/text/interfacelanguages.h"

#include <QByteArray>

#include <array>

class QLineEdit;
class QPushButton;

namespace quendra {

// The control of frmAddLanguage for the name in the interface language at
// that position: prefix "lbl" gives lblForeignNameCZC for Czech, "txt" its box.
QByteArray ForeignNameControl(const char *prefix, int position);

// frmAddLanguage: the code and the names of a new language. It is hidden,
// not destroyed, by its buttons, so the training screen reads the boxes after
// the modal wait; every opening starts with empty boxes and Result false.
class AddLanguageDialog : public Screen {
    Q_OBJECT
public:
    AddLanguageDialog(AppContext &context, QWidget *owner);

    // True only when the dialog was last closed with cmdAdd.
    bool Result = false;

    // Captions; at the first activation of an opening also Result false and
    // every "txt" box emptied. Later activations of the same opening (the user
    // coming back from another program) keep what was typed.
    void activate() override;

    // The boxes as typed.
    NewLanguage newLanguage() const;

    // cmdAdd, Enter: closes unless a code or name cannot be used; the dialog
    // then says why and keeps what was typed.
    void accept() override;
    void reject() override;  // cmdCancel, Escape, the close box

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool entriesAreUsable();

private:
    QLineEdit *m_txtCode;
    QLineEdit *m_txtNativeName;
    std::array<QLineEdit *, InterfaceLanguageCount> m_txtForeignName;  // txtForeignNameCZC... in table order
    QPushButton *m_cmdAdd;
    QPushButton *m_cmdCancel;
    bool m_opening = true;
};

}  // namespace quendra
