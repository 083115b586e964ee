#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class QBSemaphore;
class MorrowDatabaseTreeEntryServerRoot;

// The reduced copies a server connection's tree answers to the tree search:
// a database's hits come from the rows the database-search cache keeps for
// it, the server's from its databases' copies.
namespace QBDatabaseTreeSearchCopy {

// One cached row ("schema", "objectName", "type", "details", "oid") as the
// connector's entry, or null (after logging why) to leave the row out.
using RowEntryMaker = std::function<QBDatabaseTreeEntryPointer(const QVariantMap& row)>;

// The rows with a schema and a name that a scope accepts (any row when there
// is no scope) and whose "schema.name" matches the search, made into entries
// that carry their highlight, sorted as the tree sorts names. A connector
// whose cache names the schema otherwise gives that key.
QBSHARED_EXPORT QBDatabaseTreeEntryList entriesForRows(const QList<QVariantMap>& rows, const QString& text,
                                                       const QBDatabaseTreeSearchScopeList& scope, qint32 searchType,
                                                       bool ignoreCase, const std::shared_ptr<MorrowDBC>& dbc,
                                                       const RowEntryMaker& make,
                                                       const QString& schemaKey = QStringLiteral("schema"));

// The search copies of the children that search, in their order; a child
// whose copy found nothing is left out.
QBSHARED_EXPORT QBDatabaseTreeEntryList childCopies(const QBDatabaseTreeEntryList& children, const QString& text,
                                                    const QBDatabaseTreeSearchScopeList& scope, qint32 searchType,
                                                    bool ignoreCase);

// A server root's copy: a new root of its class (`make`) holding the
// databases' copies, with the root's details, version text and delegate,
// expanded; null when no database found anything.
QBSHARED_EXPORT QBDatabaseTreeEntryPointer serverCopy(const MorrowDatabaseTreeEntryServerRoot& root,
                                                      const std::function<std::shared_ptr<MorrowDatabaseTreeEntryServerRoot>()>& make,
                                                      const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                      qint32 searchType, bool ignoreCase);

// The rows the database-search cache keeps for the details' database (of
// its connection and account); none without details.
QBSHARED_EXPORT QList<QVariantMap> cachedDatabaseRows(const std::shared_ptr<MorrowDBC>& details);
// The same for a database the entry names itself (empty for a server whose
// rows are kept as one).
QBSHARED_EXPORT QList<QVariantMap> cachedDatabaseRows(const std::shared_ptr<MorrowDBC>& details, const QString& databaseName);
// The database's rows into that cache (nothing without details); their number.
QBSHARED_EXPORT qsizetype cacheDatabaseRows(const QList<QVariantMap>& rows, const std::shared_ptr<MorrowDBC>& details);
QBSHARED_EXPORT qsizetype cacheDatabaseRows(const QList<QVariantMap>& rows, const std::shared_ptr<MorrowDBC>& details,
                                            const QString& databaseName);

// A server root's copy for the database picker: a new root of its class
// (`make`) holding the nodes, now its children, with the root's details,
// version text and delegate.
QBSHARED_EXPORT QBDatabaseTreeEntryPointer pickerCopy(const MorrowDatabaseTreeEntryServerRoot& root,
                                                      const std::function<std::shared_ptr<MorrowDatabaseTreeEntryServerRoot>()>& make,
                                                      const QBDatabaseTreeEntryList& nodes);

// Runs a refresh of a server's search cache on a background queue, unless
// one of the same server still runs: `gate` is the server's, made (with
// `gateName`) on first use and tried without waiting.
QBSHARED_EXPORT void refreshInBackground(std::shared_ptr<QBSemaphore>* gate, const QString& gateName,
                                         std::function<void()> refresh,
                                         QBDispatch::QualityOfService qos = QBDispatch::QualityOfService::Default);

// One database's rows for the cache; nullopt (with the error) keeps the rows
// cached before.
using DatabaseFetch = std::function<std::optional<QList<QVariantMap>>(const QString& databaseName, QBError* error)>;

// The fetch of the databases (by name) through their `fetchSearchEntries`:
// a failure keeps the rows cached before.
template <class Database>
DatabaseFetch fetchKeepingOldRowsOnFailure(QHash<QString, std::shared_ptr<Database>> byName)
{
    return [byName = std::move(byName)](const QString& databaseName, QBError* error) -> std::optional<QList<QVariantMap>> {
        const auto database = byName.value(databaseName);
        if (!database)
            return std::nullopt;
        QBError failure;
        std::optional<QList<QVariantMap>> found = database->fetchSearchEntries(&failure);
        if (failure.isNull())
            return found;
        QBSetError(error, failure);
        return std::nullopt;
    };
}

// Fetches the rows of each named database whose cached rows are old (every
// one when forced) and caches them; the time is logged under `label`. Runs
// on the caller's (background) thread.
QBSHARED_EXPORT void refreshDatabases(const std::shared_ptr<MorrowDBC>& details, const QStringList& names, bool force,
                                      const DatabaseFetch& fetch, const QString& label);

} // namespace QBDatabaseTreeSearchCopy
