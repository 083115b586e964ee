#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class QBSemaphore;
struct MorrowMetadataObject;

// The database tree of a MongoDB connection: the server with its databases
// (only the details' database when they name one), each with a Collections
// folder, the collections and their fields. Loads run on pooled clients of
// the entry's details, whose database is the entry's; a failed listing is
// reported under "mongodb.databaseTree.<operation>". The class names and
// archive keys are stored in the tree state, spellings included.
namespace MongoDBDatabaseTree {
// Adds the entry classes to the tree-state class table; later calls do nothing.
MORROWMONGODBMACOS_EXPORT void registerClasses();
// "Select top 1,000 rows" of a collection: its path, a limit of 1000.
MORROWMONGODBMACOS_EXPORT QBNoSQLFilter selectTopFilter(const QStringList& collectionPath);
} // namespace MongoDBDatabaseTree

class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryServer : public MorrowDatabaseTreeEntryServerRoot,
                                                                 public QBDatabaseTreeSearchProtocol,
                                                                 public QBDatabaseTreeEntryServerProtocol {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryServer"); }
    void customInit() override;
    // "<alias or host> (<user>)", without the brackets when there is no user.
    QString displayName() const override;
    QIcon image() const override;
    double tableCellHeight() const override { return 34; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowServerDetailsTableCellView"); }
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    QStringList allDatabaseNames() const override { return m_internalDatabaseNames; }

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the allowed databases' entries sorted ignoring
    // case, their names and the server's version.
    QBDatabaseTreeEntryList loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, QSet<QString>* names, QString* version,
                                          QBError* error);
    // Refreshes the search cache of the databases on a worker; a request
    // while one runs is dropped.
    void beginLoadingSearchResults(const QBDatabaseTreeEntryList& databases, bool force);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    QBDatabaseTreeEntryPointer copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes) override;
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;
    bool answersTreeEntryForMetadataObject() const override { return true; }
    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

private:
    QStringList m_internalDatabaseNames;
    std::optional<QStringList> m_allowedDatabaseNames;
    bool m_firstLoad = true;
    std::shared_ptr<QBSemaphore> m_searchLoadSemaphore;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryDatabase : public QBDatabaseTreeEntry,
                                                                   public QBDatabaseTreeSearchProtocol,
                                                                   public QBDatabaseTreeEntryDatbaseProtocol {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryDatabase"); }
    const QString& databaseName() const { return m_databaseName; }
    // Also makes the entry's details name that database.
    void setDatabaseName(const QString& name);
    QString displayName() const override { return m_databaseName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool canRefresh() const { return m_canRefresh; }
    // Makes the Collections folder at once; answers false.
    bool loadEntriesAsync(bool force) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    // The collections as {"objectName", "type": "COLLECTION"}, on a client of its own.
    QList<QVariantMap> fetchSearchEntries(QBError* error);
    qsizetype updateSearchResults(QBError* error);
    QList<QVariantMap> searchResults();
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_databaseName;
    bool m_canRefresh = true;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryCollections : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryCollections"); }
    QString displayName() const override { return QStringLiteral("Collections"); }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    bool loadEntriesAsync(bool force) override;
    // On the loading thread: a collection per listed name, sorted ignoring case.
    QBDatabaseTreeEntryList loadCollections(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryCollection : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryCollection"); }
    const QStringList& collectionPath() const { return m_collectionPath; }
    void setCollectionPath(const QStringList& path) { m_collectionPath = path; }
    QString displayName() const override { return m_collectionPath.value(m_collectionPath.size() - 1); }
    std::optional<QString> dragDropString() const override { return displayName(); }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    // A NoSQL tab of the collection's first 1,000 documents, run at once.
    void onDoubleClicked() override { selectTopRows(); }
    void cmdDown() override { selectTopRows(); }
    void selectTopRows();
    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the fields in the core's order.
    QBDatabaseTreeEntryList loadColumns(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_collectionPath;
};

class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryColumn : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryColumn"); }
    const QStringList& collectionPath() const { return m_collectionPath; }
    void setCollectionPath(const QStringList& path) { m_collectionPath = path; }
    const QString& columnName() const { return m_columnName; }
    void setColumnName(const QString& name) { m_columnName = name; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    QString displayName() const override { return m_columnName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return false; }
    bool hasMenu() override { return false; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_collectionPath;
    QString m_columnName;
    bool m_isPrimaryKey = false;
};

// Shown when the server lists no database the connection may see.
class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryNoDatabases : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryNoDatabases"); }
    QString displayName() const override { return QStringLiteral("No databases"); }
    QString details() const override { return QStringLiteral("Double click to create a database"); }
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    bool canHaveChildren() const override { return false; }
    bool hasMenu() override { return false; }
    // MongoDB makes a database with its first collection: nothing to create here.
    void openCreateDatabase() {}
    void onDoubleClicked() override { openCreateDatabase(); }
    void cmdDown() override { openCreateDatabase(); }
    // Reloads the server instead.
    bool loadEntriesAsync(bool force) override;
};

// Made only when a stored tree names it: an empty folder.
class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEnteryCollectionIndexes : public QBDatabaseTreeFolderEntry {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEnteryCollectionIndexes"); }
    void customInit() override;
    std::optional<QString> dragDropString() const override { return QStringLiteral("Indexes"); }
    bool canHaveChildren() const override { return false; }
    bool hasMenu() override { return false; }
    bool loadEntriesAsync(bool) override { return false; }
};
