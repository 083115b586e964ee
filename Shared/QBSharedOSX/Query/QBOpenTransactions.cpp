#include "Query/QBOpenTransactions.h"

#include "Dialogs/QBDialogProvider.h"
#include "Grid/Editing/QBPendingGridEdits.h"
#include "Query/QBQueryTabViewController.h"
#include "Tabs/TabModel.h"
#include "Tree/QBCatalogTreeEntries.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace {

MorrowSessionTransaction tabSessionTransaction(const QBQueryTabViewController* tab)
{
    const std::shared_ptr<MorrowDBC> details = tab ? tab->dbc() : nullptr;
    return details ? MorrowDatabaseConnectionPool::tabTransaction(details->clientUUID()) : MorrowSessionTransaction::None;
}

// “Query 1” on “orders”: the tab as its strip shows it, the connection as
// the tree does.
QString transactionPlace(const QBQueryTabViewController* tab)
{
    const QString title = tab->tabModel() ? TabModel::withoutEditedMark(tab->tabModel()->title()) : QString();
    const std::shared_ptr<MorrowDBC> details = tab->dbc();
    const QString connection = details ? QBCatalogTreeEntries::titleForConnection(*details) : QString();
    return connection.isEmpty() ? QStringLiteral("“%1”").arg(title) : QStringLiteral("“%1” on “%2”").arg(title, connection);
}

// The tabs a question was asked for that are still open once it is answered.
QList<QBQueryTabViewController*> stillOpen(const QList<QPointer<QBQueryTabViewController>>& held)
{
    QList<QBQueryTabViewController*> alive;
    for (const QPointer<QBQueryTabViewController>& tab : held) {
        if (tab)
            alive.append(tab);
    }
    return alive;
}

// One tab's end of its transaction, as the worker runs it.
struct TransactionEnd {
    QString place;
    std::shared_ptr<MorrowDBC> details;
    bool commit = false;
};

QBError transactionEndError(const QString& description)
{
    return QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".openTransactions"), 0, description);
}

