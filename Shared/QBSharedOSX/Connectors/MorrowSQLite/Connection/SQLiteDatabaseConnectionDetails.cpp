/*
 * Builds the clients, query loaders, escaper, import helpers and table cache for one SQLite file
 * from a pair of URLs. The path of the working URL keys the extension table and the connection id
 * keys the table cache; both tables are static and outlive the details objects that use them. A
 * copy gets its own wrapper but keeps the id, so it meets its original again in the same cache.
 * Clients, splitters and import helpers take shared_from_this() and need details owned by a shared
 * pointer, while the script loaders and the cache go through sharedSelf(), which falls back to a
 * copy.
 */
#include "Connection/SQLiteDatabaseConnectionDetails.h"

#include "Autocomplete/SQLiteAutocompleteHelper.h"
#include "CSV/CSVFileAllowList.h"
#include <MorrowCore/Cache/MorrowDBCCache.h>
#include "Client/SQLiteClient.h"
#include "Connection/SQLiteDatabaseConnectionHelper.h"
#include "Connection/SQLiteRecentConnection.h"
#include "Escaping/SQLiteEscaper.h"
#include "Grid/SQLiteEditRowHelper.h"
#include "Grid/SQLiteResultSetViewControllerHelper.h"
#include "Import/SQLiteBulkInsertHelper.h"
#include "Import/SQLiteDatabaseImportHelper.h"
#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>
#include "Queries/SQLiteSystemDatabaseQueries.h"
#include "Scripts/SQLiteScriptCreateTableQueryLoader.h"
#include "Scripts/SQLiteScriptDropAndCreateTableQueryLoader.h"
#include "Scripts/SQLiteScriptDropTableQueryLoader.h"
#include "Scripts/SQLiteScriptSelectQueryLoader.h"
#include <MorrowCore/Schema/MorrowTableColumnModel.h>
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableManager.h"
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include "Wrapper/SQLiteDatabase.h"

#include <MorrowHelpers/Registration/MorrowClassReferences.h>

#include <QBCore/Platform/QBDispatch.h>

#include <QFileInfo>
#include <QHash>
#include <QUuid>

