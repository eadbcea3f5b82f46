#pragma once

#include "gui/kit/appcontext.h"

#include <QMessageBox>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace quendra {

class DatabaseLock;
class Screen;

// frmMain: the interface-language selector, the four menu buttons and the
// picture. Owns the program-wide state; creating and starting it starts the
// program, closing it saves the database and ends the program.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // programFolder holds the program's own files, dataFolder quendra.xml.
    MainWindow(const QString &programFolder, const QString &dataFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Where compiled indexes of the database are kept (none unless given).
    void keepIndexesIn(const QString &cacheFolder);

    // The load step: fills the selector and selects Czech, loads the database,
    // shows the window centred on the screen and reports a damaged database.
    void start();

    // Opens screen index (0 training, 1 browsing, 2 identification,
    // 3 translation) modal over this window; returns when the user closes it.
    void openScreen(int index);

    AppContext &context() { return *m_context; }

    // Asked when this run's changes cannot go to quendra.xml: given the
    // reason, returns the file to save them to, or nothing to let them go. A
    // question with a file dialog unless replaced (tests answer it).
    using SaveAsChooser = std::function<QString(const QString &text)>;
    void setSaveAsChooser(SaveAsChooser chooser) { m_saveAsChooser = std::move(chooser); }
    // Whether this run saves nothing to quendra.xml: another program holds it,
    // or a damaged file there could not be kept.
    bool isReadOnly() const { return m_readOnly; }

    // Ends the program through its ordinary shut-down (the save, the lock let
    // go) when a stop signal comes: the open screens and messages are closed
    // (a question of a closing under way as let go), and a save that fails is
    // told on standard error, since nobody may be there to answer.
    void stop();
    // Whether the shut-down has run; the status the program ends with (1 when
    // a stop could not save what was learnt).
    bool hasEnded() const { return m_ended; }
    int exitStatus() const { return m_exitStatus; }

signals:
    // A freshly created screen after its load step, just before it is shown.
    void screenOpened(quendra::Screen *screen);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void selectInterfaceLanguage(int position);
    void reportLoad(const LoadReport &report, const BackupReport &backup, const QString &starterPath);
    // When the save is made: what the user may still do about a failed one.
    enum class SaveMoment { Running, Closing, Stopping };
    // Saves to quendra.xml; where that cannot be, offers to save elsewhere.
    // True when what was learnt is in a file.
    bool keepLearning(SaveMoment moment);
    bool offerSaveAs(QString why, SaveMoment moment);
    void showTitle();
    void showMessage(QMessageBox::Icon icon, const QString &text, const QString &detail = {});

    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<DatabaseLock> m_lock;  // held from start-up to the save at shut-down
    bool m_readOnly = false;
    bool m_busy = false;  // read-only because another program holds the database
    bool m_stopping = false;
    bool m_ended = false;
    int m_exitStatus = 0;
    SaveAsChooser m_saveAsChooser;

    QLabel *m_languageLabel = nullptr;
    QComboBox *m_languageSelector = nullptr;
    std::array<QPushButton *, 4> m_menuButtons{};
};

}  // namespace quendra
