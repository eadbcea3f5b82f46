#include "gui/app/mainwindow.h"

#include "gui/app/magnifyingglass.h"
#include "gui/kit/captions.h"
#include "gui/kit/controls.h"
#include "gui/kit/screen.h"
#include "gui/kit/texts.h"

#include "gui/screens/browsingscreen.h"
#include "gui/screens/identificationscreen.h"
#include "gui/screens/trainingscreen.h"
#include "gui/translation/translationscreen.h"

#include "core/database/programfiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

namespace quendra {

namespace {

// The entries of the interface-language selector, each in its own language,
// and the interface language each one chooses.
struct InterfaceLanguageEntry {
    const char *entry;
    const char *code;
};
constexpr InterfaceLanguageEntry InterfaceLanguages[] = {
    {"Česky", "czc"},
    {"English", "eng"},
    {"Esperanto", "esp"},
};

// Title and label are the same in every interface language.
constexpr char MainWindowTitle[] = "Quendra";
constexpr char LanguageLabelText[] = "Jazyk / Language / Lingvo:";

// Client area of 5340 x 4455 twips.
constexpr QSize DefaultSize{Twips(5340), Twips(4455)};
// Two columns, each half of the client area within its margins: label and menu
// on the left, selector and picture on the right.
constexpr int ColumnsWidth = DefaultSize.width() - 2 * Twips(120) - Twips(105);
constexpr int MenuWidth = (ColumnsWidth + 1) / 2;
constexpr int SelectorWidth = ColumnsWidth / 2;

constexpr LocalText DamagedKept{
    "Databázi %1 nelze přečíst: %2%3.\n\n"
    "Poškozený soubor byl uschován jako %4. Program pokračuje s prázdnou databází "
    "a při ukončení ji uloží do %1.",
    "The database %1 cannot be read: %2%3.\n\n"
    "The damaged file has been kept as %4. The program goes on with an empty database "
    "and saves it to %1 when it closes.",
    "La datumbanko %1 ne legeblas: %2%3.\n\n"
    "La difektita dosiero estas konservita kiel %4. La programo daŭrigas kun malplena datumbanko "
    "kaj konservos ĝin en %1 je la fermo.",
};
constexpr LocalText DamagedNotKept{
    "Databázi %1 nelze přečíst: %2%3.\n\n"
    "Záložní kopii nelze vytvořit: %4. Program proto tento soubor nepřepíše: pokračuje s prázdnou "
    "databází a nic z tohoto běhu neuloží.",
    "The database %1 cannot be read: %2%3.\n\n"
    "No backup of it could be made: %4. The program will therefore not write over this file: it goes on "
    "with an empty database and saves nothing of this run.",
    "La datumbanko %1 ne legeblas: %2%3.\n\n"
    "Ne eblis fari sekurkopion de ĝi: %4. Tial la programo ne anstataŭigos tiun dosieron: ĝi daŭrigas "
    "kun malplena datumbanko kaj konservos nenion el ĉi tiu lanĉo.",
};
constexpr LocalText AtByte{" (bajt %1)", " (at byte %1)", " (ĉe bajto %1)"};
constexpr LocalText SaveFailed{
    "Databázi nelze uložit do %1: %2.\n\n"
    "Co se program v tomto běhu naučil, uloženo nebylo; soubor zůstává, jaký byl.",
    "The database could not be saved to %1: %2.\n\n"
    "What was learnt in this run has not been stored; the file stays as it was.",
    "La datumbanko ne povis esti konservita en %1: %2.\n\n"
    "Kion la programo lernis dum ĉi tiu lanĉo, ne estas konservita; la dosiero restas kia ĝi estis.",
};
constexpr LocalText NotWrittenOver{
    "Databáze nebyla uložena, aby poškozený soubor %1 zůstal beze změny. "
    "Co se program v tomto běhu naučil, uloženo nebylo.",
    "The database has not been saved, so that the damaged file %1 stays as it was. "
    "What was learnt in this run has not been stored.",
    "La datumbanko ne estas konservita, por ke la difektita dosiero %1 restu kia ĝi estis. "
    "Kion la programo lernis dum ĉi tiu lanĉo, ne estas konservita.",
};
constexpr LocalText ScreenFailed{
    "Okno nelze otevřít: %1",
    "The window cannot be opened: %1",
    "La fenestro ne malfermeblas: %1",
};

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::unique_ptr<Screen> CreateScreen(int index, AppContext &context, QWidget *owner)
{
    switch (index) {
    case 0:
        return std::make_unique<TrainingScreen>(context, owner);
    case 1:
        return std::make_unique<BrowsingScreen>(context, owner);
    case 2:
        return std::make_unique<IdentificationScreen>(context, owner);
    case 3:
        return std::make_unique<TranslationScreen>(context, owner);
    default:
        return nullptr;
    }
}

}  // namespace

MainWindow::MainWindow(const QString &programFolder, const QString &dataFolder, QWidget *parent)
    : QWidget(parent)
    , m_context(std::make_unique<AppContext>())
{
    m_context->programFolder = programFolder;
    m_context->dataFolder = dataFolder;

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(MainWindowTitle));

    m_languageLabel = MakeLabel("lblLanguage", this, LanguageLabelText);