namespace {

// Loaded extensions per database path, for the life of the process.
struct ExtensionsTable {
    // Guards urls; loadExtention and extensionsToUse both hold it for their whole lookup, since
    // details on different threads may share a path.
    std::mutex mutex;
    QHash<QString, QList<QUrl>> urls;
};

ExtensionsTable& extensionsTable()
{
    // A function-local static is built on first use, and C++ makes that first use thread-safe, so
    // no start-up order matters.
    static ExtensionsTable table;
    return table;
}

// The table cache of each connection id, for the life of the process.
MorrowDBCCache& connectionHelperTable()
{
    static MorrowDBCCache table;
    return table;
}

QString pathOf(const QUrl& url)
{
    if (url.isEmpty())
        return {};
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

QString newConnectionId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// The wrapper is tied to the databaseURL given here and the member is const: setDatabaseURL later
// changes the field but does not replace this wrapper object.
SQLiteDatabaseConnectionDetails::SQLiteDatabaseConnectionDetails(const QUrl& databaseURL, const QUrl& actualURL,
                                                                 const QString& connectionId)
    : m_databaseURL(databaseURL)
    , m_actualURL(actualURL)
    , m_wrapperDatabase(std::make_shared<SQLiteDatabase>(pathOf(databaseURL)))
{
    // Details built with an empty id each get their own UUID, so they share no table cache with
    // one another. Pass an existing id to join its cache.
    setConnectionId(connectionId.isEmpty() ? newConnectionId() : connectionId);
    // The CSV copies a working copy opens are those made for the user's file.
    if (databaseURL != actualURL && databaseURL.isLocalFile() && actualURL.isLocalFile())
        CSVFileAllowList::sharedInstance().setDatabaseAlias(pathOf(databaseURL), pathOf(actualURL));
}

// With the path as id, two details made separately for /data/shop.db find the same table cache and
// compare equal. Without a path there is nothing to share, so a unique id is taken instead of an
// empty one that unrelated details would have in common.
SQLiteDatabaseConnectionDetails::SQLiteDatabaseConnectionDetails(const QUrl& databaseURL, const QUrl& actualURL)
    : SQLiteDatabaseConnectionDetails(databaseURL, actualURL,
                                      pathOf(databaseURL).isEmpty() ? newConnectionId() : pathOf(databaseURL))
{
}

SQLiteDatabaseConnectionDetails::~SQLiteDatabaseConnectionDetails() = default;

std::shared_ptr<SQLiteDatabaseConnectionDetails>
SQLiteDatabaseConnectionDetails::make(const QUrl& databaseURL, const QUrl& actualURL, const QString& connectionId)
{
    auto details = std::make_shared<SQLiteDatabaseConnectionDetails>(databaseURL, actualURL, connectionId);
    // Must follow make_shared: dbcHelper() may hand these details to a new cache, and inside the
    // constructor sharedSelf() would find no owner and hand over a copy. The read runs on the
    // calling thread, but only when the cache is marked stale, so a second make with the same id
    // is usually quick.
    details->dbcHelper()->reloadTablesIfNeeded();
    return details;
}

std::shared_ptr<SQLiteDatabaseConnectionDetails>
SQLiteDatabaseConnectionDetails::makeLoadingTablesInBackground(const QUrl& databaseURL, const QUrl& actualURL,
                                                               const QString& connectionId,
                                                               const std::function<void(SQLiteDatabaseConnectionDetails&)>& setUp)
{
    auto details = std::make_shared<SQLiteDatabaseConnectionDetails>(databaseURL, actualURL, connectionId);
    // Has to run before dbcHelper() below, because a new cache keeps these details and reads with
    // whatever they hold by then.
    if (setUp)
        setUp(*details);
    // The capture calls dbcHelper() here, on the calling thread; only the load itself runs on the
    // queue. The lambda owns the helper, so the cache stays valid even if the details are released
    // before the load starts.
    QBDispatch::globalQueue()->async([helper = details->dbcHelper()] { helper->reloadTablesIfNeededInBackground(); });
    return details;
}

QUrl SQLiteDatabaseConnectionDetails::databaseURL() const
{
    return m_databaseURL.get();
}

void SQLiteDatabaseConnectionDetails::setDatabaseURL(const QUrl& value)
{
    m_databaseURL.set(value);
}

QUrl SQLiteDatabaseConnectionDetails::actualURL() const
{
    return m_actualURL.get();
}

void SQLiteDatabaseConnectionDetails::setActualURL(const QUrl& value)
{
    m_actualURL.set(value);
}

std::shared_ptr<SQLiteDatabase> SQLiteDatabaseConnectionDetails::wrapperDatabase() const
{
    return m_wrapperDatabase;
}

bool SQLiteDatabaseConnectionDetails::createIfMissing() const
{
    return m_createIfMissing.get();
}

void SQLiteDatabaseConnectionDetails::setCreateIfMissing(bool value)
{
    m_createIfMissing.set(value);
}

QString SQLiteDatabaseConnectionDetails::databasePath() const
{
    return pathOf(databaseURL());
}

// The first non-empty value wins: the user's file, then the working file, then the id.
// poolIdentifier() builds on this text, so changing it changes which connections share pooled
// clients.
QString SQLiteDatabaseConnectionDetails::description() const
{
    const QUrl actual = actualURL();
    if (!actual.isEmpty())
        return QStringLiteral("SQLiteDatabaseConnectionsDetails ActualURL: %1").arg(actual.toString());
    const QUrl working = databaseURL();
    if (!working.isEmpty())
        return QStringLiteral("SQLiteDatabaseConnectionsDetails TempURL: %1").arg(working.toString());
    const QString id = connectionId();
    if (!id.isEmpty())
        return QStringLiteral("SQLiteDatabaseConnectionsDetails Id: %1").arg(id);
    return {};
}

QString SQLiteDatabaseConnectionDetails::poolIdentifier() const
{
    QString identifier = description();
    // The working copies a document makes of one file share its
    // description; a client opened on one copy must never serve the next
    // (after a reload the old copy is gone).
    const QUrl working = databaseURL();
    if (!working.isEmpty() && !actualURL().isEmpty() && working != actualURL())
        identifier += QStringLiteral(" WorkingCopy: ") + working.toString();
    // A read-only connection never borrows a client that may write.
    return readOnly() != 0 ? identifier + QStringLiteral(" ro") : identifier;
}

// Both the id and the working path must match, so two working copies under one id are different
// connections. Null ids match nothing, not even each other. The read-only state and actualURL play
// no part.
bool SQLiteDatabaseConnectionDetails::isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const
{
    const auto* sqlite = dynamic_cast<const SQLiteDatabaseConnectionDetails*>(&other);
    if (!sqlite)
        return false;
    const QString id = connectionId();
    if (id.isNull() || sqlite->connectionId().isNull() || id != sqlite->connectionId())
        return false;
    return databasePath() == sqlite->databasePath();
}

// The casts drop const because the loaders and the cache take non-const details. The fallback is
// plainCopy() and not copyWithZone(): dbcHelper() calls this while creating a cache entry, and
// copyWithZone() would ask for that same entry again before it exists.
std::shared_ptr<SQLiteDatabaseConnectionDetails> SQLiteDatabaseConnectionDetails::sharedSelf() const
{
    if (auto self = weak_from_this().lock())
        return std::const_pointer_cast<SQLiteDatabaseConnectionDetails>(
            std::static_pointer_cast<const SQLiteDatabaseConnectionDetails>(self));
    return plainCopy();
}

// A field added to this class must be copied here too, or copies silently lose it. The constructor
// gives the copy a wrapper of its own.
std::shared_ptr<SQLiteDatabaseConnectionDetails> SQLiteDatabaseConnectionDetails::plainCopy() const
{
    auto copy = std::make_shared<SQLiteDatabaseConnectionDetails>(databaseURL(), actualURL(), connectionId());
    copyBaseFieldsTo(*copy);
    // Set again because the constructor swaps an empty id for a new one; this restores exactly the
    // id of the original.
    copy->setConnectionId(connectionId());
    copy->setIsSampleDBC(isSampleDBC());
    copy->setCreateIfMissing(createIfMissing());
    return copy;
}

// May block on a database read when the shared cache is stale; otherwise it costs no more than
// plainCopy().
std::shared_ptr<MorrowDBC> SQLiteDatabaseConnectionDetails::copyWithZone() const
{
    auto copy = plainCopy();
    copy->dbcHelper()->reloadTablesIfNeeded();
    return copy;
}

MorrowDatabaseClientClass SQLiteDatabaseConnectionDetails::databaseClientClass() const
{
    return SQLiteClient::clientClass();
}

MorrowRecentConnectionClass SQLiteDatabaseConnectionDetails::recentConnectionClass() const
{
    return SQLiteRecentConnection::recentConnectionClassReference();
}

// Needs a shared owner: shared_from_this() throws std::bad_weak_ptr on details that no shared
// pointer owns.
std::shared_ptr<MorrowDatabaseClient> SQLiteDatabaseConnectionDetails::createNewClient()
{
    return SQLiteClient::make(std::static_pointer_cast<SQLiteDatabaseConnectionDetails>(shared_from_this()));
}

// The helper works on a copy, so fields set on these details afterwards do not reach it.
// createEditRowHelper() does the same.
std::shared_ptr<MorrowResultSetViewControllerHelper> SQLiteDatabaseConnectionDetails::createResultSetViewControllerHelper()
{
    return std::make_shared<SQLiteResultSetViewControllerHelper>(copyWithZone());
}

std::shared_ptr<SQLMetadataTokenizerOptions> SQLiteDatabaseConnectionDetails::createPreParserOptions() const
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    // In SQLite a # starts no comment, so the text after it must stay part of the statement.
    options->setHashMarksAreComments(false);
    options->setAllowNestedMultilineComments(true);
    // BEGIN starts a transaction; only a trigger's body is a block.
    options->setBeginStartsTransactions(true);
    return options;
}

std::shared_ptr<QBQuerySplitter> SQLiteDatabaseConnectionDetails::createQuerySplitter(bool requiresFullSplit)
{
    auto splitter = std::make_shared<QBQuerySplitter>(createPreParserOptions(), shared_from_this());
    splitter->setRequiresFullSplit(requiresFullSplit);
    return splitter;
}

std::shared_ptr<QBEditRowHelper> SQLiteDatabaseConnectionDetails::createEditRowHelper()
{
    auto helper = std::make_shared<SQLiteEditRowHelper>();
    helper->setDbc(copyWithZone());
    return helper;
}

std::shared_ptr<QBSystemDatabaseQueryHelper> SQLiteDatabaseConnectionDetails::queryLoader()
{
    // Unlike shared_from_this(), lock() does not throw: details without a shared owner pass a null
    // pointer to the loader.
    return std::make_shared<SQLiteSystemDatabaseQueries>(weak_from_this().lock());
}

std::shared_ptr<QBQueryLoader> SQLiteDatabaseConnectionDetails::queryLoaderForSelectFrom(const QStringList& tablePath,
                                                                                             bool includeColumnNames,
                                                                                             quint64 limit)
{
    return std::make_shared<SQLiteScriptSelectQueryLoader>(tablePath, sharedSelf(), includeColumnNames, limit);
}

std::shared_ptr<QBQueryLoader> SQLiteDatabaseConnectionDetails::queryLoaderForCreateTable(const QStringList& tablePath)
{
    return std::make_shared<SQLiteScriptCreateTableQueryLoader>(tablePath, sharedSelf());
}

std::shared_ptr<QBQueryLoader>
SQLiteDatabaseConnectionDetails::queryLoaderForDropAndCreateTable(const QStringList& tablePath)
{
    return std::make_shared<SQLiteScriptDropAndCreateTableQueryLoader>(tablePath, sharedSelf());
}

std::shared_ptr<QBQueryLoader> SQLiteDatabaseConnectionDetails::queryLoaderForDropTable(const QStringList& tablePath)
{
    // The contract's drop factory always asks for a table.
    return std::make_shared<SQLiteScriptDropTableQueryLoader>(tablePath, false, sharedSelf());
}

std::shared_ptr<MorrowEscapingProtocol> SQLiteDatabaseConnectionDetails::escaper() const
{
    return sharedEscaper();
}

std::shared_ptr<MorrowBulkInsertProtocol>
SQLiteDatabaseConnectionDetails::bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                        const ImportHelperSettings& settings)
{
    return std::make_shared<SQLiteBulkInsertHelper>(client, settings);
}

