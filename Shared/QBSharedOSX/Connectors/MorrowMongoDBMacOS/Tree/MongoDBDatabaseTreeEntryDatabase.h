/*
 * Declares the database node, which is at once a tree entry with children, a searchable item and a
 * refreshable one. Fetching, caching and reading search rows are separate steps:
 * updateSearchResults asks the server and fills the cache, while searchResults and
 * copyWithSearchResults work from what is cached.
 */
#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeRefreshable.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryDatabase : public QBDatabaseTreeEntry,
                                                                   public QBDatabaseTreeSearchProtocol,
                                                                   public QBDatabaseTreeEntryDatbaseProtocol,
                                                                   public MorrowDatabaseTreeRefreshable {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryDatabase"); }
    const QString& databaseName() const { return m_databaseName; }
    // Also makes the entry's details name that database.
    void setDatabaseName(const QString& name);
    QString displayName() const override { return m_databaseName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    // Makes the Collections folder at once; answers false.
    bool loadEntriesAsync(bool force) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    // The collections as {"objectName", "type": "COLLECTION"}, on a client of its own.
    QList<QVariantMap> fetchSearchEntries(QBError* error);
    // Runs the query in the calling thread, so it belongs on a worker.
    qsizetype updateSearchResults(QBError* error);
    QList<QVariantMap> searchResults();
    // Returns null when no cached row passes both the scope and the text.
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    // Must agree with the database in the entry's details; setDatabaseName and the restore keep
    // the two together.
    QString m_databaseName;
    // Created by the first searchScope call and reused from then on.
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
