#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowMySQLCore/Connection/MySQLSSLDetails.h>
#include <MorrowMySQLCore/Connection/MySQLSessionPreferences.h>
#include <MorrowCore/Connections/SQLRecentConnectionOf.h>

#include <optional>

class MySQLDatabaseConnectionDetails;

// A saved MySQL or MariaDB connection: the shared server fields plus the
// database, TLS material, session settings, socket and login method. The
// list is JSON text under "MySQLRecentConnections" in the cloud keychain
// store and in this machine's keychain item.
class MORROWMYSQLCORE_EXPORT MySQLRecentConnection : public SQLRecentConnectionOf<MySQLRecentConnection> {
public:
    MySQLRecentConnection();
    ~MySQLRecentConnection() override;

    static inline const QString className = QStringLiteral("MySQLRecentConnection");
    static inline const QString listKey = QStringLiteral("MySQLRecentConnections");
    static inline const QString databaseKey = QStringLiteral("database");
    static inline const QString sslDetailsKey = QStringLiteral("sslDetails");
    static inline const QString sessionPreferencesKey = QStringLiteral("mySQLSessionPreferences");
    static inline const QString authenticationMethodKey = QStringLiteral("mySQLAuthenticationMethod");
    static inline const QString socketPathKey = QStringLiteral("socketPath");
    // The client key's bytes in the secure details.
    static inline const QString secureClientKeyDataKey = QStringLiteral("ssl-client-key-data");

    static QString connectionType() { return QStringLiteral("MySQL"); }
    static MorrowRecentConnectionClass recentConnectionClassReference();

    std::optional<QString> database() const { return m_database; }
    void setDatabase(const std::optional<QString>& value) { m_database = value; }
    std::optional<MySQLSSLDetails> sslDetails() const { return m_sslDetails; }
    void setSslDetails(const std::optional<MySQLSSLDetails>& value) { m_sslDetails = value; }
    std::optional<MySQLSessionPreferences> mySQLSessionPreferences() const { return m_sessionPreferences; }
    void setMySQLSessionPreferences(const std::optional<MySQLSessionPreferences>& value) { m_sessionPreferences = value; }
    QString socketPath() const { return m_socketPath; }
    void setSocketPath(const QString& value) { m_socketPath = value; }
    qint64 authenticationMethod() const { return m_authenticationMethod; }
    void setAuthenticationMethod(qint64 value) { m_authenticationMethod = value; }

    QString iconName() const override { return QStringLiteral("ConnectionMySQL"); }
    bool isSSLConfigured() const override;

    // With a place for secure details the password, the tunnel password and
    // the client key's bytes leave the dictionary for it; without one (the
    // keychain form) they stay.
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;
    void setSecureDetails(const QVariantMap& secureDetails) override;
    SQLRecentConnectionPointer copy() const override;
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override;

    static std::shared_ptr<MySQLRecentConnection> connectionFromDictionary(const QVariantMap& dictionary);
    static std::shared_ptr<MySQLRecentConnection> recentConnectionFromDBC(const MySQLDatabaseConnectionDetails& details);


private:
    void copyOwnFieldsTo(MySQLRecentConnection& target) const;

    std::optional<QString> m_database;
    std::optional<MySQLSSLDetails> m_sslDetails;
    std::optional<MySQLSessionPreferences> m_sessionPreferences;
    QString m_socketPath;
    qint64 m_authenticationMethod = 0;
};

using MySQLRecentConnectionPointer = std::shared_ptr<MySQLRecentConnection>;
