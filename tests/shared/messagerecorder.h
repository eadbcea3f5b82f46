#pragma once

#include "gui/kit/appcontext.h"

#include <QGuiApplication>
#include <QList>

namespace quendra {

// A message a window would have shown in a message box.
struct RecordedMessage {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    bool waitCursor;  // the wait cursor was still showing when it came
    QString detail;   // the box's detailed text, shown on request
};

// Records the messages of every window lent context instead of showing them.
inline void RecordMessages(AppContext &context, QList<RecordedMessage> &messages)
{
    context.messageHook = [&messages](QMessageBox::Icon icon, const QString &title, const QString &text,
                                      const QString &detail) {
        messages.append({icon, title, text, QGuiApplication::overrideCursor() != nullptr, detail});
    };
}

}  // namespace quendra
