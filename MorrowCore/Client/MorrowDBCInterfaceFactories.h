#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class QBDatabaseTreeContextHelper;
class QBDatabaseTreeEntry;
class QObject;

// The interface factories of one connection-details class, which its
// connector's interface library registers at start-up; MorrowDBC looks them
// up by its class name. Windows belong to the caller.
struct MORROWCORE_EXPORT MorrowDBCInterfaceFactories {
    std::function<std::shared_ptr<QBDatabaseTreeEntry>(MorrowDBC&)> createRootDatabaseTreeNode;
    std::function<std::shared_ptr<QBDatabaseTreeContextHelper>(MorrowDBC&, QObject* treePanel)>
        createDatabaseTreeContextHelper;
    std::function<QObject*(MorrowDBC&)> createConnectionWindowController;
    std::function<QObject*(MorrowDBC&, const QVariantList& columns)> createTableWindowController;
    std::function<QObject*(MorrowDBC&, const QStringList& tablePath, bool isNewTable, const QVariantMap& parameters)>
        createTableDesignerWindowController;
    std::function<QObject*(MorrowDBC&)> createTableDesignerViewController;

    // Replaces what was registered for the class.
    static void registerFactories(const QString& className, const MorrowDBCInterfaceFactories& factories);
    static std::optional<MorrowDBCInterfaceFactories> factoriesForClass(const QString& className);
};
