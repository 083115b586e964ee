#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>

class ClickHouseDatabaseConnectionDetails;

// A saved ClickHouse connection: the shared server fields (the password
// only in the secure details). The list is JSON text under
// "ClickHouseRecentConnections", read from this machine's keychain item
// only. No database is kept: a saved connection opens "default". "useTLS"
// keeps the user's TLS choice ("on" or "off"); without it TLS is on unless
// the host is this computer.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseRecentConnection : public SQLRecentConnection {
public:
    ClickHouseRecentConnection();
    ~ClickHouseRecentConnection() override;

    static inline const QString className = QStringLiteral("ClickHouseRecentConnection");
    static inline const QString listKey = QStringLiteral("ClickHouseRecentConnections");
    static inline const QString useTLSKey = QStringLiteral("useTLS");
    // The path of the CA file trusted for the server's certificate.
    static inline const QString caFileKey = QStringLiteral("caFile");

    static QString connectionType() { return QStringLiteral("ClickHouse"); }
    static std::shared_ptr<MorrowDBC> dbcClass();
    static MorrowRecentConnectionClass recentConnectionClassReference();
    static void registerRecentConnectionClass();
    MorrowRecentConnectionClass recentConnectionClass() const override;

    std::optional<bool> useTLS() const { return m_useTLS; }
    void setUseTLS(std::optional<bool> value) { m_useTLS = value; }
    QString caFile() const { return m_caFile; }
    void setCaFile(const QString& path) { m_caFile = path; }
    // Details in the database "default", which the server opens.
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override;

    QString iconName() const override { return QStringLiteral("ConnectionClickHouse"); }
    // The alias when it is not empty, else the host, else "ClickHouse".
    QString hostDisplay() const override;
    SQLRecentConnectionPointer copy() const override;
    // The shared keys with "alias", "serverPort" and "rememberPassword"; with
    // a place for secure details the password leaves the dictionary for it.
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;

    static std::shared_ptr<ClickHouseRecentConnection> connectionFromDictionary(const QVariantMap& dictionary);
    static std::shared_ptr<ClickHouseRecentConnection> recentConnectionFromDBC(const ClickHouseDatabaseConnectionDetails& details);

    // Never from the cloud copy.
    static SQLRecentConnectionList loadRecentConnectionsFromCloudKeychain(QBError* error = nullptr);
    static SQLRecentConnectionList loadRecentConnectionsFromLocalKeychain(QBError* error = nullptr);
    static bool updateRecentConnection(const std::shared_ptr<ClickHouseRecentConnection>& connection,
                                       QBError* error = nullptr);
    static bool removeConnectionById(const QString& connectionId, QBError* error = nullptr);

private:
    std::optional<bool> m_useTLS;
    QString m_caFile;
};
