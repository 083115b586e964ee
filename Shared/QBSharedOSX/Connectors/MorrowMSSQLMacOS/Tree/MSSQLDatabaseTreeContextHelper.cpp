/*
 * Turns the menu actions of SQL Server tree entries into statements, sheets and query tabs. Drops
 * and agent jobs read their entry from the sender, with the selection as the jobs' fallback; most
 * other actions start from the selected entry and do nothing when it has the wrong type. Drops go
 * through confirmDropWithReport(), while renames and job starts or stops go through
 * runStatementBehindProgress(). Sheets and statements finish later through callbacks, so those for
 * renames, jobs, procedures and federations hold QPointers and test them before touching the
 * helper or the sheet.
 */
#include "Tree/MSSQLDatabaseTreeContextHelper.h"

#include "Designer/MSSQLCreateTableWindowController.h"
#include "Tree/MSSQLDatabaseTreeEntryAgentJob.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/MSSQLDatabaseTreeEntryFederation.h"
#include "Tree/MSSQLDatabaseTreeEntryFunction.h"
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MSSQLDatabaseTreeEntryTableIndex.h"

#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/Export/MSSQLExportRoutineLogic.h>
#include <MorrowMSSQLCore/Export/MSSQLExportTableLogic.h>
#include <MorrowMSSQLCore/Grid/MSSQLEditRowHelper.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptQueryLoaders.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

namespace {

// Unpacks the entry a menu item carries. A sender that holds no entry and an entry of another
// class both give null, so one null test in the caller covers both.
template <class Entry>
std::shared_ptr<Entry> mssqlSenderAs(const QVariant& sender)
{
    return sender.canConvert<QBDatabaseTreeEntryPointer>() ? std::dynamic_pointer_cast<Entry>(sender.value<QBDatabaseTreeEntryPointer>())
                                                          : nullptr;
}

// Doubles each quote so the text cannot end the literal early: O'Brien becomes N'O''Brien'. The N
// prefix makes it an nvarchar literal, which keeps characters outside the database's code page.
// The copy is needed because replace() changes the string it is called on.
QString mssqlUnicodeLiteral(const QString& text)
{
    return QStringLiteral("N'%1'").arg(QString(text).replace(QLatin1Char('\''), QStringLiteral("''")));
}

} // namespace

MSSQLDatabaseTreeContextHelper::MSSQLDatabaseTreeContextHelper(QBDatabaseTreeViewController* databaseTreeViewController,
                                                               QObject* parent)
    : QBDatabaseTreeContextHelper(databaseTreeViewController, parent)
{
}

MSSQLDatabaseTreeContextHelper::~MSSQLDatabaseTreeContextHelper() = default;

QList<MorrowExportObjectMapping> MSSQLDatabaseTreeContextHelper::exportObjectMappers() const
{
    using Kind = MSSQLExportRoutineLogic::Kind;
    // User-defined types come first because a table's columns can be declared with them, and
    // tables come before the views that select from them. Tables have their own export logic; the
    // other four kinds share the routine logic and differ only in the Kind given to its factory.
    return {{QStringLiteral("Type"), MSSQLExportRoutineLogic::factory(Kind::Type)},
            {QStringLiteral("Table"), MSSQLExportTableLogic::factory()},
            {QStringLiteral("View"), MSSQLExportRoutineLogic::factory(Kind::View)},
            {QStringLiteral("Procedure"), MSSQLExportRoutineLogic::factory(Kind::Procedure)},
            {QStringLiteral("Function"), MSSQLExportRoutineLogic::factory(Kind::Function)}};
}

QString MSSQLDatabaseTreeContextHelper::renameDatabaseQueryForDBC(const MorrowDBC& dbc, const QString& newName) const
{
    // Here the new name is an identifier and has to be escaped, unlike in renameTableStatement(),
    // where it is a string argument. With a bracketing escaper, Sales renamed to Archive gives
    // ALTER DATABASE [Sales] MODIFY NAME = [Archive]; and both names go into one arg() call, so a
    // "%2" inside the first is not filled in.
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc.escaper();
    return QStringLiteral("ALTER DATABASE %1 MODIFY NAME = %2;").arg(escaper->escapeObject(dbc.database()), escaper->escapeObject(newName));
}

