#pragma once

#include "gui/kit/screen.h"

#include <set>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quendra {

class ProgressAnimation;
struct Identification;

// frmIdentification: ranks the stored languages by their distance to a text
// and names the closest one and up to three alternatives.
class IdentificationScreen : public Screen {
    Q_OBJECT
public:
    IdentificationScreen(AppContext &context, QWidget *owner);

    // Empties the text and the result labels.
    void load() override;
    void ClearResultLabels();

private:
    void identify();
    void showRanking(const Identification &ranking);
    QString nameOf(const QString &code) const;

    QLabel *m_lblText;
    QPlainTextEdit *m_txtText;
    QLabel *m_lblStart;
    QPushButton *m_cmdStart;
    ProgressAnimation *m_anmInProgress;
    QLabel *m_lblLanguage;
    QLabel *m_lblLanguageText;
    QLabel *m_lblAlternativeLanguages;
    QLabel *m_lblAlternativeLanguagesText;
    bool m_identifying = false;
    std::set<quint64> m_toldUnusable;  // revisions of the profiles left out that were told
};

}  // namespace quendra
