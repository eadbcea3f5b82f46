#pragma once

#include "core/translation/codepage.h"
#include "core/translation/engine.h"
#include "gui/kit/screen.h"

#include <optional>

class QComboBox;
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

    // Empties both texts, fills the source selector and brings the screen to stage 1.
    void load() override;

    // The target languages: those of the database that an engine translates the source into.
    void FillTargetSelector();
    // The engines that translate the source into the target, in engine order.
    void FillEngineSelector();
    // Enables the controls by how far the choices have come and clears the
    // choices of the selectors it disables.
    void UpdateControlStates();
    // Sends the text to the chosen engine and returns; the screen stays usable
    // while the answer is awaited. The answer's translation goes into
    // txtTargetText; a run without one leaves the previous translation and
    // says why in lblStartText. txtTargetText is enabled at the end, and
    // runEnded() tells it. A second start while one runs does nothing.
    void RunTranslation();

    bool isTranslating() const;

    // Closing gives up a running request: nothing is written into the closed screen.
    void done(int result) override;

signals:
    void runEnded();

private:
    void answerArrived();
    void endRun(std::optional<RunFailure> failure);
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
    QLabel *m_lblStartText;
    ProgressAnimation *m_anmInProgress;
    Transfer *m_inet;

    // The running request's engine and the code page its text went in.
    const Engine *m_runEngine = nullptr;
    std::optional<CodePage> m_runCodePage;
};

}  // namespace quendra
