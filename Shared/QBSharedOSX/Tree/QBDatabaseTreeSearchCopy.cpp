/*
 * Builds the reduced trees that a search shows for a server connection, and fills the row cache
 * they are read from. A search starts at the server's copy, which asks its children for theirs; a
 * database turns its cached rows into entries by filtering on scope and text. Nothing here queries
 * a server during a search. The rows come from refreshes that run on a background queue and store
 * them in MorrowSearchDatabaseHelper under connection id, database name and user name, so reads
 * and writes must use the same three values.
 */
#include "Tree/QBDatabaseTreeSearchCopy.h"

#include "Tree/MorrowDatabaseTreeStandardEntries.h"
#include "Tree/QBDatabaseTreeLoading.h"
#include "Tree/MorrowDatabaseTreeEntryServerRoot.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QElapsedTimer>

#include <algorithm>

namespace QBDatabaseTreeSearchCopy {

// Filters each row in steps: names, scope, text, then the connector's maker, so an entry is built
// only for a row that will be shown.
QBDatabaseTreeEntryList entriesForRows(const QList<QVariantMap>& rows, const QString& text,
                                       const QBDatabaseTreeSearchScopeList& scope, qint32 searchType, bool ignoreCase,
                                       const std::shared_ptr<MorrowDBC>& dbc, const RowEntryMaker& make, const QString& schemaKey)
{
    QBDatabaseTreeEntryList entries;
    for (const QVariantMap& row : rows) {
        const QString schema = row.value(schemaKey).toString();
        const QString name = row.value(QStringLiteral("objectName")).toString();
        if (schema.isEmpty() || name.isEmpty())
            continue;
        // Scopes in the list are alternatives, so one acceptance is enough, while inside a scope
        // its parents must agree too. A null scope accepts nothing.
        if (!scope.isEmpty()) {
            const QString type = row.value(QStringLiteral("type")).toString();
            const QStringList path{schema, name};
            const bool accepted = std::any_of(scope.cbegin(), scope.cend(), [&](const std::shared_ptr<QBDatabaseTreeSearchScope>& one) {
                return one && one->validateEntryType(type, dbc, path);
            });
            if (!accepted)
                continue;
        }
        // The highlight counts from the start of the joined text, not of the object name.
        // Searching "orders" in schema "public" gives location 7, behind "public." The
        // two-argument arg() fills both places in one pass, so a schema containing "%2" stays as
        // it is.
        const std::shared_ptr<QBDatabaseTreeEntrySearchResult> result =
            QBDatabaseTreeSearchMatches(QStringLiteral("%1.%2").arg(schema, name), text, searchType, ignoreCase);
        if (!result)
            continue;
        const QBDatabaseTreeEntryPointer entry = make(row);
        if (!entry)
            continue;
        entry->setSearchResult(result);
        entries.append(entry);
    }
    return QBDatabaseTreeEntry::sortEntries(entries);
}

// A null child and a child without the search protocol both fail the cast and are skipped.
QBDatabaseTreeEntryList childCopies(const QBDatabaseTreeEntryList& children, const QString& text,
                                    const QBDatabaseTreeSearchScopeList& scope, qint32 searchType, bool ignoreCase)
{
    // Children copy one after the other on the calling (main) thread: their
    // entries and the cache's reads belong to it.
    QBDatabaseTreeEntryList copies;
    for (const QBDatabaseTreeEntryPointer& child : children) {
        auto* searchable = dynamic_cast<QBDatabaseTreeSearchProtocol*>(child.get());
        if (!searchable)
            continue;
        if (QBDatabaseTreeEntryPointer copy = searchable->copyWithSearchResults(text, scope, searchType, ignoreCase))
            copies.append(copy);
    }
    return copies;
}

QBDatabaseTreeEntryPointer serverCopy(const MorrowDatabaseTreeEntryServerRoot& root,
                                      const std::function<std::shared_ptr<MorrowDatabaseTreeEntryServerRoot>()>& make,
                                      const QString& text, const QBDatabaseTreeSearchScopeList& scope, qint32 searchType,
                                      bool ignoreCase)
{
    // Children that were not loaded yet count as an empty list, so such a server gives no copy.
    const QBDatabaseTreeEntryList databases =
        childCopies(root.childTreeEntries().value_or(QBDatabaseTreeEntryList()), text, scope, searchType, ignoreCase);
    if (databases.isEmpty())
        return nullptr;
    // The original root stays in the tree untouched; only the new root takes the reduced
    // databases.
    const std::shared_ptr<MorrowDatabaseTreeEntryServerRoot> copy = make();
    copy->initWithSearchResults({});
    copy->setDbc(QBDatabaseTreeLoading::copyOf(root.dbc()));
    // The qualified call reads the base class's details, even if the server class overrides
    // details().
    copy->setDetails(root.QBDatabaseTreeEntry::details());
    copy->setDelegate(root.weakDelegate());
    for (const QBDatabaseTreeEntryPointer& database : databases) {
        // The copies were made without this root, so they are tied to it here before it takes them
        // as children.
        database->setParent(copy);
        database->setDelegate(root.weakDelegate());
    }
    copy->setChildTreeEntries(databases);
    copy->setExpanded(true);
    return copy;
}

QList<QVariantMap> cachedDatabaseRows(const std::shared_ptr<MorrowDBC>& details)
{
    return details ? cachedDatabaseRows(details, details->database()) : QList<QVariantMap>();
}

QList<QVariantMap> cachedDatabaseRows(const std::shared_ptr<MorrowDBC>& details, const QString& databaseName)
{
    if (!details)
        return {};
    return MorrowSearchDatabaseHelper::sharedInstance().cachedEntriesForConnectionId(details->connectionId(), databaseName,
                                                                                     details->username());
}

// The number returned is that of the given rows, also when there are no details and nothing is
// stored.
qsizetype cacheDatabaseRows(const QList<QVariantMap>& rows, const std::shared_ptr<MorrowDBC>& details)
{
    return details ? cacheDatabaseRows(rows, details, details->database()) : rows.size();
}

qsizetype cacheDatabaseRows(const QList<QVariantMap>& rows, const std::shared_ptr<MorrowDBC>& details,
                            const QString& databaseName)
{
    if (details)
        MorrowSearchDatabaseHelper::sharedInstance().cacheEntries(rows, details->connectionId(), databaseName,
                                                                  details->username());
    return rows.size();
}

// Unlike the search copy, this one is returned even with no nodes and is not expanded. The nodes
// are not copied: their parent changes to the new root.
QBDatabaseTreeEntryPointer pickerCopy(const MorrowDatabaseTreeEntryServerRoot& root,
                                      const std::function<std::shared_ptr<MorrowDatabaseTreeEntryServerRoot>()>& make,
                                      const QBDatabaseTreeEntryList& nodes)
{
    const std::shared_ptr<MorrowDatabaseTreeEntryServerRoot> copy = make();
    copy->setDbc(QBDatabaseTreeLoading::copyOf(root.dbc()));
    copy->setDetails(root.QBDatabaseTreeEntry::details());
    copy->setDelegate(root.weakDelegate());
    for (const QBDatabaseTreeEntryPointer& node : nodes)
        node->setParent(copy);
    copy->setChildTreeEntries(nodes);
    return copy;
}

void refreshInBackground(std::shared_ptr<QBSemaphore>* gate, const QString& gateName, std::function<void()> refresh,
                         QBDispatch::QualityOfService qos)
{
    if (!*gate)
        *gate = std::make_shared<QBSemaphore>(gateName, 1);
    // The task holds its own reference to the semaphore, so it stays valid if the server entry
    // goes away first.
    QBDispatch::globalQueue(qos)->async([held = *gate, refresh = std::move(refresh)] {
        // A non-zero result means another refresh holds the single slot. This request is then
        // dropped, not queued for later.
        if (held->wait(QBDispatchTimeNow) != 0)
            return;
        refresh();
        // Frees the slot only after the refresh has ended; without it, later refreshes through
        // this gate would be skipped.
        held->signal();
    });
}

void refreshDatabases(const std::shared_ptr<MorrowDBC>& details, const QStringList& names, bool force,
                      const DatabaseFetch& fetch, const QString& label)
{
    if (names.isEmpty())
        return;
    QBLog(QStringLiteral("Want to filter %1 search results.").arg(names.size()));
    QElapsedTimer timer;
    timer.start();
    // The callback refers to `fetch` without copying it, so it may be used only while this call
    // runs. The helper decides which names to fetch.
    MorrowSearchDatabaseHelper::sharedInstance().refreshForConnectionId(
        details ? details->connectionId() : QString(), details ? details->username() : QString(), names, force,
        [&fetch](const QString&, const QString& databaseName, const QString&, QBError* error) {
            return fetch(databaseName, error);
        });
    // The timer counts milliseconds, so 1530 is logged as 1.53 seconds.
    QBLog(QStringLiteral("%1 updateSearchEntries (%2 databases) took: %3 seconds.")
              .arg(label, QString::number(names.size()), QString::number(double(timer.elapsed()) / 1000.0, 'f', 2)));
}

} // namespace QBDatabaseTreeSearchCopy
