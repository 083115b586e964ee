#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Designer/MSSQLCreateTableWindowController.h>
#include <MorrowMSSQLMacOS/Operations/MSSQLCreateDatabaseWindowController.h>
#include <MorrowMSSQLMacOS/Operations/MSSQLExecuteStoredProcedureWindowController.h>
#include <MorrowMSSQLMacOS/Operations/MSSQLFederationMemberConnectionWindowController.h>
#include <MorrowMSSQLMacOS/Operations/MSSQLRenameTableWindowController.h>
#include <QBSharedOSX/Grid/Editing/QBEditRowWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <QPointer>
#include <QVariant>

class MSSQLDatabaseTreeEntryDatabaseTable;

// The target of the SQL Server entries' own menu items: new, altered and
// renamed tables, drops of tables, views, columns, indexes, procedures and
// functions after showing their statement, row inserts, object export as a
// SQL Server script, new databases, procedures run with arguments and the
// agent's jobs. The shared actions are the base's.
// Main thread; statements run on workers behind the shared sheets.
class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeContextHelper : public QBDatabaseTreeContextHelper {
    Q_OBJECT

public:
    explicit MSSQLDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController, QObject* parent = nullptr);
    ~MSSQLDatabaseTreeContextHelper() override;

    void addNewTable(const QVariant& sender);
    void alterTable(const QVariant& sender) override;
    void renameTable(const QVariant& sender);
    void confirmDropTable(const QVariant& sender);
    void confirmDropView(const QVariant& sender);
    void confirmDropColumn(const QVariant& sender);
    void confirmDropIndex(const QVariant& sender);
    void confirmDropProcedure(const QVariant& sender);
    void confirmDropFunction(const QVariant& sender);
    void displayInsertDialog(const QVariant& sender);
    void exportDatabaseAsMSSQL(const QVariant& sender);
    void openCreateDatabaseDialog(const QVariant& sender) override;
    void executeStoredProcedure(const QVariant& sender);
    void connectToFederatedMember(const QVariant& sender);
    void SQLAgentCreateJob(const QVariant& sender);
    void startSQLAgentJob(const QVariant& sender);
    void stopSQLAgentJob(const QVariant& sender);

    // Types, tables, views, procedures and functions, in the order a script
    // recreates them (also when a database is duplicated).
    QList<MorrowExportObjectMapping> exportObjectMappers() const override;
    QList<MorrowExportObjectMapping> exportMappersForDuplicateDatabase() const override { return exportObjectMappers(); }
    bool supportsRenameDatabase() const override { return true; }
    QString renameDatabaseQueryForDBC(const MorrowDBC& dbc, const QString& newName) const override;

    // The steps after the selection.
    void beginNewTable(const QBDatabaseTreeEntryPointer& entry);
    void beginRenameTable(const std::shared_ptr<MSSQLDatabaseTreeEntryDatabaseTable>& entry);
    // The start or stop statement of an agent job (the named query with the job's id as a literal).
    static std::optional<QString> agentJobStatement(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QVariant& jobId,
                                                    QBError* error);
    // sp_rename of the path to the new name, both as N'…' literals.
    static QString renameTableStatement(const MorrowDBC& dbc, const QStringList& tablePath, const QString& newName);

    // The sheets while they are shown.
    MSSQLCreateTableWindowController* createTableWindowController() const { return static_cast<MSSQLCreateTableWindowController*>(createTableSheet()); }
    MSSQLRenameTableWindowController* renameTableWindowController() const { return m_renameTableWindowController; }
    MSSQLFederationMemberConnectionWindowController* federationConnectionWindowController() const
    {
        return m_federationConnectionWindowController;
    }
    MSSQLExecuteStoredProcedureWindowController* executeStoredProcedureWindowController() const
    {
        return m_executeStoredProcedureWindowController;
    }

private:
    void runAgentJob(const QVariant& sender, const QString& title, const QString& label, const QString& operation);
    // A drop whose failure is also reported under the domain (none: not reported).
    void confirmDropWithReport(const QBDatabaseTreeEntryPointer& entry, const DropTexts& texts,
                               std::function<std::optional<QString>(QBError*)> statement, const QString& errorDomain,
                               std::function<void()> done);

    QPointer<MSSQLRenameTableWindowController> m_renameTableWindowController;
    QPointer<MSSQLExecuteStoredProcedureWindowController> m_executeStoredProcedureWindowController;
    QPointer<MSSQLFederationMemberConnectionWindowController> m_federationConnectionWindowController;
};
