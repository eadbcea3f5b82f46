// quendra-screenshots [folder [factor]]: renders every window of the program in
// every interface language to PNG files (default folder "screenshots"), over a
// small demo database in a temporary folder, for review and for the README.
// With a factor, every window is first enlarged that many times, to see how
// its layout grows.

#include "core/database/languagedatabase.h"
#include "core/statistics/profile.h"
#include "core/statistics/words.h"
#include "core/text/interfacelanguages.h"
#include "core/text/localtext.h"
#include "gui/app/mainwindow.h"
#include "gui/database/addlanguagedialog.h"
#include "gui/kit/programfont.h"
#include "gui/kit/screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <exception>

using namespace quendra;

namespace {

// One language of the demo database, with its names and the text it is trained on. The order of
// the rows matters: the database is filled in this order, and Stage() takes the texts of rows 0
// and 1 by number.
struct DemoLanguage {
    NewLanguage names;
    // UTF-8, so it is decoded with fromUtf8() wherever it is used. Besides being counted into the
    // language's profile, the first two samples are typed into screens.
    const char *sample;
};

// Short texts of our own, enough for the screens to show real statistics.
const DemoLanguage DemoLanguages[] = {
    {{"czc", "Čeština", "Čeština", "Czech", "Ĉeĥa"},
     "Jazyk je živý systém znaků, kterým lidé sdílejí své myšlenky. Každý jazyk má vlastní zvuky, slova "
     "i pravidla. Děti se učí mluvit dříve, než umějí číst a psát. Příliš žluťoučký kůň úpěl ďábelské ódy."},
    {{"eng", "English", "Angličtina", "English", "Angla"},
     "Language is a living system of signs through which people share their thoughts. Every language has "
     "its own sounds, words and rules. Children learn to speak long before they can read and write. The "
     "quick brown fox jumps over the lazy dog."},
    {{"esp", "Esperanto", "Esperanto", "Esperanto", "Esperanto"},
     "Lingvo estas vivanta sistemo de signoj, per kiu homoj dividas siajn pensojn. Ĉiu lingvo havas "
     "proprajn sonojn, vortojn kaj regulojn. Infanoj lernas paroli longe antaŭ ol ili povas legi kaj "
     "skribi. Eĥoŝanĝo ĉiuĵaŭde."},
    {{"ger", "Deutsch", "Němčina", "German", "Germana"},
     "Sprache ist ein lebendiges System von Zeichen, mit dem Menschen ihre Gedanken teilen. Jede Sprache "
     "hat ihre eigenen Laute, Wörter und Regeln. Kinder lernen sprechen, lange bevor sie lesen und "
     "schreiben können. Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich."},
    {{"frn", "Français", "Francouzština", "French", "Franca"},
     "La langue est un système vivant de signes par lequel les gens partagent leurs pensées. Chaque "
     "langue a ses propres sons, ses mots et ses règles. Les enfants apprennent à parler bien avant de "
     "savoir lire et écrire. Portez ce vieux whisky au juge blond qui fume."},
};

// The add-language dialog's example, named in every interface language.
constexpr LocalText DanishName{"Dánština", "Danish", "Dana"};

// English, but worded differently from the English sample. It is shown twice: Stage() uses it with
// method entry 0, and main() sets it again before picking entry 1.
constexpr char UnknownText[] =
    "Which language is this text written in? The program compares how often its letters and letter "
    "pairs occur with what it has learnt.";

// Sentences of three demo languages in one text, for the colours by language.
constexpr char MixedText[] =
    "Včera večer jsem dostal dopis od kamarádky z Londýna. Píše, že se jim tam daří dobře a že se učí\n"
    "mluvit anglicky. Na konci dopisu mi poslala větu, kterou se naučila jako první:\n"
    "My brother has found a new job in the city and we are all very happy for him.\n"
    "Dann schrieb sie noch auf Deutsch, dass sie im Sommer mit ihren Kindern nach Berlin fahren will.\n";

// A text in a script none of the demo languages uses.
constexpr char GreekText[] =
    "Η γλώσσα είναι ένα ζωντανό σύστημα σημείων, με το οποίο οι άνθρωποι μοιράζονται τις σκέψεις τους.";

// Builds the database in memory and saves it in one go. On a failed save the reason goes to
// standard error and false makes main() end with status 1 before a window is built.
bool WriteDemoDatabase(const QString &path)
{
    LanguageDatabase database;
    for (const DemoLanguage &language : DemoLanguages) {
        // The position returned here ties the profile merged next to the language just added.
        const int position = database.appendLanguage(language.names);
        database.mergeIntoStoredProfile(position,
                                        BuildFrequencyProfile(SplitIntoWords(QString::fromUtf8(language.sample))));
    }
    const SaveReport report = database.SaveDatabase(path);
    if (!report.saved)
        std::fprintf(stderr, "cannot write the demo database: %s\n", qPrintable(report.reason));
    return report.saved;
}

// Finds the control by its object name and tries the three text classes in turn, as they share no
// setter. A name that is not found gives a null pointer, which every cast passes on as null, so
// nothing is set.
void SetText(QWidget *window, const char *name, const QString &text)
{
    QWidget *control = window->findChild<QWidget *>(QString::fromLatin1(name));
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(control))
        rich->setPlainText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setText(text);
}

