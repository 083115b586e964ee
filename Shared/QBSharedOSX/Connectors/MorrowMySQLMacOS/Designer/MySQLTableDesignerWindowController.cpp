/*
 * Runs the save cycle of the MySQL table designer sheet: edits arrive from the pages as actions,
 * become statements, and are shown and run in the SQL preview. Actions collect in
 * m_alterTableLogic, and each one has the Save button judged again. save() wires the preview's
 * callbacks to one shared record of what ran. If a run stops half-way, afterFailedSave() works out
 * what is left, keeps it in m_pendingStatements and starts over from the server's design.
 * statementsForSave() puts those leftovers ahead of newer changes, and a complete run clears them.
 */
#include "MySQLTableDesignerWindowController.h"

#include "Designer/MySQLTableDesignerViewController.h"
#include "Designer/MySQLTableTriggerDesignerViewController.h"

#include <MorrowMySQLCore/Designer/MorrowMySQLAlterTableAction.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableLogic.h>
#include <MorrowMySQLCore/Designer/MySQLColumnModel.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowCore/SQL/SQLObjectType.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <MorrowCore/Grid/QBSQLStatementRunner.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <QHash>
#include <QPushButton>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// A statement as the preview's splitter and the engine both write it: line
// breaks and the closing semicolon may differ.
QString mySQLDesignerStatementKey(const QString& statement)
{
    // simplified() also folds white space inside string literals, so a key serves for comparing
    // only and must not be run. Letter case is kept.
    QString key = statement.simplified();
    // Takes off repeated semicolons and the space before them: "DROP TRIGGER t ;;" ends as "DROP
    // TRIGGER t".
    while (key.endsWith(u';'))
        key = key.chopped(1).trimmed();
    return key;
}

} // namespace

MySQLCreateTableParameters MySQLCreateTableParameters::fromMap(const QVariantMap& parameters)
{
    // A missing entry becomes an empty string. The values fill the struct by position and all
    // three are QStrings, so their order here must stay that of the members.
    return {parameters.value(QStringLiteral("engine")).toString(),
            parameters.value(QStringLiteral("characterSet")).toString(),
            parameters.value(QStringLiteral("collation")).toString()};
}

MySQLTableDesignerWindowController::MySQLTableDesignerWindowController(const QStringList& tablePath, bool isNewTable,
                                                                       const MySQLCreateTableParameters& parameters,
                                                                       const std::shared_ptr<MorrowDBC>& dbc,
                                                                       QWidget* parent)
    : MorrowTableDesignerWindow(tablePath, dbc, parent)
    , m_isNewTable(isNewTable)
    , m_parameters(parameters)
    , m_alterTableLogic(std::make_unique<MySQLAlterTableLogic>(dbc))
{
    setWindowTitle(isNewTable ? tr("Create Table") : tr("Alter Table"));
}

MySQLTableDesignerWindowController::~MySQLTableDesignerWindowController()
{
    // The pages report to this window until they go.
    deleteDesigner();
    // A preview has no parent: it goes with the window.
    delete m_sqlConfirmWindow.data();
}

MorrowTabbedTableDesignerViewController* MySQLTableDesignerWindowController::makeDesigner()
{
    // Only makes and wires the designer; the loads wait for startDesigner(), because initialize()
    // hands the connection and the table on to the pages and needs both set.
    m_tableDesignerViewController = new MySQLTableDesignerViewController(this);
    m_tableDesignerViewController->setDbc(dbc());
    m_tableDesignerViewController->setDesignerDelegate(this);
    m_tableDesignerViewController->setTable(tablePath());
    return m_tableDesignerViewController;
}

void MySQLTableDesignerWindowController::startDesigner()
{
    // An existing table starts with nothing to save. The first edit reaches
    // updateSaveButtonIfRequired(), which decides from then on.
    saveButton()->setEnabled(m_isNewTable);
    m_tableDesignerViewController->initialize();
}

void MySQLTableDesignerWindowController::addAction(const std::shared_ptr<MorrowMySQLAlterTableAction>& action)
{
    // Actions matter only for ALTER. For a new table they are dropped here, since creationQuery()
    // reads the finished columns, keys, indexes and triggers from the pages; the button is judged
    // again in both cases.
    if (!m_isNewTable && !tablePath().isEmpty())
        m_alterTableLogic->addAction(action);
    updateSaveButtonIfRequired();
}

void MySQLTableDesignerWindowController::setReorderdColumns(const QList<std::shared_ptr<MySQLColumnModel>>& columns)
{
    if (!m_isNewTable && !tablePath().isEmpty())
        m_alterTableLogic->setReorderdColumns(columns);
    updateSaveButtonIfRequired();
}

