#include "MorrowSearchDatabaseHelper.h"

#include <QBCore/Concurrency/QBHandedOver.h>
#include <QBCore/Extensions/StringMD5.h>
#include <QBCore/Logging/QBLogHelper.h>
#include "Metadata/LocalSQLite.h"
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>
#include <QBCore/QBCoreConstants.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtNumeric>

namespace {

double systemSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Whether a value is one JSON can hold; anything else would not come back as written.
bool isJSONValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        return qIsFinite(value.toDouble());
    case QMetaType::QVariantList:
        for (const QVariant& item : value.toList()) {
            if (!isJSONValue(item))
                return false;
        }
        return true;
    case QMetaType::QVariantMap:
        for (const QVariant& item : value.toMap()) {
            if (!isJSONValue(item))
                return false;
        }
        return true;
    default:
        return false;
    }
}

} // namespace

MorrowSearchDatabaseHelper& MorrowSearchDatabaseHelper::sharedInstance()
{
    static MorrowSearchDatabaseHelper instance(
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("DatabaseSearchCache.sqlite")));
    return instance;
}

QString MorrowSearchDatabaseHelper::MD5String(const QString& text)
{
    return QBString::MD5String(text);
}

QString MorrowSearchDatabaseHelper::listKey(const QString& connectionId, const QString& databaseName, const QString& user)
{
    return MD5String(QStringLiteral("%1.%2.%3").arg(connectionId, databaseName, user));
}

MorrowSearchDatabaseHelper::MorrowSearchDatabaseHelper(const QString& filePath, Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(systemSeconds))
    , m_writeQueue(QBDispatch::createSerialQueue(QBApplicationIdentifier + QStringLiteral(".searchcache.write"),
                                                 QBDispatch::QualityOfService::UserInitiated))
{
    const QString folder = QFileInfo(filePath).absolutePath();
    QBTemporaryDirectory::makePrivateFolder(folder);
    QString message;
    m_connection = LocalSQLite::Connection::open(filePath, &message);
    if (!m_connection) {
        QBLog(
            QStringLiteral("MorrowSearchDatabaseHelper: Failed to open database: %1").arg(message));
        return;
    }
    m_connection->exec(QStringLiteral("PRAGMA journal_mode=WAL;"));
    m_connection->exec(QStringLiteral("PRAGMA synchronous=NORMAL;"));
    m_connection->exec(QStringLiteral("PRAGMA busy_timeout=5000;"));
    m_connection->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS search_entries (  id INTEGER PRIMARY KEY AUTOINCREMENT,  "
                                      "connection_id TEXT NOT NULL,  database_name TEXT NOT NULL,  username TEXT NOT NULL,  "
                                      "entry_json TEXT NOT NULL);"));
    m_connection->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_lookup ON search_entries(connection_id, database_name, username);"));
    m_connection->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cache_timestamps (  identifier TEXT PRIMARY KEY,  "
                                      "last_updated REAL NOT NULL);"));
    // Readers get a connection of their own: on the writer's they would see a list half replaced.
    m_readConnection = LocalSQLite::Connection::open(filePath, &message);
    if (m_readConnection)
        m_readConnection->exec(QStringLiteral("PRAGMA busy_timeout=5000;"));
    else
        m_readConnection = m_connection;

    // What earlier versions kept beside the file.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Utility)->async([folder] {
        const QDir caches(folder);
        const QString oldFolder = caches.filePath(QStringLiteral("DatabaseSearchCache"));
        if (QFileInfo::exists(oldFolder))
            QDir(oldFolder).removeRecursively();
        const QString oldStamps = caches.filePath(QStringLiteral("DatabaseSearchCacheLastUpdated.json"));
        if (QFileInfo::exists(oldStamps))
            QFile::remove(oldStamps);
    });
}

MorrowSearchDatabaseHelper::~MorrowSearchDatabaseHelper()
{
    waitForPendingWrites();
}

void MorrowSearchDatabaseHelper::waitForPendingWrites()
{
    m_writeQueue->sync([] {});
}

void MorrowSearchDatabaseHelper::writeTimestamp(const QString& key)
{
    LocalSQLite::Statement statement(
        *m_connection, QStringLiteral("INSERT OR REPLACE INTO cache_timestamps (identifier, last_updated) VALUES (?,?);"));
    if (!statement.isValid())
        return;
    statement.bindAll({key, m_clock()});
    statement.step();
}

void MorrowSearchDatabaseHelper::cacheEntries(const std::optional<Entries>& entries, const QString& connectionId,
                                              const QString& databaseName, const QString& user)
{
    if (!entries || !m_connection)
        return;
    const QString connection = connectionId.isNull() ? QLatin1String("") : connectionId;
    const QString database = databaseName.isNull() ? QLatin1String("") : databaseName;
    const QString username = user.isNull() ? QLatin1String("") : user;
    m_writeQueue->async([this, list = *entries, connection, database, username] {
        m_connection->exec(QStringLiteral("BEGIN TRANSACTION;"));
        {
            LocalSQLite::Statement remove(
                *m_connection,
                QStringLiteral("DELETE FROM search_entries WHERE connection_id=? AND database_name=? AND username=?;"));
            if (remove.isValid()) {
                remove.bindAll({connection, database, username});
                remove.step();
            }
        }
        {
            LocalSQLite::Statement insert(*m_connection,
                                           QStringLiteral("INSERT INTO search_entries (connection_id, database_name, "
                                                          "username, entry_json) VALUES (?,?,?,?);"));
            if (insert.isValid()) {
                for (const QVariantMap& entry : list) {
                    if (!isJSONValue(entry))
                        continue;
                    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(entry)).toJson(QJsonDocument::Compact);
                    insert.bindAll({connection, database, username, QString::fromUtf8(json)});
                    insert.step();
                    insert.reset();
                }
            }
        }
        writeTimestamp(listKey(connection, database, username));
        m_connection->exec(QStringLiteral("COMMIT;"));
    });
}

