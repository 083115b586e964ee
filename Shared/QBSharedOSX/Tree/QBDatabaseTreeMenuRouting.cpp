/*
 * Routes a chosen menu item to the code that carries it out. connectMenu hooks up the leaf items
 * of a menu; a trigger then binds the item into a closure, offers that closure to the gate and
 * runs it unless the gate keeps it. The closure tries a handler first, then the target, then the
 * responder chain. disableUnansweredItems looks in the same places beforehand and disables the
 * items that nothing would answer.
 */
#include "QBDatabaseTreeMenuRouting.h"

#include <QBSharedOSX/Routing/QBResponderChain.h>

#include <QAction>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace QBDatabaseTreeMenuRouting {

namespace {

// What performing the item does, read from it now: a menu may be gone by
// the time a gate calls it.
std::function<void()> boundAction(QAction* item, QWidget* window)
{
    const QVariant data = item->data();
    if (const auto handler = item->property("handler").value<QBDatabaseTreeMenuHandler>(); handler.call)
        return [call = handler.call, data] { call(data); };
    const QByteArray action = item->property("action").toByteArray();
    if (action.isEmpty())
        return [] {};
    // The closure may outlive both objects, so they are held weakly. A target that is gone, or
    // that has no invokable method of this name taking a QVariant, lets the action fall through to
    // the responder chain.
    return [action, data, target = QPointer<QObject>(item->property("target").value<QObject*>()), window = QPointer<QWidget>(window)] {
        if (target && QMetaObject::invokeMethod(target, action.constData(), Q_ARG(QVariant, data)))
            return;
        QBResponderChain::sendAction(action, data, window);
    };
}

} // namespace

void performAction(QAction* item, QWidget* window)
{
    boundAction(item, window)();
}

void connectMenu(QMenu* menu, QWidget* window, const QBDatabaseTreeMenuGate& gate)
{
    if (!menu)
        return;
    QPointer<QWidget> weakWindow(window);
    for (QAction* item : menu->actions()) {
        if (QMenu* submenu = item->menu()) {
            connectMenu(submenu, window, gate);
            continue;
        }
        // The item is also the context object, so the connection ends with it and the raw pointer
        // cannot dangle. Connect a menu once: a second call would perform its items twice per
        // click.
        QObject::connect(item, &QAction::triggered, item, [item, weakWindow, gate] {
            std::function<void()> perform = boundAction(item, weakWindow);
            if (!gate || !gate(*item, perform))
                perform();
        });
    }
}

void disableUnansweredItems(QMenu* menu)
{
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        if (QMenu* submenu = item->menu()) {
            disableUnansweredItems(submenu);
            continue;
        }
        // A handler property settles the matter: an empty handler disables the item even when it
        // also names an action.
        if (const QVariant handler = item->property("handler"); handler.isValid()) {
            if (!handler.value<QBDatabaseTreeMenuHandler>().call)
                item->setEnabled(false);
            continue;
        }
        const QByteArray action = item->property("action").toByteArray();
        if (action.isEmpty())
            continue;
        const QObject* target = item->property("target").value<QObject*>();
        QWidget* window = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
        const bool answered = (target && QBResponderChain::answers(target, action))
                              || QBResponderChain::targetForAction(action, window) != nullptr;
        if (!answered)
            item->setEnabled(false);
    }
}

void sendToHelper(QObject* helper, const char* action, const QVariant& sender)
{
    if (helper && QMetaObject::invokeMethod(helper, action, Q_ARG(QVariant, sender)))
        return;
    QBResponderChain::sendAction(action, sender);
}

} // namespace QBDatabaseTreeMenuRouting