void MySQLTableDesignerWindowController::updateSaveButtonIfRequired()
{
    // This also returns before the designer is used below.
    if (!saveButton())
        return;
    const auto columns = m_tableDesignerViewController->columnModels();
    if (m_isNewTable || tablePath().isEmpty()) {
        // MySQL does not create a table without columns, so one column is the least a new table
        // needs.
        saveButton()->setEnabled(!columns.isEmpty());
        return;
    }
    // The generated SQL decides, not the number of actions: edits that produce no statement leave
    // Save off. Statements left by a failed save keep it on even when the design read again has no
    // edits.
    saveButton()->setEnabled(!m_pendingStatements.isEmpty()
                             || !m_alterTableLogic->generateAlterQuery(tablePath(), columns).trimmed().isEmpty());
}

bool MySQLTableDesignerWindowController::checkColumnSizes(QBError* error) const
{
    for (const auto& column : m_tableDesignerViewController->columnModels()) {
        // Only the whole type name counts, in any case: "VARCHAR" without a size is refused,
        // "char" without one passes, as MySQL gives CHAR a default length but VARCHAR none.
        if (column->columnType().compare(QLatin1String("varchar"), Qt::CaseInsensitive) == 0
            && column->columnSize().isEmpty()) {
            QBSetError(error, QBError::withDescription(QString(), 0, tr("Column %1 must provide a size.").arg(column->columnName())));
            return false;
        }
    }
    return true;
}

void MySQLTableDesignerWindowController::positionNewColumns()
{
    // The last column is left out because MySQL adds a column at the end unless told otherwise.
    // With the grid id, name (new), age (new), name is placed after id and age gets no position.
    const auto columns = m_tableDesignerViewController->columnModels();
    if (columns.size() <= 1)
        return;
    for (qsizetype i = 0; i + 1 < columns.size(); ++i) {
        const auto& column = columns.at(i);
        if (!column->isNewColumn())
            continue;
        // The position goes on the column's edited copy, which is made and linked here if the
        // column has none yet.
        auto target = column->modifiedColumn();
        if (!target) {
            target = column->copy();
            column->setModifiedColumn(target);
        }
        // "FIRST" stands where a column name otherwise would: the top row has no column to follow.
        if (i == 0) {
            target->setMoveAfterColumnNamed(QStringLiteral("FIRST"));
        } else {
            // The name the column above has in the grid now: if id was renamed to key, the new
            // column goes after key.
            const auto& previous = columns.at(i - 1);
            const auto previousEdited = previous->modifiedColumn();
            target->setMoveAfterColumnNamed((previousEdited ? previousEdited : previous)->columnName());
        }
    }
}

QString MySQLTableDesignerWindowController::statementsForSave()
{
    const auto columns = m_tableDesignerViewController->columnModels();
    if (m_isNewTable)
        return m_alterTableLogic
            ->creationQuery(tablePath(), m_parameters.engine, m_parameters.characterSet, m_parameters.collation, columns,
                            m_tableDesignerViewController->foreignKeys(), m_tableDesignerViewController->indexes(),
                            m_tableDesignerViewController->triggers())
            .join(QStringLiteral("\r\n\r\n"));
    // What a half-applied save left runs in the mode it was written for, as the new statements do.
    QStringList statements = m_pendingStatements;
    // Leftovers come first, as they belong to the earlier save. The mode wrapper is then put
    // around the joined list, which is why afterFailedSave() takes the old mode statements out of
    // what it keeps.
    statements += m_alterTableLogic->alterStatements(tablePath(), columns);
    return MySQLAlterTableLogic::inBackslashEscapesMode(statements).join(QStringLiteral("\r\n\r\n"));
}

