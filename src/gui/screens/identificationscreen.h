#pragma once

#include "gui/kit/screen.h"

#include <set>
#include <vector>

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quendra {

class ProgressAnimation;
struct Identification;
struct Segment;

// frmIdentification: ranks the stored languages by their distance to a text
// and names the closest one and up to three alternatives; a text of several
// languages is coloured by its spans, with a legend of the languages and
// their shares.
class IdentificationScreen : public Screen {
    Q_OBJECT
public:
    IdentificationScreen(AppContext &context, QWidget *owner);

    // Empties the text and the result labels.
    void load() override;
    void ClearResultLabels();

private:
    void identify();
    // Drops what cannot be used of the profiles left out, after a backup of the file.
    void repairUnusable();
    void showRanking(const Identification &ranking);
    // Colours and the legend when more than one language is found.
    void showSegments(const QString &text, const std::vector<Segment> &segments);
    void clearSegments();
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
    QLabel *m_lblSegments;
    QWidget *m_fraSegments;  // a swatch and a label for each language found
    QGridLayout *m_segmentsLayout;
    bool m_identifying = false;
    std::set<quint64> m_toldUnusable;  // revisions of the profiles left out that were told
};

}  // namespace quendra
