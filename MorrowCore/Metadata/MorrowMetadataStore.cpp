/*
 * Caches server catalogues in one SQLite file per connection id: objects, foreign keys and small
 * per-database values such as the load time. A process-wide registry hands out one shared store
 * per id, opened and given its tables before anyone else can get it. Each operation takes its own
 * reference to the connection under a mutex, so closing the store does not pull the handle from
 * under running work. Clearing and transactions run on a serial queue, while single inserts and
 * reads run on the calling thread. With no open connection, writes do nothing and reads give
 * empty, zero or nullopt.
 */
#include "MorrowMetadataStore.h"
#include "MorrowMetadataConditions.h"

#include <QBCore/Extensions/StringMD5.h>
#include "Metadata/LocalSQLite.h"
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBSystemLog.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>
#include <QBCore/QBCoreConstants.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>

#include <thread>

namespace {

// The mutex guards the map only, not the stores in it. The map holds a strong reference, so a
// store lives until it is removed here and its last user lets go.
struct MetadataStoreRegistry {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<MorrowMetadataStore>> stores;
};

// A function-local static is built on first use, and the language makes that first use safe across
// threads.
MetadataStoreRegistry& metadataStoreRegistry()
{
    static MetadataStoreRegistry instance;
    return instance;
}

void logFailure(const QString& message)
{
    QBSystemLog::write(message);
}

// Reads by position, so the query must return the columns in the order of the CREATE TABLE for
// metadata_objects, as SELECT * does. A column added or moved there must be followed here.
MorrowMetadataObject objectFromRow(const LocalSQLite::Statement& row)
{
    MorrowMetadataObject object;
    object.id = row.int64(0);
    object.databaseName = row.text(1).value_or(QString());
    // Checked for NULL first, so a top-level row keeps an empty parentId instead of a numeric one.
    if (!row.isNull(2))
        object.parentId = row.int64(2);
    object.objectType = row.int32(3);
    object.name = row.text(4).value_or(QString());
    object.schemaName = row.text(5);
    object.tableName = row.text(6);
    object.details = row.text(7);
    object.isSystem = row.int64(8) != 0;
    object.sortOrder = row.int32(9);
    object.isPrimaryKey = row.int64(10) != 0;
    object.isNullable = row.int64(11) != 0;
    object.columnType = row.text(12);
    return object;
}

// Keeps "no value" apart from an empty string: nullopt becomes an invalid QVariant, while "" stays
// a string.
QVariant textOrNull(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

QString MorrowMetadataStore::storeFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("MorrowMetadataStore"));
}

// The limit counts UTF-8 bytes, not characters, as many file systems do: 150 two-byte letters make
// 300 bytes and become a digest. At the limit, 200 bytes plus ".sqlite" and SQLite's "-wal" suffix
// make 211, below the common maximum of 255. An id such as "prod-1" keeps its name as
// "prod-1.sqlite".
QString MorrowMetadataStore::fileNameForConnectionId(const QString& connectionId)
{
    // Ids are opaque; one that could name another folder, or none at all,
    // becomes its digest so the store always stays a file of the folder.
    const bool unsafe = connectionId.isEmpty() || connectionId.contains(u'/') || connectionId.contains(u'\\')
        || connectionId.contains(QStringLiteral("..")) || connectionId.contains(QChar(0))
        || connectionId.toUtf8().size() > 200;
    return (unsafe ? QBString::MD5String(connectionId) : connectionId) + QStringLiteral(".sqlite");
}

// Opening and creating the tables come before the insert into the map, so no other caller can get
// a half-prepared store. A failed open is not reported here: that store is registered too, and
// isOpen() tells the difference.
std::shared_ptr<MorrowMetadataStore> MorrowMetadataStore::storeForConnectionId(const QString& connectionId)
{
    MetadataStoreRegistry& shared = metadataStoreRegistry();
    std::lock_guard lock(shared.mutex);
    if (auto existing = shared.stores.value(connectionId))
        return existing;
    // Made inside the lock, so concurrent first requests share one open file.
    std::shared_ptr<MorrowMetadataStore> store(new MorrowMetadataStore(connectionId));
    store->open();
    store->createSchema();
    shared.stores.insert(connectionId, store);
    return store;
}

