/*
 * Gathers the code and four names of a new language in a form that closes as accepted only when no
 * entry has a problem. The constructor builds the form once; each showing passes through
 * showEvent, which marks a new opening and has activate empty the boxes. The Add button and Enter
 * lead to accept, which asks entriesAreUsable first; Cancel leads to reject. Both record the
 * outcome in Result and leave the text in place, so newLanguage must be read before the dialog is
 * shown again.
 */
#include "gui/database/addlanguagedialog.h"

#include "gui/kit/captions.h"
#include "gui/kit/controls.h"

#include "core/database/localtext.h"
#include "core/database/textcheck.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <iterator>

namespace quendra {

namespace {

// %1 takes the box's caption and %2 the description of the problem in the same language.
constexpr LocalText Refused{
    "„%1“ nelze použít: %2.",
    "“%1” cannot be used: %2.",
    "„%1“ ne uzeblas: %2.",
};

// The object name matters beyond captions: activate empties only boxes whose name starts with
// "txt".
QLineEdit *makeBox(const char *objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setMinimumSize(Twips(2295), Twips(315));
    return box;
}

}  // namespace

AddLanguageDialog::AddLanguageDialog(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmAddLanguage"), owner)
{
    setClosesOnEscape(true);

    m_txtCode = makeBox("txtCode", this);
    m_txtNativeName = makeBox("txtNativeName", this);
    m_txtForeignNameCZC = makeBox("txtForeignNameCZC", this);
    m_txtForeignNameENG = makeBox("txtForeignNameENG", this);
    m_txtForeignNameESP = makeBox("txtForeignNameESP", this);

    // Rows of the design: label at 120 twips, box at 2280, one row every 360.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(Twips(105));
    fields->setVerticalSpacing(Twips(45));
    fields->setColumnMinimumWidth(0, Twips(2055));  // wider when a caption needs it
    fields->setColumnStretch(1, 1);
    const struct {
        QLabel *label;
        QLineEdit *box;
    } rows[] = {
        {MakeLabel("lblCode", this), m_txtCode},
        {MakeLabel("lblNativeName", this), m_txtNativeName},
        {MakeLabel("lblForeignNameCZC", this), m_txtForeignNameCZC},
        {MakeLabel("lblForeignNameENG", this), m_txtForeignNameENG},
        {MakeLabel("lblForeignNameESP", this), m_txtForeignNameESP},
    };
    for (int row = 0; row < int(std::size(rows)); ++row) {
        rows[row].label->setBuddy(rows[row].box);
        fields->addWidget(rows[row].label, row, 0);
        fields->addWidget(rows[row].box, row, 1);
    }

    m_cmdAdd = MakeButton("cmdAdd", {Twips(1815), Twips(615)}, this);
    m_cmdCancel = MakeButton("cmdCancel", {Twips(1815), Twips(615)}, this);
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
    // The design sizes add up to this: across 120 + 2055 + 105 + 2295 + 105 = 4680, down 240 + 5 ×
    // 315 + 4 × 45 + 285 + 615 + 195 = 3090.
    resize(Twips(4680), Twips(3090));
}

void AddLanguageDialog::activate()
{
    Screen::activate();
    if (!m_opening)
        return;
    // Cleared before the reset, so a later activation of the same opening stops above and typed
    // text survives.
    m_opening = false;
    Result = false;
    const auto children = findChildren<QLineEdit *>();
    for (QLineEdit *child : children) {
        if (child->objectName().startsWith(QLatin1String("txt")))
            child->clear();
    }
}

NewLanguage AddLanguageDialog::newLanguage() const
{
    return {m_txtCode->text(), m_txtNativeName->text(), m_txtForeignNameCZC->text(),
            m_txtForeignNameENG->text(), m_txtForeignNameESP->text()};
}

void AddLanguageDialog::accept()
{
    if (!entriesAreUsable())
        return;
    // Set before QDialog::accept hides the dialog, so code waiting for it to close finds the final
    // value.
    Result = true;
    QDialog::accept();
}

// Checks all five entries but reports only the first problem in form order: if the code and the
// English name are both bad, the message names the code.
bool AddLanguageDialog::entriesAreUsable()
{
    const struct {
        QLineEdit *box;
        const char *label;
        TextProblem problem;
    } entries[] = {
        {m_txtCode, "lblCode", CheckCode(m_txtCode->text())},
        {m_txtNativeName, "lblNativeName", CheckName(m_txtNativeName->text())},
        {m_txtForeignNameCZC, "lblForeignNameCZC", CheckName(m_txtForeignNameCZC->text())},
        {m_txtForeignNameENG, "lblForeignNameENG", CheckName(m_txtForeignNameENG->text())},
        {m_txtForeignNameESP, "lblForeignNameESP", CheckName(m_txtForeignNameESP->text())},
    };
    for (const auto &entry : entries) {
        if (!entry.problem)
            continue;
        // The dialog stays open with the text as typed, the box to correct focused.
        QString what = findChild<QLabel *>(QLatin1String(entry.label))->text();
        // Turns the caption into words for the sentence: "Name in Czech:" is quoted as “Name in
        // Czech”.
        what.remove(QLatin1Char('&'));
        if (what.endsWith(QLatin1Char(':')))
            what.chop(1);
        const QString &language = m_context.interfaceLanguage;
        // One arg call fills both places, so a "%2" inside the first value is not mistaken for a
        // placeholder.
        showMessage(QMessageBox::Warning, InLanguage(Refused, language).arg(what, entry.problem.describe(language)));
        entry.box->setFocus();
        return false;
    }
    return true;
}

void AddLanguageDialog::reject()
{
    Result = false;
    QDialog::reject();
}

void AddLanguageDialog::showEvent(QShowEvent *event)
{
    // Each opening is activated here too, so it starts empty even where the
    // window system never activates the dialog.
    if (!event->spontaneous()) {
        // Must precede activate, which otherwise returns without emptying anything. Spontaneous
        // show events, such as a restore after minimizing, skip this and keep the text.
        m_opening = true;
        activate();
        m_txtCode->setFocus();
    }
    Screen::showEvent(event);
}

}  // namespace quendra
