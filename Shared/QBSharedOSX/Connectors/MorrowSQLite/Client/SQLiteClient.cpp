/*
 * Runs blocks of work against an SQLite file. performQueryBlock takes the connection's lock, finds
 * the file to open (the user's own or its working copy) and opens it inside a coordinated read,
 * unless an outer block or a query tab's session already has it open. runInOpenDatabase then sets
 * up the handle, runs the block, records the foreign-key setting and closes the database unless
 * the session is kept. Locks and foreign-key settings sit in two process-wide tables keyed by
 * connection id, so clients of one connection share them.
 */
#include "Client/SQLiteClient.h"

#include "CSV/CSVVirtualTable.h"
#include "Client/SQLiteQueryLock.h"
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Files/SQLiteDeferredCopy.h"
#include "Files/SQLiteFileCoordinator.h"
#include "Files/SQLiteRelatedItemPresenter.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <MorrowHelpers/Connections/QBBookmarkedURL.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <QBCore/QBCoreConstants.h>

#include <QFileInfo>
#include <QHash>
#include <QByteArrayView>

#include <cerrno>
#include <unistd.h>

namespace {

struct LockTable {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<SQLiteQueryLock>> locks;
};

// A function-local static is built on first use, and C++ makes that first use thread-safe.
LockTable& lockTable()
{
    static LockTable table;
    return table;
}

// The foreign-key enforcement last seen per connection id.
struct ForeignKeyTable {
    std::mutex mutex;
    // A missing id means that no setting has been seen yet, which is not the same as false: only a
    // missing id is filled from the preference.
    QHash<QString, bool> enabled;
};

ForeignKeyTable& foreignKeyTable()
{
    static ForeignKeyTable table;
    return table;
}

// Unlocks on every way out of the scope, including the early returns of performQueryBlock.
struct LockGuard {
    explicit LockGuard(SQLiteQueryLock& lock) : m_lock(lock) { m_lock.lock(); }
    ~LockGuard() { m_lock.unlock(); }
    SQLiteQueryLock& m_lock;
};

QString clientPathOf(const QUrl& url)
{
    if (url.isEmpty())
        return {};
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

QBError fileDoesNotExistError()
{
    return QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("File does not exist."));
}

// An empty path counts as memory too, so neither connect nor performQueryBlock looks for a file
// behind it.
bool isMemoryPath(const QString& path)
{
    return path.isEmpty() || path == QStringLiteral(":memory:");
}

// What every handle of a block gets when it opens (also the working copy's
// handle that replaces a borrowed one at the first write).
void setUpOpenHandle(SQLiteDatabase& db, bool readWrite, const SQLiteDatabaseConnectionDetails& details)
{
    const QString connectionId = details.connectionId();
    // CSV tables are offered only where statements may write.
    if (readWrite && sq3_register_virtual_csv(db.sqliteHandle()) != 0)
        QBLog(QStringLiteral("SQLiteClient could not register the CSV module."));
    // A read-only connection refuses every write, whatever the file allows.
    if (details.readOnly() != 0)
        db.executeUpdate(QStringLiteral("PRAGMA query_only = ON"));
    if (!connectionId.isEmpty()) {
        bool enforce = false;
        {
            auto& table = foreignKeyTable();
            std::lock_guard guard(table.mutex);
            enforce = table.enabled.value(connectionId, false);
        }
        // Run to completion, so the setting really holds for the block.
        if (enforce)
            db.executeUpdate(QStringLiteral("PRAGMA foreign_keys = ON"));
    }

    // An extension that fails to load is only logged; the remaining ones are still tried and the
    // block still runs.
    if (const auto extensions = details.extensionsToUse(); extensions && !extensions->isEmpty()) {
        QBLog(QStringLiteral("Going to load extensions"));
        for (const QUrl& extension : *extensions) {
            QBError loadError;
            if (!db.loadExtension(clientPathOf(extension), &loadError))
                QBLog(QStringLiteral("Failed to load extension %1: %2")
                                                             .arg(clientPathOf(extension), loadError.localizedDescription()));
        }
    }
}

} // namespace

