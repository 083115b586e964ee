#pragma once

#include "QBSharedExport.h"

#include <QString>

// Notifications by which the main windows and the application shell keep
// each other's menus up to date.
namespace QBSharedNotifications {

// A main window, its tabs or its panels changed; the object is the window
// (a QWidget*), or nothing when the window closed.
QBSHARED_EXPORT QString applicationMenuNeedsUpdate();
// A query started or ended; the object is the Execute item's new title.
QBSHARED_EXPORT QString applicationMenuSetQueryTitle();
// Posted by a tab document that needs a main window; the object is the tab document.
QBSHARED_EXPORT QString sqlDocumentNeedWindow();
// Every window's tree reads its roots again ("<application identifier>.databaseTreeNeedsUpdate").
QBSHARED_EXPORT QString databaseTreeNeedsUpdate();
// Something the next launch restores changed (a query tab started a run);
// the application's state is saved soon. No object.
QBSHARED_EXPORT QString applicationStateNeedsSave();

} // namespace QBSharedNotifications
