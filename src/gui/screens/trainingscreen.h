#pragma once

#include "gui/kit/screen.h"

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

private:
    void addLanguage();
    void startTraining();

    QLabel *m_lblText;
    QPlainTextEdit *m_txtText;
    QLabel *m_lblLanguage;
    QComboBox *m_cmbLanguage;
    QPushButton *m_cmdAddLanguage;
    QLabel *m_lblStart;
    QPushButton *m_cmdStart;
    QLabel *m_lblStartMsgBox;
};

}  // namespace quendra
