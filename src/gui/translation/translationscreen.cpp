/*
 * Drives a form in which each choice opens the next: source text, source language, target
 * language, engine, then the start button. Picking a source or target refills the selector after
 * it, and UpdateControlStates works out what is enabled from the widgets' own contents, so no
 * stage is stored anywhere. Starting a run records the engine and the code page, hands the request
 * to the transfer and returns; the transfer's finished signal brings control back to
 * answerArrived. A run ends in endRun, also when its request could not be prepared, unless closing
 * the screen gives it up. The source selector has to be filled by load() before a language can be
 * picked.
 */
#include "gui/translation/translationscreen.h"

#include "core/database/languageentry.h"
#include "core/text/localtext.h"
#include "core/translation/engines.h"
#include "core/translation/translationpairs.h"
#include "core/translation/translationrun.h"
#include "core/translation/translationsettings.h"
#include "gui/kit/captions.h"
#include "gui/kit/controls.h"
#include "gui/kit/languageselector.h"
#include "gui/kit/progressanimation.h"
#include "network/transfer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quendra {

namespace {

constexpr QSize TextBoxMinimum{Twips(5775) / 2, Twips(5535) / 4};
constexpr QSize SelectorMinimum{Twips(2415), Twips(330)};

// What lblStartText says after a run that gave no translation.
constexpr LocalText EngineUnreachable{"Překladač se nepodařilo zastihnout.", "The engine could not be reached.",
                                      "La tradukilo ne estis atingebla."};
constexpr LocalText EngineTimedOut{"Překladač neodpověděl včas.", "The engine did not answer in time.",
                                   "La tradukilo ne respondis ĝustatempe."};
constexpr LocalText AnswerBrokeOff{"Odpověď překladače se přerušila.", "The engine's answer broke off.",
                                   "La respondo de la tradukilo interrompiĝis."};
constexpr LocalText AnswerTooLarge{"Odpověď překladače byla příliš velká.", "The engine's answer was too large.",
                                   "La respondo de la tradukilo estis tro granda."};
constexpr LocalText AnswerUndecodable{"Odpověď překladače nešlo dekódovat.", "The engine's answer could not be decoded.",
                                      "La respondo de la tradukilo ne estis malkodebla."};
constexpr LocalText EngineRedirected{"Překladač přesměroval požadavek jinam.",
                                     "The engine redirected the request elsewhere.",
                                     "La tradukilo alidirektis la peton aliloken."};
constexpr LocalText NoTranslation{"Překladač odpověděl bez překladu.", "The engine answered without a translation.",
                                  "La tradukilo respondis sen traduko."};
constexpr LocalText AnswerUnreadable{"Odpověď překladače nešlo přečíst.", "The engine's answer could not be read.",
                                     "La respondo de la tradukilo ne estis legebla."};

// After EngineUnreachable: what the user can do about it.
constexpr LocalText StartLocalEngine{
    "Místní překladač spustí skript scripts/translation-server.sh ze zdrojů programu.",
    "The local engine is started by scripts/translation-server.sh of the program's source.",
    "La lokan tradukilon lanĉas la skripto scripts/translation-server.sh el la fontoj de la programo.",
};
constexpr LocalText WebMayBeGone{
    "Obě webové služby už možná neodpovídají; místní překladač Apertium (scripts/translation-server.sh) "
    "překládá bez nich.",
    "The two web services may no longer answer; the local engine Apertium (scripts/translation-server.sh) "
    "translates without them.",
    "La du retaj servoj eble ne plu respondas; la loka tradukilo Apertium (scripts/translation-server.sh) "
    "tradukas sen ili.",
};

// NoTranslation has a case of its own that breaks out to the final return. There is no default
// label, so a value without a case also ends there, and a compiler that checks switches over
// enumerations can still report the missing case. The texts are constants of static lifetime,
// which is why a reference can be returned.
const LocalText &FailureText(RunFailure failure)
{
    switch (failure) {
    case RunFailure::Unreachable:
        return EngineUnreachable;
    case RunFailure::TimedOut:
        return EngineTimedOut;
    case RunFailure::Interrupted:
        return AnswerBrokeOff;
    case RunFailure::TooLarge:
        return AnswerTooLarge;
    case RunFailure::Undecodable:
        return AnswerUndecodable;
    case RunFailure::Redirected:
        return EngineRedirected;
    case RunFailure::Unreadable:
        return AnswerUnreadable;
    case RunFailure::NoTranslation:
        break;
    }
    return NoTranslation;
}

}  // namespace

