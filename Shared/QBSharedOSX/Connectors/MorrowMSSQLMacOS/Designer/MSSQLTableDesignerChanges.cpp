/*
 * Collects the actions of one design session and turns them, together with the current design,
 * into the SQL that save() previews. Columns and lists are not stored here but fetched through
 * callbacks whenever they are needed, so statements(), designProblem() and hasChanges() see the
 * design as it is at that moment. addAction() feeds the alter logic and then calls the changed
 * callback. The flag for existing rows is filled in by a worker and read when ALTER statements are
 * built.
 */
#include "Designer/MSSQLTableDesignerChanges.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLColumnModel.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

MSSQLTableDesignerDelegate::~MSSQLTableDesignerDelegate() = default;

// m_alterTableLogic is built from the member m_dbc, not from the parameter, which has been moved
// from by then. This relies on m_dbc being declared before it.
MSSQLTableDesignerChanges::MSSQLTableDesignerChanges(const QStringList& tablePath, bool isNewTable,
                                                     std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(tablePath)
    , m_isNewTable(isNewTable)
    , m_dbc(std::move(dbc))
    , m_alterTableLogic(m_dbc)
{
}

MSSQLTableDesignerChanges::~MSSQLTableDesignerChanges() = default;

// A null action records nothing, yet the changed callback still runs.
void MSSQLTableDesignerChanges::addAction(const std::shared_ptr<MSSQLAlterTableAction>& action)
{
    if (action)
        m_alterTableLogic.addAction(action);
    if (m_changed)
        m_changed();
}

void MSSQLTableDesignerChanges::startPopulatedCheck()
{
    // A table that does not exist yet holds no rows, and without a connection there is nothing to
    // ask, so the flag is settled at once.
    if (m_isNewTable || !m_dbc) {
        m_containsData->store(false);
        return;
    }
    // The worker gets copies and shares the flag instead of capturing this object, so the designer
    // can be closed while the query still runs.
    const auto answer = m_containsData;
    const auto dbc = m_dbc;
    const QStringList path = m_tablePath;
    QBDispatch::globalQueue()->async([answer, dbc, path] {
        bool populated = true;
        bool answered = false;
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // EXISTS needs only one row to answer, so a large table is not counted. The result
                // is a single 1 or 0.
                const QString sql = QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %1) THEN 1 ELSE 0 END;")
                                        .arg(dbc->escaper()->escapeObjectPath(path));
                const auto rows = client->executeQuery(sql, blockError);
                if (rows && rows->next(blockError)) {
                    populated = rows->numberForColumnIndex(0).toLongLong() != 0;
                    // Tells a real answer from a query that returned no row without reporting an
                    // error.
                    answered = true;
                }
            },
            QStringLiteral("MSSQLTableDesignerWindowController:doesTableContainData"), dbc, &error);
        // A question without an answer keeps the careful assumption.
        if (answered && error.isNull())
            answer->store(populated);
    });
}

MSSQLAlterTableLogic::Columns MSSQLTableDesignerChanges::designedColumns() const
{
    return m_columns ? m_columns() : MSSQLAlterTableLogic::Columns();
}

// A new table is written out in full with its foreign keys, indexes and triggers, and uses neither
// the error nor the lookup. An existing table gets the statements that follow from the recorded
// actions, its columns and whether it may hold rows.
std::optional<QStringList> MSSQLTableDesignerChanges::statements(QBError* error,
                                                                 const MSSQLAlterTableLogic::PrimaryKeyNameLookup& lookup) const
{
    if (m_isNewTable) {
        const Lists lists = m_lists ? m_lists() : Lists();
        return m_alterTableLogic.creationQuery(m_tablePath, designedColumns(), lists.foreignKeys, lists.indexes, lists.triggers);
    }
    return m_alterTableLogic.alterStatements(m_tablePath, designedColumns(), doesTableContainData(), m_dbc, error, lookup);
}

