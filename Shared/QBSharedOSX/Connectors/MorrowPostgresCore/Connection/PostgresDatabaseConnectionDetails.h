#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Connection/PostgresSSLDetails.h>
#include <MorrowCore/Client/MorrowDialectDetails.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowGuardedField.h>

#include <memory>
#include <optional>

class MorrowKeywordsHelper;
class PostgresEscaper;
class QBQueryLoader;

// One PostgreSQL or Redshift connection, and the factory of the connector's
// client, catalogue queries, escaper and statement splitter. Adds to the
// base the TLS settings and a connection string the user wrote; the server
// facts (version, Redshift, supported object kinds) are read from what the
// client learned for the connection id.
class MORROWPOSTGRESCORE_EXPORT PostgresDatabaseConnectionDetails : public MorrowDialectDetails<PostgresDatabaseConnectionDetails>,
                                                                    public MorrowDBCProtocol,
                                                                    public MorrowDBCImportHelperProtocol {
public:
    PostgresDatabaseConnectionDetails();
    ~PostgresDatabaseConnectionDetails() override;

    // Class-level objects.
    static const MorrowKeywordsHelper& keywordsHelper();
    static QStringList keywords();
    static std::shared_ptr<PostgresEscaper> sharedEscaper();

    // Fields.
    bool useUserSpecifiedConnectionString() const;
    void setUseUserSpecifiedConnectionString(bool value);
    QString userSpecifiedConnectionString() const;
    void setUserSpecifiedConnectionString(const QString& value);
    std::optional<PostgresSSLDetails> sslDetails() const;
    void setSslDetails(const std::optional<PostgresSSLDetails>& value);
    // Whether the user's own connection string is the one to connect with.
    bool usesUserSpecifiedConnectionString() const;

    // Identity. description: "<user>@@<host>:<port>[ - <database>]<tunnel>".
    QString description() const override;
    // The description with the read-only flag and a SHA-256 digest of the TLS
    // settings and the user's connection string, so that details differing
    // only there never share a client; it holds no secret in clear.
    QString poolIdentifier() const override;
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;

    // Factories.
    MorrowDatabaseClientClass databaseClientClass() const override;
    MorrowRecentConnectionClass recentConnectionClass() const override;
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override;
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override;
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override;
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override;
    // The shared escaper matching what the connection's server reads.
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override;
    // The grid helper knows the enumeration types loaded for the database so far.
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override;
    std::shared_ptr<QBEditRowHelper> createEditRowHelper() override;
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override;
    // Script loaders of a table path [schema, ..., table].
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList& tablePath, bool includeColumnNames,
                                                            quint64 limit) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDuplicateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList& tablePath) override;
    // MorrowTableColumnModel values: each column's name and default.
    std::optional<QVariantList> loadColumnsForTablePath(const QStringList& tablePath, QBError* error = nullptr) override;
    std::shared_ptr<MorrowBulkInsertProtocol> bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                                     const ImportHelperSettings& settings) override;
    std::shared_ptr<MorrowExportLogic> createConnectorExportLogic() override;
    // The import windows' helper, with a copy of these details.
    std::shared_ptr<QBDatabaseImportHelper> createDatabaseImportHelper() override;

    // Plain answers.
    quint64 defaultPort() const override;
    bool quotesUppercaseObjectNames() const override;
    bool isSSLConfigured() const override;
    QStringList defaultSchemas() const override;
    qint64 availableInsertModes() const override;
    // Whether a table completion must carry its schema: not when the schema
    // is one of the session's default schemas (ignoring case).
    bool doesCompletionNeedParent(const QBAutocompleteEntry& entry) const override;

    // Server facts of the connection id ("Unknown", empty and false before a
    // client of it has connected).
    QString postgresServerVersion() const;
    QString serverVersion() const;
    bool supportsExternalTables() const;
    bool supportsForeignTables() const;
    bool supportsMaterlaizedViews() const;
    bool isRedshift() const;
    bool supportsInheritedTables() const;
    bool commentsEnabled() const;

private:
    MorrowGuardedField<bool> m_useUserSpecifiedConnectionString{false};
    MorrowGuardedField<QString> m_userSpecifiedConnectionString;
    MorrowGuardedField<std::optional<PostgresSSLDetails>> m_sslDetails;
};

using PostgresDatabaseConnectionDetailsPointer = std::shared_ptr<PostgresDatabaseConnectionDetails>;
