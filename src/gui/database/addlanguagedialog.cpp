/*
 * Asks for a new language's code, its native name and its name in each interface language, and
 * accepts them only when they pass the checks. Showing the dialog sets m_opening and activates it,
 * which empties the boxes once; later activations leave the typed text alone. On accept,
 * entriesAreUsable stops at the first unusable entry and the dialog stays open. Result holds the
 * outcome, and newLanguage hands over the texts.
 */
#include "gui/database/addlanguagedialog.h"

#include "gui/kit/captions.h"
#include "gui/kit/controls.h"

#include "core/database/languageentry.h"
#include "core/database/textcheck.h"
#include "core/text/localtext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <limits>
#include <vector>

namespace quendra {

namespace {

// %1 is the caption of the refused box, %2 the reason, worded to continue the sentence.
constexpr LocalText Refused{
    "„%1“ nelze použít: %2.",
    "“%1” cannot be used: %2.",
    "„%1“ ne uzeblas: %2.",
};
// %1 the selector entry of the language that has the code.
constexpr LocalText CodeTaken{
    "tento kód už má jazyk %1 (na velikosti písmen nezáleží)",
    "the language %1 already has this code (letter case does not count)",
    "la lingvo %1 jam havas tiun kodon (usklecon oni ne konsideras)",
};
constexpr LocalText TooLong{
    "má %1 znaků, a smí jich mít nejvýše %2",
    "it has %1 characters, and it may have at most %2",
    "ĝi havas %1 signojn, kaj ĝi rajtas havi maksimume %2",
};

// What a box always held: longer texts are refused whole rather than cut.
constexpr int MostCharacters = 32767;

QLineEdit *MakeNameBox(const char *objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setMinimumSize(Twips(2295), Twips(315));
    // Takes a paste whole, so that a text too long is refused, never cut.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

}  // namespace

// Gives a box and its label matching object names: the prefix "txt" with the code "czc" makes
// "txtForeignNameCZC". The position must be a valid index into InterfaceLanguages.
QByteArray ForeignNameControl(const char *prefix, int position)
{
    return QByteArray(prefix) + "ForeignName" + QByteArray(InterfaceLanguages[position].code).toUpper();
}

AddLanguageDialog::AddLanguageDialog(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmAddLanguage"), owner)
{
    m_txtCode = MakeNameBox("txtCode", this);
    m_txtNativeName = MakeNameBox("txtNativeName", this);
    for (int language = 0; language < InterfaceLanguageCount; ++language)
        m_txtForeignName[language] = MakeNameBox(ForeignNameControl("txt", language).constData(), this);

    // Rows of the design: label at 120 twips, box at 2280, one row every 360.
    auto *fields = new QGridLayout;
    // In twips, the margin 120, the label column 2055 and this gap of 105 put the boxes at 2280;
    // the box height 315 and the row gap 45 make the step of 360.
    fields->setHorizontalSpacing(Twips(105));
    fields->setVerticalSpacing(Twips(45));
    fields->setColumnMinimumWidth(0, Twips(2055));  // wider when a caption needs it
    fields->setColumnStretch(1, 1);
    struct Row {
        QLabel *label;
        QLineEdit *box;
    };
    std::vector<Row> rows{{MakeLabel("lblCode", this), m_txtCode}, {MakeLabel("lblNativeName", this), m_txtNativeName}};
    for (int language = 0; language < InterfaceLanguageCount; ++language)
        rows.push_back({MakeLabel(ForeignNameControl("lbl", language).constData(), this), m_txtForeignName[language]});
    for (int row = 0; row < int(rows.size()); ++row) {
        // A shortcut marked with & in the caption moves the focus to the box.
        rows[row].label->setBuddy(rows[row].box);
        fields->addWidget(rows[row].label, row, 0);
        fields->addWidget(rows[row].box, row, 1);
    }

    m_cmdAdd = MakeButton("cmdAdd", {Twips(1815), Twips(615)}, this);
    m_cmdCancel = MakeButton("cmdCancel", {Twips(1815), Twips(615)}, this);
    // Enter in a box presses this button, and so runs the same checks as a click.
    m_cmdAdd->setDefault(true);
    connect(m_cmdAdd, &QPushButton::clicked, this, &AddLanguageDialog::accept);
    connect(m_cmdCancel, &QPushButton::clicked, this, &AddLanguageDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(Twips(105));
    buttons->addStretch();
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdCancel);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Twips(120), Twips(240), Twips(105), Twips(195));
    layout->setSpacing(0);
    layout->addLayout(fields);
    layout->addSpacing(Twips(285));
    layout->addStretch();
    layout->addLayout(buttons);

    // Laid out with the Czech texts; activation puts in those of the interface language.
    ApplyCaptions(this, QStringLiteral("czc"));
    resize(Twips(4680), Twips(3090));
}

void AddLanguageDialog::activate()
{
    Screen::activate();
    // Activation can come again while the dialog is open, and must not wipe what the user has
    // typed.
    if (!m_opening)
        return;
    m_opening = false;
    Result = false;
    const auto children = findChildren<QLineEdit *>();
    for (QLineEdit *child : children) {
        // The search covers nested children too; the prefix limits the clearing to boxes named
        // like those made here.
        if (child->objectName().startsWith(QLatin1String("txt")))
            child->clear();
    }
}

// Returns the texts exactly as they stand in the boxes, untrimmed. Foreign names keep the order of
// InterfaceLanguages.
NewLanguage AddLanguageDialog::newLanguage() const
{
    NewLanguage language{m_txtCode->text(), m_txtNativeName->text(), {}};
    for (int position = 0; position < InterfaceLanguageCount; ++position)
        language.foreignNames[position] = m_txtForeignName[position]->text();
    return language;
}

void AddLanguageDialog::accept()
{
    if (!entriesAreUsable())
        return;
    // Set before the base call, which closes the dialog and tells its listeners, so that they
    // already find the outcome.
    Result = true;
    QDialog::accept();
}

// Goes through the boxes from top to bottom, length before content, and looks for a duplicate code
// last. The first failure ends the check, so one attempt shows at most one message.
bool AddLanguageDialog::entriesAreUsable()
{
    struct Entry {
        QLineEdit *box;
        QByteArray label;
        TextProblem problem;
    };
    std::vector<Entry> entries{{m_txtCode, "lblCode", CheckCode(m_txtCode->text())},
                               {m_txtNativeName, "lblNativeName", CheckName(m_txtNativeName->text())}};
    for (int language = 0; language < InterfaceLanguageCount; ++language)
        entries.push_back({m_txtForeignName[language], ForeignNameControl("lbl", language),
                           CheckName(m_txtForeignName[language]->text())});
    const QString &language = m_context.interfaceLanguage;
    // Returns false in every case, so that a failed check can return its result directly.
    const auto refuse = [&](const Entry &entry, const QString &why) {
        // The dialog stays open with the text as typed, the box to correct focused.
        QString what = findChild<QLabel *>(QLatin1String(entry.label))->text();
        // A caption such as "&Code:" is quoted in the message as "Code".
        what.remove(QLatin1Char('&'));
        if (what.endsWith(QLatin1Char(':')))
            what.chop(1);
        // Both values go in with one call, so a "%2" inside the first is not taken for a
        // placeholder.
        showMessage(QMessageBox::Warning, InLanguage(Refused, language).arg(what, why));
        entry.box->setFocus();
        return false;
    };
    for (const Entry &entry : entries) {
        // Counts UTF-16 units, so a character outside the basic plane counts as two. A length of
        // 32767 passes, 32768 is refused.
        const qsizetype length = entry.box->text().size();
        if (length > MostCharacters)
            return refuse(entry, InLanguage(TooLong, language).arg(length).arg(MostCharacters));
        if (entry.problem)
            return refuse(entry, entry.problem.describe(language));
    }
    // The selectors show codes in capitals: "SLO" beside "slo" would be two alike.
    if (const int known = FindCodeInAnyCase(m_context.database, m_txtCode->text()); known >= 0)
        return refuse(entries.front(), InLanguage(CodeTaken, language).arg(LanguageEntry(m_context.database, known, language)));
    return true;
}

void AddLanguageDialog::reject()
{
    Result = false;
    QDialog::reject();
}

// A spontaneous show comes from the window system, as when a minimised window is restored, and
// keeps the text.
void AddLanguageDialog::showEvent(QShowEvent *event)
{
    // Each opening is activated here too, so it starts empty even where the
    // window system never activates the dialog.
    if (!event->spontaneous()) {
        // Must be set before activate, which clears the boxes only while it is set and then resets
        // it.
        m_opening = true;
        activate();
        m_txtCode->setFocus();
    }
    Screen::showEvent(event);
}

}  // namespace quendra