bool MSSQLTableDesignerChanges::hasChanges() const
{
    // For a new table one column is enough to count as a change, even if no action was recorded.
    if (m_isNewTable)
        return !designedColumns().isEmpty();
    // The constraint's real name matters for the text only, not for whether
    // anything changes: no server round trip on every edit.
    QBError error;
    const auto list = statements(&error, [](const QStringList&, QBError*) { return std::optional<QString>(QStringLiteral("PK")); });
    // A list that could not be built counts as no change, just like an empty one.
    return list && !list->isEmpty();
}

// Stops at the first problem found, in column order, and works without the server.
QString MSSQLTableDesignerChanges::designProblem() const
{
    const auto columns = designedColumns();
    if (columns.isEmpty())
        return QStringLiteral("Tables must contain at least one column.");
    for (const auto& column : columns) {
        // A column that was never edited has no modified model and is checked itself.
        const auto shown = column->modifiedColumn() ? column->modifiedColumn() : column;
        // The edit is what would be saved, so the edit is checked.
        if (shown->columnType().compare(QStringLiteral("varchar"), Qt::CaseInsensitive) == 0 && shown->columnSize().isEmpty())
            return QStringLiteral("Column %1 must provide a size.").arg(shown->columnName());
    }
    return QString();
}

// Null before the first save and again after the sheet has been deleted, because the member is a
// QPointer.
QBSQLPreviewSQLConfirmWindowController* MSSQLTableDesignerChanges::sqlConfirmWindow() const
{
    return m_sqlConfirmWindow;
}

void MSSQLTableDesignerChanges::save(QWidget* window, std::function<void()> applied)
{
    QString problem = designProblem();
    QBError error;
    std::optional<QStringList> list;
    // The statements are built only for a design that passed the check, as building them may ask
    // the server for the constraint's name. Both kinds of failure end in the same alert.
    if (problem.isEmpty()) {
        list = statements(&error);
        if (!list)
            problem = error.localizedDescription();
    }
    if (!problem.isEmpty()) {
        QBAlert alert;
        alert.messageText = problem;
        alert.style = QBAlert::Style::Critical;
        QBDialogProvider::shared().beginAlert(window, alert, [](int) {});
        return;
    }
    if (m_sqlConfirmWindow)
        m_sqlConfirmWindow->deleteLater();
    auto* preview = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(m_dbc);
    m_sqlConfirmWindow = preview;
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    preview->setReportErrorBlock([dbc](const QBError& failure, const QString& text) {
        // The error keeps its code and user info but gets the table designer's own domain.
        const QString domain = QBApplicationIdentifier + QStringLiteral(".mssql.tableDesigner.alterTable");
        dbc->reportSQLError(QBError(domain, failure.code(), failure.userInfo()), {{QStringLiteral("Query"), text}});
    });
    const QString path = m_tablePath.join(u'.');
    preview->setTitle(QStringLiteral("%1 '%2'?").arg(m_isNewTable ? QStringLiteral("Create table") : QStringLiteral("Alter table"), path),
                      QStringLiteral("The following changes will be applied."), QStringLiteral("Apply"),
                      QStringLiteral("Altering table '%1'").arg(path), QStringLiteral("Alter table"));
    // A blank line separates the statements in the preview.
    preview->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(list->join(QStringLiteral("\r\n\r\n"))));
    preview->setAllowTransaction(true);
    preview->setUseTransaction(true);
    preview->resize(1024, 600);
    // The completion works on copies and never on this object, because applied() may replace it:
    // the tab designer creates a new MSSQLTableDesignerChanges there.
    const QStringList tablePath = m_tablePath;
    const bool created = m_isNewTable;
    preview->beginSheetModalForWindow(window, [preview, dbc, tablePath, created, applied](int code) {
        // Runs for every outcome. The deletion is deferred to the event loop, so the sheet can
        // still finish its own call.
        preview->deleteLater();
        // Any code but 1 stops here: no notification is posted, applied() is not called and the
        // recorded actions remain for another try.
        if (code != 1)
            return;
        if (created)
            MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(tablePath, SQLObjectTypeTable, dbc);
        else
            MorrowDatabaseNotificationHelper::postAlteredNotificationForObjectPath(tablePath, SQLObjectTypeTable, dbc);
        if (applied)
            applied();
    });
}
