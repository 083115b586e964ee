/*
 * Collects the designer's actions, turns them into an ALTER script, and runs it through a preview
 * sheet. A save first checks the columns, then asks the server again whether the table holds rows,
 * and only then builds the script to show. If the run fails after some statements were committed,
 * the rest are kept in m_pendingStatements and the design is loaded again. alterScript() puts
 * those leftovers ahead of statements generated from newer edits, so the next save continues where
 * the last one stopped.
 */
#include "Designer/SnowflakeTableDesignerWindowController.h"

#include "Designer/SnowflakeTableDesignerViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableAction.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeAlterTableLogic.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Designer/MorrowTabbedTableDesignerViewController.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <MorrowCore/Grid/QBSQLStatementRunner.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <QPushButton>

#include <mutex>
#include <utility>

// The window works on its own copy of the connection, and a null one stays null. The logic is
// given this->dbc(), which is the base's copy; plain dbc would be the caller's connection, as the
// parameter hides the method.
SnowflakeTableDesignerWindowController::SnowflakeTableDesignerWindowController(const QStringList& tablePath,
                                                                               std::shared_ptr<MorrowDBC> dbc, QWidget* parent)
    : MorrowTableDesignerWindow(tablePath, dbc ? dbc->copyWithZone() : nullptr, parent)
    , m_alterTableLogic(std::make_unique<SnowflakeAlterTableLogic>(this->dbc()))
{
    setWindowTitle(tr("Alter Table"));
}

SnowflakeTableDesignerWindowController::~SnowflakeTableDesignerWindowController()
{
    // The pages hold the designer, and it this window, as their delegate: they go first.
    deleteDesigner();
}

// The connection, delegate and table are set here because startDesigner() calls initialize(),
// which passes them on to the pages.
MorrowTabbedTableDesignerViewController* SnowflakeTableDesignerWindowController::makeDesigner()
{
    m_tableDesignerViewController = new SnowflakeTableDesignerViewController(this);
    m_tableDesignerViewController->setDbc(dbc());
    m_tableDesignerViewController->setDesignerDelegate(this);
    m_tableDesignerViewController->setTable(tablePath());
    return m_tableDesignerViewController;
}

void SnowflakeTableDesignerWindowController::startDesigner()
{
    // No follow-up is needed here, so the row check and the page loads run side by side. Until the
    // check has answered, m_checkingData makes save() return at once.
    checkTableData({});
    m_tableDesignerViewController->initialize();
}

// Asks on a worker whether the table holds rows and stores the answer on the main thread. The
// follow-up runs after m_tableContainsData is set and m_checkingData is cleared, so it can build a
// script from the fresh answer. If the window is gone by then, neither happens.
void SnowflakeTableDesignerWindowController::checkTableData(std::function<void()> then)
{
    m_checkingData = true;
    QPointer<SnowflakeTableDesignerWindowController> self(this);
    QBDispatch::globalQueue()->async([self, path = tablePath(), dbc = dbc(), then] {
        const bool populated = SnowflakeAlterTableLogic::tableContainsData(
            path, dbc, QStringLiteral("SnowflakeTableDesignerWindowController:doesTableContainData"));
        fc_executeOnMainThread(QPointer<QObject>(self.data()), [self, populated, then] {
            if (!self)
                return;
            self->m_tableContainsData = populated;
            self->m_checkingData = false;
            if (then)
                then();
        });
    });
}

QString SnowflakeTableDesignerWindowController::alterScript() const
{
    const auto columns = m_tableDesignerViewController ? m_tableDesignerViewController->snowflakeColumns()
                                                       : QList<std::shared_ptr<SnowflakeColumnModel>>();
    // Leftovers come first because they belong to an earlier script and the newer statements may
    // build on them. With "A;" and "B;" pending and "C;" generated, the script is A, B, C
    // separated by blank lines. A blank generated part adds nothing, so the result is empty when
    // there is nothing to do.
    QStringList statements = m_pendingStatements;
    const QString generated = m_alterTableLogic->generateAlterQuery(tablePath(), columns, m_tableContainsData);
    if (!generated.trimmed().isEmpty())
        statements.append(generated);
    return statements.join(QStringLiteral("\n\n"));
}

