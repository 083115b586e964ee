#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>

#include <QString>
#include <QStringList>

#include <optional>

class QBError;

inline const QString MorrowRecentConnectionKeychainStoreErrorDomain =
    QStringLiteral("MorrowRecentConnectionKeychainStoreErrorDomain");

// Gathers every connector's saved list into the one list the connection
// window shows: each connector keeps a cloud copy and a local copy of its
// list, merged by identifier with the newer save winning. The merged list is
// cached until the persistence marks it for reload.
class MORROWCORE_EXPORT MorrowRecentConnectionKeychainStore {
public:
    MorrowRecentConnectionKeychainStore() = delete;

    // Every connector's merged list without removed connections, newest first (cached).
    static SQLRecentConnectionList AllAvailableRecentConnections();
    // One connector's merged list, read now. The error tells of a copy the
    // keychain could not read.
    static SQLRecentConnectionList loadConnectionsForClass(const MorrowRecentConnectionClass& recentConnectionClass,
                                                           QBError* error = nullptr);
    // The cloud list with the local entries merged in: a local entry replaces
    // the cloud entry of the same identifier (ignoring case) only when it is
    // strictly newer; local entries without a cloud entry are appended.
    static SQLRecentConnectionList mergeConnections(const SQLRecentConnectionList& cloud,
                                                    const SQLRecentConnectionList& local);
    // The keyring's list with the entries saved while no keyring answered: a
    // strictly newer kept entry replaces the keyring's and takes over its
    // secrets, which the kept list never holds; others are appended.
    static SQLRecentConnectionList mergeKeptWithoutKeyring(const SQLRecentConnectionList& keyring,
                                                           const SQLRecentConnectionList& kept);
    // The local copy only; an empty list when nothing usable is stored.
    static SQLRecentConnectionList loadRecentConnectionsFromLocalKeychain(
        const QString& listKey, const MorrowRecentConnectionClass& recentConnectionClass, QBError* error = nullptr);
    // The entries of a local copy's text that have an identifier; none when
    // the text is empty or cannot be read.
    static std::optional<SQLRecentConnectionList> localLocalConnection(
        const QString& text, const MorrowRecentConnectionClass& recentConnectionClass, QBError* error = nullptr);
    // JSON text; a keyed archive of an earlier macOS version is an
    // "unsupported stored format" error.
    static std::optional<SQLRecentConnectionList> unarchiveConnectionsString(
        const QString& text, const MorrowRecentConnectionClass& recentConnectionClass, QBError* error = nullptr);
    // The class names a legacy archive of the class may hold.
    static QStringList unarchiveClasses(const MorrowRecentConnectionClass& recentConnectionClass);
    // Exact comparison of identifiers.
    static SQLRecentConnectionPointer recentConnectionForId(const QString& connectionId);
    // Saves a copy with a new identifier and the alias "Copy of <host>", in
    // the source's group; null with the error when the save failed.
    static SQLRecentConnectionPointer duplicateConnection(const SQLRecentConnectionPointer& connection,
                                                          QBError* error = nullptr);
    // True when a connection with the identifier existed and its list was rewritten without it.
    static bool removeConnectionById(const QString& connectionId, QBError* error = nullptr);
    static void removeAllRecentConnections();

    // Forgets the cached list.
    static void dropCache();
};
