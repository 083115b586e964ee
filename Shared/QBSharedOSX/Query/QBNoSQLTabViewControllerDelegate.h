#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MorrowDBC;
class QBNoSQLTabViewController;

// What a NoSQL tab asks of its main window's document.
class QBSHARED_EXPORT QBNoSQLTabViewControllerDelegate {
public:
    virtual ~QBNoSQLTabViewControllerDelegate();
    // The window's open connections.
    virtual QList<std::shared_ptr<MorrowDBC>> allRootConnections() = 0;
    virtual QStringList databasesForConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc) = 0;
    // "Run query" or "Cancel query" for the run menu item.
    virtual void noSQLTabModifyExecuteMenuString(QBNoSQLTabViewController* tab, const QString& title) = 0;
    virtual void noSQLTabDatabaseConnectionChanged(QBNoSQLTabViewController* tab) = 0;
};
