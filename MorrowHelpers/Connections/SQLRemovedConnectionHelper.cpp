#include "SQLRemovedConnectionHelper.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// Every register of the process writes the same keychain item: one
// read-merge-write at a time, so concurrent additions keep each other's identifiers.
std::mutex& registerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The register's messages go to standard output and to the application log.
void report(const QString& message)
{
    std::fputs(qPrintable(message + u'\n'), stdout);
    std::fflush(stdout);
    QBLog(message);
}

// The texts of a JSON array of texts; nothing when it is any other shape.
std::optional<QStringList> arrayOfStrings(const QJsonDocument& document)
{
    if (!document.isArray())
        return std::nullopt;
    QStringList identifiers;
    for (const QJsonValue& element : document.array()) {
        if (!element.isString())
            return std::nullopt;
        identifiers << element.toString();
    }
    return identifiers;
}

QString jsonText(const QSet<QString>& identifiers)
{
    QStringList sorted(identifiers.begin(), identifiers.end());
    std::sort(sorted.begin(), sorted.end());
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(sorted)).toJson(QJsonDocument::Indented));
}

} // namespace

SQLRemovedConnectionHelper::SQLRemovedConnectionHelper()
    : SQLRemovedConnectionHelper(
          QBCloudStorage::cloudStorageWithServiceName(QBCloudStorage::sharedServiceName(), QBCloudStorage::sharedAccessGroup()),
          QBUserDefaults::standardUserDefaults())
{
}

SQLRemovedConnectionHelper::SQLRemovedConnectionHelper(QBCloudStorage cloudStorage, QBUserDefaults& userDefaults)
    : m_cloudStorage(std::move(cloudStorage))
    , m_userDefaults(userDefaults)
{
    if (!m_cloudStorage.canAccessKeychain())
        report(QStringLiteral("Warning - SQLRemovedConnectionHelper failed to access cloud"));
}

QString SQLRemovedConnectionHelper::kRemovedConnectionsId()
{
    return QStringLiteral("MorrowRemovedConnections");
}

QStringList SQLRemovedConnectionHelper::kAllRemovedConnectionsIds()
{
    return {QStringLiteral("SnowflakeRemovedConnectionIds"), QStringLiteral("SQLiteRemovedConnectionIds"),
            QStringLiteral("RemovedConnectionIds"),          QStringLiteral("MongoDBSQLRemovedConnectionIds"),
            QStringLiteral("PostgresSQLRemovedConnectionIds"), QStringLiteral("MySQLRemovedConnectionIds"),
            QStringLiteral("MSSQLRemovedConnectionIds"),     kRemovedConnectionsId()};
}

SQLRemovedConnectionHelper& SQLRemovedConnectionHelper::sharedInstance()
{
    static SQLRemovedConnectionHelper instance;
    return instance;
}

QStringList SQLRemovedConnectionHelper::identifiersInCloud(const QString& key) const
{
    const QString text = m_cloudStorage.stringForKey(key);
    if (text.isEmpty())
        return {};
    // Text always encodes as UTF-8, so the "unable to convert to data" case cannot arise here.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        report(QStringLiteral("RemovedConnections error -- JSON parsing failed: ") + parseError.errorString());
        return {};
    }
    const std::optional<QStringList> identifiers = arrayOfStrings(document);
    if (!identifiers) {
        report(QStringLiteral("RemovedConnections error -- is not an array of strings."));
        return {};
    }
    return *identifiers;
}

QSet<QString> SQLRemovedConnectionHelper::removedConnectionIds() const
{
    QSet<QString> identifiers;
    for (const QString& key : kAllRemovedConnectionsIds()) {
        for (const QString& identifier : identifiersInCloud(key))
            identifiers.insert(identifier);
    }
    const QVariant local = m_userDefaults.objectForKey(kRemovedConnectionsId());
    if (local.isValid()) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(local.toString().toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            report(QStringLiteral("JSON conversion error: ") + parseError.errorString());
        } else if (const std::optional<QStringList> stored = arrayOfStrings(document)) {
            for (const QString& identifier : *stored)
                identifiers.insert(identifier);
        }
    }
    return identifiers;
}

bool SQLRemovedConnectionHelper::store(const QSet<QString>& identifiers, QBError* error)
{
    const QString text = jsonText(identifiers);
    QBError failure;
    if (!m_cloudStorage.setString(text, kRemovedConnectionsId(), &failure)) {
        QBSetError(error, failure);
        return false;
    }
    m_userDefaults.setObject(text, kRemovedConnectionsId());
    return true;
}

bool SQLRemovedConnectionHelper::unremoveConnectionId(const QString& connectionId, QBError* error)
{
    if (connectionId.isEmpty())
        return true;
    std::lock_guard lock(registerMutex());
    QSet<QString> identifiers = removedConnectionIds();
    if (!identifiers.remove(connectionId))
        return true;
    QBError failure;
    bool stored = store(identifiers, &failure);
    // The keys of earlier versions are read too: left there, the identifier
    // would stay removed however often it is taken out of the current list.
    for (const QString& key : kAllRemovedConnectionsIds()) {
        if (!stored || key == kRemovedConnectionsId())
            continue;
        QStringList legacy = identifiersInCloud(key);
        if (legacy.removeAll(connectionId) > 0)
            stored = m_cloudStorage.setString(jsonText(QSet<QString>(legacy.begin(), legacy.end())), key, &failure);
    }
    if (!stored) {
        report(QStringLiteral("WARNING: unremoveConnectionId error: ") + failure.localizedDescription());
        QBSetError(error, failure);
        return false;
    }
    report(QStringLiteral("unremoveConnectionId(_:) - removed ") + connectionId +
           QStringLiteral(" from the removedConnectionList."));
    return true;
}

bool SQLRemovedConnectionHelper::addRemovedConnectionId(const QString& connectionId, QBError* error)
{
    if (connectionId.isEmpty())
        return true;
    return addRemovedConnections({connectionId}, error);
}

bool SQLRemovedConnectionHelper::addRemovedConnections(const QStringList& connectionIds, QBError* error)
{
    if (connectionIds.isEmpty()) {
        report(QStringLiteral("addRemovedConnections(_:) - no connectionIds. Removing."));
        return true;
    }
    std::lock_guard lock(registerMutex());
    QSet<QString> identifiers = removedConnectionIds();
    const qsizetype before = identifiers.size();
    for (const QString& identifier : connectionIds)
        identifiers.insert(identifier);
    if (identifiers.size() == before)
        return true;
    QBError failure;
    if (!store(identifiers, &failure)) {
        report(QStringLiteral("WARNING: AddRemovedConnection error: ") + failure.localizedDescription() +
               QStringLiteral(". Unable to add a removed connection."));
        QBSetError(error, failure);
        return false;
    }
    report(QStringLiteral("addRemovedConnections(_:)") + QStringLiteral(" - added connection ") +
           connectionIds.join(QStringLiteral(", ")) + QStringLiteral(" to the removedConnectionList."));
    return true;
}
