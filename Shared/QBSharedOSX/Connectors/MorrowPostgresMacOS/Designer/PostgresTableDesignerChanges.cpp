/*
 * Collects the pending changes of one table, builds the ALTER query from them and applies it after
 * a confirmation. Actions, column order and comment arrive through the setters, which then call
 * m_changed so a listener can refresh. The query is not stored: alterQuery builds it anew from
 * these changes and the columns that m_columns returns. save stops at a design problem, and
 * otherwise shows the query in a sheet.
 */
#include "Designer/PostgresTableDesignerChanges.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

PostgresTableDesignerDelegate::~PostgresTableDesignerDelegate() = default;

PostgresTableDesignerChanges::PostgresTableDesignerChanges(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(tablePath)
    , m_dbc(std::move(dbc))
    , m_alterTableLogic(m_dbc)
{
}

PostgresTableDesignerChanges::~PostgresTableDesignerChanges() = default;

// A null action is not stored, but the listener is still told.
void PostgresTableDesignerChanges::addAction(const std::shared_ptr<MorrowPostgresAlterTableAction>& action)
{
    if (action)
        m_alterTableLogic.addAction(action);
    if (m_changed)
        m_changed();
}

void PostgresTableDesignerChanges::setReorderdColumns(const QList<std::shared_ptr<PostgresColumnModel>>& columns)
{
    m_alterTableLogic.setReorderdColumns(columns);
    if (m_changed)
        m_changed();
}

// Keeps only the latest text, so typing replaces the pending comment instead of adding up changes.
void PostgresTableDesignerChanges::setTableComment(const QString& comment)
{
    m_updatedTableComment = comment;
    if (m_changed)
        m_changed();
}

// Asks the callback on every call, so the answer follows the present rows; without a callback the
// list is empty.
QList<std::shared_ptr<PostgresColumnModel>> PostgresTableDesignerChanges::designedColumns() const
{
    return m_columns ? m_columns() : QList<std::shared_ptr<PostgresColumnModel>>();
}

QString PostgresTableDesignerChanges::alterQuery() const
{
    return m_alterTableLogic.generateAlterQuery(m_tablePath, designedColumns(), m_updatedTableComment);
}

// Builds the whole query to find out, so the answer matches what save would show. Whitespace alone
// counts as no change.
bool PostgresTableDesignerChanges::hasChanges() const
{
    return !alterQuery().trimmed().isEmpty();
}

QString PostgresTableDesignerChanges::designProblem() const
{
    for (const auto& column : designedColumns()) {
        // Checks the edited version where there is one, so a size that is typed or cleared counts
        // before saving.
        const auto shown = column->modifiedColumn() ? column->modifiedColumn() : column;
        if (shown->columnType().compare(QStringLiteral("varchar"), Qt::CaseInsensitive) == 0 && shown->columnSize().isEmpty())
            return QStringLiteral("Column %1 must provide a size.").arg(shown->columnName());
    }
    return QString();
}

void PostgresTableDesignerChanges::save(QWidget* window, std::function<void()> applied)
{
    const QString problem = designProblem();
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
    // The callbacks below capture copies and not this, so they stay valid if this object goes away
    // while the sheet is open.
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    preview->setReportErrorBlock([dbc](const QBError& error, const QString& text) {
        const QString domain =
            QBApplicationIdentifier.section(u'.', 0, -2) + QStringLiteral(".morrowpostgres.tableDesigner.alterTable");
        dbc->reportSQLError(QBError(domain, error.code(), error.userInfo()), {{QStringLiteral("Query"), text}});
    });
    const QString path = m_tablePath.join(u'.');
    preview->setTitle(QStringLiteral("Alter table '%1'?").arg(path), QStringLiteral("The following changes will be applied."),
                      QStringLiteral("Apply"), QStringLiteral("Altering table '%1'").arg(path), QStringLiteral("Alter table"));
    // The text is fixed here; changes made after this point are not part of the sheet's query.
    preview->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(alterQuery()));
    preview->resize(1024, 600);
    const QStringList tablePath = m_tablePath;
    preview->beginSheetModalForWindow(window, [preview, dbc, tablePath, applied](int code) {
        preview->deleteLater();
        // Any code but 1 ends here, so neither the notification nor the applied callback runs.
        if (code != 1)
            return;
        MorrowDatabaseNotificationHelper::postAlteredNotificationForObjectPath(tablePath, SQLObjectTypeTable, dbc);
        if (applied)
            applied();
    });
}
