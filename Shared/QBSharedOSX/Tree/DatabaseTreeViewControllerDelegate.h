#pragma once

#include "QBSharedExport.h"

#include <QStringList>
#include <QVariant>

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
};
