#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Client/MorrowDialectDetails.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowGuardedField.h>

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

class MorrowKeywordsHelper;
class SQLiteDatabase;
class SQLiteDatabaseConnectionHelper;
class SQLiteEscaper;

// One SQLite database file as a connection: the entry of the SQLite
// connector into the connector contract and the factory of its client and
// helpers. databaseURL is the file the client opens (a document's working
// copy or the user's file); actualURL is the user's file.
//
// Each object owns a wrapper database object for databaseURL and never opens
// it; the client opens and closes it around each block. State every copy of
// one connection must share lives in process-wide tables keyed by the
// connection id or by the database path.
class MORROWSQLITE_EXPORT SQLiteDatabaseConnectionDetails : public MorrowDialectDetails<SQLiteDatabaseConnectionDetails>,
                                                            public MorrowDBCProtocol,
                                                            public MorrowDBCFileProtocol,
                                                            public MorrowDBCImportHelperProtocol {
public:
    // An empty connection id takes a new unique one.
    SQLiteDatabaseConnectionDetails(const QUrl& databaseURL, const QUrl& actualURL, const QString& connectionId);
    // The connection id is the working file's path.
    SQLiteDatabaseConnectionDetails(const QUrl& databaseURL, const QUrl& actualURL);
    ~SQLiteDatabaseConnectionDetails() override;

    // Details made here (and copies) bring the connection's table cache up
    // to date, as every details object of a connection must; plain
    // construction cannot, since the cache's loads need a shared owner.
    static std::shared_ptr<SQLiteDatabaseConnectionDetails> make(const QUrl& databaseURL, const QUrl& actualURL,
                                                                 const QString& connectionId = {});
    // The same for the main thread: the table read goes through the pool,
    // so it runs on a worker and the details come back at once. setUp, when
    // given, fills in the fields the read must see (read-only, alias) first.
    static std::shared_ptr<SQLiteDatabaseConnectionDetails>
    makeLoadingTablesInBackground(const QUrl& databaseURL, const QUrl& actualURL, const QString& connectionId = {},
                                  const std::function<void(SQLiteDatabaseConnectionDetails&)>& setUp = {});

    // Fields.
    QUrl databaseURL() const;
    void setDatabaseURL(const QUrl& value);
    QUrl actualURL() const override;
    void setActualURL(const QUrl& value);
    // The wrapper object of this details object (never shared with a copy).
    std::shared_ptr<SQLiteDatabase> wrapperDatabase() const;
    // Whether a missing file may be created: only for a database the user
    // asked to create. A file that vanished is never recreated empty.
    bool createIfMissing() const;
    void setCreateIfMissing(bool value);

    // Identity.
    QString description() const override;
    QString poolIdentifier() const override;
    bool isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;

    // Factories.
    MorrowDatabaseClientClass databaseClientClass() const override;
    MorrowRecentConnectionClass recentConnectionClass() const override;
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override;
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override;
    std::shared_ptr<SQLMetadataTokenizerOptions> createPreParserOptions() const override;
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override;
    std::shared_ptr<QBEditRowHelper> createEditRowHelper() override;
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override;
    std::shared_ptr<QBQueryLoader> queryLoaderForSelectFrom(const QStringList& tablePath, bool includeColumnNames,
                                                                quint64 limit) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropAndCreateTable(const QStringList& tablePath) override;
    std::shared_ptr<QBQueryLoader> queryLoaderForDropTable(const QStringList& tablePath) override;
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override;
    std::shared_ptr<MorrowBulkInsertProtocol>
    bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>& client,
                           const ImportHelperSettings& settings) override;
    std::shared_ptr<QBDatabaseImportHelper> createDatabaseImportHelper() override;
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override;
    // The keyword list of the dialect, shared by the class.
    static QStringList keywords();
    static const MorrowKeywordsHelper& keywordsHelper();
    static std::shared_ptr<SQLiteEscaper> sharedEscaper();

    // Plain answers.
    quint64 defaultPort() const override;
    bool canChangeDatabase() const override;
    bool doesCompletionNeedParent(const QBAutocompleteEntry& entry) const override;
    qint64 availableInsertModes() const override;
    QString serverDatabaseDisplay() const;
    QString serverHostDisplay() const;
    QString rootConnectionPickerTitle() const override;
    QString host() const override;

    // Extensions: loaded by every later block of every client whose working
    // file has this path, for the rest of the process.
    void loadExtention(const QUrl& extensionURL);
    // Null when nothing was loaded or the path is empty.
    std::optional<QList<QUrl>> extensionsToUse() const;

    // The table cache of this connection id, shared by every details object
    // with that id and kept for the life of the process. Made on first demand
    // with these details (a copy of them when they have no shared owner).
    std::shared_ptr<SQLiteDatabaseConnectionHelper> dbcHelper() const;

    // The column list of a table.
    std::optional<QVariantList> loadColumnsForTablePath(const QStringList& tablePath, QBError* error = nullptr) override;

private:
    QString databasePath() const;
    // These details when a shared pointer owns them, else a copy.
    std::shared_ptr<SQLiteDatabaseConnectionDetails> sharedSelf() const;
    // A copy that leaves the table cache alone.
    std::shared_ptr<SQLiteDatabaseConnectionDetails> plainCopy() const;

    MorrowGuardedField<QUrl> m_databaseURL;
    MorrowGuardedField<QUrl> m_actualURL;
    const std::shared_ptr<SQLiteDatabase> m_wrapperDatabase;
    MorrowGuardedField<bool> m_createIfMissing{false};
};

using SQLiteDatabaseConnectionDetailsPointer = std::shared_ptr<SQLiteDatabaseConnectionDetails>;
