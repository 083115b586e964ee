#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDialectDetails.h>
#include <MorrowCore/Client/MorrowGuardedField.h>

#include <optional>

class MorrowKeywordsHelper;
class OracleEscaper;

// One Oracle connection and the factory of the connector's client,
// splitter, escaper and named queries. `SID` holds an SID when isSID is
// set, else a service name; the database shown is derived from it. The
// host may carry the port ("dbhost:1526", "[fe80::1]:1600"). Copies are
// independent: a client setting the server version on its copy leaves
// the details it came from untouched.
class MORROWORACLE_EXPORT OracleDatabaseConnectionDetails : public MorrowDialectDetails<OracleDatabaseConnectionDetails>,
                                                            public MorrowDBCProtocol,
                                                            public MorrowDBCImportHelperProtocol {
public:
    // 0 normal, 1 SYSDBA, 2 SYSOPER.
    enum Role : qint64 { RoleNormal = 0, RoleSYSDBA = 1, RoleSYSOPER = 2 };

    OracleDatabaseConnectionDetails();
    ~OracleDatabaseConnectionDetails() override;

    bool isSID() const { return m_isSID.get(); }
    void setIsSID(bool value) { m_isSID.set(value); }
    QString SID() const { return m_SID.get(); }
    void setSID(const QString& value) { m_SID.set(value); }
    qint64 databaseRole() const { return m_databaseRole.get(); }
    void setDatabaseRole(qint64 value) { m_databaseRole.set(value); }
    bool useUserSpecifiedConnectionString() const { return m_useUserSpecifiedConnectionString.get(); }
    void setUseUserSpecifiedConnectionString(bool value) { m_useUserSpecifiedConnectionString.set(value); }
    QString userSpecifiedConnectionString() const { return m_userSpecifiedConnectionString.get(); }
    void setUserSpecifiedConnectionString(const QString& value) { m_userSpecifiedConnectionString.set(value); }
    QString serverVersion() const { return m_serverVersion.get(); }
    void setServerVersion(const QString& value) { m_serverVersion.set(value); }
    QString userSpecifiedDelimiter() const { return m_userSpecifiedDelimiter.get(); }
    void setUserSpecifiedDelimiter(const QString& value) { m_userSpecifiedDelimiter.set(value); }
    // Carried and stored; connections through ODBC cannot use a wallet, so
    // a client given one refuses to connect.
    QString trustStoreWallet() const { return m_trustStoreWallet.get(); }
    void setTrustStoreWallet(const QString& value) { m_trustStoreWallet.set(value); }
    QString trustStorePassword() const { return m_trustStorePassword.get(); }
    void setTrustStorePassword(const QString& value) { m_trustStorePassword.set(value); }

    // The descriptor of the connection: the user's own text when one is
    // used, else one built from host, port and SID or service name.
    QString connectionString() const;

    static const MorrowKeywordsHelper& keywordsHelper();
    static std::shared_ptr<OracleEscaper> sharedEscaper();

    quint64 defaultPort() const override { return 1521; }
    // "SID: <SID>" for an SID, else the service name; setDatabase only clears.
    QString database() const override;
    void setDatabase(const QString& value) override;
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override;
    MorrowDatabaseClientClass databaseClientClass() const override;
    MorrowRecentConnectionClass recentConnectionClass() const override;
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override;
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override;
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override;
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override;
    QStringList defaultSchemas() const override;
    QString secondaryDetailsDisplay() const override;
    // "user@host:port/SID" and the tunnel's description; "nil" for no SID.
    QString description() const override;
    // The description, the role and a digest of user and password: a client
    // logged in as one role or with one password never serves another.
    QString poolIdentifier() const override;
    // A port written in the host ("db1:1522") wins over the one given.
    std::shared_ptr<QBPortTester> createPortTesterWithHost(const QString& host, qint64 port) override;

    bool doesCompletionNeedParent(const QBAutocompleteEntry&) const override { return false; }
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList& tablePath, bool includeColumnNames,
                                                            quint64 limit) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList& tablePath) override;
    // INSERT ALL batches.
    std::shared_ptr<SQLCopyAsInsertHelper> createCopyAsInsertHelper() override;
    // None, and the error is left alone.
    std::optional<QVariantList> loadColumnsForTablePath(const QStringList&, QBError* = nullptr) override
    {
        return std::nullopt;
    }
    // INSERT ALL or MERGE batches in one transaction.
    std::shared_ptr<MorrowBulkInsertProtocol> bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                                     const ImportHelperSettings& settings) override;
    std::shared_ptr<QBDatabaseImportHelper> createDatabaseImportHelper() override;
    std::shared_ptr<QBEditRowHelper> createEditRowHelper() override;
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override;
    // One for the process.
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override;
    // Both insert modes.
    qint64 availableInsertModes() const override { return 3; }

private:
    MorrowGuardedField<bool> m_isSID{false};
    MorrowGuardedField<QString> m_SID;
    MorrowGuardedField<qint64> m_databaseRole{0};
    MorrowGuardedField<bool> m_useUserSpecifiedConnectionString{false};
    MorrowGuardedField<QString> m_userSpecifiedConnectionString;
    MorrowGuardedField<QString> m_serverVersion;
    MorrowGuardedField<QString> m_userSpecifiedDelimiter;
    MorrowGuardedField<QString> m_trustStoreWallet;
    MorrowGuardedField<QString> m_trustStorePassword;
};
