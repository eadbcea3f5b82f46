/*
 * Runs the main window: it sets the interface language, opens the database, opens the screens and
 * sees to it that what was learnt is saved. start() takes the lock, loads the database and settles
 * in m_readOnly whether this run may write it; saving, title and messages then follow that flag.
 * The screens share one context owned by the window, whose keepLearning callback leads to the same
 * saving code as closing does. A failed save leads to the offer of another file, except when the
 * program was told to stop: then the loss is only logged and shown in the exit status.
 */
#include "gui/app/mainwindow.h"

#include "gui/app/magnifyingglass.h"
#include "gui/kit/captions.h"
#include "gui/kit/controls.h"
#include "gui/kit/qttranslation.h"
#include "gui/kit/screen.h"
#include "gui/kit/waitcursor.h"

#include "gui/screens/browsingscreen.h"
#include "gui/screens/identificationscreen.h"
#include "gui/screens/trainingscreen.h"
#include "gui/translation/translationscreen.h"

#include "core/database/canonicalpath.h"
#include "core/database/databaselock.h"
#include "core/database/filenames.h"
#include "core/database/programfiles.h"
#include "core/text/interfacelanguages.h"
#include "core/text/localtext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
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

// Title and label are the same in every interface language.
constexpr char MainWindowTitle[] = "Quendra";
constexpr char LanguageLabelText[] = "Jazyk / Language / Lingvo:";

// Client area of 5340 x 4455 twips.
constexpr QSize DefaultSize{Twips(5340), Twips(4455)};
// Two columns, each half of the client area within its margins: label and menu
// on the left, selector and picture on the right.
constexpr int ColumnsWidth = DefaultSize.width() - 2 * Twips(120) - Twips(105);
// The left column takes the odd pixel: a ColumnsWidth of 333 splits into 167 and 166.
constexpr int MenuWidth = (ColumnsWidth + 1) / 2;
constexpr int SelectorWidth = ColumnsWidth / 2;