// Picks an entry as a user would: the selection changes and the pick is reported.
void Pick(QWidget *window, const char *name, int index)
{
    // A missing selector, one with too few entries or a disabled one is left alone without a
    // message; the picture then shows the window as it was.
    auto *selector = window->findChild<QComboBox *>(QString::fromLatin1(name));
    if (!selector || index >= selector->count() || !selector->isEnabled())
        return;
    // QComboBox emits activated() for a user's choice, not for setCurrentIndex(), so it is emitted
    // by hand below. The index is set first, so that a slot reading the selector finds the new
    // entry.
    selector->setCurrentIndex(index);
    emit selector->activated(index);
}

// Clicks a button by its object name, unless it is missing or disabled. Call it after the fields
// it depends on are filled, since click() emits the button's signals before it returns.
void Click(QWidget *window, const char *name)
{
    if (auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(name)); button && button->isEnabled())
        button->click();
}

// Fills a window the way a user at work would have it.
void Stage(QWidget *window)
{
    // The object name decides what is filled in; a window with a name not listed here is pictured
    // as it opened.
    const QString name = window->objectName();
    if (name == QLatin1String("frmTraining")) {
        SetText(window, "txtText", QString::fromUtf8(DemoLanguages[0].sample));
        Pick(window, "cmbLanguage", 0);
    } else if (name == QLatin1String("frmBrowsing")) {
        Pick(window, "cmbLanguage_0", 1);
        Pick(window, "cmbLanguage_1", 3);
        Click(window, "cmdCompare");
    } else if (name == QLatin1String("frmIdentification")) {
        // Entry 0 is set explicitly because main() later moves the same screen to entry 1.
        Pick(window, "cmbMethod", 0);
        SetText(window, "txtText", QString::fromUtf8(UnknownText));
        Click(window, "cmdStart");
    } else if (name == QLatin1String("frmTranslation")) {
        // Only the fields are filled here and no button is clicked, so Stage() itself asks for no
        // translation.
        SetText(window, "txtSourceText", QString::fromUtf8(DemoLanguages[1].sample));
        Pick(window, "cmbSourceLanguage", 1);
        Pick(window, "cmbTargetLanguage", 0);
        Pick(window, "cmbEngine", 0);
    } else if (name == QLatin1String("frmAddLanguage")) {
        SetText(window, "txtCode", QStringLiteral("dan"));
        SetText(window, "txtNativeName", QStringLiteral("Dansk"));
        for (int language = 0; language < InterfaceLanguageCount; ++language)
            SetText(window, ForeignNameControl("txt", language).constData(), DanishName.in(language));
    }
}

// The window's client area under a plain title bar that shows its title.
bool Save(QWidget *window, const QString &folder, const char *language, const QString &suffix = {})
{
    // New captions lay out in two passes: the layout, then the window's new size.
    QApplication::processEvents();
    QApplication::processEvents();
    const QPixmap client = window->grab();
    const qreal ratio = client.devicePixelRatio();
    // The 12 extra units leave 6 above and 6 below the centred title: a font height of 16 gives a
    // bar of 28.
    const int barHeight = window->fontMetrics().height() + 12;
    const QSize size(window->width(), window->height() + barHeight);
    // The image is made in device pixels and then told its ratio, so the painter below works in
    // the window's own units. At a ratio of 2, a window 400 wide gives 800 pixels, and the text
    // and the grabbed client area keep the same scale.
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(window->palette().window().color());
    {
        // The enclosing block ends the painter before the image is saved.
        QPainter painter(&picture);
        const QRect bar(0, 0, size.width(), barHeight);
        painter.fillRect(bar, QColor(214, 219, 228));
        painter.setPen(QColor(30, 30, 30));
        painter.setFont(window->font());
        painter.drawText(bar.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
        painter.drawPixmap(0, barHeight, client);
    }
    // An empty suffix gives a name like "frmTraining-eng.png", the suffix "-mixed" one like
    // "frmIdentification-mixed-eng.png". The suffix keeps several pictures of one window from
    // overwriting each other.
    const QString path =
        QDir(folder).filePath(QStringLiteral("%1%2-%3.png").arg(window->objectName(), suffix, QLatin1String(language)));
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(QDir::toNativeSeparators(path)));
        return false;
    }
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
    return true;
}

}  // namespace

