#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>

class Debouncer;
class MorrowDBC;
class MorrowConnectionGroup;
class QBError;

inline const QString MorrowConnectionPersistanceErrorDomain = QStringLiteral("MorrowConnectionPersistanceErrorDomain");

// The one entry point through which the application reads, saves,
// duplicates and removes saved connections: owns the table from stored type
// to saved-connection class, the reload flag of the cached list, the
// connection-has-changed notification and the change stamp "lastConnectionSaved".
class MORROWCORE_EXPORT MorrowConnectionPersistance {
public:
    static MorrowConnectionPersistance& sharedInstance();
    ~MorrowConnectionPersistance();

    // The registered saved-connection classes that stand for a type: engine
    // classes, without platform variants, available here.
    static QList<MorrowRecentConnectionClass> connectionClasses();
    // "<application identifier>.connectionHasChanged"; the object is the
    // changed connection's identifier, or nothing after a full reload.
    static QString connectionHasChangedNotificationName();

    // Every saved connection, newest first.
    SQLRecentConnectionList recentConnections();
    SQLRecentConnectionPointer recentConnectionForId(const QString& connectionId);
    // New details of the saved connection with the id, else of the sample
    // with it (marked as a sample); null, logged, for neither.
    std::shared_ptr<MorrowDBC> dbcForConnectionId(const QString& connectionId);
    // Null, with the reason logged and in the error, for a type no class stands for.
    SQLRecentConnectionPointer recentConnectionFromDictionary(const QVariantMap& dictionary, QBError* error = nullptr);
    // Saves through the connection's class. Saving an existing connection also
    // releases its pooled clients and posts the change. False with the error
    // when nothing could be written. The group is recorded by the groups' own
    // operations, not here. While no keyring answers the connection is saved
    // without its secrets and secretsNotKept says whether one was left out.
    bool saveConnection(const SQLRecentConnectionPointer& connection, const std::shared_ptr<MorrowConnectionGroup>& group,
                        QBError* error = nullptr, bool* secretsNotKept = nullptr);
    // What a window tells the user when a save could not keep the password.
    static QString secretsNotKeptTitle();
    static QString secretsNotKeptText();
    // True when the keychain lists held it; the folder store's failure goes to the error.
    bool removeConnection(const SQLRecentConnectionPointer& connection, QBError* error = nullptr);
    void removeAllConnections();
    void removeAllConnectionGroups();
    SQLRecentConnectionPointer duplicateConnection(const SQLRecentConnectionPointer& connection, QBError* error = nullptr);

    void setConnectionsNeedsReload(bool needsReload) { setConnectionsNeedsReload(needsReload, false); }
    void setConnectionsNeedsReload(bool needsReload, bool reloadNow);
    bool needsReload() const { return m_needsReload.load(); }

    // Writes the change stamp 2.5 seconds after the last request.
    void markConnectionsChange();
    void doMarkConnectionsChange();
    // Logs when this machine's stamp is older than the cloud's; changes nothing.
    void validateConnectionDates();

    // The password-changed notification of connection details: a saved
    // connection that remembers its password takes the new one.
    void dbcPasswordChanged(const QBNotification& notification);

private:
    MorrowConnectionPersistance();

    std::atomic<bool> m_needsReload{false};
    std::unique_ptr<Debouncer> m_stampDebouncer;
    QBNotificationObservation m_passwordObservation;
};