// The old path is escaped twice for two readers: first as identifiers for sp_rename, which parses
// the string as a name, then as a literal for the batch. With a bracketing escaper, dbo and Orders
// renamed to Clients give EXEC sp_rename N'[dbo].[Orders]', N'Clients'; as the result.
QString MSSQLDatabaseTreeContextHelper::renameTableStatement(const MorrowDBC& dbc, const QStringList& tablePath, const QString& newName)
{
    // The new name goes as typed: bracket-escaped it would become part of the name ("[select]").
    return QStringLiteral("EXEC sp_rename %1, %2;")
        .arg(mssqlUnicodeLiteral(dbc.escaper()->escapeObjectPath(tablePath)), mssqlUnicodeLiteral(newName));
}

void MSSQLDatabaseTreeContextHelper::addNewTable(const QVariant&)
{
    beginNewTable(selectedEntry());
}

void MSSQLDatabaseTreeContextHelper::beginNewTable(const QBDatabaseTreeEntryPointer& entry)
{
    // The entry only supplies the connection, so any entry that has one will do, not just a table.
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    // createTableWindowController() casts the base's create-table sheet to this class with
    // static_cast, so a sheet of another class must not be shown through this helper.
    auto* window = new MSSQLCreateTableWindowController;
    window->setDbc(dbc);
    window->setActuallyCreatesTable(false);
    // The table exists only once the designer saves it; the save announces it.
    showCreateTableSheet(window, dbc, false);
}

void MSSQLDatabaseTreeContextHelper::alterTable(const QVariant&)
{
    QBDatabaseTreeViewController* panel = databaseTreeViewController();
    const auto entry = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryDatabaseTable>(selectedEntry());
    // The panel does the altering, so without one there is nothing to hand the path to and the
    // action ends as it does for a wrong selection.
    if (!entry || !panel)
        return;
    panel->alterTable(entry->path(), false, QVariant(), entry->dbc());
}

void MSSQLDatabaseTreeContextHelper::renameTable(const QVariant&)
{
    if (const auto entry = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryDatabaseTable>(selectedEntry()))
        beginRenameTable(entry);
}

// Runs in three stages: the sheet collects a name, a worker executes sp_rename, and the tree is
// updated only if that succeeded. The helper, the sheet and the entry may each disappear between
// stages, so none of them is kept alive by the callbacks; the connection is, since the statement
// needs it.
void MSSQLDatabaseTreeContextHelper::beginRenameTable(const std::shared_ptr<MSSQLDatabaseTreeEntryDatabaseTable>& entry)
{
    if (!entry || !entry->dbc())
        return;
    // Copied now because the entry is held only weakly from here on; the statement and the tree
    // update both need the path as it was before the rename.
    const QStringList oldPath = entry->path();
    auto* window = new MSSQLRenameTableWindowController(entry->name());
    // The previous sheet has to be released before the member is overwritten, or deleteLater()
    // would hit the new one. It also defers the deletion to the event loop, so a sheet still
    // running its own code is not destroyed under it.
    if (m_renameTableWindowController)
        m_renameTableWindowController->deleteLater();
    m_renameTableWindowController = window;
    const QPointer<MSSQLDatabaseTreeContextHelper> self(this);
    const QPointer<MSSQLRenameTableWindowController> held(window);
    const std::weak_ptr<MSSQLDatabaseTreeEntryDatabaseTable> weakEntry = entry;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    window->beginSheetModalForWindow(targetWindow(), [self, held, weakEntry, dbc, oldPath](int code) {
        if (code != QBModalResponseOK || !self || !held)
            return;
        // The name is read from the sheet itself, which is why the test above needs the sheet to
        // be still alive and not just a good code.
        const QString newName = held->userEnteredTableName();
        QStringList newPath = oldPath;
        // Only the last part changes: dbo, Orders with the new name Clients becomes dbo, Clients.
        newPath.last() = newName;
        if (newPath.size() > 2)
            newPath = QStringList{oldPath.first(), newName};
        const QPointer<MSSQLDatabaseTreeContextHelper> helper = self;
        self->runStatementBehindProgress(
            QStringLiteral("Renaming Table"), renameTableStatement(*dbc, oldPath, newName),
            QBDatabaseTreeLoading::queryIdentifier(QStringLiteral("MSSQLDatabaseTreeContextHelper"), QStringLiteral("renameTable:")),
            dbc, [helper, weakEntry, dbc, oldPath, newPath](const QBError& error) {
                // The statement ran in the background and the helper may have been destroyed with
                // its tree meanwhile.
                if (!helper)
                    return;
                if (error.isNull()) {
                    // Skipped on failure, so the tree goes on showing the old name, which is still
                    // the one on the server. The entry is locked inside the callback because a
                    // reload may have replaced it by then.
                    helper->finishTableRename(dbc, oldPath, newPath, [weakEntry, newPath] {
                        if (const auto entry = weakEntry.lock())
                            entry->tableRenamedToPath(newPath);
                    });
                }
                // Sent after a failure as well, so it tells a listener that the rename has ended,
                // not that it worked.
                Q_EMIT helper->backgroundActionFinished(QStringLiteral("renameTable"));
            });
    });
}