// Forgets the store and closes it but leaves its file on disk, so a later request for the same id
// opens the same cache again. Callers that still hold the old store see it as closed.
void MorrowMetadataStore::removeStoreForConnectionId(const QString& connectionId)
{
    std::shared_ptr<MorrowMetadataStore> store;
    {
        MetadataStoreRegistry& shared = metadataStoreRegistry();
        std::lock_guard lock(shared.mutex);
        // Taken out under the lock but closed after it, so requests for other ids do not wait for
        // the close.
        store = shared.stores.take(connectionId);
    }
    if (store)
        store->close();
}

void MorrowMetadataStore::removeAllStores()
{
    QHash<QString, std::shared_ptr<MorrowMetadataStore>> stores;
    {
        MetadataStoreRegistry& shared = metadataStoreRegistry();
        std::lock_guard lock(shared.mutex);
        // The swap empties the registry in one step; a store requested from here on is a new one
        // and is not closed by the loop below.
        stores.swap(shared.stores);
    }
    for (const auto& store : std::as_const(stores))
        store->close();
}

// Touches no file; storeForConnectionId calls open() and createSchema() next, and the store is of
// no use before that.
MorrowMetadataStore::MorrowMetadataStore(const QString& connectionId)
    : m_connectionId(connectionId)
    , m_queue(QBDispatch::createSerialQueue(QBApplicationIdentifier + QStringLiteral(".metadatastore"),
                                            QBDispatch::QualityOfService::UserInitiated))
{
}

MorrowMetadataStore::~MorrowMetadataStore() = default;

// The returned copy keeps the handle alive for as long as the caller holds it, even if close()
// runs meanwhile. An operation should take it once and use that copy throughout, since a second
// call may already return null.
std::shared_ptr<LocalSQLite::Connection> MorrowMetadataStore::connection() const
{
    std::lock_guard lock(m_connectionMutex);
    return m_connection;
}

// Only a snapshot: another thread may close the store right after the answer.
bool MorrowMetadataStore::isOpen() const
{
    return connection() != nullptr;
}