// %1 is the file, %2 the reason from DamageReason(), %3 the position in AtByte or nothing, which
// is why no space stands before %3.
constexpr LocalText DamagedRead{
    "Databázi %1 nelze přečíst: %2%3.",
    "The database %1 cannot be read: %2%3.",
    "La datumbanko %1 ne legeblas: %2%3.",
};
// Brings its own leading space, as it is joined directly to the reason.
constexpr LocalText AtByte{" (bajt %1)", " (at byte %1)", " (ĉe bajto %1)"};
// Why a damaged file cannot be read, by the kind the load tells; the
// parser's or the system's own words go below as the detail.
constexpr LocalText UnreadableFile{
    "systém soubor nedokázal otevřít nebo přečíst",
    "the system could not open or read the file",
    "la sistemo ne povis malfermi aŭ legi la dosieron",
};
constexpr LocalText MalformedFile{
    "soubor není správně utvořený dokument XML",
    "the file is not well-formed XML",
    "la dosiero ne estas ĝuste formita XML-dokumento",
};
constexpr LocalText NotADatabase{
    "soubor je dokument XML, ale ne databáze jazyků (jeho kořenový prvek neobsahuje žádný jazyk)",
    "the file is XML but no database of languages (its root element holds no language)",
    "la dosiero estas XML-dokumento, sed ne datumbanko de lingvoj (ĝia radika elemento enhavas neniun lingvon)",
};
constexpr LocalText CodeTwice{
    "dva jazyky v ní mají stejný kód",
    "two languages in it have the same code",
    "du lingvoj en ĝi havas la saman kodon",
};
constexpr LocalText TooLarge{
    "obsahuje jméno, hodnotu nebo text delší než 1 MiB, jaký žádná databáze jazyků nemá",
    "it holds a name, value or text longer than 1 MiB, as no database of languages does",
    "ĝi enhavas nomon, valoron aŭ tekston pli longan ol 1 MiB, kian neniu datumbanko de lingvoj havas",
};
constexpr LocalText BackupMade{
    "Poškozený soubor byl uschován jako %1.",
    "The damaged file has been kept as %1.",
    "La difektita dosiero estas konservita kiel %1.",
};
constexpr LocalText BackupReused{
    "Stejná kopie poškozeného souboru už je uschována jako %1; nová se nevytvářela.",
    "An identical copy of the damaged file is already kept as %1; no new copy was made.",
    "Sama kopio de la difektita dosiero jam estas konservita kiel %1; neniu nova kopio estis farita.",
};
// Its last sentence holds because start() makes the run read-only when no copy could be kept.
constexpr LocalText BackupFailed{
    "Záložní kopii nelze vytvořit: %1. Program proto tento soubor nepřepíše.",
    "No backup of it could be made: %1. The program will therefore not write over this file.",
    "Ne eblis fari sekurkopion de ĝi: %1. Tial la programo ne anstataŭigos tiun dosieron.",
};
constexpr LocalText StartsFromStarter{
    "Program začíná s výchozí databází %1.",
    "The program starts from the starter database %1.",
    "La programo komencas per la komenca datumbanko %1.",
};
constexpr LocalText StartsEmpty{
    "Program začíná s prázdnou databází.",
    "The program starts with an empty database.",
    "La programo komencas kun malplena datumbanko.",
};
// %1 is the user's database path, also when the data came from the starter database.
constexpr LocalText SavesWhenClosing{
    "Při ukončení ji uloží do %1.",
    "It saves it to %1 when it closes.",
    "Ĝi konservos ĝin en %1 je la fermo.",
};
constexpr LocalText InUse{
    "Databázi %1 používá jiný program: %2.",
    "The database %1 is in use by another program: %2.",
    "La datumbankon %1 uzas alia programo: %2.",
};
// Filled in first, then put into InUse as its %2.
constexpr LocalText Holder{"%1 (proces %2)", "%1 (process %2)", "%1 (procezo %2)"};
constexpr LocalText ReadOnlyRun{
    "Tento běh databázi jen čte: nic z toho, co se v něm program naučí, se do ní neuloží.",
    "This run only reads the database: nothing the program learns in it is saved there.",
    "Ĉi tiu lanĉo nur legas la datumbankon: nenio, kion la programo lernas en ĝi, estos konservita tie.",
};
// The counts come from the load report: %2 is invalidBytes, %3 unwritable, %4 droppedNodes.
constexpr LocalText Repaired{
    "Databáze %1 obsahovala, co soubor XML držet nemůže: %2 bajtů, které nejsou UTF-8, a %3 znaků, "
    "které XML 1.0 nepřipouští (čteny jako U+FFFD), a %4 prvků či atributů s nepřípustným jménem "
    "(vynechány). Příští uložení zapíše správné XML.",
    "The database %1 held what an XML file cannot hold: %2 bytes that are not UTF-8 and %3 characters "
    "that XML 1.0 does not allow (read as U+FFFD), and %4 elements or attributes with names XML does not "
    "allow (left out). The next save writes well-formed XML.",
    "La datumbanko %1 enhavis, kion XML-dosiero ne povas enhavi: %2 bajtojn, kiuj ne estas UTF-8, kaj %3 "
    "signojn, kiujn XML 1.0 ne permesas (legitaj kiel U+FFFD), kaj %4 elementojn aŭ atributojn kun nomoj, "
    "kiujn XML ne permesas (forlasitaj). La sekva konservo skribos ĝustan XML.",
};
constexpr LocalText ChangedOnDisk{
    "Soubor %1 se od spuštění programu změnil (zapsal ho jiný program), proto ho program nepřepíše.",
    "The file %1 has changed since the program read it (another program wrote it), so it is not written over.",
    "La dosiero %1 ŝanĝiĝis post kiam la programo legis ĝin (alia programo skribis ĝin), do ĝi ne estas "
    "anstataŭigita.",
};
// For any read-only run with something learnt, whether another program holds the database or a
// damaged file could not be backed up.
constexpr LocalText NotSavedThere{
    "Databáze %1 byla v tomto běhu jen ke čtení, proto se do ní nic neukládá.",
    "The database %1 was only read in this run, so nothing is saved to it.",
    "La datumbanko %1 estis nur legata dum ĉi tiu lanĉo, do nenio estas konservita en ĝi.",
};
// For the closing of the program, after which no further try follows; the two offers below are for
// a program that runs on.
constexpr LocalText OfferSaveAs{
    "To, co se program v tomto běhu naučil, lze uložit do jiného souboru; jinak se ztratí a příští "
    "spuštění načte databázi, jak je na disku.",
    "What the program learnt in this run can be saved to another file; otherwise it is lost and the next "
    "start reads the database as it is on disk.",
    "Kion la programo lernis dum ĉi tiu lanĉo, eblas konservi en alia dosiero; alie ĝi perdiĝas kaj la "
    "sekva lanĉo legos la datumbankon kia ĝi estas sur la disko.",
};
constexpr LocalText SaveAsButton{"Uložit jako…", "Save as…", "Konservi kiel…"};
constexpr LocalText DiscardButton{"Neukládat", "Don't save", "Ne konservi"};
constexpr LocalText SaveFailed{
    "Databázi nelze uložit do %1: %2. Soubor zůstává, jaký byl.",
    "The database could not be saved to %1: %2. The file stays as it was.",
    "La datumbanko ne povis esti konservita en %1: %2. La dosiero restas kia ĝi estis.",
};
// Offered while the program runs on: nothing is lost yet.
constexpr LocalText OfferSaveAsNow{
    "Co se program dosud naučil, lze uložit do jiného souboru. Jinak to zůstane jen v paměti a program "
    "to zkusí uložit znovu po dalším učení a při ukončení.",
    "What the program has learnt so far can be saved to another file. Otherwise it stays only in memory, "
    "and the program tries again after the next training and when it closes.",
    "Kion la programo ĝis nun lernis, eblas konservi en alia dosiero. Alie ĝi restas nur en la memoro, kaj "
    "la programo provos denove post la sekva trejnado kaj je la fermo.",
};
// Promises no later try, unlike the text above: a read-only run does not write the database at its
// close either.
constexpr LocalText OfferSaveAsReadOnly{
    "Co se program dosud naučil, lze uložit do jiného souboru. Jinak to zůstane jen v paměti do ukončení "
    "programu.",
    "What the program has learnt so far can be saved to another file. Otherwise it stays only in memory "
    "until the program closes.",
    "Kion la programo ĝis nun lernis, eblas konservi en alia dosiero. Alie ĝi restas nur en la memoro ĝis "
    "la programo fermiĝos.",
};
constexpr LocalText LostOnStop{
    "Program byl požádán o ukončení, proto je ztraceno, co se naučil a nemohl uložit.",
    "The program was told to end, so what it learnt and could not save is lost.",
    "La programo estis petita fini, do perdiĝas, kion ĝi lernis kaj ne povis konservi.",
};
constexpr LocalText ReadOnlyTitle{"%1 (jen pro čtení)", "%1 (read-only)", "%1 (nur por legado)"};
constexpr LocalText ScreenFailed{
    "Okno nelze otevřít: %1",
    "The window cannot be opened: %1",
    "La fenestro ne malfermeblas: %1",
};

