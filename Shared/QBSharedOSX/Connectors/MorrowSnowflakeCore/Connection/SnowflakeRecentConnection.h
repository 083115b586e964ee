#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>

class SnowflakeDatabaseConnectionDetails;

// A saved Snowflake connection: the shared server fields and the database,
// role, warehouse and extra login parameters. The list is JSON text under
// "SnowflakeRecentConnections", kept in the cloud and local keyring items.
// A save replaces the stored entry with every field of the saved one, the
// read-only flag included; a list that cannot be written as JSON is never
// stored, and a failed write of either copy reaches the caller.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeRecentConnection : public SQLRecentConnection {
public:
    SnowflakeRecentConnection();
    ~SnowflakeRecentConnection() override;

    static inline const QString className = QStringLiteral("SnowflakeRecentConnection");
    static inline const QString listKey = QStringLiteral("SnowflakeRecentConnections");

    static QString connectionType() { return QStringLiteral("Snowflake"); }
    static MorrowRecentConnectionClass recentConnectionClassReference();
    static void registerRecentConnectionClass();
    MorrowRecentConnectionClass recentConnectionClass() const override;

    std::optional<QString> database() const { return m_database; }
    void setDatabase(const std::optional<QString>& value) { m_database = value; }
    std::optional<QString> role() const { return m_role; }
    void setRole(const std::optional<QString>& value) { m_role = value; }
    std::optional<QString> warehouse() const { return m_warehouse; }
    void setWarehouse(const std::optional<QString>& value) { m_warehouse = value; }
    QVariantMap extraParameters() const { return m_extraParameters; }
    void setExtraParameters(const QVariantMap& value) { m_extraParameters = value; }

    QString iconName() const override { return QStringLiteral("ConnectionSnowflake"); }
    static QString icon32Name() { return QStringLiteral("ConnectionWindow-Snowflake"); }
    SQLRecentConnectionPointer copy() const override;
    // The shared keys with "database", "warehouse", "role" (when not empty)
    // and "extraParameters" (when it has keys).
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;
    std::shared_ptr<MorrowDBC> createDatabaseConnectionDetails() const override;

    static std::shared_ptr<SnowflakeRecentConnection> connectionFromDictionary(const QVariantMap& dictionary);
    static std::shared_ptr<SnowflakeRecentConnection> recentConnectionFromDBC(const SnowflakeDatabaseConnectionDetails& details);

    static SQLRecentConnectionList loadRecentConnectionsFromCloudKeychain(QBError* error = nullptr);
    static SQLRecentConnectionList loadRecentConnectionsFromLocalKeychain(QBError* error = nullptr);
    static bool updateRecentConnection(const std::shared_ptr<SnowflakeRecentConnection>& connection,
                                       QBError* error = nullptr);
    static bool removeConnectionById(const QString& connectionId, QBError* error = nullptr);

private:
    std::optional<QString> m_database;
    std::optional<QString> m_role;
    std::optional<QString> m_warehouse;
    QVariantMap m_extraParameters;
};