void SnowflakeTableDesignerWindowController::addAction(const std::shared_ptr<MorrowSnowflakeAlterTableAction>& action)
{
    m_alterTableLogic->addAction(action);
    updateSaveButton();
}

void SnowflakeTableDesignerWindowController::updateSaveButton()
{
    if (!saveButton())
        return;
    // An empty path means there is no existing table to alter, so one column in the grid is enough
    // to enable Save. Otherwise the button follows the script and is off while that is blank.
    if (tablePath().isEmpty()) {
        saveButton()->setEnabled(m_tableDesignerViewController && !m_tableDesignerViewController->snowflakeColumns().isEmpty());
        return;
    }
    saveButton()->setEnabled(!alterScript().trimmed().isEmpty());
}

void SnowflakeTableDesignerWindowController::save(std::function<void()> saved)
{
    // A click during a running row check is ignored, which keeps two previews from being started.
    if (!m_tableDesignerViewController || m_checkingData)
        return;
    for (const auto& column : m_tableDesignerViewController->snowflakeColumns()) {
        if (column->columnType.compare(QLatin1String("varchar"), Qt::CaseInsensitive) == 0
            && (!column->columnSize.isValid() || column->columnSize.isNull())) {
            QBAlert alert;
            alert.messageText = QStringLiteral("Column %1 must provide a size.").arg(column->columnName);
            alert.style = QBAlert::Style::Warning;
            alert.buttons = {QStringLiteral("OK")};
            QBDialogProvider::shared().beginAlert(this, alert, nullptr);
            return;
        }
    }
    // Rows may have come or gone since the designer opened.
    saveButton()->setEnabled(false);
    // The window can be closed while the worker is busy, so the follow-up holds it weakly and does
    // nothing once it is gone.
    QPointer<SnowflakeTableDesignerWindowController> self(this);
    checkTableData([self, saved = std::move(saved)] {
        if (self)
            self->showPreview(saved);
    });
}

