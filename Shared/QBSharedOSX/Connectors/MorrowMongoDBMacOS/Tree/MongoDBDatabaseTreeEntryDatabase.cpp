/*
 * Implements a database node that serves browsing and searching by separate routes. Browsing puts
 * one Collections folder under the node without asking the server. Searching lists the collection
 * names through a client, stores them as rows in a cache, and later filters those cached rows into
 * a detached copy of the node that holds just the matches. Both routes depend on the node's
 * details naming its own database, so setting or restoring the name also replaces the details.
 */
#include "Tree/MongoDBDatabaseTreeEntryDatabase.h"

#include "Tree/MongoDBDatabaseTreeEntryCollection.h"
#include "Tree/MongoDBDatabaseTreeEntryServer.h"
#include "Tree/MongoDBDatabaseTreeEntryCollections.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowMongoDBCore/Client/NewMongoDBClient.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/DateQBNX.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QElapsedTimer>

#include <algorithm>

// A database.

void MongoDBDatabaseTreeEntryDatabase::setDatabaseName(const QString& name)
{
    m_databaseName = name;
    // detailsIn copies before it changes the database, so siblings that came from the same details
    // keep theirs. Without details the entry stays without them, so they have to be set before the
    // name.
    setDbc(MongoDBDatabaseTree::detailsIn(dbc(), name));
}

QIcon MongoDBDatabaseTreeEntryDatabase::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

bool MongoDBDatabaseTreeEntryDatabase::loadEntriesAsync(bool force)
{
    // Existing children are kept unless the caller forces a reload. Search copies are made with
    // refreshing off, so this check also stops their matches from being replaced by a plain
    // folder.
    if (!canRefresh() || (childTreeEntries() && !force))
        return false;
    auto collections = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryCollections>();
    // The folder gets its parent before it is expanded and before it becomes visible as a child.
    QBDatabaseTreeLoading::adoptChild(collections, shared_from_this());
    collections->setExpanded(true);
    QBDatabaseTreeLoading::setChildrenNow(*this, {collections});
    return false;
}

std::shared_ptr<QBDatabaseTreeSearchScope> MongoDBDatabaseTreeEntryDatabase::searchScope()
{
    // Built on first use and then kept, with the name and the parent's scope as they are at that
    // moment, so the entry must be named and placed under its parent before the first call.
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        const QString database = m_databaseName;
        // The predicate captures a copy of the name rather than this, so the scope may outlive the
        // entry. It accepts details whose database is exactly equal, case included; missing
        // details count as an empty name.
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            1, m_databaseName, up ? up->searchScope() : nullptr, true,
            [database](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return (details ? details->database() : QString()) == database;
            });
    }
    return m_searchScope;
}

QList<QVariantMap> MongoDBDatabaseTreeEntryDatabase::fetchSearchEntries(QBError* error)
{
    QElapsedTimer timer;
    timer.start();
    QBLog(QStringLiteral("MongoDB fetchSearchEntries %1 started.").arg(m_databaseName));
    QList<QVariantMap> entries;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Starts from nothing, so rows from an earlier run of the block could not be doubled.
            entries.clear();
            const auto mongo = std::dynamic_pointer_cast<NewMongoDBClient>(client);
            // A client of another kind gives no rows and sets no error here.
            if (!mongo)
                return;
            // A failed listing counts as an empty one in the loop; the failure itself travels
            // through blockError.
            for (const QString& name : mongo->listCollections(blockError).value_or(QStringList()))
                entries.append({{QStringLiteral("objectName"), name}, {QStringLiteral("type"), MongoDBDatabaseTree::kCollectionType}});
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("fetchSearchEntries")), dbc(), error, false);
    // elapsed() is in milliseconds, so 1530 is logged as 1.53 seconds.
    QBLog(QStringLiteral("MongoDB fetchSearchEntries %1 ended: %2 entries in %3 seconds.")
              .arg(m_databaseName, QString::number(entries.size()), QString::number(timer.elapsed() / 1000.0, 'f', 2)));
    return entries;
}

qsizetype MongoDBDatabaseTreeEntryDatabase::updateSearchResults(QBError* error)
{
    return QBDatabaseTreeSearchCopy::cacheDatabaseRows(fetchSearchEntries(error), dbc(), m_databaseName);
}

QList<QVariantMap> MongoDBDatabaseTreeEntryDatabase::searchResults()
{
    // Reads the cache only. Rows appear here after updateSearchResults, or the server entry's
    // background refresh, has stored them for these details and this name.
    return QBDatabaseTreeSearchCopy::cachedDatabaseRows(dbc(), m_databaseName);
}

QBDatabaseTreeEntryPointer MongoDBDatabaseTreeEntryDatabase::copyWithSearchResults(const QString& text,
                                                                                   const QBDatabaseTreeSearchScopeList& scope,
                                                                                   qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    QBDatabaseTreeEntryList hits;
    for (const QVariantMap& row : searchResults()) {
        const QString name = row.value(QStringLiteral("objectName")).toString();
        const QString type = row.value(QStringLiteral("type")).toString();
        // An empty scope list lets each row through. Otherwise one accepting scope is enough, and
        // null scopes in the list accept nothing.
        if (!scope.isEmpty() && std::none_of(scope.cbegin(), scope.cend(), [&](const std::shared_ptr<QBDatabaseTreeSearchScope>& one) {
                return one && one->validateEntryType(type, details, QStringList{name});
            }))
            continue;
        std::shared_ptr<QBDatabaseTreeEntrySearchResult> match = QBDatabaseTreeSearchMatches(name, text, searchType, ignoreCase);
        if (!match)
            continue;
        // The type is compared ignoring case, and a row of another type is logged and left out,
        // since there is no entry class to show it with here.
        if (type.compare(MongoDBDatabaseTree::kCollectionType, Qt::CaseInsensitive) != 0) {
            QBLog(QStringLiteral("Unknown: %1").arg(type));
            continue;
        }
        auto collection = MongoDBDatabaseTree::collectionEntry(name);
        collection->setDelegate(weakDelegate());
        // Each hit gets its own copy of the details, so a later change to one does not reach the
        // others or this entry.
        collection->setDbc(QBDatabaseTreeLoading::copyOf(details));
        collection->setSearchResult(match);
        hits.append(collection);
    }
    // Null tells the caller that nothing in this database matched, which keeps empty databases out
    // of the results.
    if (hits.isEmpty())
        return nullptr;
    auto copy = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryDatabase>();
    // The field is set directly because the copied details already name the database; going
    // through setDatabaseName would only make a further copy.
    copy->m_databaseName = m_databaseName;
    copy->setDbc(QBDatabaseTreeLoading::copyOf(details));
    // Keeps loadEntriesAsync from swapping the hits for a Collections folder.
    copy->setCanRefresh(false);
    copy->setExpanded(true);
    // The parent can be set only now, as the copy is not created until at least one hit is known.
    for (const QBDatabaseTreeEntryPointer& hit : hits)
        hit->setParent(copy);
    copy->setChildTreeEntries(QBDatabaseTreeEntry::sortEntries(hits));
    return copy;
}

void MongoDBDatabaseTreeEntryDatabase::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    // The name is read before the base class runs, because the details handed to the base must
    // already point at this database.
    m_databaseName = dictionary.value(QStringLiteral("databaseName")).toString();
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, MongoDBDatabaseTree::detailsIn(dbc, m_databaseName));
}

QVariantMap MongoDBDatabaseTreeEntryDatabase::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("databaseName"), QBDatabaseTreeLoading::orEmpty(m_databaseName));
    return dictionary;
}