std::shared_ptr<SQLiteClient> SQLiteClient::make(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc)
{
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<SQLiteClient>(new SQLiteClient(dbc));
}

SQLiteClient::SQLiteClient(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc)
    : MorrowDatabaseClient(dbc ? dbc->copyWithZone() : nullptr)
{
}

// Only a query tab's client can still have its database open at this point; the others close it
// after each block.
SQLiteClient::~SQLiteClient()
{
    if (const auto db = keepsSession() ? database() : nullptr)
        db->close();
}

MorrowDatabaseClientClass SQLiteClient::clientClass()
{
    auto base = MorrowDatabaseClientClass::base();
    base.className = QStringLiteral("SQLiteClient");
    base.reportError = &SQLiteClient::reportError;
    return base;
}

void SQLiteClient::reportError(const QBError& error, const QVariantMap& details)
{
    QBLogHelper::sharedInstance().logError(error, details);
}

// Indexing adds an empty pointer for a new id, and it is filled while the mutex is still held, so
// two threads asking at once get the same lock. Clients with an empty connection id all share one
// lock.
std::shared_ptr<SQLiteQueryLock> SQLiteClient::querySemaphoreForConnectionId(const QString& connectionId)
{
    auto& table = lockTable();
    std::lock_guard guard(table.mutex);
    auto& lock = table.locks[connectionId];
    if (!lock)
        lock = std::make_shared<SQLiteQueryLock>(QBApplicationIdentifier + QStringLiteral(".sqlite.querySemaphore"));
    return lock;
}

QString SQLiteClient::uuidStringFromData(const QByteArray& data)
{
    if (data.size() != 16)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    // The version is the high half of byte 6 and the variant the top two bits of byte 8. Bytes
    // 0x4A and 0x9F pass as version 4 with variant 0x80, whereas 0xC1 in byte 8 gives 0xC0 and is
    // refused.
    const int version = bytes[6] >> 4;
    const bool knownVersion = (version >= 1 && version <= 5) || version == 7 || version == 8;
    if (!knownVersion || (bytes[8] & 0xC0) != 0x80)
        return {};
    const QByteArray hex = data.toHex().toUpper();
    // The 32 hex digits are cut into groups of 8, 4, 4, 4 and 12.
    return QString::fromLatin1(hex.mid(0, 8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-'
                               + hex.mid(20, 12));
}

std::optional<QString> SQLiteClient::UTF8StringIfValid(const QByteArray& data)
{
    if (data.isEmpty() || !QByteArrayView(data).isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(data);
}

std::shared_ptr<SQLiteDatabaseConnectionDetails> SQLiteClient::sqliteDbc() const
{
    // The cast is unchecked. It relies on the constructor taking only SQLite details and on their
    // copy keeping that type.
    return std::static_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc());
}

std::shared_ptr<SQLiteDatabase> SQLiteClient::database() const
{
    const auto details = sqliteDbc();
    return details ? details->wrapperDatabase() : nullptr;
}

bool SQLiteClient::connect(QBError* error)
{
    // The file check is made once per client. A file that vanishes later is noticed by
    // performQueryBlock, which looks again before each opening.
    if (m_alreadyConnected.load())
        return true;
    const auto details = sqliteDbc();
    const QString path = details ? clientPathOf(details->databaseURL()) : QString();
    if (isMemoryPath(path)) {
        m_alreadyConnected.store(true);
        return true;
    }
    // A working copy not made yet reads the user's file.
    const QString openPath = SQLiteDeferredCopy::pathToOpen(path);
    if (!QFileInfo::exists(openPath) && !details->createIfMissing()) {
        QBLog(QStringLiteral("WARNING: SQLite file does not exist. Failed to connect."));
        QBSetError(error, fileDoesNotExistError());
        return false;
    }
    QString readPath = openPath;
    if (const auto bookmark = QBSecurityBookmarkHelper::loadBookmarkForURL(details->databaseURL()))
        readPath = clientPathOf(bookmark->resolvedURL());
    // Only an existing file is tested, because access also fails for a missing one, and a file
    // that may still be created has to pass.
    if (QFileInfo::exists(readPath) && ::access(readPath.toLocal8Bit().constData(), R_OK) != 0) {
        QBSetError(error, fileDoesNotExistError());
        return false;
    }
    m_alreadyConnected.store(true);
    return true;
}

bool SQLiteClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>&)
{
    return connect(error);
}

