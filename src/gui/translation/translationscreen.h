#pragma once

#include "gui/kit/screen.h"

class QComboBox;
class QEventLoop;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quendra {

class ProgressAnimation;
class Transfer;

// frmTranslation: a text, its source language, a target language some engine
// translates it into and such an engine; cmdStart sends the text to the engine
// and shows the translation cut out of its answer.
class TranslationScreen : public Screen {
    Q_OBJECT
public:
    TranslationScreen(AppContext &context, QWidget *owner);
    ~TranslationScreen() override;

    // Empties both texts, fills the source selector and brings the screen to stage 1.
    void load() override;

    // The target languages: those of the database that an engine translates the source into.
    void FillTargetSelector();
    // The engines that translate the source into the target, in engine order.
    void FillEngineSelector();
    // Enables the controls by how far the choices have come and clears the
    // choices of the selectors it disables.
    void UpdateControlStates();
    // Sends the text to the chosen engine and waits, events flowing, for the
    // answer. Any failure leaves the previous translation; txtTargetText is
    // enabled at the end. A second start while one runs does nothing.
    void RunTranslation();

    bool isTranslating() const;

    // Closing gives up a running request: nothing is written into the closed screen.
    void done(int result) override;

private:
    void sourceTextChanged();
    void sourceLanguagePicked();
    void targetLanguagePicked();
    void enginePicked();
    QString sourceCode() const;
    QString targetCode() const;

    QLabel *m_lblSourceText;
    QPlainTextEdit *m_txtSourceText;
    QLabel *m_lblParameters;
    QLabel *m_lblSourceLanguage;
    QComboBox *m_cmbSourceLanguage;
    QLabel *m_lblTargetLanguage;
    QComboBox *m_cmbTargetLanguage;
    QLabel *m_lblEngine;
    QComboBox *m_cmbEngine;
    QLabel *m_lblTargetText;
    QPlainTextEdit *m_txtTargetText;
    QLabel *m_lblStart;
    QPushButton *m_cmdStart;
    ProgressAnimation *m_anmInProgress;
    Transfer *m_inet;

    QEventLoop *m_wait = nullptr;  // while RunTranslation waits for the answer
    bool m_closed = false;
};

}  // namespace quendra
