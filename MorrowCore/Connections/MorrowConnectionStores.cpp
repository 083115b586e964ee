#include "MorrowConnectionStores.h"

#include "Connections/MorrowConnectionGroupHelper.h"
#include "Connections/MorrowRecentConnectionFilesystemStore.h"
#include "Connections/MorrowRecentConnectionKeychainStore.h"
#include <MorrowHelpers/Connections/SQLRemovedConnectionHelper.h>
#include <QBCore/Platform/QBCloudKeyValueStore.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>

#include <mutex>
#include <optional>

namespace {

std::mutex& storesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<MorrowConnectionStores>& replacedStores()
{
    static std::optional<MorrowConnectionStores> stores;
    return stores;
}

QBKeychainQuery localQuery(const QString& service, const QString& key)
{
    QBKeychainQuery query;
    query.service = service;
    query.account = key;
    query.synchronizable = QBKeychainSynchronizable::No;
    return query;
}

} // namespace

MorrowConnectionStores MorrowConnectionStores::standardStores()
{
    return {QBCloudStorage::cloudStorageWithServiceName(QBCloudStorage::sharedServiceName(),
                                                        QBCloudStorage::sharedAccessGroup()),
            QBApplicationIdentifier,
            &QBUserDefaults::standardUserDefaults(),
            &QBCloudKeyValueStore::defaultStore(),
            &SQLRemovedConnectionHelper::sharedInstance(),
            QBCloudStorage::cloudStorageWithServiceName(QStringLiteral("morrowsecure"), QBCloudStorage::sharedAccessGroup())};
}

MorrowConnectionStores MorrowConnectionStores::current()
{
    {
        std::lock_guard lock(storesMutex());
        if (replacedStores())
            return *replacedStores();
    }
    // Made once, outside the lock: making them reads the keychain.
    static const MorrowConnectionStores standard = standardStores();
    std::lock_guard lock(storesMutex());
    return replacedStores() ? *replacedStores() : standard;
}

void MorrowConnectionStores::setCurrent(const MorrowConnectionStores& stores)
{
    {
        std::lock_guard lock(storesMutex());
        replacedStores() = stores;
    }
    MorrowConnectionStoresInternal::forgetCaches();
}

void MorrowConnectionStoresInternal::forgetCaches()
{
    MorrowRecentConnectionKeychainStore::dropCache();
    MorrowConnectionGroupHelper::sharedInstance().resetForStores();
    MorrowRecentConnectionFilesystemStore::sharedInstance().resetRootDirectory();
}

QString MorrowConnectionStores::localString(const QString& key, QBError* error) const
{
    QBError failure;
    const std::optional<QByteArray> data = QBKeychain::copyData(localQuery(localServiceName, key), &failure);
    if (!data) {
        if (failure.code() != QBKeychainStatus::itemNotFound)
            QBSetError(error, failure);
        return QString();
    }
    return data->isEmpty() ? QString() : QString::fromUtf8(*data);
}

bool MorrowConnectionStores::setLocalString(const QString& value, const QString& key, QBError* error) const
{
    const QBKeychainQuery query = localQuery(localServiceName, key);
    QBError lookupError;
    if (QBKeychain::contains(query, &lookupError))
        return QBKeychain::update(query, value.toUtf8(), error);
    if (lookupError.code() != QBKeychainStatus::itemNotFound) {
        QBSetError(error, lookupError);
        return false;
    }
    return QBKeychain::add(query, value.toUtf8(), error);
}

bool MorrowConnectionStores::removeLocalString(const QString& key, QBError* error) const
{
    QBError failure;
    if (QBKeychain::remove(localQuery(localServiceName, key), &failure))
        return true;
    // Nothing to remove is no failure.
    if (failure.code() == QBKeychainStatus::itemNotFound)
        return true;
    QBSetError(error, failure);
    return false;
}