// The common end of the six drop actions. It wraps the statement builder in a query loader and
// passes it to the base's confirmation together with the follow-up step. The entry must be
// non-null and have a connection; the callers test both first, since the entry is dereferenced at
// once.
void MSSQLDatabaseTreeContextHelper::confirmDropWithReport(const QBDatabaseTreeEntryPointer& entry, const DropTexts& texts,
                                                           std::function<std::optional<QString>(QBError*)> statement,
                                                           const QString& errorDomain, std::function<void()> done)
{
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    // Stays an empty function when no domain is given, which is how confirmDropIndex() opts out of
    // reporting.
    QBSQLPreviewSQLConfirmWindowController::ReportErrorBlock report;
    if (!errorDomain.isEmpty()) {
        report = [dbc, errorDomain](const QBError& error, const QString& text) {
            // The error is rebuilt under the action's own domain, such as MSSQL::dropTable, with
            // its code and user info kept, and the text of the query goes along with it.
            dbc->reportSQLError(QBError(errorDomain, error.code(), error.userInfo()), {{QStringLiteral("Query"), text}});
        };
    }
    confirmDrop(dbc, texts, MSSQLScriptQueryLoaders::loader(dbc, std::move(statement)), true, std::move(done), std::move(report));
}

void MSSQLDatabaseTreeContextHelper::confirmDropTable(const QVariant& sender)
{
    const auto entry = mssqlSenderAs<MSSQLDatabaseTreeEntryDatabaseTable>(sender);
    if (!entry || !entry->dbc())
        return;
    // Path and connection are copied into the callbacks, so the statement shown for confirmation
    // and the later notification name the same table even if the entry changes in between.
    const QStringList path = entry->path();
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    confirmDropWithReport(entry,
                          {QStringLiteral("Do you really want to drop the table '%1'?").arg(entry->name()),
                           QStringLiteral("Once a table has been removed, it cannot be recovered."),
                           QStringLiteral("Dropping Table '%1'").arg(path.join(u'.')), QStringLiteral("Drop table")},
                          [path, dbc](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropTable(path, dbc); },
                          QStringLiteral("MSSQL::dropTable"), [path, dbc] {
                              // Unlike the other drops, a table is announced by a notification
                              // carrying its path and type instead of being removed from the tree
                              // through its entry.
                              MorrowDatabaseNotificationHelper::postRemovalNotificationForObjectPath(path, SQLObjectTypeTable, dbc);
                          });
}

// Views use the same entry class as tables, so the cast cannot tell one from the other; the menu
// item that calls this decides that the object is dropped as a view.
void MSSQLDatabaseTreeContextHelper::confirmDropView(const QVariant& sender)
{
    const auto entry = mssqlSenderAs<MSSQLDatabaseTreeEntryDatabaseTable>(sender);
    if (!entry || !entry->dbc())
        return;
    const QStringList path = entry->path();
    // The dotted path, such as dbo.ActiveOrders, is for the texts only; the statement gets the
    // separate parts, because a name may itself contain a dot.
    const QString name = path.join(u'.');
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    confirmDropWithReport(entry,
                          {QStringLiteral("Do you really want to drop the view '%1'?").arg(name),
                           QStringLiteral("Once a view has been removed, it cannot be recovered."),
                           QStringLiteral("Dropping view '%1'").arg(name), QStringLiteral("Drop view")},
                          [path, dbc](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropView(path, dbc); },
                          QStringLiteral("MSSQL::dropView"), [entry, this] { removeDroppedEntry(entry); });
}