std::shared_ptr<QBDatabaseImportHelper> SQLiteDatabaseConnectionDetails::createDatabaseImportHelper()
{
    return std::make_shared<SQLiteDatabaseImportHelper>(shared_from_this());
}

std::shared_ptr<QBAutocompleteHelper> SQLiteDatabaseConnectionDetails::sharedAutocompleteHelper() const
{
    // One helper serves all connections, so it must not hold state that belongs to one of them.
    static const std::shared_ptr<QBAutocompleteHelper> helper = std::make_shared<SQLiteAutocompleteHelper>();
    return helper;
}

const MorrowKeywordsHelper& SQLiteDatabaseConnectionDetails::keywordsHelper()
{
    static const MorrowKeywordsHelper helper(QStringLiteral("SQLiteKeywords"), QStringLiteral("SQLiteFunctions"));
    return helper;
}

std::shared_ptr<SQLiteEscaper> SQLiteDatabaseConnectionDetails::sharedEscaper()
{
    // Built once, in two layers: the outer escaper knows the full keyword list, while the one it
    // uses for escaping only where needed knows just the reserved words. The lambda finishes both
    // before the pointer becomes visible to other threads.
    static const auto escaper = [] {
        auto made = std::make_shared<SQLiteEscaper>(keywordsHelper().keywords());
        made->setWhereNeededEscaper(std::make_shared<const SQLiteEscaper>(SQLiteEscaper::reservedWords()));
        return made;
    }();
    return escaper;
}

