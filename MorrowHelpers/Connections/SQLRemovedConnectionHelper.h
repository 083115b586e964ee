#pragma once

#include "MorrowHelpersExport.h"

#include <QBCore/Keychain/QBCloudStorage.h>

#include <QSet>
#include <QString>
#include <QStringList>

class QBError;
class QBUserDefaults;

// The identifiers of the saved connections the user deleted, kept as a JSON
// array in the shared cloud keychain store and in the user defaults, so that
// a connection deleted on one machine stays deleted on the others. The keys
// earlier versions kept per engine are still read.
class MORROWHELPERS_EXPORT SQLRemovedConnectionHelper {
public:
    // Over the shared cloud keychain store and the standard user defaults.
    SQLRemovedConnectionHelper();
    SQLRemovedConnectionHelper(QBCloudStorage cloudStorage, QBUserDefaults& userDefaults);
    SQLRemovedConnectionHelper(const SQLRemovedConnectionHelper&) = delete;
    SQLRemovedConnectionHelper& operator=(const SQLRemovedConnectionHelper&) = delete;

    // "MorrowRemovedConnections", the only key written.
    static QString kRemovedConnectionsId();
    // Every key read, oldest first, the current one last.
    static QStringList kAllRemovedConnectionsIds();
    static SQLRemovedConnectionHelper& sharedInstance();

    const QBCloudStorage& cloudStorage() const { return m_cloudStorage; }

    // Every removed identifier under every key, in the cloud store and the user defaults.
    QSet<QString> removedConnectionIds() const;

    // These answer false with the error (and log it) when the cloud store
    // rejects the write; the user-defaults copy is then left as it was.
    // Doing nothing (nothing to add, nothing to take out) is not a failure.
    bool unremoveConnectionId(const QString& connectionId, QBError* error = nullptr);
    bool addRemovedConnectionId(const QString& connectionId, QBError* error = nullptr);
    bool addRemovedConnections(const QStringList& connectionIds, QBError* error = nullptr);

private:
    QStringList identifiersInCloud(const QString& key) const;
    bool store(const QSet<QString>& identifiers, QBError* error);

    QBCloudStorage m_cloudStorage;
    QBUserDefaults& m_userDefaults;
};
