/*
 * Declares the entry for one SQLite table or view, whose children are its columns. create() fills
 * in name, path and kind together, loadEntriesAsync() has loadColumns() build the children, and
 * menu() is assembled from the submenu makers declared beside it.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeEntryTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("SQLiteDatabaseTreeEntryTable"); }
    static std::shared_ptr<SQLiteDatabaseTreeEntryTable> create(const QString& tableName, bool isView);

    const QString& tableName() const { return m_tableName; }
    // Sets the table path as well, so m_tableName must not be changed on its own.
    void setTableName(const QString& name);
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }

    QString displayName() const override { return m_tableName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    // The same numbers that the section's addObject() takes: 4 for a view, 2 for a table.
    qint32 SQLObjectType() const override { return m_isView ? 4 : 2; }
    void tableRenamed(const QString& newName) override;

    // Old columns stay shown until the new list arrives.
    bool loadEntriesAsync(bool force) override;
    // Runs on the loading worker: the columns, each name once, in the table's order.
    QBDatabaseTreeEntryList loadColumns(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

    QMenu* menu(QWidget* parent) override;
    // Adds the SQL script item to the table export menu, with this entry as the wizard's
    // selection.
    QMenu* createExportMenuItem(QWidget* parent);
    QMenu* createScriptAsMenu(QWidget* parent);
    QMenu* newVirtualTableMenuItem(QWidget* parent, const QString& title);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    // Holds the name unquoted. Quoting is left to the moment when a query is filled in.
    QString m_tableName;
    bool m_isView = false;
};