QStringList SQLiteDatabaseConnectionDetails::keywords()
{
    return keywordsHelper().keywords();
}

quint64 SQLiteDatabaseConnectionDetails::defaultPort() const
{
    return 0;
}

bool SQLiteDatabaseConnectionDetails::canChangeDatabase() const
{
    return false;
}

bool SQLiteDatabaseConnectionDetails::doesCompletionNeedParent(const QBAutocompleteEntry&) const
{
    return false;
}

qint64 SQLiteDatabaseConnectionDetails::availableInsertModes() const
{
    // Plain INSERT (1) and INSERT OR REPLACE (2).
    return 3;
}

// Takes the name from the working path: /data/shop.db shows as "SQLite - shop.db".
QString SQLiteDatabaseConnectionDetails::serverDatabaseDisplay() const
{
    return QStringLiteral("SQLite - %1").arg(QFileInfo(databasePath()).fileName());
}

QString SQLiteDatabaseConnectionDetails::serverHostDisplay() const
{
    return QStringLiteral("SQLite");
}

QString SQLiteDatabaseConnectionDetails::rootConnectionPickerTitle() const
{
    return QStringLiteral("SQLite");
}

// A file has no server, so its path stands in where other connectors would name a host.
QString SQLiteDatabaseConnectionDetails::host() const
{
    return databasePath();
}

