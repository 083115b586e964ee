#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowMySQLCore/Connection/MySQLSSLDetails.h>
#include <MorrowMySQLCore/Connection/MySQLSSLEnforceModeWrapper.h>
#include <MorrowMySQLCore/Connection/MySQLSessionPreferences.h>
#include <MorrowMySQLCore/Escaping/MySQLEscaper.h>
#include <MorrowCore/Client/MorrowDialectDetails.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowGuardedField.h>

#include <memory>
#include <mutex>
#include <optional>

class MorrowKeywordsHelper;
class MySQLEscaper;

// How a MySQL connection logs in; single bits, so a set of tried methods
// fits one integer. 0 (none chosen) counts as Default.
enum MySQLAuthenticationMethod : qint64 {
    MySQLAuthenticationMethodDefault = 1,
    MySQLAuthenticationMethodCachingSHA2Password = 2,
    MySQLAuthenticationMethodOldPassword = 4,
    MySQLAuthenticationMethodClearPassword = 8,
    MySQLAuthenticationMethodSHA256Password = 16,
};

// One MySQL or MariaDB server connection and the factory of the connector's
// client, escaper, splitter and catalogue queries. Every copy shares one
// TLS enforce-mode holder, so the mode one connection succeeded with is used
// by every later client of the same details.
class MORROWMYSQLCORE_EXPORT MySQLDatabaseConnectionDetails : public MorrowDialectDetails<MySQLDatabaseConnectionDetails>,
                                                              public MorrowDBCProtocol,
                                                              public MorrowDBCImportHelperProtocol {
public:
    MySQLDatabaseConnectionDetails();
    ~MySQLDatabaseConnectionDetails() override;

    // Fields.
    std::optional<MySQLSSLDetails> sslDetails() const;
    void setSslDetails(const std::optional<MySQLSSLDetails>& value);
    std::optional<MySQLSessionPreferences> mySQLSessionPreferences() const;
    void setMySQLSessionPreferences(const std::optional<MySQLSessionPreferences>& value);
    // Kept and saved; the client always connects over TCP.
    QString socketPath() const;
    void setSocketPath(const QString& value);
    qint64 authenticationMethod() const;
    void setAuthenticationMethod(qint64 value);
    const std::shared_ptr<MySQLSSLEnforceModeWrapper>& specifiedMySQLSSLEnforceMode() const { return m_enforceMode; }
    // 0 not probed, 1 table comments readable, 2 not; a 0 is looked up in
    // the client's record for the connection id.
    qint64 commentsEnabled() const;
    void setCommentsEnabled(qint64 value);

    // Identity: "user@@host:port", " - database" when one is set, then the
    // tunnel's text; never the password.
    QString description() const override;
    // The identity and a digest of what a session is made with at connect
    // (TLS, time zone, time-outs, compression, authentication, password):
    // details that differ in any of them never share a pooled session. The
    // digest is keyed by a secret of the process: it holds no credential.
    QString poolIdentifier() const override;
    // The base's audience and the authentication method.
    QStringList passwordAudience() const override;
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;

    // Factories.
    MorrowDatabaseClientClass databaseClientClass() const override;
    MorrowRecentConnectionClass recentConnectionClass() const override;
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override;
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override;
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override;
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override;
    // The shared escaper whose literals read the same in every session of the
    // connection, whatever its sql_mode.
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override;
    // The escaper of one form of literals: for sessions in either mode (the
    // default), for sessions reading backslash escapes (scripts that set
    // their own mode) and for sessions with NO_BACKSLASH_ESCAPES.
    static std::shared_ptr<MySQLEscaper> sharedEscaper(MySQLEscaper::Literals literals = MySQLEscaper::Literals::EitherMode);
    static const MorrowKeywordsHelper& keywordsHelper();
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override;
    // Reads only the temporary tables the run's statements created or altered.
    std::shared_ptr<QBTTAutocompleteHelperLoader> createTTAutocompleteHelerLoader() override;
    // Cells by the kind of value read; editing comes with the connector's grid.
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override;
    std::shared_ptr<QBEditRowHelper> createEditRowHelper() override;
    std::shared_ptr<MorrowExportLogic> createConnectorExportLogic() override;
    std::shared_ptr<QBDatabaseImportHelper> createDatabaseImportHelper() override;

    // The table's columns as the designer loads them (MySQLColumnModel in
    // MorrowTableColumnModel pointers); blocks, so never on the main thread.
    std::optional<QVariantList> loadColumnsForTablePath(const QStringList& tablePath, QBError* error = nullptr) override;
    // Script loaders of a table; select scripts always stop at 1000 rows.
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList& tablePath, bool includeColumnNames,
                                                            quint64 limit) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList& tablePath) override;
    bool doesCompletionNeedParent(const QBAutocompleteEntry&) const override { return false; }
    std::shared_ptr<MorrowBulkInsertProtocol> bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                                     const ImportHelperSettings& settings) override;
    // Plain insert and insert-or-replace.
    qint64 availableInsertModes() const override { return 3; }

    quint64 defaultPort() const override;
    bool isSSLConfigured() const override;
    // The version cache's record for the connection id starts with 4 or less.
    bool isMySQL4OrOlder() const;

private:
    MorrowGuardedField<std::optional<MySQLSSLDetails>> m_sslDetails;
    MorrowGuardedField<std::optional<MySQLSessionPreferences>> m_sessionPreferences;
    MorrowGuardedField<QString> m_socketPath;
    MorrowGuardedField<qint64> m_authenticationMethod{0};
    std::shared_ptr<MySQLSSLEnforceModeWrapper> m_enforceMode = std::make_shared<MySQLSSLEnforceModeWrapper>();
    mutable std::mutex m_commentsMutex;
    mutable qint64 m_commentsEnabled = 0;
};
