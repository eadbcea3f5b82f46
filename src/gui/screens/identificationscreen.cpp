#include "gui/screens/identificationscreen.h"

#include "core/database/frequencies.h"
#include "core/database/languagedatabase.h"
#include "core/statistics/identificationsettings.h"
#include "core/statistics/identifier.h"
#include "core/text/localtext.h"
#include "gui/kit/captions.h"
#include "gui/kit/controls.h"
#include "gui/kit/profilewarning.h"
#include "gui/kit/progressanimation.h"
#include "gui/kit/waitcursor.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <exception>
#include <optional>

namespace quendra {

namespace {

constexpr LocalText NoLanguagesText{
    "Databáze neobsahuje žádný jazyk, se kterým by bylo možné text porovnat.",
    "The database holds no language to compare the text with.",
    "La datumbanko enhavas neniun lingvon, kun kiu kompari la tekston.",
};

// After the warning of a language whose statistics cannot be used.
constexpr LocalText LeftOutText{
    "Jazyk se při určování vynechává, dokud jeho statistiky nebudou opraveny (quendra-cli repair).",
    "The language is left out of identification until its statistics are repaired (quendra-cli repair).",
    "La lingvo estas ellasata el la identigo, ĝis ĝiaj statistikoj estos riparitaj (quendra-cli repair).",
};

// How many alternatives the screen names at most.
constexpr int ShownAlternatives = 3;

}  // namespace

IdentificationScreen::IdentificationScreen(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmIdentification"), owner)
    , m_lblText(MakeLabel("lblText", this))
    , m_txtText(MakeTextBox("txtText", {Twips(11655) / 4, Twips(5295) / 4}, this))
    , m_lblStart(MakeLabel("lblStart", this))
    , m_cmdStart(MakeCommandButton("cmdStart", this))
    , m_anmInProgress(new ProgressAnimation(this))
    , m_lblLanguage(MakeLabel("lblLanguage", this))
    , m_lblLanguageText(MakeLabel("lblLanguageText", this))
    , m_lblAlternativeLanguages(MakeLabel("lblAlternativeLanguages", this))
    , m_lblAlternativeLanguagesText(MakeLabel("lblAlternativeLanguagesText", this))
{
    m_lblText->setBuddy(m_txtText);

    for (QLabel *prompt : {m_lblText, m_lblStart})
        prompt->setWordWrap(true);
    m_lblLanguage->setMinimumWidth(Twips(2175));
    m_lblAlternativeLanguages->setIndent(Twips(300 - 120));

    QFont resultFont = m_lblLanguageText->font();
    resultFont.setBold(true);
    m_lblAlternativeLanguagesText->setFont(resultFont);
    m_lblAlternativeLanguagesText->setWordWrap(true);
    resultFont.setPointSizeF(14.25);
    m_lblLanguageText->setFont(resultFont);
    m_lblLanguageText->setWordWrap(true);
    m_lblLanguageText->setMinimumHeight(Twips(375));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(Twips(120), Twips(240), Twips(120), Twips(120));
    layout->setHorizontalSpacing(Twips(105));
    layout->setVerticalSpacing(Twips(105));
    layout->addWidget(m_lblText, 0, 0, 1, 3);
    layout->addWidget(m_txtText, 1, 0, 1, 3);
    layout->addWidget(m_lblStart, 2, 0, 1, 3);
    layout->addWidget(m_cmdStart, 3, 0, Qt::AlignLeft);
    layout->addWidget(m_anmInProgress, 3, 1, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_lblLanguage, 4, 0, Qt::AlignVCenter);
    layout->addWidget(m_lblLanguageText, 4, 1, 1, 2, Qt::AlignVCenter);
    layout->addWidget(m_lblAlternativeLanguages, 5, 0, Qt::AlignTop);
    layout->addWidget(m_lblAlternativeLanguagesText, 5, 1, 1, 2, Qt::AlignTop);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(2, 1);

    // Laid out with the Czech texts; activation puts in those of the interface language.
    ApplyCaptions(this, QStringLiteral("czc"));
    resize(Twips(11880), Twips(8115));

    connect(m_cmdStart, &QPushButton::clicked, this, &IdentificationScreen::identify);
}

void IdentificationScreen::load()
{
    m_txtText->clear();
    ClearResultLabels();
}

void IdentificationScreen::ClearResultLabels()
{
    m_lblLanguageText->clear();
    m_lblAlternativeLanguagesText->clear();
}

void IdentificationScreen::identify()
{
    // The one pass of pending events below could deliver a second click.
    if (m_identifying)
        return;
    m_identifying = true;

    m_anmInProgress->StartProgressAnimation(m_context.programFolder);
    ClearResultLabels();
    // Paints the emptied labels and the animation before the work starts.
    QCoreApplication::processEvents();

    std::optional<Identification> ranking;
    QString failure;
    QString unusable;
    try {
        const WaitCursor wait;
        m_context.identifier.refresh(m_context.database, m_context.orderList.locale(),
                                     ReadIdentificationMethod(m_context.dataFolder));
        // Each language left out is told once, not for every text.
        for (const ProfileError &error : m_context.identifier.unusableLanguages()) {
            if (m_toldUnusable.insert(m_context.database.profileRevision(error.languagePosition())).second)
                unusable += ProfileWarningText(m_context.database, error, m_context.interfaceLanguage) + u' '
                            + InLanguage(LeftOutText, m_context.interfaceLanguage) + u'\n';
        }
        ranking = m_context.identifier.rank(m_txtText->toPlainText());
    } catch (const ProfileError &error) {
        failure = ProfileWarningText(m_context.database, error, m_context.interfaceLanguage);
    } catch (const std::exception &error) {
        failure = WorkFailedText(error, m_context.interfaceLanguage);
    }
    if (ranking)
        showRanking(*ranking);

    m_txtText->setFocus();
    m_anmInProgress->StopProgressAnimation();
    m_identifying = false;

    if (!unusable.isEmpty())
        showMessage(QMessageBox::Warning, unusable.trimmed());
    if (!failure.isEmpty())
        showMessage(QMessageBox::Warning, failure);
}

void IdentificationScreen::showRanking(const Identification &ranking)
{
    // The closest language is named even for a text without letters.
    if (ranking.codes.empty()) {
        m_lblLanguageText->setText(InLanguage(NoLanguagesText, m_context.interfaceLanguage));
        m_lblAlternativeLanguagesText->clear();
        return;
    }
    m_lblLanguageText->setText(nameOf(ranking.codes.front()));

    // A separator only where the label already shows something, so that an
    // empty name in front adds nothing.
    QString alternatives;
    const size_t shown = std::min<size_t>(ranking.codes.size(), 1 + ShownAlternatives);
    for (size_t i = 1; i < shown; ++i) {
        if (!alternatives.isEmpty())
            alternatives += QLatin1String(", ");
        alternatives += nameOf(ranking.codes[i]);
    }
    m_lblAlternativeLanguagesText->setText(alternatives);
}

// The name of the first language with this code, as every screen names it.
QString IdentificationScreen::nameOf(const QString &code) const
{
    const int position = m_context.database.findLanguage(code);
    if (position < 0)
        return code;
    return LanguageName(m_context.database, position, m_context.interfaceLanguage);
}

}  // namespace quendra
