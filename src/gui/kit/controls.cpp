#include "gui/kit/controls.h"

#include "gui/kit/screen.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quendra {

namespace {

// Qt presses a focused button on Enter only when it is an auto-default one,
// and in a dialog the first of those becomes the default button when the
// dialog opens: Enter on a selector would then start the work and the button
// would be drawn as the default. This button answers Enter itself instead.
class Button : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (enter && modifiers == Qt::NoModifier) {
            // A held key starts the work once, not once per repeat.
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

}  // namespace

QLabel *MakeLabel(const char *objectName, QWidget *parent, const char *designCaption)
{
    auto *label = new QLabel(QString::fromUtf8(designCaption), parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    // Left as every caption is, also for a name written right to left, which
    // Qt would otherwise set against the right edge.
    label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    return label;
}

QPlainTextEdit *MakeTextBox(const char *objectName, QSize minimumSize, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setMinimumSize(minimumSize);
    // A long line is read without scrolling sideways, at any size of the window.
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setTabChangesFocus(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

QComboBox *MakeSelector(const char *objectName, QSize minimumSize, QWidget *parent)
{
    auto *selector = new QComboBox(parent);
    selector->setObjectName(QLatin1String(objectName));
    selector->setEditable(false);
    selector->setMinimumSize(minimumSize);
    selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return selector;
}

QPushButton *MakeButton(const char *objectName, QSize minimumSize, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setMinimumSize(minimumSize);
    // The focused button is drawn as the one Enter presses; in a dialog it
    // is the default button for as long as it has the focus.
    button->setAutoDefault(true);
    return button;
}

QPushButton *MakeCommandButton(const char *objectName, QWidget *parent)
{
    QPushButton *button = MakeButton(objectName, {Twips(2175), Twips(495)}, parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace quendra
