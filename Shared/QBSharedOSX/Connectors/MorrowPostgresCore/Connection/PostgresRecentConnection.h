#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Connection/PostgresSSLDetails.h>
#include <MorrowCore/Connections/SQLRecentConnectionOf.h>

#include <optional>

class PostgresDatabaseConnectionDetails;

// A saved PostgreSQL or Redshift connection: the shared server fields plus
// the database, the TLS settings, the schema grouping of the tree and a
// connection string the user wrote. The list is JSON text under
// "PostgresRecentConnections" in the cloud keychain store and in this
// machine's keychain item.
class MORROWPOSTGRESCORE_EXPORT PostgresRecentConnection : public SQLRecentConnectionOf<PostgresRecentConnection> {
public:
    PostgresRecentConnection();
    ~PostgresRecentConnection() override;

    static inline const QString className = QStringLiteral("PostgresRecentConnection");
    static inline const QString listKey = QStringLiteral("PostgresRecentConnections");
    static inline const QString databaseKey = QStringLiteral("database");
    static inline const QString sslDetailsKey = QStringLiteral("sslDetails");
    static inline const QString schemaGroupingTypeKey = QStringLiteral("schemaGroupingType");
    static inline const QString useConnectionStringKey = QStringLiteral("useUserSpecifiedConnectionString");
    // The user's string can hold a password: it travels with the secrets.
    static inline const QString connectionStringKey = QStringLiteral("userSpecifiedConnectionString");
    // The client key's bytes in the secure details.
    static inline const QString secureClientKeyDataKey = QStringLiteral("ssl-client-key-data");

    static QString connectionType() { return QStringLiteral("PostgreSQL"); }
    static MorrowRecentConnectionClass recentConnectionClassReference();

    std::optional<QString> database() const { return m_database; }
    void setDatabase(const std::optional<QString>& value) { m_database = value; }
    std::optional<PostgresSSLDetails> sslDetails() const { return m_sslDetails; }
    void setSslDetails(const std::optional<PostgresSSLDetails>& value) { m_sslDetails = value; }
    qint64 schemaGroupingType() const { return m_schemaGroupingType; }
    void setSchemaGroupingType(qint64 value) { m_schemaGroupingType = value; }
    bool useUserSpecifiedConnectionString() const { return m_useUserSpecifiedConnectionString; }
    void setUseUserSpecifiedConnectionString(bool value) { m_useUserSpecifiedConnectionString = value; }
    std::optional<QString> userSpecifiedConnectionString() const { return m_userSpecifiedConnectionString; }
    void setUserSpecifiedConnectionString(const std::optional<QString>& value) { m_userSpecifiedConnectionString = value; }

    QString iconName() const override { return QStringLiteral("ConnectionPostgres"); }
    bool isSSLConfigured() const override;
    bool hasStringForCopy() const override { return true; }
    // A postgresql:// address of the connection, never with the password.
    std::optional<QString> stringForCopy() const override;

    // With a place for secure details the password, the tunnel password, the
    // client key's bytes and the user's connection string leave the
    // dictionary for it; without one (the keychain form) they stay.
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;
    void setSecureDetails(const QVariantMap& secureDetails) override;
    QStringList secretKeys() const override { return {connectionStringKey}; }
    SQLRecentConnectionPointer copy() const override;
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override;

    static std::shared_ptr<PostgresRecentConnection> connectionFromDictionary(const QVariantMap& dictionary);
    static std::shared_ptr<PostgresRecentConnection> recentConnectionFromDBC(const PostgresDatabaseConnectionDetails& details);
    // "postgresql://user@host[:port][/database]": user and database
    // percent-encoded, an IPv6 host bracketed, the default port left out.
    static QString copyTextForDetails(const PostgresDatabaseConnectionDetails& details);

    // The saved list as every connector reads it, each connection's schema
    // grouping registered.
    static SQLRecentConnectionList loadRecentConnectionsFromCloudKeychain(QBError* error = nullptr);
    static SQLRecentConnectionList loadRecentConnectionsFromLocalKeychain(QBError* error = nullptr);

private:
    void copyOwnFieldsTo(PostgresRecentConnection& target) const;

    std::optional<QString> m_database;
    std::optional<PostgresSSLDetails> m_sslDetails;
    qint64 m_schemaGroupingType = 0;
    bool m_useUserSpecifiedConnectionString = false;
    std::optional<QString> m_userSpecifiedConnectionString;
};

using PostgresRecentConnectionPointer = std::shared_ptr<PostgresRecentConnection>;