// Prepares the demo database, then goes through the interface languages, picturing the main window
// and the screens it opens. Ends with 0 when every picture was written, 2 for a factor out of
// range and 1 for other failures.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quendra"));
    QApplication::setOrganizationName(QStringLiteral("Quendra"));
    // Windows are closed again and again during the run; by default Qt would quit the application
    // when the last visible one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    UseProgramFont();

    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    // A word such as "big" converts to 0.0 and is then refused by the range check.
    const double factor = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;
    if (factor < 1.0 || factor > 4.0) {
        std::fprintf(stderr, "the factor lies between 1 and 4\n");
        return 2;
    }
    // Multiplies the size the window has at that moment, so two calls on one window with a factor
    // of 2 would make it four times as large.
    const auto enlarge = [factor](QWidget *window) {
        if (factor != 1.0)
            window->resize(window->size() * factor);
    };
    // Declared outside the try block, so the folder outlives the main window that works in it; it
    // is removed when main() returns.
    QTemporaryDir programFolder;
    if (!programFolder.isValid() || !QDir().mkpath(output)) {
        std::fprintf(stderr, "cannot prepare the folders\n");
        return 1;
    }

    bool ok = true;
    try {
        if (!WriteDemoDatabase(QDir(programFolder.path()).filePath(QString::fromLatin1(DatabaseFileName))))
            return 1;

        MainWindow window(programFolder.path(), programFolder.path());
        // Messages handed to this hook go to standard error, which keeps standard output a plain
        // list of the files written.
        window.context().messageHook = [](QMessageBox::Icon, const QString &, const QString &text, const QString &) {
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        };
        window.start();
        // Looked up before a screen is opened: the training screen has a control of the same name.
        auto *selector = window.findChild<QComboBox *>(QStringLiteral("cmbLanguage"));
        enlarge(&window);

        // Each screen is pictured while it is open, then closed as the user would.
        QObject::connect(&window, &MainWindow::screenOpened, &window, [&](Screen *screen) {
            // Runs once control is back in the event loop, after the signal's other slots. The
            // screen is captured by value because the outer parameter is gone by then, and as the
            // context object it cancels the call if it is destroyed first.
            QTimer::singleShot(0, screen, [&, screen] {
                const char *language = InterfaceLanguages[selector->currentIndex()].code;
                screen->activate();
                enlarge(screen);
                Stage(screen);
                // Save() stands before "&& ok", so an earlier failure does not keep later pictures
                // from being taken, and one failure is enough for a final status of 1.
                ok = Save(screen, output, language) && ok;
                if (screen->objectName() == QLatin1String("frmIdentification")) {
                    SetText(screen, "txtText", QString::fromUtf8(MixedText));
                    Click(screen, "cmdStart");
                    ok = Save(screen, output, language, QStringLiteral("-mixed")) && ok;
                    // The likelihood with its confidences; the pick re-identifies the text shown.
                    SetText(screen, "txtText", QString::fromUtf8(UnknownText));
                    Click(screen, "cmdStart");
                    Pick(screen, "cmbMethod", 1);
                    ok = Save(screen, output, language, QStringLiteral("-likelihood")) && ok;
                    // Why it names no language.
                    SetText(screen, "txtText", QString::fromUtf8(GreekText));
                    // The method is still entry 1 from the pick above, so this picture shows the
                    // likelihood too.
                    Click(screen, "cmdStart");
                    ok = Save(screen, output, language, QStringLiteral("-reason")) && ok;
                }
                if (screen->objectName() == QLatin1String("frmTraining")) {
                    AddLanguageDialog dialog(window.context(), screen);
                    dialog.load();
                    // Shown with show(), which returns at once, so the staging and saving below
                    // run while the dialog is open.
                    dialog.show();
                    dialog.activate();
                    enlarge(&dialog);
                    Stage(&dialog);
                    ok = Save(&dialog, output, language) && ok;
                    dialog.hide();
                }
                // Comes last, as the pictures above need the screen open.
                screen->reject();
            });
        });

        for (int index = 0; index < InterfaceLanguageCount; ++index) {
            // The language is switched before the screens are opened; the handler above reads this
            // index again to name their files.
            selector->setCurrentIndex(index);
            ok = Save(&window, output, InterfaceLanguages[index].code) && ok;
            for (int screen = 0; screen < 4; ++screen)
                window.openScreen(screen);
        }
    } catch (const std::exception &error) {
        // An exception ends the run with status 1; pictures written before it stay in the folder.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return ok ? 0 : 1;
}
