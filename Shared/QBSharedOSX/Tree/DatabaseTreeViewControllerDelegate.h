#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class MorrowDBC;
class QBDatabaseTreeViewController;
class QBQueryLoader;

// What the tree panel asks of the window's document.
class QBSHARED_EXPORT DatabaseTreeViewControllerDelegate {
public:
    virtual ~DatabaseTreeViewControllerDelegate();
    virtual void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>& dbc) = 0;
    virtual void openConnectionDialog(const QVariant& sender) = 0;
    virtual void databaseTreeViewControllerAddNewQueryTab(QBDatabaseTreeViewController* panel,
                                                          const std::shared_ptr<QBQueryLoader>& loader, const QString& tabTitle,
                                                          const std::shared_ptr<MorrowDBC>& dbc, bool executeOnQueryLoaded) = 0;
    virtual void databaseTreeViewControllerAlterTable(QBDatabaseTreeViewController* panel, const QStringList& tablePath,
                                                      bool isNewTable, const QVariant& parameters,
                                                      const std::shared_ptr<MorrowDBC>& dbc) = 0;
    virtual void databaseTreeViewControllerAddNewNoSQLTab(QBDatabaseTreeViewController* panel, const QVariant& filter,
                                                          const std::shared_ptr<MorrowDBC>& dbc, bool executeOnQueryLoaded) = 0;
    virtual void disconnectedConnectionDBC(const std::shared_ptr<MorrowDBC>& dbc, bool wasLastConnectionToThisServer) = 0;
    // Before the tree ends every session of the connections, the query tabs'
    // included: the transactions those sessions hold are settled as closing
    // their tabs settles them (ending names what ends them), and false (a
    // Cancel, or an end that failed) ends nothing. Without a tab to ask
    // about it answers true at once, as this default does.
    virtual void settleSessionsBeforeEnding(const QList<std::shared_ptr<MorrowDBC>>& connections, const QString& ending,
                                            const std::function<void(bool mayGoOn)>& answer);
};