bool SQLiteClient::isConnected()
{
    const auto db = database();
    if (!db) {
        QBLog(QStringLiteral("SQLiteClient isConnected: no SQLite database object."));
        return false;
    }
    // Between blocks the database is closed by design; a connected client
    // stays usable as long as its file check passed.
    return db->goodConnection() || m_alreadyConnected.load();
}

// While a block is running the database is left open, since closing it here would take the handle
// away from the block.
void SQLiteClient::disconnect()
{
    // A query tab's session ends with its client.
    if (const auto db = database(); db && keepsSession() && !m_inBlock.load())
        db->close();
    if (const auto details = sqliteDbc())
        details->setDatabase(QString());
}

std::optional<QList<MorrowDatabaseEntry>> SQLiteClient::listDatabases(QBError*)
{
    return std::nullopt;
}

void SQLiteClient::prepareForPool(const std::shared_ptr<MorrowDBC>&, bool)
{
    // Clears an earlier cancellation, so a client handed out again does not start as cancelled.
    m_isCancelled.store(false);
}

void SQLiteClient::prepareForQueryExecution(const MorrowQueryExecutionSettings&, QBError*) {}

bool SQLiteClient::hasBeenCancelled()
{
    return m_isCancelled.load();
}

bool SQLiteClient::performQueryBlock(const MorrowPoolBlock& block, QBError* error)
{
    const auto details = sqliteDbc();
    if (!details)
        return false;
    const QString connectionId = details->connectionId();
    if (!connectionId.isEmpty() && MorrowApplicationPreferences::sharedInstance().enforceForeignKeys()) {
        auto& table = foreignKeyTable();
        std::lock_guard guard(table.mutex);
        if (!table.enabled.contains(connectionId))
            table.enabled.insert(connectionId, true);
    }

    // A nested block comes through here as well while the outer one holds the lock, so the lock
    // has to let its holder in again.
    const auto lock = querySemaphoreForConnectionId(connectionId);
    LockGuard held(*lock);

    QUrl url = details->databaseURL();
    const auto bookmark = QBSecurityBookmarkHelper::loadBookmarkForURL(url);
    if (bookmark)
        url = bookmark->resolvedURL();

    // The lambda below writes to these locals by reference, so the coordinator has to run it
    // before it returns.
    bool opened = false;
    QBError coordinationError;
    const bool coordinated = SQLiteFileCoordinator::coordinateReadingURL(
        url,
        [&](const QUrl& accessURL) {
            const QString path = clientPathOf(accessURL);
            const bool memory = isMemoryPath(path);
            // A working copy made on the first write: until then the user's
            // file is read in its place.
            bool readsSource = false;
            const QString openPath = memory ? path : SQLiteDeferredCopy::pathToOpen(path, &readsSource);
            const bool exists = !memory && QFileInfo::exists(openPath);
            if (!memory && !exists && !details->createIfMissing()) {
                // A file that vanished since connecting is never recreated empty.
                QBLog(
                    QStringLiteral("WARNING: SQLite file does not exist. Failed to connect."));
                QBSetError(error, fileDoesNotExistError());
                return;
            }
            // While the working copy is still to be made, path names a file that is not there yet,
            // so isWritable would say no; readsSource covers that case. A write-protected user
            // file can thus be opened for writing, as the writes go to the copy.
            const bool readWrite =
                !details->readOnly() && (memory || !exists || readsSource || QFileInfo(path).isWritable());
            if (!memory)
                SQLiteRelatedItemPresenter::addPresentersForURL(accessURL);
            auto db = details->wrapperDatabase();
            // An open database alone could also be a tab's kept session; m_inBlock tells the two
            // apart. The nested block gets no setup and no close, because the outer
            // runInOpenDatabase does both.
            if (db->isOpen() && m_inBlock.load()) {
                // A block nested in a block of this client: the database is open already.
                block(shared_from_this(), error);
                opened = true;
                return;
            }
            if (db->isOpen()) {
                // The session of a query tab's earlier run. Another
                // connection's write may have made the working copy since:
                // the session reads it from now on, as after a write of its own.
                if (!readsSource && db->readsBorrowedFile() && !db->readOwnFile(error))
                    return;
                // Reached only when any needed switch to the own file has worked; the return above
                // leaves opened false. The last argument skips the setup, which this handle got
                // when it was opened.
                opened = true;
                runInOpenDatabase(*db, readWrite, block, error, false);
                return;
            }
            int flags = SQLiteDatabase::OpenReadOnly;
            if (readWrite) {
                flags = SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenFullMutex | SQLiteDatabase::OpenSharedCache;
                // The create flag is added only for memory or a permitted missing file, so opening
                // an existing file never carries it.
                if (!exists && (memory || details->createIfMissing()))
                    flags |= SQLiteDatabase::OpenCreate;
            }
            // Reading the user's file in place of the copy matters only if writes may follow; a
            // read-only opening has no need of the callbacks below.
            const bool borrowed = readsSource && readWrite;
            const bool dbOpened = borrowed
                ? db->openBorrowed(
                      openPath, flags, [path](QBError* makeError) { return SQLiteDeferredCopy::makeCopy(path, makeError); },
                      [details](SQLiteDatabase& own) { setUpOpenHandle(own, true, *details); })
                : db->open(flags);
            if (!dbOpened) {
                // Read before the close, so that the caller gets the reason the opening failed.
                QBSetError(error, db->lastError());
                db->close();
                return;
            }
            // Set before the block runs: its result tells only whether the database could be
            // opened.
            opened = true;
            runInOpenDatabase(*db, readWrite, block, error);
        },
        &coordinationError);
    if (!coordinated) {
        QBLog(
            QStringLiteral("SQLiteClient performQuery had error: %1").arg(coordinationError.localizedDescription()));
        return false;
    }
    return opened;
}