// For messages only; the paths given to the database and to file functions keep Qt's forward
// slashes.
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Called only for a load that ended as damaged, so None is not expected here; it shares the text
// for malformed files.
const LocalText &DamageReason(LoadReport::Damage damage)
{
    // Has no default label, so a compiler that checks switches over enums can point out a newly
    // added kind.
    switch (damage) {
    case LoadReport::Damage::Unreadable: return UnreadableFile;
    case LoadReport::Damage::NotADatabase: return NotADatabase;
    case LoadReport::Damage::CodeTwice: return CodeTwice;
    case LoadReport::Damage::TooLarge: return TooLarge;
    case LoadReport::Damage::None:
    case LoadReport::Damage::Malformed: break;
    }
    return MalformedFile;
}

// The index is that of the menu button, so the order of cases and the order of the buttons must
// change together. Any other index gives null, on which openScreen() does nothing.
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

// Only notes the folder in the shared context; main() does so before it runs the program.
void MainWindow::keepIndexesIn(const QString &cacheFolder)
{
    m_context->cacheFolder = cacheFolder;
}

// Builds and lays out the widgets only. The selector's entries, the menu's captions, the lock and
// the database come with start(), so the window is not ready for use before that.
MainWindow::MainWindow(const QString &programFolder, const QString &dataFolder, QWidget *parent)
    : QWidget(parent)
    , m_context(std::make_unique<AppContext>())
{
    m_context->programFolder = programFolder;
    m_context->dataFolder = dataFolder;
    // Lets code that has only the context save what was learnt while the program runs. The lambda
    // keeps a pointer to this window, which owns the context and so lives at least as long.
    m_context->keepLearning = [this] { return keepLearning(SaveMoment::Running); };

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
        // Kept in a variable because constData() points into it; the bytes must last until
        // MakeButton() returns.
        const QByteArray name = "cmdMenu_" + QByteArray::number(index);
        QPushButton *button = MakeButton(name.constData(), {MenuWidth, Twips(855)}, this);
        // The index is captured by value: the loop variable is gone by the time a button is
        // clicked.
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

    // Created with the window as its parent, this becomes the window's own layout; the grid added
    // to it, and the menu within the grid, pass into its ownership.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(Twips(120), Twips(120), Twips(120), Twips(120));
    frame->addLayout(grid);
    frame->setAlignment(grid, Qt::AlignCenter);

    // Tab goes from the selector to the first button, then down the menu; each call links one
    // neighbour to the next, so the order of the calls counts.
    setTabOrder(m_languageSelector, m_menuButtons[0]);
    for (size_t index = 1; index < m_menuButtons.size(); ++index)
        setTabOrder(m_menuButtons[index - 1], m_menuButtons[index]);

    // Connected while the selector is still empty; the first choice that reaches the handler is
    // the one start() makes.
    connect(m_languageSelector, &QComboBox::currentIndexChanged, this, &MainWindow::selectInterfaceLanguage);
}

