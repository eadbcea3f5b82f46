#pragma once

#include "core/statistics/scorer.h"
#include "gui/kit/screen.h"

#include <QFont>

#include <set>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quendra {

class ProgressAnimation;
struct Identification;
struct Segment;

// frmIdentification: ranks the stored languages by the method picked beside
// Identify (remembered in quendra.ini) and names the closest one and up to
// three alternatives, each with its confidence where the method gives one,
// or why it cannot name one; a text of several languages is coloured by its
// spans, with a legend of the languages and their shares.
class IdentificationScreen : public Screen {
    Q_OBJECT
public:
    IdentificationScreen(AppContext &context, QWidget *owner);

    // Empties the text and the result labels; picks the method of quendra.ini.
    void load() override;
    void ClearResultLabels();

private:
    void identify();
    // Remembers the method and shows the answer it gives.
    void methodPicked(int index);
    // Drops what cannot be used of the profiles left out, after a backup of the file.
    void repairUnusable();
    void showRanking(const Identification &ranking);
    // Colours and the legend when more than one language is found.
    void showSegments(const QString &text, const std::vector<Segment> &segments);
    void clearSegments();
    QString nameOf(const QString &code) const;
    // The name of the language carried at index, with its confidence if any.
    QString entryOf(const Identification &ranking, size_t index) const;

    QLabel *m_lblText;
    QPlainTextEdit *m_txtText;
    QLabel *m_lblStart;
    QPushButton *m_cmdStart;
    QLabel *m_lblMethod;
    QComboBox *m_cmbMethod;
    ProgressAnimation *m_anmInProgress;
    QLabel *m_lblLanguage;
    QLabel *m_lblLanguageText;
    QFont m_answerFont;  // of lblLanguageText for a language's name
    QLabel *m_lblAlternativeLanguages;
    QLabel *m_lblAlternativeLanguagesText;
    QLabel *m_lblSegments;
    QWidget *m_fraSegments;  // a swatch and a label for each language found
    QGridLayout *m_segmentsLayout;
    bool m_identifying = false;
    bool m_resultShown = false;  // the result labels show an identification
    RankingMethod m_method = RankingMethod::Distance;  // the one picked
    std::set<quint64> m_toldUnusable;  // revisions of the profiles left out that were told
};

}  // namespace quendra
