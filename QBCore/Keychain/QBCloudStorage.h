#pragma once

#include "QBCoreExport.h"

#include <QString>

class QBError;

// The account of the probe entry that canAccessKeychain writes and reads.
inline const QString QBCloudStorageProbeAccount = QStringLiteral("VAL_KeychainCanaryUsername");

// A string store whose entries are synchronisable generic-password items of
// one keychain service (and optionally one access group): the key is the
// item's account, the value its secret in UTF-8.
class QBCORE_EXPORT QBCloudStorage {
public:
    QBCloudStorage(QString serviceName, QString accessGroup);

    static QBCloudStorage cloudStorageWithServiceName(const QString& serviceName, const QString& accessGroup);

    // The service and group every saved-connection list, group document and
    // removed-connection register shares.
    static QString sharedServiceName();
    static QString sharedAccessGroup();

    const QString& serviceName() const { return m_serviceName; }
    const QString& accessGroup() const { return m_accessGroup; }

    // Null when the entry is absent (-25300), empty, or the keychain fails.
    QString stringForKey(const QString& key, QBError* error = nullptr) const;
    // Creates or replaces the entry.
    bool setString(const QString& value, const QString& key, QBError* error = nullptr) const;
    bool removeObjectForKey(const QString& key, QBError* error = nullptr) const;

    // Whether a write reaches the keychain: reads the probe entry and writes
    // it when missing. The probe entry stays afterwards.
    bool canAccessKeychain() const;

    // Kept in the interface; nothing calls them and they do nothing.
    static bool savePassword(const QString& password, const QString& identifier, const QString& serviceName,
                             const QString& accessGroup, QBError* error = nullptr);
    static QString passwordForIdentifier(const QString& identifier, const QString& serviceName,
                                         const QString& accessGroup, QBError* error = nullptr);

private:
    QString m_serviceName;
    QString m_accessGroup;
};