// The initializer list follows the declaration order in the header, because C++ initializes
// members in that order whatever the list says. The controls get this screen as their parent
// argument and are kept as plain pointers that nothing here deletes.
TranslationScreen::TranslationScreen(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmTranslation"), owner)
    , m_lblSourceText(MakeLabel("lblSourceText", this))
    , m_txtSourceText(MakeTextBox("txtSourceText", TextBoxMinimum, this))
    , m_lblParameters(MakeLabel("lblParameters", this))
    , m_lblSourceLanguage(MakeLabel("lblSourceLanguage", this))
    , m_cmbSourceLanguage(MakeSelector("cmbSourceLanguage", SelectorMinimum, this))
    , m_lblTargetLanguage(MakeLabel("lblTargetLanguage", this))
    , m_cmbTargetLanguage(MakeSelector("cmbTargetLanguage", SelectorMinimum, this))
    , m_lblEngine(MakeLabel("lblEngine", this))
    , m_cmbEngine(MakeSelector("cmbEngine", SelectorMinimum, this))
    , m_lblTargetText(MakeLabel("lblTargetText", this))
    , m_txtTargetText(MakeTextBox("txtTargetText", TextBoxMinimum, this))
    , m_lblStart(MakeLabel("lblStart", this))
    , m_cmdStart(MakeCommandButton("cmdStart", this))
    , m_lblStartText(MakeLabel("lblStartText", this))
    , m_anmInProgress(new ProgressAnimation(this))
    , m_inet(new Transfer(this))
{
    // With a buddy set, a shortcut letter in a label's caption moves the focus to the control the
    // label describes.
    m_lblSourceText->setBuddy(m_txtSourceText);
    m_lblSourceLanguage->setBuddy(m_cmbSourceLanguage);
    m_lblTargetLanguage->setBuddy(m_cmbTargetLanguage);
    m_lblEngine->setBuddy(m_cmbEngine);
    m_lblTargetText->setBuddy(m_txtTargetText);
    // A long status wraps within its place rather than widening the window.
    m_lblStartText->setWordWrap(true);

    // The window is laid out with its Czech texts; activation puts in the interface language's.
    ApplyCaptions(this, QStringLiteral("czc"));

    connect(m_txtSourceText, &QPlainTextEdit::textChanged, this, &TranslationScreen::sourceTextChanged);
    // Selection changes also come from the program; the handlers ignore the
    // cleared choices that the program makes.
    connect(m_cmbSourceLanguage, &QComboBox::currentIndexChanged, this, &TranslationScreen::sourceLanguagePicked);
    // The fill functions block signals, but UpdateControlStates clears a disabled selector with
    // signals on. These handlers are therefore also called with nothing selected.
    connect(m_cmbTargetLanguage, &QComboBox::currentIndexChanged, this, &TranslationScreen::targetLanguagePicked);
    connect(m_cmbEngine, &QComboBox::currentIndexChanged, this, &TranslationScreen::enginePicked);
    connect(m_cmdStart, &QPushButton::clicked, this, &TranslationScreen::RunTranslation);
    // This signal is the only way from a started transfer back into the screen, so done() merely
    // has to block it to give up a request.
    connect(m_inet, &Transfer::finished, this, &TranslationScreen::answerArrived);

    // Source text and choices on the left, translation and start on the right;
    // the text boxes take the growth.
    auto *parameters = new QGridLayout;
    parameters->setHorizontalSpacing(Twips(105));
    parameters->setVerticalSpacing(Twips(90));
    parameters->addWidget(m_lblSourceLanguage, 0, 0);
    parameters->addWidget(m_cmbSourceLanguage, 0, 1);
    parameters->addWidget(m_lblTargetLanguage, 1, 0);
    parameters->addWidget(m_cmbTargetLanguage, 1, 1);
    parameters->addWidget(m_lblEngine, 2, 0);
    parameters->addWidget(m_cmbEngine, 2, 1);
    parameters->setColumnMinimumWidth(0, Twips(1815));
    parameters->setColumnStretch(1, 1);

    // The animation plays while a run lasts and the status tells how it ended,
    // never both at once: they share the place under the button.
    auto *progress = new QGridLayout;
    progress->addWidget(m_anmInProgress, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    progress->addWidget(m_lblStartText, 0, 0, Qt::AlignTop);
    auto *start = new QVBoxLayout;
    start->setSpacing(Twips(105));
    start->addWidget(m_cmdStart, 0, Qt::AlignLeft);
    start->addLayout(progress);
    start->addStretch();

    // Constructing the grid with this screen installs it as the screen's layout. addLayout then
    // takes over the nested layouts, which were created without a parent above.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(Twips(120), Twips(240), Twips(105), Twips(225));
    layout->setHorizontalSpacing(Twips(105));
    layout->setVerticalSpacing(Twips(105));
    layout->addWidget(m_lblSourceText, 0, 0);
    layout->addWidget(m_lblTargetText, 0, 1);
    layout->addWidget(m_txtSourceText, 1, 0);
    layout->addWidget(m_txtTargetText, 1, 1);
    // Row 2 holds no widget and only widens the gap between the text boxes and the headings below
    // them. One row spacing is subtracted from the wanted 225 twips, which leaves about 120 for
    // the row itself.
    layout->setRowMinimumHeight(2, Twips(225) - Twips(105));
    layout->addWidget(m_lblParameters, 3, 0);
    layout->addWidget(m_lblStart, 3, 1);
    layout->addLayout(parameters, 4, 0);
    layout->addLayout(start, 4, 1);
    layout->setRowStretch(1, 1);
    // Equal stretch in both columns shares extra width evenly, so the two text boxes grow alike.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);

    resize(Twips(11880), Twips(8115));
}

// The source text is emptied first, so the closing UpdateControlStates finds stage 1, disables all
// three selectors and clears their choices. Entries of an earlier use may remain in the target and
// engine lists, but none is selected, and the next pick refills them.
void TranslationScreen::load()
{
    m_txtSourceText->clear();
    m_lblStartText->clear();
    m_txtTargetText->clear();
    FillLanguageSelector(m_cmbSourceLanguage, m_context.database, m_context.interfaceLanguage);
    UpdateControlStates();
}

// The selector's index is used directly as a position in the database. This holds only while the
// source selector lists the languages in database order without leaving any out.
QString TranslationScreen::sourceCode() const
{
    // A language without a Code attribute counts as having an empty code.
    return m_context.database.code(m_cmbSourceLanguage->currentIndex()).value_or(QString());
}

// The target list leaves languages out, so its index is no database position and the code is taken
// from the entry's text instead. If only positions 0 and 2 of three languages can be translated
// into, position 2 sits at index 1.
QString TranslationScreen::targetCode() const
{
    return CodeFromEntry(m_cmbTargetLanguage->currentText());
}

void TranslationScreen::FillTargetSelector()
{
    // Qt selects the first item added to an empty combo box and signals the change. Without the
    // blocker, targetLanguagePicked would run for a choice nobody made.
    const QSignalBlocker blocker(m_cmbTargetLanguage);
    m_cmbTargetLanguage->clear();
    const QString source = sourceCode();
    const LanguageDatabase &database = m_context.database;
    for (int position = 0; position < database.languageCount(); ++position) {
        if (IsTranslatable(source, database.code(position).value_or(QString())))
            m_cmbTargetLanguage->addItem(LanguageEntry(database, position, m_context.interfaceLanguage));
    }
    // Undoes the automatic selection of the first item. UpdateControlStates takes an empty current
    // text to mean that no target has been chosen.
    m_cmbTargetLanguage->setCurrentIndex(-1);
}

// Reads both codes from the selectors, so a source and a target must already be picked.
// targetLanguagePicked calls it at that moment.
void TranslationScreen::FillEngineSelector()
{
    const QSignalBlocker blocker(m_cmbEngine);
    m_cmbEngine->clear();
    const QString source = sourceCode();
    const QString target = targetCode();
    // Only the engine's name is kept in the list, and RunTranslation finds the engine again by
    // that name. EngineName and FindEngine must therefore agree on it.
    for (const Engine &engine : Engines) {
        if (EngineTranslates(engine, source, target))
            m_cmbEngine->addItem(EngineName(engine));
    }
    m_cmbEngine->setCurrentIndex(-1);
}

// The stage is the first thing still missing: 1 the text, 2 the source language, 3 the target
// language, 4 the engine; 5 means ready to start. With a text and a source but no target the stage
// is 3: both language selectors are enabled, while the engine selector and the start button are
// disabled.
void TranslationScreen::UpdateControlStates()
{
    int stage = 5;
    if (m_txtSourceText->document()->isEmpty())
        stage = 1;
    else if (m_cmbSourceLanguage->currentText().isEmpty())
        stage = 2;
    else if (m_cmbTargetLanguage->currentText().isEmpty())
        stage = 3;
    else if (m_cmbEngine->currentText().isEmpty())
        stage = 4;

    m_cmbSourceLanguage->setEnabled(stage >= 2);
    m_cmbTargetLanguage->setEnabled(stage >= 3);
    m_cmbEngine->setEnabled(stage >= 4);
    m_cmdStart->setEnabled(stage == 5);
    // Each recomputation greys out the translation box, since its content may belong to earlier
    // choices. The text itself is kept, and endRun enables the box again.
    m_txtTargetText->setEnabled(false);

    // Clearing a selector calls its handler, which returns at once on the empty text. Without that
    // check the handler would refill the next list and call this method again from inside the
    // loop.
    for (QComboBox *selector : {m_cmbSourceLanguage, m_cmbTargetLanguage, m_cmbEngine}) {
        if (!selector->isEnabled())
            selector->setCurrentIndex(-1);
    }
}

void TranslationScreen::sourceTextChanged()
{
    if (m_txtSourceText->document()->isEmpty()) {
        // Nothing to send; the choices stay for the next text, and the status
        // of a run over the text that was there would only mislead.
        m_cmdStart->setEnabled(false);
        if (!isTranslating())
            m_lblStartText->clear();
        return;
    }
    // With the start button enabled every choice is already there, so further typing changes no
    // state, and skipping the update keeps the translation box enabled. After the text was emptied
    // the button is off, so the next character gets here and brings back stage 5 if the choices
    // are still complete.
    if (!m_cmbSourceLanguage->isEnabled() || !m_cmdStart->isEnabled())
        UpdateControlStates();
}

// A new source drops the old target, because the refilled list starts without a selection. With a
// text present this gives stage 3, which also clears the engine choice.
void TranslationScreen::sourceLanguagePicked()
{
    if (m_cmbSourceLanguage->currentText().isEmpty())
        return;
    FillTargetSelector();
    UpdateControlStates();
}

// Which engines qualify depends on both languages, so each new target refills the list and drops
// the engine chosen before.
void TranslationScreen::targetLanguagePicked()
{
    if (m_cmbTargetLanguage->currentText().isEmpty())
        return;
    FillEngineSelector();
    UpdateControlStates();
}

// No further list depends on the engine, so only the control states are recomputed. With the other
// choices made, this is the step that enables the start button.
void TranslationScreen::enginePicked()
{
    if (m_cmbEngine->currentText().isEmpty())
        return;
    UpdateControlStates();
}

bool TranslationScreen::isTranslating() const
{
    return m_inet->isRunning();
}

// Gathers the request from the current choices. An unknown engine, a missing pair code or an empty
// result of PrepareTranslation all leave prepared empty, and the run then ends as Unreachable. In
// that case runEnded() is emitted before this method returns, so a listener has to be connected
// before the call.
void TranslationScreen::RunTranslation()
{
    // One request at a time: the start button stays usable while one runs.
    if (m_inet->isRunning())
        return;
    m_lblStartText->clear();
    // Started before anything can fail, so that the stop in endRun has a running animation to end
    // on every path.
    m_anmInProgress->StartProgressAnimation(m_context.programFolder);

    // The engine the request goes to decides how its answer is read, whatever is picked meanwhile.
    m_runEngine = FindEngine(m_cmbEngine->currentText());
    const QString source = sourceCode();
    // Read at each start rather than kept, so changed settings apply from the next run on.
    const TranslationSettings settings = ReadTranslationSettings(m_context.dataFolder, QLocale::system());
    std::optional<PreparedTranslation> prepared;
    if (m_runEngine) {
        if (const std::optional<QString> pairCode = PairCode(source, targetCode(), *m_runEngine))
            prepared = PrepareTranslation(settings, *m_runEngine, *pairCode, source, m_txtSourceText->toPlainText());
    }
    if (!prepared) {
        endRun(RunFailure::Unreachable);
        return;
    }
    // Stored before the transfer starts, because answerArrived dereferences it without a check.
    // The engine pointer is likewise set whenever a request goes out.
    m_runCodePage = prepared->codePage;
    m_inet->start(prepared->url, prepared->body, settings.timeout);
}

void TranslationScreen::answerArrived()
{
    if (!m_inet->succeeded()) {
        endRun(m_inet->failure());
        return;
    }
    // A transfer that succeeded can still carry an error status or an answer without a
    // translation, so the engine's own reader gets the status code and content type along with the
    // body.
    const TranslationOutcome outcome = m_runEngine->readAnswer(m_inet->statusCode(), m_inet->answer(),
                                                               m_inet->contentType(), *m_runCodePage);
    if (outcome.translation)
        m_txtTargetText->setPlainText(*outcome.translation);
    // An empty optional tells endRun that the run succeeded. The outcome's failure is read only
    // when there is no translation.
    endRun(outcome.translation ? std::nullopt : std::optional(outcome.failure));
}

// Without a failure the status label stays empty, as RunTranslation left it. The signal comes
// last, so listeners find the animation stopped and the translation box enabled.
void TranslationScreen::endRun(std::optional<RunFailure> failure)
{
    if (failure) {
        QString status = InLanguage(FailureText(*failure), m_context.interfaceLanguage);
        // The advice needs a known engine: when FindEngine gave none, reading its form would
        // dereference a null pointer, and the plain failure text stands alone.
        if (*failure == RunFailure::Unreachable && m_runEngine) {
            // A web engine posts a form; the local one has none.
            const bool web = !m_runEngine->form.path.empty();
            status += QLatin1Char(' ') + InLanguage(web ? WebMayBeGone : StartLocalEngine, m_context.interfaceLanguage);
        }
        m_lblStartText->setText(status);
    }
    m_anmInProgress->StopProgressAnimation();
    m_txtTargetText->setEnabled(true);
    emit runEnded();
}

void TranslationScreen::done(int result)
{
    // A request given up by closing reaches nothing of the closed screen.
    if (m_inet->isRunning()) {
        // Keeps a finished signal sent during the abort from reaching answerArrived. endRun is
        // then not called for this run, so the animation is stopped here and runEnded() is not
        // emitted.
        const QSignalBlocker blocker(m_inet);
        m_inet->abort();
        m_anmInProgress->StopProgressAnimation();
    }
    Screen::done(result);
}

}  // namespace quendra