MorrowSearchDatabaseHelper::Entries MorrowSearchDatabaseHelper::cachedEntriesForConnectionId(const QString& connectionId,
                                                                                             const QString& databaseName,
                                                                                             const QString& user)
{
    Entries entries;
    if (!m_connection)
        return entries;
    LocalSQLite::Statement statement(
        *m_readConnection,
        QStringLiteral("SELECT entry_json FROM search_entries WHERE connection_id=? AND database_name=? AND username=?;"));
    if (!statement.isValid())
        return entries;
    statement.bindAll({connectionId.isNull() ? QLatin1String("") : connectionId,
                       databaseName.isNull() ? QLatin1String("") : databaseName, user.isNull() ? QLatin1String("") : user});
    while (statement.step() == LocalSQLite::Statement::StepResult::Row) {
        const std::optional<QString> text = statement.text(0);
        if (!text)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
        if (document.isObject())
            entries.append(document.object().toVariantMap());
    }
    return entries;
}

bool MorrowSearchDatabaseHelper::areCachedEntriesOldForConnectionId(const QString& connectionId,
                                                                    const QString& databaseName, const QString& user)
{
    if (!m_connection)
        return true;
    LocalSQLite::Statement statement(*m_readConnection,
                                      QStringLiteral("SELECT last_updated FROM cache_timestamps WHERE identifier=?;"));
    if (!statement.isValid())
        return true;
    statement.bindAll({listKey(connectionId, databaseName, user)});
    if (statement.step() != LocalSQLite::Statement::StepResult::Row)
        return true;
    return !(m_clock() - statement.real(0) < kMaximumAge);
}

void MorrowSearchDatabaseHelper::touchTimestampForConnectionId(const QString& connectionId, const QString& databaseName,
                                                               const QString& user)
{
    if (!m_connection)
        return;
    const QString key = listKey(connectionId, databaseName, user);
    m_writeQueue->async([this, key] { writeTimestamp(key); });
}

void MorrowSearchDatabaseHelper::refreshForConnectionId(const QString& connectionId, const QString& user,
                                                        const QStringList& databaseNames, bool forceRefresh,
                                                        const RefreshBlock& refreshBlock,
                                                        const std::function<void()>& completion)
{
    if (databaseNames.isEmpty()) {
        if (completion)
            completion();
        return;
    }
    QStringList names = databaseNames;
    for (qsizetype i = names.size() - 1; i > 0; --i)
        names.swapItemsAt(i, qsizetype(QRandomGenerator::global()->bounded(quint64(i) + 1)));

    QThreadPool operations;
    operations.setMaxThreadCount(kMaximumConcurrentRefreshes);
    for (const QString& name : std::as_const(names)) {
        if (forceRefresh || areCachedEntriesOldForConnectionId(connectionId, name, user)) {
            QBLog(QStringLiteral("Search cache for %1.%2 IS old (or forced), refreshing.").arg(connectionId, name));
            QBHandedOver::start(operations, [this, &refreshBlock, connectionId, name, user] {
                QBError error;
                const std::optional<Entries> entries = refreshBlock(connectionId, name, user, &error);
                if (entries)
                    cacheEntries(entries, connectionId, name, user);
                else if (!error.isNull())
                    QBLog(
                        QStringLiteral("MorrowSearchDatabaseHelper: refresh error for %1.%2: %3")
                            .arg(connectionId, name, error.localizedDescription()));
            });
        } else {
            QBLog(QStringLiteral("Search cache for %1.%2 is NOT old, skipping refresh.").arg(connectionId, name));
        }
    }
    operations.waitForDone();
    if (completion)
        completion();
}

void MorrowSearchDatabaseHelper::refreshBulkForConnectionId(const QString& connectionId, const QString& user,
                                                            bool forceRefresh, const BulkRefreshBlock& refreshBlock,
                                                            const std::function<void()>& completion)
{
    if (!forceRefresh && !areCachedEntriesOldForConnectionId(connectionId, QString(), user)) {
        QBLog(QStringLiteral("Bulk search cache for %1 is NOT old, skipping refresh.").arg(connectionId));
        if (completion)
            completion();
        return;
    }
    QBLog(QStringLiteral("Bulk search cache for %1 IS old (or forced), refreshing.").arg(connectionId));
    QBError error;
    const auto lists = refreshBlock(connectionId, user, &error);
    if (lists) {
        for (auto it = lists->cbegin(); it != lists->cend(); ++it)
            cacheEntries(it.value(), connectionId, it.key(), user);
        touchTimestampForConnectionId(connectionId, QString(), user);
    } else if (!error.isNull()) {
        QBLog(QStringLiteral("MorrowSearchDatabaseHelper: bulk refresh error for %1: %2")
                  .arg(connectionId, error.localizedDescription()));
    }
    if (completion)
        completion();
}