void MSSQLDatabaseTreeContextHelper::confirmDropColumn(const QVariant& sender)
{
    const auto entry = mssqlSenderAs<MSSQLDatabaseTreeEntryDatabaseTableColumn>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString column = entry->columnName();
    // Built from the entry's own fields in the order schema, table; the column is passed
    // separately.
    const QStringList tablePath{entry->schema, entry->tableName};
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    confirmDropWithReport(entry,
                          {QStringLiteral("Do you really want to drop the column '%1'?").arg(column),
                           QStringLiteral("Once a column has been removed, it cannot be recovered."),
                           QStringLiteral("Dropping Column '%1'").arg(column), QStringLiteral("Drop column")},
                          [column, tablePath, dbc](QBError*) -> std::optional<QString> {
                              return MSSQLScriptQueryLoaders::dropColumn(column, tablePath, dbc);
                          },
                          QStringLiteral("MSSQL::dropColumn"), [entry, this] { removeDroppedEntry(entry); });
}

void MSSQLDatabaseTreeContextHelper::confirmDropIndex(const QVariant& sender)
{
    const auto entry = mssqlSenderAs<MSSQLDatabaseTreeEntryTableIndex>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->indexName;
    // An index name is unique only within its table, so the table has to be part of the path:
    // schema, table, index.
    const QStringList indexPath{entry->schema, entry->tableName, name};
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    confirmDropWithReport(entry,
                          {QStringLiteral("Do you really want to drop the index '%1'?").arg(name),
                           QStringLiteral("Once an index has been removed, it cannot be recovered."),
                           QStringLiteral("Dropping index '%1'").arg(name), QStringLiteral("Drop index")},
                          [indexPath, dbc](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropIndex(indexPath, dbc); },
                          QString(), [entry, name, this] {
                              // The only drop here that gives removeDroppedEntry() a title and a
                              // message of its own. The captured entry keeps the tree node alive
                              // until this step has run.
                              removeDroppedEntry(entry, QStringLiteral("Index has been dropped"),
                                                 QStringLiteral("Index %1 has been dropped").arg(name));
                          });
}

void MSSQLDatabaseTreeContextHelper::confirmDropProcedure(const QVariant& sender)
{
    const auto entry = mssqlSenderAs<MSSQLDatabaseTreeEntryStoredProcedure>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->procedureName;
    // Made from the schema and the bare name, while the texts shown to the user leave the schema
    // out: dbo and CloseMonth are asked about as 'CloseMonth'.
    const QStringList path{entry->schema, name};
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    confirmDropWithReport(entry,
                          {QStringLiteral("Do you really want to drop the stored procedure '%1'?").arg(name),
                           QStringLiteral("Once a stored procedure has been removed, it cannot be recovered."),
                           QStringLiteral("Dropping procedure '%1'").arg(name), QStringLiteral("Drop procedure")},
                          [path, dbc](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropProcedure(path, dbc); },
                          QStringLiteral("MSSQL::dropProcedure"), [entry, this] { removeDroppedEntry(entry); });
}

void MSSQLDatabaseTreeContextHelper::confirmDropFunction(const QVariant& sender)
{
    const auto entry = mssqlSenderAs<MSSQLDatabaseTreeEntryFunction>(sender);
    if (!entry || !entry->dbc())
        return;
    const QString name = entry->functionName;
    const QStringList path{entry->schema, name};
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    confirmDropWithReport(entry,
                          {QStringLiteral("Do you really want to drop the function '%1'?").arg(name),
                           QStringLiteral("Once a function has been removed, it cannot be recovered."),
                           QStringLiteral("Dropping function '%1'").arg(name), QStringLiteral("Drop function")},
                          [path, dbc](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropFunction(path, dbc); },
                          QStringLiteral("MSSQL::dropFunction"), [entry, this] { removeDroppedEntry(entry); });
}