void MySQLTableDesignerWindowController::save(std::function<void()> applied)
{
    if (!m_tableDesignerViewController)
        return;
    QBError sizeError;
    const bool sizesGiven = checkColumnSizes(&sizeError);
    // Writes into the column models, so it has to come before statementsForSave() reads them
    // below.
    positionNewColumns();
    if (!sizesGiven) {
        QBAlert alert;
        alert.messageText = sizeError.localizedDescription();
        alert.buttons = {tr("OK")};
        QBDialogProvider::shared().beginAlert(this, alert, nullptr);
        return;
    }
    // The preview of an earlier save has no parent to delete it. deleteLater() lets any of its
    // code still running finish first.
    if (m_sqlConfirmWindow)
        m_sqlConfirmWindow->deleteLater();
    m_sqlConfirmWindow = QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc());
    const std::shared_ptr<MorrowDBC> dbc = this->dbc();
    // MySQL commits each DDL statement on its own: when a later statement of
    // an action fails (a trigger's new body), the engine's restore statements
    // put back what the earlier ones (its DROP) undid.
    QHash<QString, QStringList> restores;
    // For a statement that may fail, the statements of the same action that run before it. An
    // action of DROP TRIGGER t and CREATE TRIGGER t gives one entry: the key of the CREATE, with
    // the DROP as its value. The loop starts at 1 because a failing first statement leaves nothing
    // of its action to put back.
    QHash<QString, QStringList> putBackActions;
    if (!m_isNewTable) {
        for (const auto& action : m_alterTableLogic->alterTableActions()) {
            const QStringList restore = action->restoreQueries();
            const QStringList statements = action->queriesForAction();
            for (qsizetype i = 1; !restore.isEmpty() && i < statements.size(); ++i) {
                restores.insert(mySQLDesignerStatementKey(statements.at(i)), restore);
                putBackActions.insert(mySQLDesignerStatementKey(statements.at(i)), statements.mid(0, i));
            }
        }
    }
    // No transaction: it could not undo a committed statement, only hide that it ran.
    m_sqlConfirmWindow->setAllowTransaction(false);
    m_sqlConfirmWindow->setUseTransaction(false);
    // Shared by the callbacks below, each of which holds it through the shared_ptr, so it lives as
    // long as they do. The lock allows them to be called on different threads. The text is filled
    // in by the report-error block, which has to run before the failure-outcome block reads it.
    struct SaveRun {
        std::mutex lock;
        QStringList ran;
        QString failed;
        QString text;
    };
    const auto run = std::make_shared<SaveRun>();
    m_sqlConfirmWindow->setExecutedSingleQueryBlock([run](const QString& statement, const std::shared_ptr<MorrowDatabaseClient>&) {
        // afterFailedSave() relies on both the count and the order of this list.
        std::lock_guard guard(run->lock);
        run->ran.append(statement);
    });
    m_sqlConfirmWindow->setFailedStatementBlock(
        [restores, run](const QString& statement, const std::shared_ptr<MorrowDatabaseClient>& client) {
            bool modeSet = false;
            {
                // The lock covers only the shared record; the statements below run without it, so
                // a slow server does not block the other callbacks.
                std::lock_guard guard(run->lock);
                run->failed = statement;
                modeSet = std::any_of(run->ran.cbegin(), run->ran.cend(), MySQLAlterTableLogic::isSessionModeStatement);
            }
            // A statement without an entry gives an empty list, and nothing is put back. Errors of
            // the restore statements are dropped, so the save's own failure stays the one
            // reported.
            for (const QString& restore : restores.value(mySQLDesignerStatementKey(statement))) {
                QBError ignored;
                client->executeNonQuery(restore, &ignored);
            }
            // The pooled session goes back in the mode it came in.
            if (modeSet) {
                // Comes after the restore statements, so that these still run in the mode the save
                // had set.
                QBError ignored;
                client->executeNonQuery(MySQLAlterTableLogic::restoreSessionModeStatement(), &ignored);
            }
        });
    m_sqlConfirmWindow->setReportErrorBlock([dbc, run](const QBError& error, const QString& text) {
        {
            // Stored before the connection is checked: the failure outcome needs the text even
            // when there is nowhere to report the error.
            std::lock_guard guard(run->lock);
            run->text = text;
        }
        if (!dbc)
            return;
        // Only the domain is replaced; the code and the user info stay those of the server's
        // error.
        const QBError reported(QBApplicationIdentifier + QStringLiteral(".tableDesigner.alterTable"), error.code(),
                               error.userInfo());
        dbc->reportSQLError(reported, {{QStringLiteral("Query"), text}});
    });
    // The preview's callbacks may outlive this window; the QPointer is null by then.
    const QPointer<MySQLTableDesignerWindowController> designer(this);
    m_sqlConfirmWindow->setFailureOutcomeBlock([designer, run, putBackActions](const QBError&) {
        QBSQLPreviewSQLConfirmWindowController::FailureOutcome outcome;
        QStringList ran;
        QString failed;
        QString text;
        {
            std::lock_guard guard(run->lock);
            // Emptied as it is read, so that a second run from the same preview does not count the
            // statements of the first.
            ran = std::exchange(run->ran, {});
            failed = std::exchange(run->failed, {});
            text = run->text;
        }
        // With nothing run the table is unchanged, so there is no need to read the design again or
        // to keep leftovers. A new table has no design on the server to go back to.
        if (!designer || ran.isEmpty() || designer->m_isNewTable)
            return outcome;
        outcome.details = designer->afterFailedSave(ran, failed, text, putBackActions);
        // The preview still shows the whole text, and running it again would repeat statements
        // that are already applied.
        outcome.endsSheet = true;
        return outcome;
    });
    const QString joinedPath = tablePath().join(u'.');
    m_sqlConfirmWindow->setTitle(
        QStringLiteral("%1 '%2'?").arg(m_isNewTable ? tr("Create table") : tr("Alter table"), joinedPath),
        tr("The following changes will be applied."), tr("Apply"), tr("Altering table '%1'").arg(joinedPath),
        tr("Alter table"));
    // The statements are built once, here: the preview shows the design as it was when Save was
    // chosen.
    m_sqlConfirmWindow->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(statementsForSave()));
    m_sqlConfirmWindow->resize(1024, 600);
    const QPointer<MySQLTableDesignerWindowController> self(this);
    const QStringList path = tablePath();
    const bool created = m_isNewTable;
    m_sqlConfirmWindow->beginSheetModalForWindow(this, [self, path, created, dbc, applied = std::move(applied)](int code) {
        // Any other code leaves the pending statements alone and does not call applied().
        if (code != QBModalResponseOK || !self)
            return;
        // They were part of the text that has just run; kept, they would run again with the next
        // save.
        self->m_pendingStatements.clear();
        // The tree adds a table only on an added notice; an altered one reloads a node it already has.
        if (created)
            MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(path, SQLObjectTypeTable, dbc);
        else
            MorrowDatabaseNotificationHelper::postAlteredNotificationForObjectPath(path, SQLObjectTypeTable, dbc);
        applied();
    });
}

