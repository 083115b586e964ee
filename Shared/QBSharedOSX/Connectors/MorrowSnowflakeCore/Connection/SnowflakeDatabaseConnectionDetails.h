#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/Client/MorrowDialectDetails.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowGuardedField.h>

class MorrowKeywordsHelper;
class SnowflakeEscaper;

// One Snowflake connection and the factory of the connector's client,
// escaper, splitter and loaders. The host is the account, with or without
// the account-host suffix; port 0 stands for 443. The role, warehouse and
// database go to the login; the current schema follows the session.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeDatabaseConnectionDetails : public MorrowDialectDetails<SnowflakeDatabaseConnectionDetails>,
                                                                      public MorrowDBCProtocol,
                                                                      public MorrowDBCImportHelperProtocol {
public:
    SnowflakeDatabaseConnectionDetails();
    ~SnowflakeDatabaseConnectionDetails() override;

    QString role() const;
    void setRole(const QString& value);
    QString warehouse() const;
    void setWarehouse(const QString& value);
    QString cachedDatabaseVersion() const;
    void setCachedDatabaseVersion(const QString& value);
    QString currentSchema() const;
    void setCurrentSchema(const QString& value);
    // "Passcode", "Passcode in Password", "Authenticator".
    QVariantMap extraParameters() const;
    void setExtraParameters(const QVariantMap& value);

    // The account: the host without the account-host suffix.
    static QString accountForHost(const QString& host);
    // The host with the suffix, unless it already ends with it.
    static QString accountHostForHost(const QString& host);

    static const MorrowKeywordsHelper& keywordsHelper();
    static std::shared_ptr<SnowflakeEscaper> sharedEscaper();

    quint64 defaultPort() const override { return 443; }
    // The account host and the port (443 for 0): where an SSH tunnel forwards to.
    void getHost(QString* host, quint64* port, const QString& server, quint64 userSpecifiedPort) const override;
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override;
    MorrowDatabaseClientClass databaseClientClass() const override;
    MorrowRecentConnectionClass recentConnectionClass() const override;
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override;
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override;
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override;
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override;
    QVariantMap connectedWithDetails() const override { return {}; }
    QStringList defaultSchemas() const override;
    qint32 databaseCaseSensitivityMode() const override { return 1; }
    std::shared_ptr<QBPortTester> createPortTesterWithHost(const QString& host, qint64 port) override;
    // "user@@host:port" and the tunnel's description; the role and warehouse
    // follow when set, as a client logged in with one serves no other.
    QString poolIdentifier() const override;
    // "user@@host:port - database:schema:tunnel".
    QString description() const override;
    // The base's audience and the authenticator.
    QStringList passwordAudience() const override;

    // PUBLIC and the current schema's tables complete without their schema.
    bool doesCompletionNeedParent(const QBAutocompleteEntry& entry) const override;
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override;
    std::shared_ptr<QBEditRowHelper> createEditRowHelper() override;
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override;
    std::shared_ptr<QBDatabaseImportHelper> createDatabaseImportHelper() override;
    // "SELECT * FROM path" or its columns by name, " LIMIT n" unless 0, ";".
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList& tablePath, bool includeColumnNames,
                                                            quint64 limit) override;
    // The server's DDL (GET_DDL) and drops of the table [schema, table].
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList& tablePath) override;
    std::optional<QVariantList> loadColumnsForTablePath(const QStringList&, QBError* = nullptr) override
    {
        return std::nullopt;
    }
    std::shared_ptr<MorrowBulkInsertProtocol> bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                                     const ImportHelperSettings& settings) override;
    // Plain insert and insert-or-replace.
    qint64 availableInsertModes() const override { return 3; }

private:
    MorrowGuardedField<QString> m_role;
    MorrowGuardedField<QString> m_warehouse;
    MorrowGuardedField<QString> m_cachedDatabaseVersion;
    MorrowGuardedField<QString> m_currentSchema;
    MorrowGuardedField<QVariantMap> m_extraParameters;
};