// Works on the selection, not the sender. The row helper gets its table and connection before the
// sheet receives it.
void MSSQLDatabaseTreeContextHelper::displayInsertDialog(const QVariant&)
{
    const auto entry = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryDatabaseTable>(selectedEntry());
    if (!entry || !entry->dbc())
        return;
    auto helper = std::make_shared<MSSQLEditRowHelper>();
    helper->setTablePath(entry->path());
    helper->setDbc(entry->dbc());
    showInsertRowSheet(helper);
}

void MSSQLDatabaseTreeContextHelper::exportDatabaseAsMSSQL(const QVariant& sender)
{
    exportObjects(sender);
}

void MSSQLDatabaseTreeContextHelper::openCreateDatabaseDialog(const QVariant&)
{
    showCreateDatabaseSheet(new MSSQLCreateDatabaseWindowController);
}

void MSSQLDatabaseTreeContextHelper::executeStoredProcedure(const QVariant&)
{
    // Logged before the selection is tested, so the event counts the menu action and not a
    // procedure that was actually run.
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("DatabaseTreeViewController-ExecuteStoredProcedure"), std::nullopt);
    const auto entry = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryStoredProcedure>(selectedEntry());
    if (!entry || !entry->dbc())
        return;
    auto* window = new MSSQLExecuteStoredProcedureWindowController;
    // Connection, schema and name are set before the sheet opens, so that it knows its procedure
    // from the start.
    window->setDbc(entry->dbc());
    window->setSchema(entry->schema);
    window->setProcedureName(entry->procedureName);
    if (m_executeStoredProcedureWindowController)
        m_executeStoredProcedureWindowController->deleteLater();
    m_executeStoredProcedureWindowController = window;
    const QPointer<MSSQLDatabaseTreeContextHelper> self(this);
    const QPointer<MSSQLExecuteStoredProcedureWindowController> held(window);
    window->beginSheetModalForWindow(targetWindow(), [self, held](int code) {
        if (code != QBModalResponseOK || !self || !held)
            return;
        // The variable is declared with the base type on purpose: QVariant stores the exact static
        // type, and a shared_ptr to MorrowStaticQueryLoader would be a different one that a
        // receiver asking for a QBQueryLoader pointer would not find.
        const std::shared_ptr<QBQueryLoader> loader = std::make_shared<MorrowStaticQueryLoader>(held->generatedQuery());
        self->addAndExecuteQueryTabWithQueryLoader(QVariant::fromValue(loader));
    });
}

// Fills the sheet from the selected federation and leaves the value to the user. The sheet tests
// the connection itself, so the OK code already means that a connect succeeded and nothing is
// tried again here.
void MSSQLDatabaseTreeContextHelper::connectToFederatedMember(const QVariant&)
{
    QBLog(QStringLiteral("connectToFederatedMember"));
    const auto federation = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryFederation>(selectedEntry());
    if (!federation || !federation->dbc())
        return;
    QBLog(QStringLiteral("Want to connect to federated member"));
    auto* window = new MSSQLFederationMemberConnectionWindowController;
    window->setDbc(federation->dbc());
    window->federationNameTextField()->setText(federation->displayName());
    window->distributionNameTextField()->setText(federation->distributionName);
    window->distributionTypeTextField()->setText(federation->distributionType);
    window->distributionDataTypeTextField()->setText(federation->distributionDataType);
    if (m_federationConnectionWindowController)
        m_federationConnectionWindowController->deleteLater();
    m_federationConnectionWindowController = window;
    const QPointer<MSSQLDatabaseTreeContextHelper> self(this);
    const QPointer<MSSQLFederationMemberConnectionWindowController> held(window);
    window->beginSheetModalForWindow(targetWindow(), [self, held](int code) {
        if (code != QBModalResponseOK || !self || !held || !held->dbc())
            return;
        // The cast serves the log line alone; details of another class are logged with an empty
        // statement and the connection is still used.
        const auto details = std::dynamic_pointer_cast<MSSQLDatabaseConnectionDetails>(held->dbc());
        QBLog(QStringLiteral("Want to add our new entry. Connection federation string: %1")
                  .arg(details ? details->federationStatement() : QString()));
        // The panel starts over on the sheet's own copy, which carries the federation; the
        // connection of the entry the sheet was opened from is left as it was.
        if (QBDatabaseTreeViewController* panel = self->databaseTreeViewController())
            panel->initializeWithConnectionDetails(held->dbc());
    });
}

