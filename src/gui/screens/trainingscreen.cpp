#include "gui/screens/trainingscreen.h"

#include "core/statistics/profile.h"
#include "core/statistics/words.h"
#include "core/text/localtext.h"
#include "core/text/textcleaning.h"
#include "gui/database/addlanguagedialog.h"
#include "gui/kit/captions.h"
#include "gui/kit/controls.h"
#include "gui/kit/languageselector.h"
#include "gui/kit/profilewarning.h"
#include "gui/kit/waitcursor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quendra {

namespace {

constexpr LocalText PickLanguageFirst{
    "Nejprve vyberte jazyk tohoto textu nebo přidejte jazyk nový.",
    "First select the language of this text or add a new language.",
    "Unue elektu la lingvon de tiu ĉi teksto aŭ aldonu novan lingvon.",
};

// %1 the language, %2 the problem in plain words.
constexpr LocalText TrainingRefused{
    "Jazyk „%1“ se z tohoto textu neučil, databáze zůstala beze změny. %2",
    "The language \"%1\" was not trained with this text; the database is unchanged. %2",
    "La lingvo „%1“ ne estis trejnita per tiu ĉi teksto; la datumbanko restas senŝanĝa. %2",
};

}  // namespace

TrainingScreen::TrainingScreen(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmTraining"), owner)
{
    m_lblText = MakeLabel("lblText", this);
    m_txtText = MakeTextBox("txtText", {Twips(11655) / 4, Twips(5295) / 4}, this);
    m_lblText->setBuddy(m_txtText);

    m_lblLanguage = MakeLabel("lblLanguage", this);
    m_cmbLanguage = MakeSelector("cmbLanguage", {Twips(3375), Twips(330)}, this);
    m_lblLanguage->setBuddy(m_cmbLanguage);
    m_cmdAddLanguage = MakeCommandButton("cmdAddLanguage", this);

    m_lblStart = MakeLabel("lblStart", this);
    m_cmdStart = MakeCommandButton("cmdStart", this);
    // Never shown: its caption is the text of the message after a training run.
    m_lblStartMsgBox = MakeLabel("lblStartMsgBox", this);
    m_lblStartMsgBox->hide();

    connect(m_cmdAddLanguage, &QPushButton::clicked, this, &TrainingScreen::addLanguage);
    connect(m_cmdStart, &QPushButton::clicked, this, &TrainingScreen::startTraining);

    // The design's three steps from top to bottom; the text box takes the growth.
    auto *languageRow = new QHBoxLayout;
    languageRow->setSpacing(Twips(105));
    languageRow->addWidget(m_cmbLanguage, 0, Qt::AlignTop);
    languageRow->addWidget(m_cmdAddLanguage, 0, Qt::AlignTop);
    languageRow->addStretch();

    auto *startRow = new QHBoxLayout;
    startRow->addWidget(m_cmdStart);
    startRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Twips(120), Twips(240), Twips(105), Twips(180));
    layout->setSpacing(Twips(105));
    layout->addWidget(m_lblText);
    layout->addWidget(m_txtText, 1);
    layout->addWidget(m_lblLanguage);
    layout->addLayout(languageRow);
    // The layout's own spacing of 105 twips comes on top of this, so the gap before the third step
    // is 225 twips in all.
    layout->addSpacing(Twips(225) - Twips(105));
    layout->addWidget(m_lblStart);
    layout->addLayout(startRow);

    // Laid out with the Czech texts; activation puts in those of the interface language.
    ApplyCaptions(this, QStringLiteral("czc"));
    resize(Twips(11880), Twips(8115));
}

void TrainingScreen::load()
{
    m_txtText->clear();
    FillLanguageSelector(m_cmbLanguage, m_context.database, m_context.interfaceLanguage);
}

void TrainingScreen::addLanguage()
{
    // Kept alive past the modal wait: the boxes are read from the hidden dialog.
    AddLanguageDialog dialog(m_context, this);
    dialog.load();
    dialog.exec();
    if (!dialog.Result)
        return;
    const int position = m_context.database.appendLanguage(dialog.newLanguage());
    FillLanguageSelector(m_cmbLanguage, m_context.database, m_context.interfaceLanguage);
    m_cmbLanguage->setCurrentIndex(position);
    // A failed save has said so and offered another file.
    if (m_context.keepLearning)
        m_context.keepLearning();
}

void TrainingScreen::startTraining()
{
    const int position = m_cmbLanguage->currentIndex();
    if (position < 0 || position >= m_context.database.languageCount()) {
        showMessage(QMessageBox::Information, InLanguage(PickLanguageFirst, m_context.interfaceLanguage));
        m_cmbLanguage->setFocus();
        return;
    }

    QString refusal;
    try {
        const WaitCursor waitCursor;
        // Learnt as the identification screen reads a text: cleaned.
        const FrequencyProfile profile = BuildFrequencyProfile(SplitIntoWords(CleanText(m_txtText->toPlainText())));
        m_context.database.mergeIntoStoredProfile(position, profile);
    } catch (const ProfileError &error) {
        refusal = InLanguage(TrainingRefused, m_context.interfaceLanguage)
                      .arg(LanguageName(m_context.database, position, m_context.interfaceLanguage),
                           error.describe(m_context.interfaceLanguage));
    } catch (const std::exception &error) {
        refusal = WorkFailedText(error, m_context.interfaceLanguage);
    }
    if (!refusal.isEmpty()) {
        // The text stays, so nothing the user typed is lost.
        showMessage(QMessageBox::Warning, refusal);
        return;
    }

    // Learnt either way: the text would otherwise be learnt twice.
    m_txtText->clear();
    m_txtText->setFocus();
    // The confirmation says the findings are stored: only once they are. A
    // failed save has said so itself and offered another file.
    if (!m_context.keepLearning || m_context.keepLearning())
        showMessage(QMessageBox::Information, m_lblStartMsgBox->text());
}

}  // namespace quendra