// Expects an open database and the connection's lock held by the caller, performQueryBlock. That
// lock also keeps m_inBlock from being changed by two blocks of this client at once.
void SQLiteClient::runInOpenDatabase(SQLiteDatabase& db, bool readWrite, const MorrowPoolBlock& block, QBError* error,
                                     bool setUp)
{
    const auto details = sqliteDbc();
    const QString connectionId = details->connectionId();
    if (setUp)
        setUpOpenHandle(db, readWrite, *details);

    // Raised only around the block itself, so that a performQueryBlock call made from inside it
    // takes the nested path instead of closing the database under it.
    m_inBlock.store(true);
    block(shared_from_this(), error);
    m_inBlock.store(false);

    // The block may have changed the setting, and SQLite forgets it with the handle. It is
    // therefore read back before the close and applied again by setUpOpenHandle at the next
    // opening.
    if (!connectionId.isEmpty()) {
        // The cursor lives only inside this if, so it is gone before the database is closed.
        if (auto cursor = db.executeQuery(QStringLiteral("PRAGMA foreign_keys"))) {
            while (cursor->next()) {
                const bool enabled = cursor->boolForColumnIndex(0);
                auto& table = foreignKeyTable();
                std::lock_guard guard(table.mutex);
                table.enabled.insert(connectionId, enabled);
            }
        }
    }
    if (!keepsSession() && !db.close())
        QBLog(QStringLiteral("SQLiteClient failed to close the database."));
}
