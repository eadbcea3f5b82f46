#include "gui/database/addlanguagedialog.h"

#include "gui/kit/captions.h"
#include "gui/kit/controls.h"

#include "core/database/textcheck.h"
#include "core/text/localtext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <vector>

namespace quendra {

namespace {

constexpr LocalText Refused{
    "„%1“ nelze použít: %2.",
    "“%1” cannot be used: %2.",
    "„%1“ ne uzeblas: %2.",
};

QLineEdit *MakeNameBox(const char *objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setMinimumSize(Twips(2295), Twips(315));
    return box;
}

}  // namespace

QByteArray ForeignNameControl(const char *prefix, int position)
{
    return QByteArray(prefix) + "ForeignName" + QByteArray(InterfaceLanguages[position].code).toUpper();
}

AddLanguageDialog::AddLanguageDialog(AppContext &context, QWidget *owner)
    : Screen(context, QStringLiteral("frmAddLanguage"), owner)
{
    setClosesOnEscape(true);

    m_txtCode = MakeNameBox("txtCode", this);
    m_txtNativeName = MakeNameBox("txtNativeName", this);
    for (int language = 0; language < InterfaceLanguageCount; ++language)
        m_txtForeignName[language] = MakeNameBox(ForeignNameControl("txt", language).constData(), this);

    // Rows of the design: label at 120 twips, box at 2280, one row every 360.
    auto *fields = new QGridLayout;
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
    resize(Twips(4680), Twips(3090));
}

void AddLanguageDialog::activate()
{
    Screen::activate();
    if (!m_opening)
        return;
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
    NewLanguage language{m_txtCode->text(), m_txtNativeName->text(), {}};
    for (int position = 0; position < InterfaceLanguageCount; ++position)
        language.foreignNames[position] = m_txtForeignName[position]->text();
    return language;
}

void AddLanguageDialog::accept()
{
    if (!entriesAreUsable())
        return;
    Result = true;
    QDialog::accept();
}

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
    for (const Entry &entry : entries) {
        if (!entry.problem)
            continue;
        // The dialog stays open with the text as typed, the box to correct focused.
        QString what = findChild<QLabel *>(QLatin1String(entry.label))->text();
        what.remove(QLatin1Char('&'));
        if (what.endsWith(QLatin1Char(':')))
            what.chop(1);
        const QString &language = m_context.interfaceLanguage;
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
        m_opening = true;
        activate();
        m_txtCode->setFocus();
    }
    Screen::showEvent(event);
}

}  // namespace quendra
