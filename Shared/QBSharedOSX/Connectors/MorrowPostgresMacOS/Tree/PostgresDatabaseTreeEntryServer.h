#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QBCore/Platform/QBNotificationCenter.h>

#include <QSet>

#include <vector>

class QBSemaphore;

// The top of a PostgreSQL connection's tree: the server, its databases, the
// schemas of a database when it groups by schema, and the single entry that
// stands for a server without a database the connection may see.

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryServer : public MorrowDatabaseTreeEntryServerRoot,
                                                                   public QBDatabaseTreeSearchProtocol,
                                                                   public QBDatabaseTreeEntryServerProtocol {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryServer"); }

    // "Alias (user)", "host (user)", or the alias or host alone without a user name.
    QString displayName() const override;
    // The server's version once known, else "Unknown version".
    QString details() const override;
    QString serverVersion() const { return details(); }
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    double tableCellHeight() const override { return 34; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowServerDetailsTableCellView"); }
    QStringList allDatabaseNames() const override { return m_internalDatabaseNames; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the database entries the connection may see,
    // and every name the server listed in `allDatabaseNames`.
    QBDatabaseTreeEntryList loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, QSet<QString>* allDatabaseNames, QBError* error);

    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

    // A copy for search results, which never loads.
    void initWithSearchResults(const QBDatabaseTreeEntryList& entries) override;
    // The loaded entries whose names match, below a copy of the root.
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;
    QBDatabaseTreeEntryPointer copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes) override;
    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;
    bool answersTreeEntryForMetadataObject() const override { return true; }

    // Refreshes the search cache of the databases on a worker, forced when
    // asked; a request while one runs is dropped.
    void beginLoadingSearchResults(const QBDatabaseTreeEntryList& databases, bool forceRefresh);
    // On the worker: the cache refresh of the given database entries; always true.
    bool updateSearchEntries(const QBDatabaseTreeEntryList& databases, bool forceRefresh, QBError* error);

private:
    // The version the connection learnt, once known, as the entry's details.
    void takeServerVersion();

    std::shared_ptr<QBSemaphore> m_searchLoadSemaphore;

    QStringList m_internalDatabaseNames;
    std::optional<QStringList> m_allowedDatabaseNames;
    bool m_firstLoad = true;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryDatabase : public QBDatabaseTreeEntry,
                                                                     public QBDatabaseTreeEntryDatbaseProtocol,
                                                                     public QBDatabaseTreeSearchProtocol {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryDatabase"); }
    // Reloads, forced, whenever a connection's schema grouping changes.
    void customInit() override;

    const QString& databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name) { m_databaseName = name; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    // Drops the old children first; answers false even while a load runs.
    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the schema names, sorted, each once.
    QStringList loadSchemaNames(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadSchemasNodes(const QStringList& names);
    void onToggleGroupBySchema();

    QMenu* menu(QWidget* parent) override;
    QMenu* exportMenu(QWidget* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    void initWithSearchResults(const QBDatabaseTreeEntryList& entries);

    // The search rows the cache keeps for this database.
    QList<QVariantMap> searchResults() const;
    // On a worker, with a client of its own: the database's searchable
    // tables, views and functions; none and the error when the query fails.
    std::optional<QList<QVariantMap>> fetchSearchEntries(QBError* error);
    // The title of the search-row query for a server version; an old or unknown one takes the "_Pre8.4" form.
    static QString searchableEntriesTitle(const QString& serverVersion);
    // The database's hits from its cached rows, below a copy of it; null when none.
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;

private:
    QString m_databaseName;
    bool m_canRefresh = true;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
    std::vector<QBNotificationObservation> m_observations;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySchema : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySchema"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySchema> create(const QString& schema);

    const QString& schema() const { return m_schema; }
    const QString& defaultSchemaName() const { return m_defaultSchemaName; }
    QString displayName() const override { return m_schema; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    // Makes the folders at once; answers false.
    bool loadEntriesAsync(bool force) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_schema;
    QString m_defaultSchemaName;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryNoDatabases : public QBDatabaseTreeNoDatabasesEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryNoDatabases"); }
};