// Keyed by path and not by id, so details with different ids on the same file see the same
// extensions. Loading A, B and A again leaves A, B: a repeat is ignored and the first order is
// kept. Without a path nothing is recorded.
void SQLiteDatabaseConnectionDetails::loadExtention(const QUrl& extensionURL)
{
    const QString key = databasePath();
    if (key.isEmpty())
        return;
    auto& table = extensionsTable();
    std::lock_guard lock(table.mutex);
    QList<QUrl> urls = table.urls.value(key);
    if (!urls.contains(extensionURL)) {
        urls.append(extensionURL);
        table.urls.insert(key, urls);
    }
}

std::optional<QList<QUrl>> SQLiteDatabaseConnectionDetails::extensionsToUse() const
{
    const QString key = databasePath();
    if (key.isEmpty())
        return std::nullopt;
    auto& table = extensionsTable();
    std::lock_guard lock(table.mutex);
    const auto found = table.urls.constFind(key);
    if (found == table.urls.constEnd())
        return std::nullopt;
    // Returns a copy taken under the lock, so the caller can walk it while another thread adds to
    // the table. It is never empty, since an entry is first stored with one URL in it.
    return found.value();
}

// Whichever details ask first for an id are the ones the cache reads with from then on; later
// details with that id get the same helper, even if their own fields differ. Creating the helper
// reads nothing; its reload methods do.
std::shared_ptr<SQLiteDatabaseConnectionHelper> SQLiteDatabaseConnectionDetails::dbcHelper() const
{
    // Lookup and creation under the entry's lock: one id never gets two caches.
    const QVariant helper = connectionHelperTable().objectForConnectionId(connectionId(), [this] {
        return QVariant::fromValue(std::make_shared<SQLiteDatabaseConnectionHelper>(sharedSelf()));
    });
    return helper.value<std::shared_ptr<SQLiteDatabaseConnectionHelper>>();
}

std::optional<QVariantList> SQLiteDatabaseConnectionDetails::loadColumnsForTablePath(const QStringList& tablePath,
                                                                                     QBError* error)
{
    QBError readError;
    // Reads the schema from the database and not from dbcHelper(), so the result does not depend
    // on how fresh the cache is.
    const auto tables = SQLiteTableManager::tablesForDatabase(sharedSelf(), nullptr, &readError);
    if (readError) {
        QBSetError(error, readError);
        // A failed read gives an empty list plus the error, while an unknown table gives an empty
        // list without one; callers need the error to tell them apart.
        return QVariantList();
    }
    // Only the last part of the path counts: for {"main", "orders"} the table looked up is orders.
    // An empty path gives a null name.
    const QString tableName = tablePath.isEmpty() ? QString() : tablePath.last();
    QVariantList columns;
    for (const auto& table : tables) {
        if (table->name() != tableName)
            continue;
        for (const auto& column : table->columns()) {
            auto model = std::make_shared<MorrowTableColumnModel>();
            model->setColumnName(column->name());
            // The test is for null, so a default that is empty but not null is still passed on.
            if (!column->defaultValue().isNull())
                model->setColumnDefault(column->defaultValue());
            columns.append(QVariant::fromValue(model));
        }
        break;
    }
    return columns;
}
