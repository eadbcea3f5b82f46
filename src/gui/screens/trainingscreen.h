#pragma once

#include "gui/kit/screen.h"

#include <QMessageBox>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quendra {

// frmTraining: merges the profile of a text into the stored profile of the
// language picked in cmbLanguage; languages are added here too.
class TrainingScreen : public Screen {
    Q_OBJECT
public:
    TrainingScreen(AppContext &context, QWidget *owner);

    // Empties the text and refills the selector, nothing selected.
    void load() override;

    // Shows a message with one OK button and waits until it is closed. A
    // QMessageBox over the screen unless replaced (tests record the messages).
    using MessageBoxFunction =
        std::function<void(QMessageBox::Icon icon, const QString &title, const QString &text)>;
    void setMessageBox(MessageBoxFunction showMessage);

private:
    void addLanguage();
    void startTraining();
    void showMessage(QMessageBox::Icon icon, const QString &text);

    QLabel *m_lblText;
    QPlainTextEdit *m_txtText;
    QLabel *m_lblLanguage;
    QComboBox *m_cmbLanguage;
    QPushButton *m_cmdAddLanguage;
    QLabel *m_lblStart;
    QPushButton *m_cmdStart;
    QLabel *m_lblStartMsgBox;
    MessageBoxFunction m_showMessage;
};

}  // namespace quendra
