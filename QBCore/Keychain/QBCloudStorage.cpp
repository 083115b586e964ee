#include "QBCloudStorage.h"

#include "Logging/QBLogHelper.h"
#include "Platform/QBError.h"
#include "Platform/QBKeychain.h"
#include "QBCoreConstants.h"

namespace {

// Proves only that a write went through; it protects nothing.
const QString kProbeMarker = QStringLiteral("MorrowKeychainCanary");

const QString kTeamPrefix = QStringLiteral("MorrowTeam");

QBKeychainQuery itemQuery(const QString& service, const QString& group, const QString& key)
{
    QBKeychainQuery query;
    query.service = service;
    query.account = key;
    query.accessGroup = group;
    query.synchronizable = QBKeychainSynchronizable::Yes;
    return query;
}

bool hasArguments(const QString& service, const QString& key, QBError* error)
{
    if (!service.isEmpty() && !key.isEmpty())
        return true;
    QBSetError(error, QBKeychain::errorForStatus(QBKeychainStatus::badArguments));
    return false;
}

} // namespace

QBCloudStorage::QBCloudStorage(QString serviceName, QString accessGroup)
    : m_serviceName(std::move(serviceName))
    , m_accessGroup(std::move(accessGroup))
{
}

QBCloudStorage QBCloudStorage::cloudStorageWithServiceName(const QString& serviceName, const QString& accessGroup)
{
    return QBCloudStorage(serviceName, accessGroup);
}

QString QBCloudStorage::sharedServiceName()
{
    return QBApplicationIdentifier + QStringLiteral(".sharedKeychain.synchronizable");
}

QString QBCloudStorage::sharedAccessGroup()
{
    return kTeamPrefix + u'.' + QBApplicationIdentifier + QStringLiteral(".sharedKeychain");
}

QString QBCloudStorage::stringForKey(const QString& key, QBError* error) const
{
    if (!hasArguments(m_serviceName, key, error))
        return QString();
    const std::optional<QByteArray> data = QBKeychain::copyData(itemQuery(m_serviceName, m_accessGroup, key), error);
    if (!data || data->isEmpty())
        return QString();
    return QString::fromUtf8(*data);
}

bool QBCloudStorage::setString(const QString& value, const QString& key, QBError* error) const
{
    if (!hasArguments(m_serviceName, key, error))
        return false;
    if (value.isNull()) {
        QBSetError(error, QBKeychain::errorForStatus(QBKeychainStatus::badArguments));
        return false;
    }
    const QBKeychainQuery query = itemQuery(m_serviceName, m_accessGroup, key);
    const QByteArray data = value.toUtf8();
    QBError lookupError;
    if (QBKeychain::contains(query, &lookupError))
        return QBKeychain::update(query, data, error);
    if (lookupError.code() == QBKeychainStatus::itemNotFound)
        return QBKeychain::add(query, data, error);
    QBSetError(error, lookupError);
    return false;
}

bool QBCloudStorage::removeObjectForKey(const QString& key, QBError* error) const
{
    if (!hasArguments(m_serviceName, key, error))
        return false;
    return QBKeychain::remove(itemQuery(m_serviceName, m_accessGroup, key), error);
}

bool QBCloudStorage::canAccessKeychain() const
{
    if (!stringForKey(QBCloudStorageProbeAccount).isEmpty())
        return true;
    QBError error;
    if (!setString(kProbeMarker, QBCloudStorageProbeAccount, &error)) {
        QBLog(
            QStringLiteral("canAccessKeychain failed to set value. Error: %1").arg(error.localizedDescription()));
        return false;
    }
    return !stringForKey(QBCloudStorageProbeAccount).isEmpty();
}

bool QBCloudStorage::savePassword(const QString&, const QString&, const QString&, const QString&, QBError*)
{
    return false;
}

QString QBCloudStorage::passwordForIdentifier(const QString&, const QString&, const QString&, QBError*)
{
    return QString();
}