void MorrowMetadataStore::open()
{
    const QString folder = storeFolder();
    // Private folders (0700) above the private store files.
    QBTemporaryDirectory::makePrivateFolder(QFileInfo(folder).path());
    QBTemporaryDirectory::makePrivateFolder(folder);
    // Set before the open is tried, so deleteStore() knows the file even when opening fails.
    m_filePath = QDir(folder).filePath(fileNameForConnectionId(m_connectionId));
    QString message;
    auto opened = LocalSQLite::Connection::open(m_filePath, &message);
    if (!opened) {
        logFailure(QStringLiteral("[MetadataStore] Failed to open database at %1").arg(m_filePath));
    } else {
        // The lock covers just the hand-over, not the slower work of opening the file.
        std::lock_guard lock(m_connectionMutex);
        m_connection = std::move(opened);
    }
    runStatement(QStringLiteral("PRAGMA journal_mode = WAL"));
    // With WAL, NORMAL may lose the latest commits in a power cut but keeps the file consistent,
    // and what is lost can be loaded again from the server.
    runStatement(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // A negative size counts KiB instead of pages, so this allows about 2 MB whatever the page
    // size.
    runStatement(QStringLiteral("PRAGMA cache_size = -2000"));
}

// SQLite gives a new file version 0, so 0 drops nothing, as does the current version. Any other
// number, lower or higher, drops all four tables and the cache starts empty. The load stamps go
// with them, so each database then counts as never loaded. IF NOT EXISTS lets this run at every
// open.
void MorrowMetadataStore::createSchema()
{
    const std::optional<qint64> version = countQuery(QStringLiteral("PRAGMA user_version"), {});
    if (version.value_or(0) != 0 && version.value_or(0) != kSchemaVersion) {
        runStatement(QStringLiteral("DROP TABLE IF EXISTS metadata_fts"));
        runStatement(QStringLiteral("DROP TABLE IF EXISTS metadata_objects"));
        runStatement(QStringLiteral("DROP TABLE IF EXISTS foreign_keys"));
        runStatement(QStringLiteral("DROP TABLE IF EXISTS cache_meta"));
    }
    runStatement(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    // AUTOINCREMENT keeps the ids of deleted rows from being given out again while the table
    // lives, so an id kept from before a reload does not come to mean another object. Changing
    // these columns calls for a new kSchemaVersion, because IF NOT EXISTS leaves an existing table
    // as it is.
    runStatement(QStringLiteral("CREATE TABLE IF NOT EXISTS metadata_objects (\n"
                                "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                "    database_name TEXT NOT NULL,\n"
                                "    parent_id INTEGER REFERENCES metadata_objects(id),\n"
                                "    object_type INTEGER NOT NULL,\n"
                                "    name TEXT NOT NULL,\n"
                                "    schema_name TEXT,\n"
                                "    table_name TEXT,\n"
                                "    details TEXT,\n"
                                "    is_system INTEGER DEFAULT 0,\n"
                                "    sort_order INTEGER DEFAULT 0,\n"
                                "    is_primary_key INTEGER DEFAULT 0,\n"
                                "    is_nullable INTEGER DEFAULT 1,\n"
                                "    column_type TEXT\n"
                                ")"));
    // Both ends are kept as names, with no link to rows of metadata_objects, so keys can be stored
    // whether or not their tables are.
    runStatement(QStringLiteral("CREATE TABLE IF NOT EXISTS foreign_keys (\n"
                                "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                "    database_name TEXT NOT NULL,\n"
                                "    from_schema TEXT,\n"
                                "    from_table TEXT,\n"
                                "    from_column TEXT,\n"
                                "    to_schema TEXT,\n"
                                "    to_table TEXT,\n"
                                "    to_column TEXT\n"
                                ")"));
    // The two-column primary key is what makes INSERT OR REPLACE overwrite an earlier value
    // instead of adding a second row.
    runStatement(QStringLiteral("CREATE TABLE IF NOT EXISTS cache_meta (\n"
                                "    database_name TEXT NOT NULL,\n"
                                "    key TEXT NOT NULL,\n"
                                "    value TEXT,\n"
                                "    PRIMARY KEY (database_name, key)\n"
                                ")"));
    // An external-content index holds the search terms but reads the names from metadata_objects
    // by id. No trigger keeps the two in step, so code that adds or removes object rows must
    // change this table as well.
    runStatement(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS metadata_fts USING fts5(\n"
                                "    name,\n"
                                "    content=metadata_objects,\n"
                                "    content_rowid=id\n"
                                ")"));
    runStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_objects_type_db ON metadata_objects(object_type, database_name)"));
    runStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_objects_schema_db ON metadata_objects(schema_name, database_name)"));
    // An index serves filters from its leading column on, so this one helps when a table name is
    // given, with or without the schema and database after it.
    runStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_objects_table ON metadata_objects(table_name, schema_name, database_name)"));
    // Serves childrenOfParentId, which would otherwise scan the whole table for each parent.
    runStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_objects_parent ON metadata_objects(parent_id)"));
    // The name search's substring half walks this in its ORDER BY and stops
    // at the limit, where it would otherwise test and sort every row.
    runStatement(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS idx_objects_db_name ON metadata_objects(database_name, name COLLATE NOCASE)"));
}

// The file path is kept, so deleteStore() still works on a closed store.
void MorrowMetadataStore::close()
{
    // Operations still running keep the handle until they finish.
    std::lock_guard lock(m_connectionMutex);
    m_connection.reset();
}

// Blocks the caller until running operations have let go of the handle. It must not be called from
// inside a performTransaction block: that transaction holds the handle itself, and the wait would
// never end.
void MorrowMetadataStore::deleteStore()
{
    // Weak, because a strong reference held here would keep the connection alive and the loop
    // below would never finish.
    std::weak_ptr<LocalSQLite::Connection> closing;
    {
        std::lock_guard lock(m_connectionMutex);
        closing = m_connection;
        m_connection.reset();
    }
    // Removing the files under a handle still in use would let its last
    // checkpoint write into an unlinked file; wait for running operations.
    while (!closing.expired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The path is empty when open() never ran; going on would then aim at files named "-wal" and
    // "-shm" in the working directory.
    if (m_filePath.isEmpty())
        return;
    QFile::remove(m_filePath);
    QFile::remove(m_filePath + QStringLiteral("-wal"));
    QFile::remove(m_filePath + QStringLiteral("-shm"));
}

// Runs a statement whose rows are of no interest. Values bind to the question marks in order, and
// a failure is logged but not returned, so callers that need the outcome use another way.
void MorrowMetadataStore::runStatement(const QString& sql, const QVariantList& values)
{
    const auto db = connection();
    if (!db)
        return;
    // Declared after db, so it is destroyed first: the statement is finished before the last
    // reference to its connection can go. The other operations keep the same order.
    LocalSQLite::Statement statement(*db, sql);
    QString message = statement.prepareError();
    if (statement.isValid()) {
        statement.bindAll(values);
        // Pragmas may answer a row; step until the statement is done.
        LocalSQLite::Statement::StepResult result;
        while ((result = statement.step()) == LocalSQLite::Statement::StepResult::Row) {
        }
        if (result == LocalSQLite::Statement::StepResult::Done)
            return;
        // The prepare succeeded, so the reason for the failed step has to come from the
        // connection.
        message = db->lastErrorMessage();
    }
    logFailure(QStringLiteral("[MetadataStore] SQL error: %1\nQuery: %2").arg(message, sql));
}

// The SQL must select whole metadata_objects rows, because objectFromRow reads them by position.
// An empty list can mean no match, a closed store or a query that could not be prepared; the last
// is logged.
QList<MorrowMetadataObject> MorrowMetadataStore::runQuery(const QString& sql, const QVariantList& values)
{
    QList<MorrowMetadataObject> objects;
    const auto db = connection();
    if (!db)
        return objects;
    LocalSQLite::Statement statement(*db, sql);
    if (!statement.isValid()) {
        logFailure(QStringLiteral("[MetadataStore] Failed to prepare query: %1\nSQL: %2").arg(statement.prepareError(), sql));
        return objects;
    }
    statement.bindAll(values);
    while (statement.step() == LocalSQLite::Statement::StepResult::Row)
        objects.append(objectFromRow(statement));
    return objects;
}

std::optional<qint64> MorrowMetadataStore::countQuery(const QString& sql, const QVariantList& values)
{
    const auto db = connection();
    if (!db)
        return std::nullopt;
    LocalSQLite::Statement statement(*db, sql);
    if (!statement.isValid())
        return std::nullopt;
    statement.bindAll(values);
    if (statement.step() != LocalSQLite::Statement::StepResult::Row)
        return std::nullopt;
    return statement.int64(0);
}

// Waiting on a serial queue from its own work would deadlock, so nested calls run in place; this
// lets clearDatabase be used inside a transaction. The call returns only when the work is done,
// which is why the callers' lambdas can capture by reference.
void MorrowMetadataStore::onStoreQueue(const std::function<void()>& work)
{
    if (m_queue->isCurrent())
        work();
    else
        m_queue->sync(work);
}

// Joins the transaction when called from inside one, so a rollback brings the old rows back.
// Outside one, each of the four deletes commits by itself.
void MorrowMetadataStore::clearDatabase(const QString& databaseName)
{
    onStoreQueue([&] {
        const QVariantList name{databaseName};
        // Full-text rows first: the external-content index reads the text to
        // remove from the object rows, which must still exist.
        runStatement(QStringLiteral("DELETE FROM metadata_fts WHERE rowid IN (\n"
                                    "SELECT id FROM metadata_objects WHERE database_name = ?\n)"),
                     name);
        runStatement(QStringLiteral("DELETE FROM metadata_objects WHERE database_name = ?"), name);
        runStatement(QStringLiteral("DELETE FROM foreign_keys WHERE database_name = ?"), name);
        // Takes "last_loaded" along, so the database counts as never loaded until a new stamp is
        // written.
        runStatement(QStringLiteral("DELETE FROM cache_meta WHERE database_name = ?"), name);
    });
}

// Returns true when the block returned true and COMMIT succeeded. Nested calls join the outer
// transaction: their result is the block's own answer, and a false there undoes nothing unless the
// outer block also returns false.
bool MorrowMetadataStore::performTransaction(const std::function<bool()>& block)
{
    bool committed = false;
    onStoreQueue([&] {
        // The flag is read and written only on the store queue, so it needs no lock.
        if (m_inBatch) {
            committed = block();
            return;
        }
        // Held to the end, so a close() in the meantime cannot end the connection before COMMIT or
        // ROLLBACK has run.
        const auto db = connection();
        if (!db)
            return;
        QString message;
        if (!db->exec(QStringLiteral("BEGIN TRANSACTION"), &message)) {
            logFailure(QStringLiteral("[MetadataStore] SQL error: %1\nQuery: %2").arg(message, QStringLiteral("BEGIN TRANSACTION")));
            return;
        }
        // Set once BEGIN has succeeded; SQLite refuses a BEGIN inside a transaction, so nested
        // calls must see this first.
        m_inBatch = true;
        bool succeeded = false;
        try {
            succeeded = block();
        } catch (...) {
            // Cleared on this path too, or later calls would take themselves for nested ones and
            // run without a transaction.
            m_inBatch = false;
            db->exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        m_inBatch = false;
        if (succeeded) {
            // A failed COMMIT can leave the transaction open, so it falls through to the same
            // ROLLBACK as a block that returned false.
            if (db->exec(QStringLiteral("COMMIT"), &message)) {
                committed = true;
                return;
            }
            logFailure(QStringLiteral("[MetadataStore] SQL error: %1\nQuery: %2").arg(message, QStringLiteral("COMMIT")));
        }
        // A failed load leaves the previous contents as they were.
        db->exec(QStringLiteral("ROLLBACK"));
    });
    return committed;
}

// Returns the new row's id, or -1 when the object was not stored. Generated ids start at 1, so -1
// cannot be mistaken for one. The object row goes in first because its id is needed as the row id
// of the full-text entry.
qint64 MorrowMetadataStore::insertObjectWithDatabaseName(const QString& databaseName, std::optional<qint64> parentId,
                                                         qint32 objectType, const QString& name,
                                                         const std::optional<QString>& schemaName,
                                                         const std::optional<QString>& tableName,
                                                         const std::optional<QString>& details, bool isSystem,
                                                         qint32 sortOrder, bool isPrimaryKey, bool isNullable,
                                                         const std::optional<QString>& columnType)
{
    const auto db = connection();
    if (!db)
        return -1;
    LocalSQLite::Statement statement(
        *db, QStringLiteral("INSERT INTO metadata_objects (database_name, parent_id, object_type, name, schema_name, "
                            "table_name, details, is_system, sort_order, is_primary_key, is_nullable, column_type)\n"
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    if (!statement.isValid()) {
        logFailure(QStringLiteral("[MetadataStore] Failed to prepare insert: %1").arg(statement.prepareError()));
        return -1;
    }
    // The order must match the column list of the INSERT above. Flags go in as 0 or 1, the form
    // that objectFromRow and the is_system filter expect.
    statement.bindAll({databaseName, parentId ? QVariant(qint64(*parentId)) : QVariant(), objectType, name,
                       textOrNull(schemaName), textOrNull(tableName), textOrNull(details), int(isSystem ? 1 : 0),
                       sortOrder, int(isPrimaryKey ? 1 : 0), int(isNullable ? 1 : 0), textOrNull(columnType)});
    const std::optional<qint64> inserted = statement.stepInsert();
    if (!inserted) {
        logFailure(QStringLiteral("[MetadataStore] Failed to insert object: %1").arg(db->lastErrorMessage()));
        return -1;
    }
    const qint64 rowId = *inserted;
    // Sharing the row id lets a full-text match lead back to its object, and lets clearDatabase
    // find the entries to remove.
    LocalSQLite::Statement fullText(*db, QStringLiteral("INSERT INTO metadata_fts(rowid, name) VALUES (?, ?)"));
    if (fullText.isValid()) {
        fullText.bindAll({rowId, name});
        fullText.step();
    }
    return rowId;
}

// For objects other than columns: stored as nullable, not a primary key and without a column type.
qint64 MorrowMetadataStore::insertObjectWithDatabaseName(const QString& databaseName, std::optional<qint64> parentId,
                                                         qint32 objectType, const QString& name,
                                                         const std::optional<QString>& schemaName,
                                                         const std::optional<QString>& tableName,
                                                         const std::optional<QString>& details, bool isSystem,
                                                         qint32 sortOrder)
{
    return insertObjectWithDatabaseName(databaseName, parentId, objectType, name, schemaName, tableName, details,
                                        isSystem, sortOrder, false, true, std::nullopt);
}

void MorrowMetadataStore::insertForeignKeyWithDatabaseName(const QString& databaseName,
                                                           const std::optional<QString>& fromSchema,
                                                           const QString& fromTable, const QString& fromColumn,
                                                           const std::optional<QString>& toSchema,
                                                           const QString& toTable, const QString& toColumn)
{
    const auto db = connection();
    if (!db)
        return;
    LocalSQLite::Statement statement(
        *db, QStringLiteral("INSERT INTO foreign_keys (database_name, from_schema, from_table, from_column, to_schema, "
                            "to_table, to_column)\nVALUES (?, ?, ?, ?, ?, ?, ?)"));
    if (!statement.isValid())
        return;
    statement.bindAll({databaseName, textOrNull(fromSchema), fromTable, fromColumn, textOrNull(toSchema), toTable, toColumn});
    statement.step();
}

// A second call with the same database and key replaces the value. A nullopt value still leaves a
// row, but getCacheMetaWithDatabaseName reads it back as nullopt, just like a missing key.
void MorrowMetadataStore::setCacheMetaWithDatabaseName(const QString& databaseName, const QString& key,
                                                       const std::optional<QString>& value)
{
    const auto db = connection();
    if (!db)
        return;
    LocalSQLite::Statement statement(
        *db, QStringLiteral("INSERT OR REPLACE INTO cache_meta (database_name, key, value) VALUES (?, ?, ?)"));
    if (!statement.isValid())
        return;
    statement.bindAll({databaseName, key, textOrNull(value)});
    statement.step();
}

std::optional<QString> MorrowMetadataStore::getCacheMetaWithDatabaseName(const QString& databaseName, const QString& key)
{
    const auto db = connection();
    if (!db)
        return std::nullopt;
    LocalSQLite::Statement statement(*db, QStringLiteral("SELECT value FROM cache_meta WHERE database_name = ? AND key = ?"));
    if (!statement.isValid())
        return std::nullopt;
    statement.bindAll({databaseName, key});
    if (statement.step() != LocalSQLite::Statement::StepResult::Row)
        return std::nullopt;
    return statement.text(0);
}

// Seconds since the epoch, or 0 when the stamp is missing or unreadable. "1700000000.123000" gives
// 1700000000.123, while " 1700000000" gives 0.
double MorrowMetadataStore::lastLoadedTimestampForDatabase(const QString& databaseName)
{
    const std::optional<QString> value = getCacheMetaWithDatabaseName(databaseName, QStringLiteral("last_loaded"));
    // The whole text must be the number: surrounding white space counts as missing.
    if (!value || value->isEmpty() || value->front().isSpace() || value->back().isSpace())
        return 0;
    bool ok = false;
    // The C locale reads the point as the decimal sign whatever the user's settings, matching the
    // text that storeEntries writes.
    const double seconds = QLocale::c().toDouble(*value, &ok);
    return ok ? seconds : 0;
}

// olderThan is a point in time in epoch seconds, not an age. With a load at 1000, a limit of 1000
// gives false and 1001 gives true; a database never loaded counts as 0, so any positive limit asks
// for a reload.
bool MorrowMetadataStore::needsReloadForDatabase(const QString& databaseName, double olderThan)
{
    return olderThan > lastLoadedTimestampForDatabase(databaseName);
}

// Each nullopt drops its condition, and with none left all objects come back. Database "shop" and
// type 4 give "database_name = ? AND object_type = ?" with those two values. A nullopt parentId
// means any parent, not top-level rows, and an empty string is a real value to match.
QList<MorrowMetadataObject> MorrowMetadataStore::objectsWithDatabaseName(const std::optional<QString>& databaseName,
                                                                         std::optional<qint32> objectType,
                                                                         const std::optional<QString>& schemaName,
                                                                         const std::optional<QString>& tableName,
                                                                         std::optional<qint64> parentId,
                                                                         std::optional<bool> isSystem)
{
    MorrowMetadataConditions conditions;
    conditions.addEqual(QStringLiteral("database_name"), databaseName);
    conditions.addEqual(QStringLiteral("object_type"), objectType);
    conditions.addEqual(QStringLiteral("schema_name"), schemaName);
    conditions.addEqual(QStringLiteral("table_name"), tableName);
    conditions.addEqual(QStringLiteral("parent_id"), parentId);
    conditions.addEqual(QStringLiteral("is_system"), isSystem ? std::optional<int>(*isSystem ? 1 : 0) : std::nullopt);
    QString sql = QStringLiteral("SELECT * FROM metadata_objects");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.joined();
    // The rows that storeEntries writes all have sort_order 0, so for them the name decides.
    // NOCASE ignores case for ASCII letters only.
    sql += QStringLiteral(" ORDER BY sort_order, name COLLATE NOCASE");
    return runQuery(sql, conditions.values());
}

// Goes down one level only: a schema gives its tables and views, a table its columns.
QList<MorrowMetadataObject> MorrowMetadataStore::childrenOfParentId(qint64 parentId)
{
    return runQuery(QStringLiteral("SELECT * FROM metadata_objects WHERE parent_id = ? ORDER BY sort_order, name COLLATE NOCASE"),
                    {parentId});
}

// Built from the object rows, so a database that was loaded but has no objects is not listed, even
// with a stamp.
QStringList MorrowMetadataStore::cachedDatabases()
{
    QStringList names;
    const auto db = connection();
    if (!db)
        return names;
    LocalSQLite::Statement statement(
        *db, QStringLiteral("SELECT DISTINCT database_name FROM metadata_objects ORDER BY database_name COLLATE NOCASE"));
    if (!statement.isValid())
        return names;
    while (statement.step() == LocalSQLite::Statement::StepResult::Row) {
        if (auto name = statement.text(0))
            names.append(*name);
    }
    return names;
}

// The database is required and the other two only narrow the result. The SQL has no ORDER BY, so
// callers must not rely on the order of the keys.
QList<MorrowMetadataForeignKey> MorrowMetadataStore::foreignKeysWithDatabaseName(const QString& databaseName,
                                                                                 const std::optional<QString>& fromTable,
                                                                                 const std::optional<QString>& fromSchema)
{
    QList<MorrowMetadataForeignKey> keys;
    const auto db = connection();
    if (!db)
        return keys;
    QStringList conditions{QStringLiteral("database_name = ?")};
    QVariantList values{databaseName};
    if (fromTable) {
        conditions << QStringLiteral("from_table = ?");
        values << *fromTable;
    }
    // In SQL "= ?" does not match NULL, so keys stored without a schema are found only when no
    // fromSchema is given.
    if (fromSchema) {
        conditions << QStringLiteral("from_schema = ?");
        values << *fromSchema;
    }
    LocalSQLite::Statement statement(
        *db, QStringLiteral("SELECT * FROM foreign_keys WHERE ") + conditions.join(QStringLiteral(" AND ")));
    if (!statement.isValid())
        return keys;
    statement.bindAll(values);
    while (statement.step() == LocalSQLite::Statement::StepResult::Row) {
        MorrowMetadataForeignKey key;
        // Positions follow the CREATE TABLE for foreign_keys. The schemas stay optional, while a
        // NULL in the other text columns becomes an empty string.
        key.id = statement.int64(0);
        key.databaseName = statement.text(1).value_or(QString());
        key.fromSchema = statement.text(2);
        key.fromTable = statement.text(3).value_or(QString());
        key.fromColumn = statement.text(4).value_or(QString());
        key.toSchema = statement.text(5);
        key.toTable = statement.text(6).value_or(QString());
        key.toColumn = statement.text(7).value_or(QString());
        keys.append(key);
    }
    return keys;
}

// Counts the rows of all databases, schemas and columns included. It also gives 0 when the store
// is closed, so 0 alone does not prove an empty cache.
qint64 MorrowMetadataStore::objectCount()
{
    return countQuery(QStringLiteral("SELECT COUNT(*) FROM metadata_objects"), {}).value_or(0);
}

qint64 MorrowMetadataStore::objectCountForDatabase(const QString& databaseName)
{
    return countQuery(QStringLiteral("SELECT COUNT(*) FROM metadata_objects WHERE database_name = ?"), {databaseName})
        .value_or(0);
}
