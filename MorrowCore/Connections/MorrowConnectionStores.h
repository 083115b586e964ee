#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Keychain/QBCloudStorage.h>

#include <QString>

class QBCloudKeyValueStore;
class QBError;
class QBUserDefaults;
class SQLRemovedConnectionHelper;

// Where saved connections, their groups and their change stamps are kept:
// the shared cloud keychain store, this machine's own keychain items (the
// local copies of the lists), the user defaults, the cloud key-value store,
// the removed-connections register and the folder store's secure details.
// The application uses the standard places; tests point them elsewhere.
struct MORROWCORE_EXPORT MorrowConnectionStores {
    QBCloudStorage cloudStorage{QString(), QString()};
    // The service of the local copies: the application's identifier.
    QString localServiceName;
    QBUserDefaults* userDefaults = nullptr;
    QBCloudKeyValueStore* keyValueStore = nullptr;
    SQLRemovedConnectionHelper* removedConnections = nullptr;
    QBCloudStorage secureDetailsStorage{QString(), QString()};
    // Where the lists are kept, without their secrets, while no keyring
    // answers; none when empty.
    QString keyringlessDirectory;

    static MorrowConnectionStores standardStores();
    // The standard stores until setCurrent replaces them.
    static MorrowConnectionStores current();
    // Also forgets every cache taken from the previous stores.
    static void setCurrent(const MorrowConnectionStores& stores);

    // The local copy under the key: a generic-password item of this machine
    // only. A null text with no error when there is none.
    QString localString(const QString& key, QBError* error = nullptr) const;
    bool setLocalString(const QString& value, const QString& key, QBError* error = nullptr) const;
    bool removeLocalString(const QString& key, QBError* error = nullptr) const;

    // The list kept in the keyringless folder under the key: a private file
    // (0600 in a 0700 folder), written whole or not at all. A null text with
    // no error when there is none.
    QString keyringlessString(const QString& key, QBError* error = nullptr) const;
    bool setKeyringlessString(const QString& value, const QString& key, QBError* error = nullptr) const;
    bool removeKeyringlessString(const QString& key, QBError* error = nullptr) const;
};

namespace MorrowConnectionStoresInternal {
// Called by setCurrent: the caches that belong to the stores.
void forgetCaches();
} // namespace MorrowConnectionStoresInternal
