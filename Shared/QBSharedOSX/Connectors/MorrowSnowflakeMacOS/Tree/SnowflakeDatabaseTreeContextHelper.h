#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeMacOS/Designer/SnowflakeCreateTableWindowController.h>
#include <MorrowSnowflakeMacOS/Operations/SnowflakeRenameTableWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <QPointer>
#include <QVariant>


// The target of the Snowflake entries' own menu items: a new procedure's
// script, new and altered tables, renames, row inserts, new databases and
// drops of tables, views and columns after showing their statement. The
// shared actions are the base's. Main thread; the rename runs on a worker
// behind the shared progress sheet.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeContextHelper : public QBDatabaseTreeContextHelper {
    Q_OBJECT

public:
    explicit SnowflakeDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController, QObject* parent = nullptr);
    ~SnowflakeDatabaseTreeContextHelper() override;

    void newStoredProcedure(const QVariant& sender = QVariant());
    void addNewTable(const QVariant& sender);
    void alterTable(const QVariant& sender) override;
    void renameTable(const QVariant& sender);
    void displayInsertDialog(const QVariant& sender);
    void openCreateDatabaseDialog(const QVariant& sender) override;
    void confirmDropTable(const QVariant& sender);
    void confirmDropView(const QVariant& sender);
    void confirmDropColumn(const QVariant& sender);

    // The actions on an entry other than the selection.
    void newStoredProcedureFor(const QBDatabaseTreeEntryPointer& entry);
    void addNewTableFor(const QBDatabaseTreeEntryPointer& entry);
    // Nothing unless the entry is a table.
    void alterTableFor(const QBDatabaseTreeEntryPointer& entry);
    void renameTableFor(const QBDatabaseTreeEntryPointer& entry);
    void displayInsertDialogFor(const QBDatabaseTreeEntryPointer& entry);

    // "ALTER TABLE old RENAME TO new" with both paths escaped; no IF EXISTS,
    // so a table gone meanwhile is an error and the entry keeps its path.
    static QString renameTableStatement(const MorrowDBC& dbc, const QStringList& oldPath, const QStringList& newPath);

    SnowflakeCreateTableWindowController* createTableWindowController() const { return static_cast<SnowflakeCreateTableWindowController*>(createTableSheet()); }
    SnowflakeRenameTableWindowController* renameTableWindowController() const { return m_renameTableWindowController; }

private:
    QPointer<SnowflakeRenameTableWindowController> m_renameTableWindowController;
};