// Destroying the unique_ptr members needs their types complete, as they are at this point.
MainWindow::~MainWindow() = default;

// To be called once, since a second call would add the languages again. The order counts: the
// language comes first, so that every message is in it; the lock comes before the read, so that
// the data read is what the holder of the lock goes on from; the title waits until m_readOnly is
// settled; the window is shown before the messages, which then have a visible parent.
void MainWindow::start()
{
    // Filled quietly, then position 0 chosen: that choice reaches the handler
    // through the selector's own signal, as every later choice does.
    {
        const QSignalBlocker quiet(m_languageSelector);
        for (const InterfaceLanguage &language : InterfaceLanguages)
            m_languageSelector->addItem(QString::fromUtf8(language.selectorEntry));
        // The first entry added to an empty combo box becomes the current one. Without going back
        // to -1, choosing 0 below would be no change, and no signal would be sent.
        m_languageSelector->setCurrentIndex(-1);
    }
    m_languageSelector->setCurrentIndex(0);

    // One program or tool run writes the database at a time; a run of the tool
    // that holds it now is done in a moment.
    m_lock = std::make_unique<DatabaseLock>(m_context->databasePath());
    // Without a lock file (a folder that cannot be written) the run goes on: its
    // save fails the same way and says why.
    const DatabaseLock::Outcome locked = m_lock->acquire(std::chrono::seconds(5));
    // Only a lock held by someone else counts as busy. m_busy keeps that meaning for the whole
    // run, while m_readOnly can also become true further down, when a damaged file cannot be
    // backed up.
    m_busy = locked == DatabaseLock::Outcome::Busy;
    m_readOnly = m_busy;

    // quendra.xml, or the starter database when there is none yet.
    const DatabaseFileIdentity userFile = IdentityOfDatabaseFile(m_context->databasePath());
    // Both identities are noted before the read. Taken after it, they could describe a file that
    // was replaced in the meantime and not the one that was loaded.
    const QString starter = FindProgramFile(m_context->programFolder, StarterDatabaseFileName);
    const DatabaseFileIdentity starterFile = starter.isEmpty() ? DatabaseFileIdentity{} : IdentityOfDatabaseFile(starter);
    const DatabaseOpening opening = OpenDatabase(m_context->database, m_context->dataFolder, m_context->programFolder);
    if (opening.report.outcome == LoadReport::Outcome::Loaded) {
        const QString read = CanonicalPath(opening.report.path);
        // The identity kept is that of the file really read, the user's or the starter; a path
        // that matches neither leaves a default one. Canonical paths are compared, so two
        // spellings of one file still match.
        m_context->loadedFrom = read == userFile.path ? userFile : read == starterFile.path ? starterFile : DatabaseFileIdentity{};
        // One revision for each language, in the order of their positions, so an index into this
        // list is the position at loading. After a load with another outcome the list stays empty.
        for (int position = 0; position < m_context->database.languageCount(); ++position)
            m_context->loadedRevisions.push_back(m_context->database.profileRevision(position));
    }
    BackupReport backup;
    QString starterPath;
    if (opening.report.outcome == LoadReport::Outcome::Damaged) {
        // A read-only run writes nothing over it, so it needs no copy.
        if (!m_readOnly) {
            backup = m_context->database.keepDamagedFile();
            // An empty path means that no copy was kept. The damaged file is then the only one
            // there is, so the run must not write over it.
            m_readOnly = backup.path.isEmpty();
        }
        // Replaces the failed load as the starting point. reportLoad() reads an empty starterPath
        // as a start from an empty database.
        ReadStarterDatabase(m_context->database, m_context->programFolder, &starterPath);
    }
    // Repeated here because the selector's handler set the title before it was known whether the
    // run is read-only.
    showTitle();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Asked for after the captions are in place, since longer texts or larger fonts can need more
    // than the drawn size.
    const QSize size = DefaultSize.expandedTo(minimumSizeHint());
    resize(size);
    // The copy that only reads keeps out of the way of the one that writes,
    // which stands in the middle.
    if (screen && m_busy)
        move(screen->availableGeometry().topLeft());
    else if (screen)
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen->availableGeometry()));
    m_menuButtons[0]->setFocus();
    show();

    const QString &language = m_context->interfaceLanguage;
    const QString path = Native(m_context->databasePath());
    if (locked == DatabaseLock::Outcome::Busy) {
        const DatabaseLock::Holder &holder = m_lock->holder();
        // The two-argument arg() fills both places in one pass, so a "%2" that happens to stand in
        // the path is not taken for a place.
        showMessage(QMessageBox::Warning,
                    InLanguage(InUse, language)
                            .arg(path, InLanguage(Holder, language).arg(holder.application).arg(holder.processId))
                        + QLatin1Char(' ') + InLanguage(ReadOnlyRun, language));
    }
    reportLoad(opening.report, backup, starterPath);
}

