#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

class MorrowDBC;

// The tree of a connection whose connector brings no tree entries of its
// own, built from the connector's catalogue queries.
//
// A server whose queries name schemas ("DatabaseTree_ListSchemas" and
// "DatabaseTree_ListTablesInSchema", with "DatabaseTree_ListDatabases" when
// it has several databases) shows its levels: each database, its schemas,
// each schema's "Tables" folder and the tables, whose columns load when the
// table opens ("DatabaseTree_ColumnsInSchemaTable", else
// "DatabaseTree_ColumnsInTable"). The connection's own database loads with
// the root; another database loads when it opens, on details of its own.
//
// Otherwise the root holds one "Tables" folder of the tables
// ("DatabaseTree_ListTables"), listed with their columns
// ("DatabaseTree_ColumnsInTable") in one run; a refreshed table lists its
// columns again.
class MorrowDBCInterfaceFactories;

namespace QBCatalogTreeEntries {
// Adds the classes to the tree-state class table; later calls do nothing.
QBSHARED_EXPORT void registerClasses();
// Registers the classes and gives a connector's factories this tree's root
// and its context menu, for connectors without a tree of their own.
QBSHARED_EXPORT void addTreeToFactories(MorrowDBCInterfaceFactories& factories);
// The root's title: the file's name for a file-based connection, else its alias, else its description.
QBSHARED_EXPORT QString titleForConnection(const MorrowDBC& dbc);
} // namespace QBCatalogTreeEntries

class QBSHARED_EXPORT QBCatalogColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("QBCatalogColumn"); }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QIcon image() const override;
};

class QBSHARED_EXPORT QBCatalogTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("QBCatalogTable"); }
    void customInit() override { setCanHaveChildren(true); }
    QIcon image() const override;
    bool loadEntriesAsync(bool force) override;
    void tableRenamed(const QString& newName) override;
    QMenu* menu(QWidget* parent) override;
    std::optional<QString> dragDropString() const override;
};

class QBSHARED_EXPORT QBCatalogFolder : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("QBCatalogFolder"); }
    void customInit() override { setCanHaveChildren(true); }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_scope;
};

// A schema of a database, holding its "Tables" folder.
class QBSHARED_EXPORT QBCatalogSchema : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("QBCatalogSchema"); }
    void customInit() override { setCanHaveChildren(true); }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
};

// A database of the server; its details name it.
class QBSHARED_EXPORT QBCatalogDatabase : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("QBCatalogDatabase"); }
    void customInit() override { setCanHaveChildren(true); }
    QIcon image() const override;
    bool loadEntriesAsync(bool force) override;
    QMenu* menu(QWidget* parent) override;
};

class QBSHARED_EXPORT QBCatalogServerRoot : public MorrowDatabaseTreeEntryServerRoot,
                                            public QBDatabaseTreeSearchProtocol,
                                            public QBDatabaseTreeEntryServerProtocol {
public:
    QString className() const override { return QStringLiteral("QBCatalogServerRoot"); }
    void customInit() override { setCanHaveChildren(true); }
    double tableCellHeight() const override { return 34; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowServerDetailsTableCellView"); }
    QString displayName() const override;
    QIcon image() const override;
    bool loadEntriesAsync(bool force) override;
    void initWithSearchResults(const QBDatabaseTreeEntryList& entries) override;
    QStringList allDatabaseNames() const override { return {}; }
    QMenu* menu(QWidget* parent) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;

    // QBDatabaseTreeSearchProtocol
    QBDatabaseTreeEntryPointer copyWithSearchResults(const QString& text, const QBDatabaseTreeSearchScopeList& scope,
                                                     qint32 searchType, bool ignoreCase) override;
    QBDatabaseTreeEntryPointer treeEntryForMetadataObject(const MorrowMetadataObject& object) override;
    bool answersTreeEntryForMetadataObject() const override { return true; }
    // QBDatabaseTreeEntryServerProtocol
    QBDatabaseTreeEntryPointer copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes) override;

private:
    std::shared_ptr<QBDatabaseTreeSearchScope> m_scope;
};
