#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeRefreshable.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QBCore/Platform/QBNotificationCenter.h>

#include <vector>

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryDatabase : public QBDatabaseTreeEntry,
                                                                     public QBDatabaseTreeEntryDatbaseProtocol,
                                                                     public QBDatabaseTreeSearchProtocol,
                                                                     public MorrowDatabaseTreeRefreshable {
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
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
    std::vector<QBNotificationObservation> m_observations;
};
