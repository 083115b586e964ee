/*
 * Hands out the set of places where connection data is stored, and reads, writes and removes texts
 * in two of them: this machine's keychain items and files in the keyringless folder. current()
 * returns a copy of the replaced set if there is one, else of the standard set; setCurrent() swaps
 * the set under a mutex and then drops the caches. The text methods use the fields of the copy
 * they are called on, so a copy taken before setCurrent() keeps working on the old places. For
 * reading and removing, a missing item is no error.
 */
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

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <mutex>
#include <optional>

namespace {

// Guards replacedStores(). It is not recursive, so nothing may call current() or setCurrent()
// while holding it.
std::mutex& storesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Touched only with storesMutex() held. Without a value the standard stores apply.
std::optional<MorrowConnectionStores>& replacedStores()
{
    static std::optional<MorrowConnectionStores> stores;
    return stores;
}

// Reading, adding, updating and removing all build their query here, so an item is found again
// under the same service, key and non-synchronizable mark it was added with.
QBKeychainQuery localQuery(const QString& service, const QString& key)
{
    QBKeychainQuery query;
    query.service = service;
    query.account = key;
    query.synchronizable = QBKeychainSynchronizable::No;
    return query;
}

const QString kKeyringlessErrorDomain = QStringLiteral("MorrowConnectionStoresErrorDomain");

// Encoding turns "a/b" into "a%2Fb.json", one name inside the folder. Dots stay as they are, but
// the suffix makes even ".." the plain name "...json". The encoded text is pure ASCII, so reading
// it as Latin-1 loses nothing.
QString keyringlessPath(const QString& directory, const QString& key)
{
    // Keys are ours, but a separator in one must never leave the folder.
    return QDir(directory).filePath(QString::fromLatin1(QUrl::toPercentEncoding(key)) + QStringLiteral(".json"));
}

bool failKeyringless(const QString& message, QBError* error)
{
    QBSetError(error, QBError::withDescription(kKeyringlessErrorDomain, -1, message));
    return false;
}

} // namespace

MorrowConnectionStores MorrowConnectionStores::standardStores()
{
    // The values follow the field order of the struct, so a field added or moved there must be
    // added or moved here. The pointers refer to shared objects that the set does not own, and the
    // last path is only named: the folder is made on the first write.
    return {QBCloudStorage::cloudStorageWithServiceName(QBCloudStorage::sharedServiceName(),
                                                        QBCloudStorage::sharedAccessGroup()),
            QBApplicationIdentifier,
            &QBUserDefaults::standardUserDefaults(),
            &QBCloudKeyValueStore::defaultStore(),
            &SQLRemovedConnectionHelper::sharedInstance(),
            QBCloudStorage::cloudStorageWithServiceName(QStringLiteral("morrowsecure"), QBCloudStorage::sharedAccessGroup()),
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .filePath(QStringLiteral("Connections without keyring"))};
}

MorrowConnectionStores MorrowConnectionStores::current()
{
    {
        // This first look lets a replaced set be returned without ever making the standard one.
        std::lock_guard lock(storesMutex());
        if (replacedStores())
            return *replacedStores();
    }
    // Made once, outside the lock: making them reads the keychain.
    static const MorrowConnectionStores standard = standardStores();
    // Looked up again, because another thread may have called setCurrent() while the standard set
    // was being made.
    std::lock_guard lock(storesMutex());
    return replacedStores() ? *replacedStores() : standard;
}

void MorrowConnectionStores::setCurrent(const MorrowConnectionStores& stores)
{
    {
        // The block ends the lock before the caches are dropped; a reset that asked for current()
        // with the mutex held would deadlock.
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

// A null text has two meanings, told apart by the error: untouched when there is no item, set when
// the keychain failed.
QString MorrowConnectionStores::localString(const QString& key, QBError* error) const
{
    QBError failure;
    const std::optional<QByteArray> data = QBKeychain::copyData(localQuery(localServiceName, key), &failure);
    if (!data) {
        if (failure.code() != QBKeychainStatus::itemNotFound)
            QBSetError(error, failure);
        return QString();
    }
    // A stored empty text also comes back null, so callers cannot tell it from a missing item.
    return data->isEmpty() ? QString() : QString::fromUtf8(*data);
}

bool MorrowConnectionStores::setLocalString(const QString& value, const QString& key, QBError* error) const
{
    const QBKeychainQuery query = localQuery(localServiceName, key);
    QBError lookupError;
    // Adding and updating are separate keychain calls, so the item is looked up first to choose
    // between them.
    if (QBKeychain::contains(query, &lookupError))
        return QBKeychain::update(query, value.toUtf8(), error);
    // Only a definite "not found" leads on to adding; after another lookup failure, such as a
    // keychain that does not answer, nothing is written.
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

QString MorrowConnectionStores::keyringlessString(const QString& key, QBError* error) const
{
    // An empty path would make QDir mean the current working folder, so it is ruled out before a
    // file name is built.
    if (keyringlessDirectory.isEmpty())
        return QString();
    QFile file(keyringlessPath(keyringlessDirectory, key));
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly)) {
        failKeyringless(QStringLiteral("The saved connections in %1 could not be read: %2").arg(file.fileName(), file.errorString()),
                        error);
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

bool MorrowConnectionStores::setKeyringlessString(const QString& value, const QString& key, QBError* error) const
{
    // Reading and removing treat an unset folder as "nothing there", but a write must fail, or the
    // caller would believe the text was kept.
    if (keyringlessDirectory.isEmpty())
        return failKeyringless(QStringLiteral("No keyring answers and no folder is set for saved connections."), error);
    if (!QDir().mkpath(keyringlessDirectory))
        return failKeyringless(QStringLiteral("The folder %1 could not be made.").arg(keyringlessDirectory), error);
    // Applied on each write, so a folder that already existed with wider rights is narrowed too.
    QFile::setPermissions(keyringlessDirectory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file and replaces the real one only in commit(); each return
    // before that leaves the previous list as it was.
    QSaveFile file(keyringlessPath(keyringlessDirectory, key));
    if (!file.open(QIODevice::WriteOnly))
        return failKeyringless(QStringLiteral("%1 could not be written: %2").arg(file.fileName(), file.errorString()), error);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray data = value.toUtf8();
    // A short write skips commit(), so the temporary file is discarded.
    if (file.write(data) != data.size() || !file.commit())
        return failKeyringless(QStringLiteral("%1 could not be written: %2").arg(file.fileName(), file.errorString()), error);
    return true;
}

bool MorrowConnectionStores::removeKeyringlessString(const QString& key, QBError* error) const
{
    if (keyringlessDirectory.isEmpty())
        return true;
    QFile file(keyringlessPath(keyringlessDirectory, key));
    if (!file.exists() || file.remove())
        return true;
    return failKeyringless(QStringLiteral("%1 could not be removed: %2").arg(file.fileName(), file.errorString()), error);
}