// Runs on a worker, on the tab's own session: a fresh session would have
// nothing of the tab's to commit, and its COMMIT would say it succeeded.
QBError endTransaction(const TransactionEnd& end)
{
    const bool commit = end.commit;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [commit](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const MorrowSessionTransaction state = client->sessionTransaction();
            // Ended meanwhile: nothing is left to lose.
            if (state == MorrowSessionTransaction::None)
                return;
            if (commit && state == MorrowSessionTransaction::Failed) {
                // PostgreSQL answers COMMIT in an aborted transaction by rolling back.
                QBSetError(blockError, transactionEndError(QStringLiteral("The transaction failed earlier; it can only "
                                                                          "be rolled back.")));
                return;
            }
            const bool ended = commit ? client->commitTransaction(blockError) : client->rollbackTransaction(blockError);
            if (ended && (!blockError || blockError->isNull()) && client->sessionTransaction() != MorrowSessionTransaction::None)
                QBSetError(blockError, transactionEndError(QStringLiteral("The transaction is still open after %1.")
                                                               .arg(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"))));
        },
        commit ? QStringLiteral("commit before closing") : QStringLiteral("rollback before closing"), end.details, &error,
        {.allowPooled = true, .clientUUID = end.details->clientUUID(), .requireTabSession = true});
    if (!MorrowDatabaseConnectionPool::isNoTabSessionError(error))
        return error;
    // The session went, and the server rolled the transaction back with it.
    if (!commit)
        return {};
    return transactionEndError(QStringLiteral("The connection to the server was lost, and the server rolled the "
                                              "transaction back."));
}

} // namespace

QList<QBQueryTabViewController*> QBOpenTransactions::under(QWidget* root)
{
    if (!root)
        return {};
    QList<QBQueryTabViewController*> tabs = root->findChildren<QBQueryTabViewController*>();
    if (auto* own = qobject_cast<QBQueryTabViewController*>(root))
        tabs.prepend(own);
    return holdingOne(tabs);
}

QList<QBQueryTabViewController*> QBOpenTransactions::holdingOne(const QList<QBQueryTabViewController*>& tabs)
{
    QList<QBQueryTabViewController*> holding;
    for (QBQueryTabViewController* tab : tabs) {
        if (tab && !holding.contains(tab) && tabSessionTransaction(tab) != MorrowSessionTransaction::None)
            holding.append(tab);
    }
    return holding;
}

void QBOpenTransactions::settle(const QList<QBQueryTabViewController*>& tabs, QWidget* sheetParent, const QString& closing,
                                const std::function<void(bool mayGoOn)>& answer)
{
    const QList<QBQueryTabViewController*> holding = holdingOne(tabs);
    if (holding.isEmpty()) {
        answer(true);
        return;
    }
    QStringList open;
    QStringList failed;
    for (const QBQueryTabViewController* tab : holding)
        (tabSessionTransaction(tab) == MorrowSessionTransaction::Failed ? failed : open).append(transactionPlace(tab));
    const bool one = holding.size() == 1;
    QBAlert alert;
    if (open.isEmpty()) {
        alert.messageText = one ? QStringLiteral("Roll back the failed transaction?")
                                : QStringLiteral("Roll back the failed transactions?");
        alert.informativeText =
            QStringLiteral("%1 %2 a transaction that failed: the database refuses %3 statements until it is rolled back, "
                           "and none of %3 changes can be committed. Roll %4 back before %5?")
                .arg(one ? QStringLiteral("The tab ") + failed.first()
                         : QStringLiteral("The tabs ") + failed.join(QStringLiteral(", ")),
                     one ? QStringLiteral("has") : QStringLiteral("each have"), one ? QStringLiteral("its") : QStringLiteral("their"),
                     one ? QStringLiteral("it") : QStringLiteral("them"), closing);
        alert.buttons = {QStringLiteral("Roll Back"), QStringLiteral("Cancel")};
        alert.cancelButton = 1;
    } else {
        alert.messageText = one ? QStringLiteral("Commit the transaction to the database?")
                                : QStringLiteral("Commit the transactions to the database?");
        alert.informativeText = one ? QStringLiteral("The tab %1 has a transaction not committed to the database. Commit it "
                                                     "before %2, or roll it back?")
                                          .arg(open.first(), closing)
                                    : QStringLiteral("%1 tabs have transactions not committed to the database: %2. Commit "
                                                     "them before %3, or roll them back?")
                                          .arg(QString::number(holding.size()), (open + failed).join(QStringLiteral(", ")),
                                               closing);
        if (!failed.isEmpty())
            alert.informativeText += QStringLiteral(" The transaction%1 of %2 failed and can only be rolled back.")
                                         .arg(failed.size() == 1 ? QString() : QStringLiteral("s"),
                                              failed.join(QStringLiteral(", ")));
        alert.buttons = {QStringLiteral("Commit"), QStringLiteral("Roll Back"), QStringLiteral("Cancel")};
        alert.cancelButton = 2;
        alert.destructiveButton = 1;
    }
    const bool canCommit = !open.isEmpty();
    QList<QPointer<QBQueryTabViewController>> held(holding.cbegin(), holding.cend());
    QPointer<QWidget> parent(sheetParent);
    QBDialogProvider::shared().beginAlert(sheetParent, alert, [held, parent, canCommit, answer](int response) {
        const bool commit = canCommit && response == commitResponse;
        const bool rollback = canCommit ? response == rollbackResponse : response == QBAlertFirstButtonReturn;
        if (!commit && !rollback) {
            answer(false);
            return;
        }
        endAll(stillOpen(held), commit, parent, [answer](bool ended) { answer(ended); });
    });
}

void QBOpenTransactions::settleWithGridEdits(const QList<QBResultSetEditController*>& grids,
                                             const QList<QBQueryTabViewController*>& tabs, QWidget* sheetParent,
                                             const QString& closing, const std::function<void(bool mayGoOn)>& answer)
{
    QList<QPointer<QBQueryTabViewController>> held(tabs.cbegin(), tabs.cend());
    QPointer<QWidget> parent(sheetParent);
    QBPendingGridEdits::settle(grids, sheetParent, closing, [held, parent, closing, answer](bool mayGoOn) {
        if (!mayGoOn) {
            answer(false);
            return;
        }
        settle(stillOpen(held), parent, closing, answer);
    });
}

void QBOpenTransactions::endAll(const QList<QBQueryTabViewController*>& tabs, bool commit, QWidget* sheetParent,
                                const std::function<void(bool ended)>& done)
{
    QList<TransactionEnd> ends;
    for (QBQueryTabViewController* tab : tabs) {
        const MorrowSessionTransaction state = tabSessionTransaction(tab);
        if (state == MorrowSessionTransaction::None)
            continue;
        // A copy: the tab's own details may change on the main thread meanwhile.
        ends.append({transactionPlace(tab), tab->dbc()->copyWithZone(), commit && state == MorrowSessionTransaction::Open});
    }
    if (ends.isEmpty()) {
        done(true);
        return;
    }
    QPointer<QWidget> parent(sheetParent);
    QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated)->async([ends, parent, done] {
        for (const TransactionEnd& end : ends) {
            const QBError error = endTransaction(end);
            if (error.isNull())
                continue;
            QBLog(QStringLiteral("Ending the transaction of %1 failed: %2").arg(end.place, error.logSummary()));
            fc_executeOnMainThread([end, error, parent, done] {
                QBAlert failed;
                failed.style = QBAlert::Style::Critical;
                failed.messageText = end.commit ? QStringLiteral("The transaction could not be committed.")
                                                : QStringLiteral("The transaction could not be rolled back.");
                failed.informativeText = QStringLiteral("%1: %2").arg(end.place, error.localizedDescription());
                failed.buttons = {QStringLiteral("OK")};
                QBDialogProvider::shared().beginAlert(parent, failed, {});
                done(false);
            });
            return;
        }
        fc_executeOnMainThread([done] { done(true); });
    });
}
