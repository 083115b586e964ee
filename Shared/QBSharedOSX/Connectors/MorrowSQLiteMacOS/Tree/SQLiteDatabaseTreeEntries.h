#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class SQLiteDatabaseConnectionDetails;

// An SQLite connection in the main window's tree: the file, its "Tables" and
// "Views" sections, their tables and views, and each one's columns. The
// sections and tables list through the connector's catalogue queries on the
// connection pool; everything else happens on the main thread.
namespace SQLiteDatabaseTreeEntries {
// Adds the four classes to the tree-state class table; later calls do nothing.
MORROWSQLITEMACOS_EXPORT void registerClasses();
// The SQLite details behind any details object; null for other connectors.
MORROWSQLITEMACOS_EXPORT std::shared_ptr<SQLiteDatabaseConnectionDetails> sqliteDetails(const std::shared_ptr<MorrowDBC>& dbc);
// A small golden key, for when neither the resources nor the theme have one.
MORROWSQLITEMACOS_EXPORT QIcon drawnKeyImage();
} // namespace SQLiteDatabaseTreeEntries

class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeEntryColumn : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("SQLiteDatabaseTreeEntryColumn"); }
    const QString& columnName() const { return m_columnName; }
    void setColumnName(const QString& name) { m_columnName = name; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }

    QIcon image() const override;
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    double tableCellHeight() const override { return 26; }
    bool canHaveChildren() const override { return false; }
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_columnName;
    bool m_isPrimaryKey = false;
};

class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeEntryTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("SQLiteDatabaseTreeEntryTable"); }
    static std::shared_ptr<SQLiteDatabaseTreeEntryTable> create(const QString& tableName, bool isView);

    const QString& tableName() const { return m_tableName; }
    void setTableName(const QString& name);
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }

    QString displayName() const override { return m_tableName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    qint32 SQLObjectType() const override { return m_isView ? 4 : 2; }
    void tableRenamed(const QString& newName) override;

    // Old columns stay shown until the new list arrives.
    bool loadEntriesAsync(bool force) override;
    // Runs on the loading worker: the columns, each name once, in the table's order.
    QBDatabaseTreeEntryList loadColumns(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

    QMenu* menu(QWidget* parent) override;
    QMenu* createExportMenuItem(QWidget* parent);
    QMenu* createScriptAsMenu(QWidget* parent);
    QMenu* newVirtualTableMenuItem(QWidget* parent, const QString& title);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_tableName;
    bool m_isView = false;
};

class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeEntrySectionTables : public QBDatabaseTreeEntry,
                                                                      public MorrowDatabaseTreeEntryAddsObjectProtocol {
public:
    QString className() const override { return QStringLiteral("SQLiteDatabaseTreeEntrySectionTables"); }
    bool isViews() const { return m_isViews; }
    void setIsViews(bool value) { m_isViews = value; }

    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }

    // Empties the section at once, then lists again.
    bool loadEntriesAsync(bool force) override;
    // Runs on the loading worker: the tables (or views) in the query's order.
    QBDatabaseTreeEntryList loadTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

    QBDatabaseTreeEntryPointer addObject(const QStringList& path, qint32 objectType, bool* alreadyExists) override;
    bool objectExists(const QStringList& path, qint32 objectType) override;

    QMenu* menu(QWidget* parent) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    bool m_isViews = false;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};

class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeEntryFile : public MorrowDatabaseTreeEntryServerRoot,
                                                             public QBDatabaseTreeSearchProtocol {
public:
    QString className() const override { return QStringLiteral("SQLiteDatabaseTreeEntryFile"); }

    QString displayName() const override;
    QString details() const override;
    QIcon image() const override;
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowServerDetailsTableCellView"); }
    double tableCellHeight() const override { return 34; }
    bool canHaveChildren() const override { return true; }
    QStringList allDatabaseNames() const override;
    // Makes the two sections once; never queries.
    bool loadEntriesAsync(bool force) override;
    QMenu* menu(QWidget* parent) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    void initWithSearchResults(const QBDatabaseTreeEntryList& entries) override;
    // Waits for one catalogue query on the caller's thread.
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;
    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;
    bool answersTreeEntryForMetadataObject() const override { return true; }

private:
    QUrl databaseURL() const;

    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