QString MySQLTableDesignerWindowController::afterFailedSave(const QStringList& ran, const QString& failed,
                                                            const QString& text,
                                                            const QHash<QString, QStringList>& putBackActions)
{
    QStringList statements;
    for (const QBQueryDetailsPointer& statement : QBSQLStatementRunner::splitStatements(dbc(), text))
        statements.append(statement->targetQuery().trimmed());
    // The runner runs in order: what follows the statements that ran is left.
    QStringList left = statements.mid(ran.size());
    QStringList applied = ran;
    // An action whose later statement failed had its earlier ones undone by
    // its restore statements: it is left whole.
    const QStringList undone = putBackActions.value(mySQLDesignerStatementKey(failed));
    // Moves the undone statements back in front of the failed one. Say A, DROP, CREATE, B were to
    // run and CREATE failed: ran is A, DROP and left is CREATE, B; afterwards applied is A and
    // left is DROP, CREATE, B. Going backwards while prepending keeps the order of the action.
    for (auto it = undone.crbegin(); it != undone.crend(); ++it) {
        const QString key = mySQLDesignerStatementKey(*it);
        // Searches from the end because the failed action's statements ran last; an equal
        // statement earlier in the run stays applied. One match is taken for each undone
        // statement.
        for (qsizetype i = applied.size() - 1; i >= 0; --i) {
            if (mySQLDesignerStatementKey(applied.at(i)) == key) {
                left.prepend(applied.takeAt(i).trimmed());
                break;
            }
        }
    }
    // The session's mode is set again around what is left, where it needs it.
    left.removeIf(MySQLAlterTableLogic::isSessionModeStatement);
    // Mode statements change nothing in the table, so the alert does not list them as applied.
    applied.removeIf(MySQLAlterTableLogic::isSessionModeStatement);
    // The next save joins these into one script again, where each needs its own terminator.
    for (QString& statement : left) {
        if (!statement.endsWith(u';'))
            statement += u';';
    }
    m_pendingStatements = left;
    // The design is read again: what ran is now the table's own.
    m_alterTableLogic = std::make_unique<MySQLAlterTableLogic>(dbc());
    m_tableDesignerViewController->initialize();
    // The designer's initialize() starts only the column and index loads, so the trigger page is
    // reloaded by its own call.
    m_tableDesignerViewController->tableTriggerDesignerViewController()->initialize();
    // Pending statements enable Save at once, without waiting for the loads just started.
    updateSaveButtonIfRequired();
    MorrowDatabaseNotificationHelper::postAlteredNotificationForObjectPath(tablePath(), SQLObjectTypeTable, dbc());
    QBLog(QStringLiteral("Alter table stopped after %1 of %2 statements.").arg(ran.size()).arg(statements.size()));
    // "(none)" appears when everything that ran was put back or only set the session's mode.
    QString details = QStringLiteral("MySQL commits each statement, so these ran and stay applied:\n\n%1")
                          .arg(applied.isEmpty() ? QStringLiteral("(none)") : applied.join(QStringLiteral("\n")));
    details += QStringLiteral("\n\nThis statement failed:\n\n%1").arg(failed.trimmed());
    details += QStringLiteral("\n\nThe design was read again from the server; Save runs what did not run.");
    return details;
}

#include "moc_MySQLTableDesignerWindowController.cpp"
