#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Client/MorrowDialectDetails.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowGuardedField.h>

#include <functional>
#include <optional>

class MorrowKeywordsHelper;
class MSSQLEscaper;
class QBQueryLoader;

// How a login protects itself. Verified, the default of new connections and
// of stored ones without the setting, requires TLS with the server's
// certificate checked against the named CA file (or the system's) and its
// host name; Unchecked requires TLS without checking; Plain sends everything
// in the clear. Only these three: nothing falls back silently to a weaker one.
enum MSSQLEncryptionLevel : quint64 {
    MSSQLEncryptionVerified = 0,
    MSSQLEncryptionUnchecked = 1,
    MSSQLEncryptionPlain = 2,
};

// One Microsoft SQL Server or Azure SQL connection and the factory of the
// connector's client, escaper, splitter and catalogue queries. The client
// records in its own copy what it learnt while logging in: the TDS version,
// the NTLMv2 choice and whether the host's address had to be used.
class MORROWMSSQLCORE_EXPORT MSSQLDatabaseConnectionDetails : public MorrowDialectDetails<MSSQLDatabaseConnectionDetails>,
                                                              public MorrowDBCProtocol,
                                                              public MorrowDBCImportHelperProtocol {
public:
    MSSQLDatabaseConnectionDetails();
    ~MSSQLDatabaseConnectionDetails() override;

    // Fields.
    QString federationStatement() const;
    void setFederationStatement(const QString& value);
    QString federationName() const;
    void setFederationName(const QString& value);
    QString distributionName() const;
    void setDistributionName(const QString& value);
    QString distributionValue() const;
    void setDistributionValue(const QString& value);
    quint64 encryptionLevel() const;
    void setEncryptionLevel(quint64 value);
    // PEM file of the certificates a verified login trusts; empty: the system's.
    QString trustedCAFile() const;
    void setTrustedCAFile(const QString& value);
    bool enableTLSv1() const;
    void setEnableTLSv1(bool value);
    // FreeTDS DBVERSION numbers (8 TDS 7.4 … 5 TDS 7.1); none: try them in turn.
    std::optional<qint64> tdsVersion() const;
    void setTdsVersion(std::optional<qint64> value);
    std::optional<bool> useNTLMv2() const;
    void setUseNTLMv2(std::optional<bool> value);
    std::optional<bool> useIPAddress() const;
    void setUseIPAddress(std::optional<bool> value);
    QString cachedDatabaseVersion() const;
    void setCachedDatabaseVersion(const QString& value);
    quint64 enableSystemDatabases() const;
    void setEnableSystemDatabases(quint64 value);
    bool hideDatabasesUserCannotAccess() const;
    void setHideDatabasesUserCannotAccess(bool value);
    QStringList hiddenSchemas() const;
    void setHiddenSchemas(const QStringList& value);
    qint64 authenticationType() const;
    void setAuthenticationType(qint64 value);

    // "user@@host:port - database:federation" (or "user@@host:port:federation"
    // without a database), then the tunnel's text; never the password.
    QString description() const override;
    // The base's audience and the authentication type (SQL Server or Windows).
    QStringList passwordAudience() const override;
    // The description and the TLS settings: a client logged in one way never
    // serves details that ask for another.
    QString poolIdentifier() const override;
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;
    QVariantMap connectedWithDetails() const override;
    QString secondaryDetailsDisplay() const override;
    // What a client of this connection found; none before any did.
    QStringList defaultSchemas() const override;
    bool tempTablesHaveHashPrefix() const override { return true; }

    // Factories.
    MorrowDatabaseClientClass databaseClientClass() const override;
    MorrowRecentConnectionClass recentConnectionClass() const override;
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override;
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override;
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override;
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override;
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override;
    static std::shared_ptr<MSSQLEscaper> sharedEscaper();
    static const MorrowKeywordsHelper& keywordsHelper();
    // None until the connector has its own completion; editors then offer only keywords.
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override;
    std::shared_ptr<QBTTAutocompleteHelperLoader> createTTAutocompleteHelerLoader() override;
    std::shared_ptr<QBEditRowHelper> createEditRowHelper() override;
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override;
    quint64 defaultPort() const override;
    // The CREATE TABLE script of [schema, table] with its keys and triggers.
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList& tablePath) override;
    // The table's columns as MorrowTableColumnModel pointers; nothing when
    // the catalogue cannot be read.
    std::optional<QVariantList> loadColumnsForTablePath(const QStringList& tablePath, QBError* error = nullptr) override;
    // Scripts, import and export (Scripts/, Import/, Export/).
    bool doesCompletionNeedParent(const QBAutocompleteEntry& entry) const override;
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList& tablePath, bool includeColumnNames,
                                                            quint64 limit) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList& tablePath) override;
    std::shared_ptr<MorrowBulkInsertProtocol> bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                                     const ImportHelperSettings& settings) override;
    std::shared_ptr<QBDatabaseImportHelper> createDatabaseImportHelper() override;
    std::shared_ptr<MorrowExportLogic> createConnectorExportLogic() override;
    // INSERT and INSERT OR REPLACE.
    qint64 availableInsertModes() const override { return 3; }

    // Server text to host, port and named instance. Without a backslash the
    // base rule applies. With one, the instance is the text after it less a
    // port written after it ("srv\SALES,1500": instance SALES, port 1500);
    // a port written anywhere or given by the user is kept, otherwise the
    // instance's port is asked of the server's browser service, and a failed
    // look-up leaves 1433 (and is asked again next time).
    static void getHostAndPort(QString* host, quint64* port, QString* instance, const QString& server,
                               quint64 userSpecifiedPort);
    // The instance's TCP port from the browser service of the host; 0 when
    // none answered. Successes are kept for the process.
    static quint16 lookupPortForInstance(const QString& instance, const QString& host);
    // Where look-ups are sent (UDP 1434 unless tests move it) and how long
    // they wait; returns the previous port.
    static quint16 setBrowserPort(quint16 port);
    // Forgets the kept instance ports.
    static void clearInstancePorts();
    // The server text FreeTDS opens for a host and port: "," read as ":", an
    // instance written before a port moved behind it ("srv\\SQLEXPRESS,1500"
    // is "srv:1500\\SQLEXPRESS"), IPv6 addresses in brackets; a non-zero port
    // replaces any written one. *bareHost is the name or address alone.
    static QString freeTDSServerText(const QString& host, quint64 port, QString* bareHost = nullptr);
    // Azure SQL endpoints, by the host name's suffix.
    static bool isHostAzure(const QString& host);

private:
    MorrowGuardedField<QString> m_federationStatement;
    MorrowGuardedField<QString> m_federationName;
    MorrowGuardedField<QString> m_distributionName;
    MorrowGuardedField<QString> m_distributionValue;
    MorrowGuardedField<quint64> m_encryptionLevel{MSSQLEncryptionVerified};
    MorrowGuardedField<QString> m_trustedCAFile;
    MorrowGuardedField<bool> m_enableTLSv1{false};
    MorrowGuardedField<std::optional<qint64>> m_tdsVersion;
    MorrowGuardedField<std::optional<bool>> m_useNTLMv2;
    MorrowGuardedField<std::optional<bool>> m_useIPAddress;
    MorrowGuardedField<QString> m_cachedDatabaseVersion;
    MorrowGuardedField<quint64> m_enableSystemDatabases{0};
    MorrowGuardedField<bool> m_hideDatabasesUserCannotAccess{false};
    MorrowGuardedField<QStringList> m_hiddenSchemas;
    MorrowGuardedField<qint64> m_authenticationType{0};
};
