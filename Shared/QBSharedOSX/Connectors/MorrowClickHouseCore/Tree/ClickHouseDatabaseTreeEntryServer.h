#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QStringList>

#include <memory>

class MorrowPreviewQueryModel;

// The database tree of a ClickHouse connection: the server with its
// databases (sorted ignoring case), each with a Tables and a Views folder,
// tables and views with their columns. Every load runs on a pooled client of
// the node's details, whose database is the node's; a failed listing shows
// nothing, as the server reports no partial catalogue worth keeping.
// Database, folder and table nodes keep their database in the tree state
// ("databaseName"); a restored node without one lists nothing. The tree
// takes no part in the tree's search.
namespace ClickHouseDatabaseTree {
// Adds the entry classes to the tree-state class table; later calls do nothing.
MORROWCLICKHOUSECORE_EXPORT void registerClasses();
} // namespace ClickHouseDatabaseTree

class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntryServerRoot : public MorrowDatabaseTreeEntryServerRoot {
public:
    QString className() const override { return QStringLiteral("ClickHouseDatabaseTreeEntryServerRoot"); }
    void customInit() override;
    // "<alias or host> (<user>)".
    QString displayName() const override;
    QIcon image() const override;
    double tableCellHeight() const override { return 34; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowServerDetailsTableCellView"); }
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    QStringList allDatabaseNames() const override { return m_internalDatabaseNames; }
    void initWithSearchResults(const QBDatabaseTreeEntryList& entries) override { setChildTreeEntries(entries); }

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the databases in server order and the version ("" when it failed).
    QStringList loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, QString* version, QBError* error);

private:
    QStringList m_internalDatabaseNames;
};

// One database: its Tables and Views folders.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntryDatabase : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("ClickHouseDatabaseTreeEntryDatabase"); }
    const QString& databaseName() const { return m_databaseName; }
    // Also makes the node's details run in that database.
    void setDatabaseName(const QString& name);
    QString displayName() const override { return m_databaseName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    // Makes the folders at once; answers false.
    bool loadEntriesAsync(bool force) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_databaseName;
};

// The Tables or Views folder of a database.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntrySection : public QBDatabaseTreeFolderEntry {
public:
    const QString& databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name);
    bool hasMenu() override { return true; }
    bool loadEntriesAsync(bool force) override;
    // On the loading thread: a table node per listed name, in server order.
    QBDatabaseTreeEntryList loadEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

protected:
    virtual bool listsViews() const = 0;

private:
    QString m_databaseName;
};

class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntrySectionTables : public ClickHouseDatabaseTreeEntrySection {
public:
    QString className() const override { return QStringLiteral("ClickHouseDatabaseTreeEntrySectionTables"); }
    QString displayName() const override { return QStringLiteral("Tables"); }
    QMenu* menu(QWidget* parent) override;

protected:
    bool listsViews() const override { return false; }
};

class MORROWCLICKHOUSECORE_EXPORT ClickHouseDatabaseTreeEntrySectionViews : public ClickHouseDatabaseTreeEntrySection {
public:
    QString className() const override { return QStringLiteral("ClickHouseDatabaseTreeEntrySectionViews"); }
    QString displayName() const override { return QStringLiteral("Views"); }
    QMenu* menu(QWidget* parent) override;
    // "CREATE VIEW view_name AS" and "SELECT * FROM table_name" on two lines.
    static QString newViewTemplate();

protected:
    bool listsViews() const override { return true; }
};

// A table or view: its path is its name alone, its database the details'.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseTableEntry : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("ClickHouseTableEntry"); }
    void customInit() override { setCanHaveChildren(true); }
    QString tableName() const { return tablePath().value_or(QStringList()).value(tablePath().value_or(QStringList()).size() - 1); }
    // The database and the name, for actions that name the table in full.
    std::optional<QStringList> fullTablePath() const override;
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }
    QIcon image() const override;
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    void tableRenamed(const QString&) override {}

    // The rename sheet on the context helper's window; an accepted name goes
    // to the SQL preview. Nothing happens without a window.
    void onRenameTable();
    // The previews of the menu: renaming to the name, and dropping.
    std::shared_ptr<MorrowPreviewQueryModel> renamePreviewModel(const QString& newName);
    std::shared_ptr<MorrowPreviewQueryModel> dropPreviewModel();

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the columns in server order, key columns marked.
    QBDatabaseTreeEntryList loadColumns(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    bool m_isView = false;
};

class MORROWCLICKHOUSECORE_EXPORT ClickHouseColumnEntry : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("ClickHouseColumnEntry"); }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;

private:
    bool m_isPrimaryKey = false;
};
