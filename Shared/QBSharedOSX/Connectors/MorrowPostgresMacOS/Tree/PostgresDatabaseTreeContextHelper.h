#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Operations/PostgresCreateDatabaseWindowController.h>
#include <MorrowPostgresMacOS/Designer/PostgresCreateTableWindowController.h>
#include <MorrowPostgresMacOS/Operations/PostgresRenameTableWindowController.h>
#include <QBSharedOSX/Grid/Editing/QBEditRowWindowController.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <QPointer>
#include <QVariant>


// The target of the PostgreSQL entries' own menu items: create, alter,
// rename, fill and drop tables; drop databases, columns, functions,
// sequences, types and indexes after showing their script; create a
// database; export a database as a script or an SQLite file. The shared
// actions are the base's. One per tree panel (its parent). Main thread;
// the rename statement and the SQLite export run on workers.
class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeContextHelper : public QBDatabaseTreeContextHelper {
    Q_OBJECT

public:
    explicit PostgresDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController);
    ~PostgresDatabaseTreeContextHelper() override;

    void addNewTable(const QVariant& sender);
    void alterTable(const QVariant& sender) override;
    void renameTable(const QVariant& sender);
    void displayInsertDialog(const QVariant& sender);
    void openCreateDatabaseDialog(const QVariant& sender) override;
    void exportDatabaseAsPostgreSQL(const QVariant& sender);
    void exportDatabaseAsSQLite(const QVariant& sender);
    void confirmDropDatabase(const QVariant& sender);
    void confirmDropTable(const QVariant& sender);
    void confirmDropColumn(const QVariant& sender);
    void confirmDropFunction(const QVariant& sender);
    void confirmDropSequence(const QVariant& sender);
    void confirmDropType(const QVariant& sender);
    void confirmDropIndex(const QVariant& sender);

    // Tables and views, scripted by the PostgreSQL exporters (also when a database is duplicated).
    QList<MorrowExportObjectMapping> exportMappersForDuplicateDatabase() const override;
    QList<MorrowExportObjectMapping> exportObjectMappers() const override;

    // The steps after the selection: the sheets for this entry.
    void beginNewTable(const QBDatabaseTreeEntryPointer& entry);
    void beginRenameTable(const std::shared_ptr<class PostgresDatabaseTreeEntryDatabaseTable>& entry);
    // The SQLite export of the selected entry's database into the file.
    void beginExportDatabaseAsSQLite(const std::shared_ptr<MorrowDBC>& dbc, const QString& path);
    // The save panel of the SQLite export, which says below its controls
    // what the file leaves out (the panel owns that text's label).
    static QBSavePanelOptions sqliteSavePanelOptions(const MorrowDBC& dbc);
    // The rename's statement (schema, old and new names escaped).
    static QString renameTableStatement(const MorrowDBC& dbc, const QString& schema, const QString& oldName,
                                        const QString& newName);

    // The sheets while they are shown.
    PostgresCreateTableWindowController* createTableWindowController() const { return static_cast<PostgresCreateTableWindowController*>(createTableSheet()); }
    PostgresRenameTableWindowController* renameTableWindowController() const { return m_renameTableWindowController; }
    QBProgressWindowController* exportDatabaseProgressWindowController() const { return m_exportProgress; }

private:
    QPointer<PostgresRenameTableWindowController> m_renameTableWindowController;
    // Not a QPointer: the sheet is deleted only after the export's worker is done with it.
    QBProgressWindowController* m_exportProgress = nullptr;
};
