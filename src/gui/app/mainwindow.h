#pragma once

#include "gui/kit/appcontext.h"

#include <QMessageBox>
#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace quendra {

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

    // The load step: fills the selector and selects Czech, loads the database,
    // shows the window centred on the screen and reports a damaged database.
    void start();

    // Opens screen index (0 training, 1 browsing, 2 identification,
    // 3 translation) modal over this window; returns when the user closes it.
    void openScreen(int index);

    AppContext &context() { return *m_context; }

signals:
    // A freshly created screen after its load step, just before it is shown.
    void screenOpened(quendra::Screen *screen);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void selectInterfaceLanguage(int position);
    void reportLoad(const LoadReport &report);
    void showMessage(QMessageBox::Icon icon, const QString &text);

    std::unique_ptr<AppContext> m_context;
    // Set when a damaged file could not be backed up: it must then stay as it is.
    bool m_keepDamagedFile = false;

    QLabel *m_languageLabel = nullptr;
    QComboBox *m_languageSelector = nullptr;
    std::array<QPushButton *, 4> m_menuButtons{};
};

}  // namespace quendra
