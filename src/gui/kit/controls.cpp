#include "gui/kit/controls.h"

#include "gui/kit/screen.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quendra {

QLabel *MakeLabel(const char *objectName, QWidget *parent, const char *designCaption)
{
    auto *label = new QLabel(QString::fromUtf8(designCaption), parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPlainTextEdit *MakeTextBox(const char *objectName, QSize minimumSize, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setMinimumSize(minimumSize);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setTabChangesFocus(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setMinimumSize(minimumSize);
    return button;
}

QPushButton *MakeCommandButton(const char *objectName, QWidget *parent)
{
    QPushButton *button = MakeButton(objectName, {Twips(2175), Twips(495)}, parent);
    button->setAutoDefault(false);
    return button;
}

}  // namespace quendra
