#include "core/database/programfiles.h"
#include "core/text/interfacelanguages.h"
#include "gui/app/mainwindow.h"
#include "gui/app/programrun.h"
#include "gui/kit/programfont.h"
#include "gui/kit/programicon.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStandardPaths>

#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The program takes no arguments of its own: the command line only asks for
// its help or its version (the manual page is made from these texts).
void DescribeCommandLine(QCommandLineParser &parser)
{
    const QString description = QStringLiteral(
        "Tells which language a text is written in, from the statistics of its letters.\n"
        "\n"
        "The main window opens four screens: training (learns a text as a sample of a\n"
        "language), browsing (the learnt letter sequences of two languages side by\n"
        "side), identifying and translating. Translating sends a text to the local\n"
        "engine (an Apertium server on this machine, by default at\n"
        "http://127.0.0.1:2737, which scripts/translation-server.sh of the source\n"
        "installs and starts) or to one of two web services (Google Translate,\n"
        "SysTran), which may no longer answer. The interface speaks %1.\n"
        "\n"
        "What the program learns is kept in quendra.xml beside the program when its\n"
        "folder is writable and not an installed one, else in the user's data folder\n"
        "(~/.local/share/Quendra/Quendra/); the settings of translation and the\n"
        "identification method in quendra.ini in the same folder. The command-line\n"
        "tool quendra-cli works on the same database.");
    const QString languages = quendra::InterfaceLanguagesInWords(&quendra::InterfaceLanguage::englishName, "and");
    parser.setApplicationDescription(description.arg(languages));
    parser.addHelpOption();
    parser.addVersionOption();
}

// Reads the command line: help and version are printed and end the program
// (status 0), a wrong option is told on standard error with status 2, as the
// tool tells wrong usage; nothing, and the program goes on, otherwise.
std::optional<int> ReadCommandLine(QCommandLineParser &parser, const QCoreApplication &app)
{
    if (!parser.parse(QCoreApplication::arguments())) {
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", qPrintable(program),
                     qPrintable(parser.errorText()), qPrintable(program));
        return 2;
    }
    for (const char *name : {"help", "help-all", "version"}) {
        if (parser.isSet(QLatin1String(name)))
            parser.process(app);  // prints and ends the program
    }
    return std::nullopt;
}

bool AsksForHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (AsksForHelpOrVersion(argc, argv)) {
        // Answered without a window system, so that it works without a display.
        QCoreApplication app(argc, argv);
        quendra::SetProgramNames();
        QCommandLineParser parser;
        DescribeCommandLine(parser);
        return ReadCommandLine(parser, app).value_or(0);
    }

    QApplication app(argc, argv);
    quendra::SetProgramNames();
    // Lets Wayland compositors match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quendra.quendra"));
    QApplication::setWindowIcon(quendra::ProgramIcon());
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    if (const std::optional<int> ended = ReadCommandLine(parser, app))
        return *ended;
    quendra::UseProgramFont();

    const QString programFolder = QCoreApplication::applicationDirPath();
    quendra::MainWindow window(programFolder, quendra::ChooseDataFolder(programFolder));
    window.keepIndexesIn(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    return quendra::RunProgram(window);
}