void SnowflakeTableDesignerWindowController::showPreview(std::function<void()> saved)
{
    // save() switched the button off for the duration of the row check; this sets it again from
    // the current script.
    updateSaveButton();
    // The script is fixed at this point. The sheet runs this text, even if the designer changes
    // afterwards.
    const QString script = alterScript();
    const QString path = tablePath().join(u'.');
    if (m_sqlConfirmWindow)
        m_sqlConfirmWindow->deleteLater();
    auto* preview = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc());
    m_sqlConfirmWindow = preview;
    // Each DDL statement commits on its own: no transaction could undo a part.
    preview->setAllowTransaction(false);
    preview->setUseTransaction(false);
    struct Applied {
        std::mutex lock;
        QStringList statements;
        QString failed;
        bool partly = false;
    };
    // The callbacks outlive this method, so they share the record of the run through a shared
    // pointer. Each of them takes the lock before touching it.
    const auto applied = std::make_shared<Applied>();
    preview->setExecutedSingleQueryBlock([applied](const QString& statement, const std::shared_ptr<MorrowDatabaseClient>&) {
        std::lock_guard guard(applied->lock);
        applied->statements.append(statement);
    });
    preview->setFailedStatementBlock([applied](const QString& statement, const std::shared_ptr<MorrowDatabaseClient>&) {
        std::lock_guard guard(applied->lock);
        applied->failed = statement;
    });
    // What the sheet shows ran in part: the user saves what is left from the designer.
    preview->setFailureOutcomeBlock([applied](const QBError&) {
        QBSQLPreviewSQLConfirmWindowController::FailureOutcome outcome;
        std::lock_guard guard(applied->lock);
        // The report callback sets the flag, and reading it here also resets it for the next
        // failure. If two of three statements ran, the sheet ends; if none did, this asks for no
        // such ending.
        outcome.endsSheet = std::exchange(applied->partly, false);
        return outcome;
    });
    QPointer<SnowflakeTableDesignerWindowController> self(this);
    const std::shared_ptr<MorrowDBC> dbc = this->dbc();
    preview->setReportErrorBlock([self, dbc, applied](const QBError& error, const QString& text) {
        if (!self)
            return;
        // The error is reported under this designer's own domain, with its code and details kept
        // and the SQL text attached.
        dbc->reportSQLError(QBError(QBApplicationIdentifier + QStringLiteral(".snowflake.tableDesigner.alterTable"), error.code(),
                                    error.userInfo()),
                            {{QStringLiteral("Query"), text}});
        QStringList statements;
        QString failed;
        {
            // The record is emptied under the lock so that another run from the same sheet counts
            // from zero. The lock is released at the end of the block, before the alert and the
            // reload.
            std::lock_guard guard(applied->lock);
            statements = applied->statements;
            applied->statements.clear();
            failed = std::exchange(applied->failed, {});
            applied->partly = !statements.isEmpty();
        }
        self->m_appliedStatements = statements;
        QBAlert alert;
        alert.style = QBAlert::Style::Warning;
        alert.buttons = {QStringLiteral("OK")};
        if (statements.isEmpty()) {
            alert.messageText = QStringLiteral("No change was applied.");
            alert.informativeText = QStringLiteral("The table is as it was.");
        } else {
            alert.messageText = QStringLiteral("Some changes were applied.");
            alert.informativeText = QStringLiteral("Snowflake committed these statements before the failure:\n\n%1")
                                        .arg(statements.join(QStringLiteral("\n")));
            alert.informativeText += QStringLiteral("\n\nThis statement failed:\n\n%1\n\nThe design was read again from "
                                                    "the server; Save runs what did not run.")
                                         .arg(failed.trimmed());
            self->keepWhatDidNotRun(statements.size(), text);
        }
        QBDialogProvider::shared().beginAlert(self, alert, nullptr);
    });
    preview->setTitle(QStringLiteral("Alter table '%1'?").arg(path), QStringLiteral("The following changes will be applied."),
                      QStringLiteral("Apply"), QStringLiteral("Altering table '%1'").arg(path), QStringLiteral("Alter table"));
    preview->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(script));
    // Any result other than OK leaves the pending statements alone and does not call saved.
    preview->beginSheetModalForWindow(this, [self, saved = std::move(saved)](int code) {
        if (code != QBModalResponseOK || !self)
            return;
        // The leftovers were part of the script that has just run, so keeping them would run them
        // a second time.
        self->m_pendingStatements.clear();
        // The tree and completion read the table again.
        MorrowDatabaseNotificationHelper::postAlteredNotificationForObjectPath(self->tablePath(), SQLObjectTypeTable, self->dbc());
        saved();
    });
}

// Splits the script again and skips as many statements as ran. With three statements and two
// committed, the one left is the third, which is the one that failed, so the next save starts with
// it.
void SnowflakeTableDesignerWindowController::keepWhatDidNotRun(qsizetype ran, const QString& text)
{
    QStringList left;
    for (const QBQueryDetailsPointer& statement : QBSQLStatementRunner::splitStatements(dbc(), text).mid(ran)) {
        QString query = statement->targetQuery().trimmed();
        // alterScript() joins the statements with blank lines only, so each needs its own
        // semicolon to stay separate.
        if (!query.endsWith(u';'))
            query += u';';
        left.append(query);
    }
    // The list is replaced, not extended: the script already began with the earlier leftovers, and
    // those that did not run are in the remainder.
    m_pendingStatements = left;
    // What ran is the table's own now: the design is read again from the server.
    m_alterTableLogic = std::make_unique<SnowflakeAlterTableLogic>(dbc());
    // Save asks the server again whether the table holds rows.
    m_tableDesignerViewController->initialize();
    // The recorded actions went with the old logic object, so the statements kept above are what
    // holds Save enabled for an existing table.
    updateSaveButton();
    // Part of the script did change the table, so listeners are told even though the save as a
    // whole failed.
    MorrowDatabaseNotificationHelper::postAlteredNotificationForObjectPath(tablePath(), SQLObjectTypeTable, dbc());
}

#include "moc_SnowflakeTableDesignerWindowController.cpp"