// Handles every choice in the selector, the first one of start() included. The title is set last,
// so that the one with the read-only note is what remains after the captions are applied.
void MainWindow::selectInterfaceLanguage(int position)
{
    // The selector reports -1 when nothing is chosen; that must not index the table, and the
    // language then stays as it was.
    if (position >= 0 && position < InterfaceLanguageCount)
        m_context->interfaceLanguage = QString::fromLatin1(InterfaceLanguages[position].code);
    UseQtTranslation(m_context->interfaceLanguage);
    ApplyCaptions(this, m_context->interfaceLanguage);
    showTitle();
}

void MainWindow::showTitle()
{
    const QString title = QString::fromUtf8(MainWindowTitle);
    setWindowTitle(m_readOnly ? InLanguage(ReadOnlyTitle, m_context->interfaceLanguage).arg(title) : title);
}

// Makes a new screen at each opening, fills it and runs it until it closes. The unique_ptr
// destroys it on return, which also takes it off the window's list of children, so the parent does
// not delete it a second time.
void MainWindow::openScreen(int index)
{
    const std::unique_ptr<Screen> screen = CreateScreen(index, *m_context, this);
    if (!screen)
        return;
    try {
        // Loaded before it is shown, so a failure gives a message and no half-filled window.
        screen->load();
    } catch (const ProfileError &error) {
        // This error can describe itself in the interface language; for others there is only
        // what(), read below in the system's encoding.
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
    // Must come before exec(), which returns only when the screen has closed; a listener told
    // later would find nothing open.
    emit screenOpened(screen.get());
    screen->exec();
}

// Saves what was learnt, gives up the lock and lets the window close whatever came of the save:
// there is no way back to the program from here, only the offer of another file.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_ended) {
        // Set before the save, not after it: the save may show a question whose event loop lets
        // another close or a stop() in, and that one must not start a second save.
        m_ended = true;
        // The user who let it go has chosen; a stop that could not save has failed.
        if (!keepLearning(m_stopping ? SaveMoment::Stopping : SaveMoment::Closing) && m_stopping)
            m_exitStatus = 1;
        // Released only after the save, so that no other program can take the database while it is
        // being written.
        m_lock.reset();
    }
    event->accept();
}

