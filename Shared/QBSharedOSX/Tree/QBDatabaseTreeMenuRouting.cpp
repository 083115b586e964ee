#include "QBDatabaseTreeMenuRouting.h"

#include <QBSharedOSX/Routing/QBResponderChain.h>

#include <QAction>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace QBDatabaseTreeMenuRouting {

void performAction(QAction* item, QWidget* window)
{
    if (const auto handler = item->property("handler").value<QBDatabaseTreeMenuHandler>(); handler.call) {
        handler.call(item->data());
        return;
    }
    const QByteArray action = item->property("action").toByteArray();
    if (action.isEmpty())
        return;
    if (auto* target = item->property("target").value<QObject*>()) {
        if (QMetaObject::invokeMethod(target, action.constData(), Q_ARG(QVariant, item->data())))
            return;
    }
    QBResponderChain::sendAction(action, item->data(), window);
}

void connectMenu(QMenu* menu, QWidget* window)
{
    if (!menu)
        return;
    QPointer<QWidget> weakWindow(window);
    for (QAction* item : menu->actions()) {
        if (QMenu* submenu = item->menu()) {
            connectMenu(submenu, window);
            continue;
        }
        QObject::connect(item, &QAction::triggered, item, [item, weakWindow] { performAction(item, weakWindow); });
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
