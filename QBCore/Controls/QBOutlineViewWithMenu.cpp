/*
 * Routes a tree view's context-menu and key events to two optional delegates. A menu event shows
 * whatever menu the menu delegate returns; a key press is offered to the key delegate first and
 * falls back to the tree's own handling when the answer is false. The view keeps bare pointers, so
 * a delegate must outlive it or be unset first.
 */
#include "Controls/QBOutlineViewWithMenu.h"

#include "Logging/QBLogHelper.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

QBOutlineViewWithMenuDelegate::~QBOutlineViewWithMenuDelegate() = default;
QBOutlineViewWithMenuKeyDelegate::~QBOutlineViewWithMenuKeyDelegate() = default;

bool QBOutlineViewWithMenuKeyDelegate::tableDidRecieveEnterOrSpaceKey(QBOutlineViewWithMenu*)
{
    return false;
}

bool QBOutlineViewWithMenuKeyDelegate::tableViewDidRecieveDeleteKey(QBOutlineViewWithMenu*)
{
    return false;
}

QBOutlineViewWithMenu::QBOutlineViewWithMenu(QWidget* parent)
    : QTreeView(parent)
{
}

QMenu* QBOutlineViewWithMenu::menuForEvent(QContextMenuEvent* event)
{
    QBLog(QStringLiteral("QBOutlineViewWithMenu::menuForEvent"));
    QMenu* menu = m_menuDelegate ? m_menuDelegate->menuForEvent(event) : nullptr;
    QBLog(QStringLiteral("QBOutlineViewWithMenu::menuForEvent created: %1")
                                                 .arg(menu ? QString::fromLatin1(menu->metaObject()->className())
                                                           : QStringLiteral("<nil>")));
    return menu;
}

void QBOutlineViewWithMenu::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForEvent(event);
    if (!menu) {
        // An ignored event travels on to the parent widget, which may have a menu of its own.
        event->ignore();
        return;
    }
    // popup returns at once, so the menu must outlive this call. Closing deletes it, so the
    // delegate has to build a new heap-allocated menu for each event.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

bool QBOutlineViewWithMenu::performKeyEquivalent(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_keyDelegate)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    // The keypad's Enter, treated like Return.
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return m_keyDelegate->tableDidRecieveEnterOrSpaceKey(this);
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // Reported, then left to travel on to the menus' shortcuts.
        m_keyDelegate->tableViewDidRecieveDeleteKey(this);
        // The delegate's answer is not used, so keyPressEvent still passes the key to the tree.
        return false;
    default:
        return false;
    }
}

void QBOutlineViewWithMenu::keyPressEvent(QKeyEvent* event)
{
    if (performKeyEquivalent(event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

#include "moc_QBOutlineViewWithMenu.cpp"
