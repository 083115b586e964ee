#pragma once

#include "QBSharedExport.h"

#include <QMetaType>
#include <QVariant>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

// What a menu item made with a handler calls, with its represented object,
// when the tree's routing performs it.
struct QBDatabaseTreeMenuHandler {
    std::function<void(const QVariant& sender)> call;
};

Q_DECLARE_METATYPE(QBDatabaseTreeMenuHandler)

// Asked as an item is chosen, with what performs it: true when it keeps
// that to call later (once the connection's password is typed) or never.
using QBDatabaseTreeMenuGate = std::function<bool(const QAction& item, std::function<void()> perform)>;

// How the items of a menu built by tree entries reach what answers them: an
// item made with a handler calls it; otherwise the item's target when it has
// one, else the responder chain of the window.
namespace QBDatabaseTreeMenuRouting {

QBSHARED_EXPORT void connectMenu(QMenu* menu, QWidget* window, const QBDatabaseTreeMenuGate& gate = {});
QBSHARED_EXPORT void performAction(QAction* item, QWidget* window);
// Items whose action nothing answers yet stay in the menu, disabled.
QBSHARED_EXPORT void disableUnansweredItems(QMenu* menu);
// Sends an action of an entry to its context helper, else along the
// responder chain.
QBSHARED_EXPORT void sendToHelper(QObject* helper, const char* action, const QVariant& sender);

} // namespace QBDatabaseTreeMenuRouting