// Ends the program from outside, whatever is open. Dialogs are dismissed first, then the window is
// closed, which saves through closeEvent(), and last the event loop is told to end with the status
// found there.
void MainWindow::stop()
{
    // Set before anything is closed, so that closeEvent() saves with SaveMoment::Stopping, which
    // asks no questions.
    m_stopping = true;
    // Screens and messages first, a question of the closing too: each one's
    // wait ends when this returns.
    for (int guard = 0; guard < 100; ++guard) {
        // Dialogs can lie one over another, so each round takes the topmost one. The limit of 100
        // rounds keeps a dialog that will not go, or new ones that keep coming, from holding up
        // the end.
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            break;
        modal->reject();
        // A dialog may override reject() and stay open; hiding it ends its exec() as well.
        if (QApplication::activeModalWidget() == modal)
            modal->hide();
    }
    // With m_ended set, the closing has already begun its save, and closing again would add
    // nothing.
    if (!m_ended)
        close();
    // Ends every waiting loop, the screens' too.
    QCoreApplication::exit(m_exitStatus);
}

// Returns true when nothing is left unsaved: the database was written, a copy was, or a read-only
// run had nothing new. False means that the user let it go or that the program is stopping;
// closeEvent() turns the latter into exit status 1.
bool MainWindow::keepLearning(SaveMoment moment)
{
    const QString &language = m_context->interfaceLanguage;
    const QString path = m_context->databasePath();
    QString why;
    if (m_readOnly) {
        // A read-only run that learnt nothing ends without a word.
        if (!m_context->database.isModified())
            return true;
        why = InLanguage(NotSavedThere, language).arg(Native(path));
    } else {
        SaveReport report;
        {
            // The inner scope ends the wait cursor before any question is shown.
            const WaitCursor waitCursor;
            report = m_context->database.SaveDatabase(path);
        }
        if (report.saved)
            return true;
        // A file changed by another program has a text of its own; every other problem is told
        // with the reason from the report.
        why = report.problem == SaveReport::Problem::ChangedOnDisk
                  ? InLanguage(ChangedOnDisk, language).arg(Native(path))
                  : InLanguage(SaveFailed, language).arg(Native(path), report.reason);
    }
    if (moment == SaveMoment::Stopping) {
        // Nobody may be there to answer: it goes where it outlasts the program.
        qWarning().noquote() << why << InLanguage(LostOnStop, language);
        return false;
    }
    return offerSaveAs(why, moment);
}

