/*
 * Turns Shift+F10 into a keyboard context menu event through an event filter on the application.
 * install() adds the filter; eventFilter() then checks each key press, picks the widget and
 * position, sends the event at once and consumes the key.
 */
#include "MorrowContextMenuKey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

void MorrowContextMenuKey::install()
{
    QCoreApplication* application = QCoreApplication::instance();
    // The filter is a direct child of the application, so finding one there means that it is
    // installed already. The application also deletes it.
    if (!application || application->findChild<MorrowContextMenuKey*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new MorrowContextMenuKey(application));
}

bool MorrowContextMenuKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is ignored, but any further modifier lets the key through, as with
    // Ctrl+Shift+F10.
    if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only for the focus widget; a text editor places the menu at its caret
    // itself.
    if (!widget || widget != QApplication::focusWidget() || qobject_cast<QPlainTextEdit*>(widget))
        return false;
    QWidget* target = widget;
    QPoint at = widget->rect().center();
    // Item views are tested before scroll areas because they derive from them. Both show their
    // content in a viewport, and visualRect() answers in its coordinates.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        target = view->viewport();
        const QRect item = view->visualRect(view->currentIndex());
        // Without a current item, or with one scrolled out of sight, the menu opens near the top
        // left corner.
        at = item.isValid() && target->rect().intersects(item) ? item.center() : QPoint(8, 8);
    } else if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        target = area->viewport();
        at = target->rect().center();
    }
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at), key->modifiers());
    QCoreApplication::sendEvent(target, &menu);
    return true;
}

#include "moc_MorrowContextMenuKey.cpp"