void MSSQLDatabaseTreeContextHelper::SQLAgentCreateJob(const QVariant&)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    QBDatabaseTreeViewController* panel = databaseTreeViewController();
    if (!entry || !entry->dbc() || !panel)
        return;
    // A query text that is not found turns into an empty one, so the tab opens either way. Nothing
    // is executed here.
    const QString text = QBDatabaseTreeLoading::storedQuery(entry->dbc(), QStringLiteral("NewSQLAgentJob")).value_or(QString());
    panel->addNewTab(std::make_shared<MorrowStaticQueryLoader>(text), QString(), false);
}

std::optional<QString> MSSQLDatabaseTreeContextHelper::agentJobStatement(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                                         const QVariant& jobId, QBError* error)
{
    // The id can be a native value or, in an entry restored from saved tree state, a string;
    // toString() accepts both. Passing it as a literal leaves the quoting to the template filler.
    return MorrowNamedQuery::filledQuery(dbc, title, {{QStringLiteral("SQLAGENT_JOB_ID"), MorrowQueryTemplateValue::literal(jobId.toString())}},
                                   error);
}

void MSSQLDatabaseTreeContextHelper::startSQLAgentJob(const QVariant& sender)
{
    runAgentJob(sender, QStringLiteral("SQLServerAgentStartJob"), QStringLiteral("Starting job '%1'"), QStringLiteral("startSQLAgentJob:"));
}

void MSSQLDatabaseTreeContextHelper::stopSQLAgentJob(const QVariant& sender)
{
    runAgentJob(sender, QStringLiteral("SQLServerAgentStopJob"), QStringLiteral("Stopping job '%1'"), QStringLiteral("stopSQLAgentJob:"));
}

// Shared by start and stop, which differ only in their strings. The title picks the named query,
// the label is the progress text with the job's name in %1, and the operation goes into both the
// query identifier and the finished signal.
void MSSQLDatabaseTreeContextHelper::runAgentJob(const QVariant& sender, const QString& title, const QString& label,
                                                 const QString& operation)
{
    // The job the menu carries (the entry it opened on), else the selection.
    auto job = mssqlSenderAs<MSSQLDatabaseTreeEntryAgentJob>(sender);
    if (!job)
        job = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryAgentJob>(selectedEntry());
    if (!job || !job->dbc())
        return;
    QBError error;
    const std::optional<QString> statement = agentJobStatement(job->dbc(), title, job->jobId(), &error);
    // Without a statement nothing was started, so the user gets the alert and no finished signal
    // follows.
    if (!statement) {
        showErrorAlert(error);
        return;
    }
    // The verb is read from the title: SQLServerAgentStartJob contains "Start" and is logged so,
    // and a title without it is logged as "Stop".
    QBLog(QStringLiteral("%1 SQL agent job: %2").arg(title.contains(QLatin1String("Start")) ? QStringLiteral("Start") : QStringLiteral("Stop"), *statement));
    const QPointer<MSSQLDatabaseTreeContextHelper> self(this);
    runStatementBehindProgress(label.arg(job->jobName()), *statement,
                               QBDatabaseTreeLoading::queryIdentifier(QStringLiteral("MSSQLDatabaseTreeContextHelper"), operation), job->dbc(),
                               [self, operation](const QBError&) {
                                   // Emitted whatever the error says. The name keeps its colon
                                   // here, as in startSQLAgentJob:, whereas a rename reports plain
                                   // renameTable, so a listener must compare the exact text.
                                   if (self)
                                       Q_EMIT self->backgroundActionFinished(operation);
                               });
}

#include "moc_MSSQLDatabaseTreeContextHelper.cpp"