// Asks for another file until a copy is written (true) or none is chosen (false). The reason is
// taken by value because each failed try puts its own in its place.
bool MainWindow::offerSaveAs(QString why, SaveMoment moment)
{
    const QString &language = m_context->interfaceLanguage;
    // Closing has one offer for both kinds of run, since what was learnt is lost either way. While
    // the program runs on, the text depends on whether it will try the database again.
    const LocalText &offer =
        moment == SaveMoment::Closing ? OfferSaveAs : (m_readOnly ? OfferSaveAsReadOnly : OfferSaveAsNow);
    QString text = why + QStringLiteral("\n\n") + InLanguage(offer, language);
    // Until a file takes it or the user lets it go.
    for (;;) {
        QString target;
        // A chooser, when set, stands in for both the question and the file dialog: it gets the
        // text and returns the path, empty for none.
        if (m_saveAsChooser) {
            target = m_saveAsChooser(text);
        } else {
            QMessageBox box(QMessageBox::Warning, QString::fromUtf8(MainWindowTitle), text, QMessageBox::NoButton,
                            this);
            // By default a message box guesses the format, and a path or reason that looks like
            // markup would be shown as rich text.
            box.setTextFormat(Qt::PlainText);
            QPushButton *saveAs = box.addButton(InLanguage(SaveAsButton, language), QMessageBox::AcceptRole);
            box.addButton(InLanguage(DiscardButton, language), QMessageBox::RejectRole);
            box.exec();
            // Any other way out of the box, Escape included, leaves target empty, and so does
            // cancelling the file dialog. Both count as letting it go, so a cancelled file dialog
            // does not bring the question back.
            if (box.clickedButton() == saveAs)
                target = QFileDialog::getSaveFileName(
                    this, QString::fromUtf8(MainWindowTitle),
                    FileInFolder(m_context->dataFolder, QStringLiteral("quendra-saved.xml")),
                    QStringLiteral("XML (*.xml)"));
        }
        if (target.isEmpty()) {
            // A lost save is also told on standard error, where it outlasts the message box.
            if (moment == SaveMoment::Closing)
                qWarning().noquote() << why;
            return false;
        }
        // Absolute paths are compared, so a relative spelling of the database's path is recognised
        // too. The user is then told who holds the file and asked again.
        if (m_busy && QFileInfo(target).absoluteFilePath() == QFileInfo(m_context->databasePath()).absoluteFilePath()) {
            // Its holder writes it: the file stays theirs.
            const DatabaseLock::Holder &holder = m_lock->holder();
            why = InLanguage(InUse, language)
                      .arg(Native(target), InLanguage(Holder, language).arg(holder.application).arg(holder.processId));
        } else {
            SaveReport report;
            {
                const WaitCursor waitCursor;
                // Writes to the chosen file; the context's own database path stays what it was, so
                // later saves still go there.
                report = m_context->database.saveCopy(target);
            }
            if (report.saved)
                return true;
            why = InLanguage(SaveFailed, language).arg(Native(target), report.reason);
        }
        // Rebuilt for the next round, so the question gives the reason of the latest failure above
        // the same offer.
        text = why + QStringLiteral("\n\n") + InLanguage(offer, language);
    }
}

// Tells of two separate things, each in its own message: a file that had to be repaired while it
// was read, and one that could not be read at all. After a load with neither, nothing is shown.
void MainWindow::reportLoad(const LoadReport &report, const BackupReport &backup, const QString &starterPath)
{
    const QString &language = m_context->interfaceLanguage;
    const QString path = Native(m_context->databasePath());
    if (report.repaired())
        showMessage(QMessageBox::Warning, InLanguage(Repaired, language)
                                              .arg(Native(report.path))
                                              .arg(report.invalidBytes)
                                              .arg(report.unwritable)
                                              .arg(report.droppedNodes));
    if (report.outcome != LoadReport::Outcome::Damaged)
        return;
    // A negative offset means that the load knows no position; 0 is a real one, the first byte.
    const QString position = report.offset >= 0 ? InLanguage(AtByte, language).arg(report.offset) : QString();
    // A malformed file with offset 512 reads in English "The database ... cannot be read: the file
    // is not well-formed XML (at byte 512)."
    QStringList parts{InLanguage(DamagedRead, language)
                          .arg(Native(report.path), InLanguage(DamageReason(report.damage), language), position)};
    // The second paragraph, in the order of events: what became of the damaged file, what the
    // program starts from, and whether this run will save.
    QStringList next;
    // With neither a path nor an error no copy was tried, as in a run that found the database in
    // use, and nothing is said of one.
    if (!backup.path.isEmpty())
        next << InLanguage(backup.reused ? BackupReused : BackupMade, language).arg(Native(backup.path));
    else if (!backup.error.isEmpty())
        next << InLanguage(BackupFailed, language).arg(backup.error);
    next << (starterPath.isEmpty() ? InLanguage(StartsEmpty, language)
                                   : InLanguage(StartsFromStarter, language).arg(Native(starterPath)));
    next << (m_readOnly ? InLanguage(ReadOnlyRun, language) : InLanguage(SavesWhenClosing, language).arg(path));
    parts << next.join(QLatin1Char(' '));
    // The reason in the parser's or system's own words is passed apart as the detail, so the main
    // text stays in the interface language.
    showMessage(QMessageBox::Warning, parts.join(QStringLiteral("\n\n")), report.reason);
}

void MainWindow::showMessage(QMessageBox::Icon icon, const QString &text, const QString &detail)
{
    ShowMessage(*m_context, this, icon, text, detail);
}

}  // namespace quendra
