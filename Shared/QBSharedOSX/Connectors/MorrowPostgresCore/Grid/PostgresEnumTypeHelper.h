#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Grid/PostgresEnumTypeHelperDetails.h>

#include <QList>

#include <memory>
#include <optional>

class MorrowDBC;
class QThreadPool;

// The enumeration types of each database the tree lists, loaded in the
// background, each load on a connection of its own, and kept for the life of
// the process under the details' description (user, host, port, database,
// tunnel). The grid reads them when its helper is made; nobody is told when
// a load ends.
class MORROWPOSTGRESCORE_EXPORT PostgresEnumTypeHelper {
public:
    // The stored types of the details' database; nothing before a load stored any.
    static std::optional<QList<PostgresEnumTypeHelperDetails>>
    enumTypesForDatabaseConnection(const MorrowDBC& dbc);
    // The loads' pool: at most five at once.
    static QThreadPool& requestOperationQueue();
    // Queues a load unless one already stored the database's types (force
    // reloads); returns at once. Details without a database are ignored.
    static void requestEnumTypesForDatabaseConnection(const std::shared_ptr<MorrowDBC>& dbc, bool requiresUpdate);
    // One load on the calling thread. A failed load stores nothing, so the
    // previous list stays and the next request tries again.
    static void doGetEnumTypesForDatabaseConnection(const std::shared_ptr<MorrowDBC>& dbc);
    // Every stored list forgotten (tests).
    static void removeAll();
};
