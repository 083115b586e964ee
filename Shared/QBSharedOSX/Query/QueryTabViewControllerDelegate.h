#pragma once

#include "QBSharedExport.h"

#include <QString>

#include <memory>

class MorrowDBC;
class QBQueryTabViewController;
class QWidget;

// What a query tab asks of its main window's document (its server delegate).
class QBSHARED_EXPORT QueryTabViewControllerDelegate {
public:
    virtual ~QueryTabViewControllerDelegate();
    virtual void requestMainMenuUpdate(QWidget* window) = 0;
    // "Run query" or "Cancel query" for the application's run menu item.
    virtual void queryTabViewControllerModifyExecuteMenuString(QBQueryTabViewController* tab, const QString& title) = 0;
    virtual void queryTabViewControllerDatabaseConnectionChanged(QBQueryTabViewController* tab,
                                                                const std::shared_ptr<MorrowDBC>& dbc);
};
