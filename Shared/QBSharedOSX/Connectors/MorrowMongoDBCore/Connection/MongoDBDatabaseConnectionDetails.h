#pragma once

#include "MorrowMongoDBCoreExport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCCollection.h>
#include <MorrowCore/Client/MorrowGuardedField.h>

// One MongoDB connection: a server (host and port, 27017 when 0) or an SRV
// name (a DNS name whose records list the servers; TLS on, no port), the
// account with its authentication source, and the database. The factory of
// the connector's client and its named queries.
class MORROWMONGODBCORE_EXPORT MongoDBDatabaseConnectionDetails : public MorrowDBC, public MorrowDBCCollection {
public:
    MongoDBDatabaseConnectionDetails();
    ~MongoDBDatabaseConnectionDetails() override;

    bool useSRV() const;
    void setUseSRV(bool value);
    // The database that holds the account; empty: the driver's default.
    QString authenticationSource() const;
    void setAuthenticationSource(const QString& value);

    quint64 defaultPort() const override { return 27017; }
    MorrowDatabaseClientClass databaseClientClass() const override;
    MorrowRecentConnectionClass recentConnectionClass() const override;
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;
    // Documents are shown in the grid, not edited in place.
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override;
    // None, for the same reason: the grid's copies as SQL statements take
    // the plain form.
    std::shared_ptr<QBEditRowHelper> createEditRowHelper() override { return nullptr; }
    // Commands in a query tab are split at ";" outside strings, as statements are.
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override;
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override;
    // None: a query tab on this connection holds JSON commands, not SQL, so
    // its highlighter and completion have no words of a dialect to offer.
    QStringList sqlKeywords() const override { return {}; }
    QStringList sqlFunctions() const override { return {}; }
    QStringList functionsAndKeywords() const override { return {}; }
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override;
    // "General_ListDatabases" among them.
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override;
    // Server, account, authentication source and database; never the password.
    QString poolIdentifier() const override;
    // The connection string with the password masked.
    QString description() const override;
    // The base's audience and the authentication source.
    QStringList passwordAudience() const override;
    bool isDocumentStore() const override { return true; }
    // The count command of the path's collection (its last name); the
    // answer's "n" is the count. The rows go out through document filters.
    std::shared_ptr<QBQueryLoader> queryLoaderForExportRowCount(const QStringList& tablePath) const override;
    // None: documents have no fixed columns to complete. Tree refreshes and
    // query tabs ask every connection's details for it.
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override { return nullptr; }
    // None for an SRV name: its servers and ports come from DNS, so a probe
    // of the name itself would replace the driver's error with a wrong one.
    std::shared_ptr<QBPortTester> createPortTesterWithHost(const QString& host, qint64 port) override;

    // A sort text's entries in its order: a JSON object read with its key
    // order kept; each value's text (1, -1, "ASC", ...). Empty, "{}" and "[]"
    // have none.
    bool enumareSortEntries(const std::function<void(const QString& column, const QString& order)>& block,
                            const QString& sortText, QBError* error = nullptr) const override;

private:
    MorrowGuardedField<bool> m_useSRV{false};
    MorrowGuardedField<QString> m_authenticationSource;
};
