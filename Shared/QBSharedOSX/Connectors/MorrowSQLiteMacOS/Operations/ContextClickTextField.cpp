#include "Operations/ContextClickTextField.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

ContextClickTextField::ContextClickTextField(QWidget* parent)
    : QLineEdit(parent)
{
}

ContextClickTextField::~ContextClickTextField() = default;

bool ContextClickTextField::opensMenuForModifiers(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testAnyFlags(Qt::MetaModifier | Qt::ControlModifier);
}

void ContextClickTextField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && opensMenuForModifiers(event->modifiers()))) {
        // Not passed on: a modified click is not also a click into the text.
        event->accept();
        popUpMenu(event->globalPosition().toPoint());
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void ContextClickTextField::contextMenuEvent(QContextMenuEvent* event)
{
    // The right press already opened the menu; the keyboard's menu key still does.
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->accept();
        return;
    }
    popUpMenu(event->globalPos());
}

void ContextClickTextField::popUpMenu(const QPoint& globalPosition)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    Q_EMIT contextMenuOpened(menu, globalPosition);
    menu->popup(globalPosition);
}

#include "moc_ContextClickTextField.cpp"