    m_languageSelector = new QComboBox(this);
    m_languageSelector->setObjectName(QStringLiteral("cmbLanguage"));
    m_languageSelector->setEditable(false);
    m_languageSelector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_languageSelector->setMinimumWidth(SelectorWidth);
    m_languageLabel->setBuddy(m_languageSelector);

    // The captions come from the start-up selection of Czech.
    auto *menu = new QVBoxLayout;
    menu->setSpacing(Twips(105));
    for (int index = 0; index < int(m_menuButtons.size()); ++index) {
        const QByteArray name = "cmdMenu_" + QByteArray::number(index);
        QPushButton *button = MakeButton(name.constData(), {MenuWidth, Twips(855)}, this);
        connect(button, &QPushButton::clicked, this, [this, index] { openScreen(index); });
        menu->addWidget(button);
        m_menuButtons[size_t(index)] = button;
    }

    auto *picture = new MagnifyingGlass(this);

    // The two columns as the window was drawn. Nothing here has use for more
    // room, so an enlarged window keeps them together at that size in its middle.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(Twips(105));
    grid->setVerticalSpacing(Twips(150));
    grid->addWidget(m_languageLabel, 0, 0);
    grid->addWidget(m_languageSelector, 0, 1);
    grid->addLayout(menu, 1, 0);
    grid->addWidget(picture, 1, 1, Qt::AlignCenter);

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(Twips(120), Twips(120), Twips(120), Twips(120));
    frame->addLayout(grid);
    frame->setAlignment(grid, Qt::AlignCenter);

    setTabOrder(m_languageSelector, m_menuButtons[0]);
    for (size_t index = 1; index < m_menuButtons.size(); ++index)
        setTabOrder(m_menuButtons[index - 1], m_menuButtons[index]);

    connect(m_languageSelector, &QComboBox::currentIndexChanged, this, &MainWindow::selectInterfaceLanguage);
}

MainWindow::~MainWindow() = default;

void MainWindow::start()
{
    // Filled quietly, then position 0 chosen: that choice reaches the handler
    // through the selector's own signal, as every later choice does.
    {
        const QSignalBlocker quiet(m_languageSelector);
        for (const InterfaceLanguageEntry &language : InterfaceLanguages)
            m_languageSelector->addItem(QString::fromUtf8(language.entry));
        m_languageSelector->setCurrentIndex(-1);
    }
    m_languageSelector->setCurrentIndex(0);

    // quendra.xml, or the starter database when there is none yet.
    const DatabaseOpening opening = OpenDatabase(m_context->database, m_context->dataFolder, m_context->programFolder);
    const LoadReport &report = opening.report;
    m_keepDamagedFile = !opening.mayWrite;

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = DefaultSize.expandedTo(minimumSizeHint());
    if (screen)
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen->availableGeometry()));
    else
        resize(size);
    m_menuButtons[0]->setFocus();
    show();

    reportLoad(report);
}

void MainWindow::selectInterfaceLanguage(int position)
{
    if (position >= 0 && position < int(std::size(InterfaceLanguages)))
        m_context->interfaceLanguage = QString::fromLatin1(InterfaceLanguages[position].code);
    ApplyCaptions(this, m_context->interfaceLanguage);
}

void MainWindow::openScreen(int index)
{
    const std::unique_ptr<Screen> screen = CreateScreen(index, *m_context, this);
    if (!screen)
        return;
    try {
        screen->load();
    } catch (const ProfileError &error) {
        showMessage(QMessageBox::Warning,
                    InLanguage(ScreenFailed, m_context->interfaceLanguage)
                        .arg(error.describe(m_context->interfaceLanguage)));
        return;
    } catch (const std::exception &error) {
        showMessage(QMessageBox::Warning,
                    InLanguage(ScreenFailed, m_context->interfaceLanguage).arg(QString::fromLocal8Bit(error.what())));
        return;
    }
    // Activation applies the captions again; doing it now gives the window its
    // title before it first appears.
    ApplyCaptions(screen.get(), m_context->interfaceLanguage);
    emit screenOpened(screen.get());
    screen->exec();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const QString &language = m_context->interfaceLanguage;
    const QString path = m_context->databasePath();
    if (m_keepDamagedFile) {
        // A damaged database read in empty has nothing to lose unless languages were added since.
        if (m_context->database.languageCount() > 0)
            showMessage(QMessageBox::Warning, InLanguage(NotWrittenOver, language).arg(Native(path)));
    } else {
        const SaveReport report = m_context->database.SaveDatabase(path);
        if (!report.saved)
            showMessage(QMessageBox::Warning, InLanguage(SaveFailed, language).arg(Native(path), report.reason));
    }
    event->accept();
}

void MainWindow::reportLoad(const LoadReport &report)
{
    if (report.outcome != LoadReport::Outcome::Damaged)
        return;
    const QString &language = m_context->interfaceLanguage;
    const QString position =
        report.offset >= 0 ? InLanguage(AtByte, language).arg(report.offset) : QString();
    const QString text = m_keepDamagedFile
        ? InLanguage(DamagedNotKept, language)
              .arg(Native(report.path), report.reason, position, report.backupError)
        : InLanguage(DamagedKept, language).arg(Native(report.path), report.reason, position, Native(report.backupPath));
    showMessage(QMessageBox::Warning, text);
}

void MainWindow::showMessage(QMessageBox::Icon icon, const QString &text)
{
    ShowMessage(*m_context, this, icon, text);
}

}  // namespace quendra
