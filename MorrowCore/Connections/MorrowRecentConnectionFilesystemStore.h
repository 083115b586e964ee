#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>

#include <QString>
#include <QVariantMap>

#include <mutex>
#include <optional>

class QBError;

inline const QString MorrowRecentConnectionFilesystemStoreErrorDomain =
    QStringLiteral("MorrowRecentConnectionFilesystemStoreErrorDomain");

// A store that would keep one folder per saved connection, grouped by
// connection group, with the secrets in keychain items of their own. It is
// switched off: nothing saves into it and the list never reads it; removals
// still clear what an earlier version left in its folders.
class MORROWCORE_EXPORT MorrowRecentConnectionFilesystemStore {
public:
    static MorrowRecentConnectionFilesystemStore& sharedInstance();

    bool isEnabled() const { return false; }

    // True when the connection was found in the folder tree and removed;
    // "Connection not found." (404) when it was not.
    bool removeConnectionById(const QString& connectionId, QBError* error = nullptr);
    void removeAllConnections();

    // Every connection stored in the folder tree; the last failure goes to the error.
    SQLRecentConnectionList loadRecentConnections(QBError* error = nullptr);
    bool removeConnection(const SQLRecentConnectionPointer& connection, QBError* error = nullptr);
    // The stored secure details; an empty map when there are none.
    std::optional<QVariantMap> secureDetailsForConnectionId(const QString& connectionId, QBError* error = nullptr);
    bool removePasswordForConnectionId(const QString& connectionId, QBError* error = nullptr);
    // "Connections" in the cloud container's "Documents", else in the caches
    // folder; decided once and created when missing.
    QString rootDirectoryForConnections();

    // Decides the root folder again at the next use (the stores changed).
    void resetRootDirectory();

private:
    MorrowRecentConnectionFilesystemStore() = default;
    void loadConnectionsInDirectory(const QString& path, SQLRecentConnectionList& connections, QBError* lastError);

    std::mutex m_mutex;
    std::optional<QString> m_rootDirectory;
    bool m_locationReported = false;
};
