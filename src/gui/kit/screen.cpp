/*
 * Gives the program's modal windows their shared behaviour and its message and question boxes one
 * way out. A window activation reaches Screen::event(), which runs activate() so the captions
 * follow the interface language before QDialog handles the event. showMessage() passes on to
 * ShowMessage(), where a hook set in the context takes the text and no box opens.
 */
#include "gui/kit/screen.h"

#include "gui/kit/captions.h"

#include <QEvent>

namespace quendra {

Screen::Screen(AppContext &context, const QString &objectName, QWidget *owner)
    : QDialog(owner)
    , m_context(context)
{
    setObjectName(objectName);
    setModal(true);
}

void Screen::activate()
{
    ApplyCaptions(this, m_context.interfaceLanguage);
}

void Screen::showMessage(QMessageBox::Icon icon, const QString &text)
{
    ShowMessage(m_context, this, icon, text);
}

bool Screen::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    return QDialog::event(event);
}

void ShowMessage(AppContext &context, QWidget *window, QMessageBox::Icon icon, const QString &text,
                 const QString &detail)
{
    const QString title = QStringLiteral("Quendra");
    if (context.messageHook) {
        context.messageHook(icon, title, text, detail);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, window);
    // Without this Qt guesses the format, and a name holding something like <b> could be shown as
    // markup.
    box.setTextFormat(Qt::PlainText);
    if (!detail.isEmpty())
        box.setDetailedText(detail);  // always plain text
    box.exec();
}

bool AskYesOrNo(AppContext &context, QWidget *window, const QString &text)
{
    if (context.questionHook)
        return context.questionHook(text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quendra"), text, QMessageBox::Yes | QMessageBox::No,
                    window);
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    // Escape or closing the box counts as No, so just a real Yes gives true.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace quendra
