#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLMacOS/Operations/CreateMySQLDatabaseWindowController.h>
#include <MorrowMySQLMacOS/Operations/MorrowMySQLAlterDatabaseHelper.h>
#include <MorrowMySQLMacOS/Designer/MySQLCreateTableWindowController.h>
#include <QBSharedOSX/Sheets/MorrowRenameTableWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <QPointer>
#include <QVariant>

// The target of the MySQL entries' own menu items: new tables (the sheet,
// then the designer), the designer for a table, renaming tables and
// columns, drops after a preview of the statement, and the MySQL export.
// The shared actions are the base's. One per tree panel; main thread, the
// rename statements run on workers.
class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeContextHelper : public QBDatabaseTreeContextHelper {
    Q_OBJECT

public:
    explicit MySQLDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController);
    ~MySQLDatabaseTreeContextHelper() override;

    void addNewTable(const QVariant& sender);
    void alterTable(const QVariant& sender) override;
    void renameTable(const QVariant& sender);
    // The database sheet for the selected entry's connection; the entry
    // reloads after the statement ran.
    void openCreateDatabaseDialog(const QVariant& sender) override;
    void openAlterDatabaseDialog(const QVariant& sender);
    void renameColumn(const QVariant& sender);
    void confirmDropTable(const QVariant& sender);
    void confirmDropColumn(const QVariant& sender);
    void confirmDropProcedure(const QVariant& sender);
    void confirmDropFunction(const QVariant& sender);
    void confirmDropIndex(const QVariant& sender);
    void confirmDropTrigger(const QVariant& sender);
    void exportDatabaseAsMySQL(const QVariant& sender);

    // Tables, views, functions and procedures, scripted by the MySQL exporters.
    QList<MorrowExportObjectMapping> exportMappersForDuplicateDatabase() const override;
    QList<MorrowExportObjectMapping> exportObjectMappers() const override;

    // "ALTER TABLE `old` RENAME TO `new`" with both names escaped.
    static QString renameTableStatement(const MorrowDBC& dbc, const QString& oldName, const QString& newName);
    // The statements that give the loaded column its new name and keep the rest of it.
    static QString renameColumnStatements(const QString& tableName, const std::shared_ptr<class MySQLColumnModel>& column,
                                          const QString& newName, const std::shared_ptr<MorrowDBC>& dbc);
    // The name rules of the rename sheets: letters, marks, digits and "_".
    static bool isValidRenameName(const QString& trimmedName);

    // The sheets while they are shown.
    MySQLCreateTableWindowController* createTableWindowController() const { return static_cast<MySQLCreateTableWindowController*>(createTableSheet()); }
    MorrowRenameTableWindowController* renameTableWindowController() const { return m_renameTableWindowController; }
    MorrowRenameTableWindowController* renameColumnWindowController() const { return m_renameColumnWindowController; }
    // The latest database sheet's delegate, kept until the next sheet.
    const std::shared_ptr<MorrowMySQLAlterDatabaseHelper>& alterDatabaseHelper() const { return m_alterDatabaseHelper; }

private:
    // The entry a menu item carries, else the selected one.
    QBDatabaseTreeEntryPointer entryOf(const QVariant& sender) const;
    void openDatabaseSheet(MySQLDatabaseAction action);

    QPointer<MorrowRenameTableWindowController> m_renameTableWindowController;
    QPointer<MorrowRenameTableWindowController> m_renameColumnWindowController;
    std::shared_ptr<MorrowMySQLAlterDatabaseHelper> m_alterDatabaseHelper;
};
