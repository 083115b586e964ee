#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Client/MorrowDialectDetails.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowGuardedField.h>

#include <optional>

class ClickHouseEscaper;
class MorrowKeywordsHelper;

// One ClickHouse connection and the factory of the connector's client,
// escaper, splitter and loaders. Port 0 stands for the native default
// 9000, which the bridge sends to the HTTP interface's 8123 (8443 with
// TLS). TLS is on by default unless the host is the computer itself.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseConnectionDetails : public MorrowDialectDetails<ClickHouseDatabaseConnectionDetails>, public MorrowDBCProtocol {
public:
    ClickHouseDatabaseConnectionDetails();
    ~ClickHouseDatabaseConnectionDetails() override;

    // Whether statements go over TLS (certificate chain and host name
    // verified); none: on unless the host is loopback.
    std::optional<bool> useTLS() const;
    void setUseTLS(std::optional<bool> value);
    bool usesTLS() const;
    // A PEM file of the CAs trusted for the server's certificate instead of
    // the system's; empty for the system's.
    QString trustedCAFile() const;
    void setTrustedCAFile(const QString& path);

    static const MorrowKeywordsHelper& keywordsHelper();
    static std::shared_ptr<ClickHouseEscaper> sharedEscaper();

    quint64 defaultPort() const override { return 9000; }
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override;
    MorrowDatabaseClientClass databaseClientClass() const override;
    MorrowRecentConnectionClass recentConnectionClass() const override;
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override;
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override;
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override;
    QVariantMap connectedWithDetails() const override;
    // "host-user-database-port", absent texts as "(null)", then "-plain" without
    // TLS or the trusted CA file; never the password.
    QString poolIdentifier() const override;
    // "user@host:port/database".
    QString description() const override;

    std::shared_ptr<QBEditRowHelper> createEditRowHelper() override;
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override;
    std::shared_ptr<QBDatabaseImportHelper> createDatabaseImportHelper() override;
    // The one completion helper of the process.
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override;
    // A new named-query helper over these details (not a copy).
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override;

    bool doesCompletionNeedParent(const QBAutocompleteEntry&) const override { return false; }
    // "SELECT * FROM db.table LIMIT n"; no LIMIT for 0.
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList& tablePath, bool includeColumnNames,
                                                            quint64 limit) override;
    // ClickHouse has no script loaders or column loading here: none.
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList&) override { return nullptr; }
    std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList&) override { return nullptr; }
    std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList&) override { return nullptr; }
    std::optional<QVariantList> loadColumnsForTablePath(const QStringList&, QBError* = nullptr) override
    {
        return std::nullopt;
    }
    std::shared_ptr<MorrowBulkInsertProtocol> bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                                     const ImportHelperSettings& settings) override;

private:
    MorrowGuardedField<std::optional<bool>> m_useTLS;
    MorrowGuardedField<QString> m_trustedCAFile;
};
