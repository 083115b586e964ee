/*
 * Finds the grids with unapplied edits below a widget, and applies or discards them before that
 * widget goes away. settle ties the parts together: it counts the changes, asks the user, then
 * passes the surviving grids to applyAll or discardAll. Applying is asynchronous and strictly
 * sequential, each grid's callback starting the next. Grids are held through QPointer wherever
 * control returns to the event loop, since a grid may be deleted in the meantime.
 */
#include "Grid/Editing/QBPendingGridEdits.h"

#include "Dialogs/QBDialogProvider.h"
#include "Grid/Editing/QBResultSetEditController.h"
#include "Grid/QBResultSetViewController.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

// Held only by the grid applying now: one grid after the other.
struct PendingGridApplyRun {
    QList<QPointer<QBResultSetEditController>> rest;
    std::function<void(bool)> done;

    // Runs itself again from the callback of each grid that succeeded, until the list is empty or
    // a grid fails; done is called once either way. With A holding 2 changes, B none and C 1, it
    // applies A, skips B, applies C and reports true. If A fails, C is not touched.
    static void step(const std::shared_ptr<PendingGridApplyRun>& run)
    {
        // The count is read just before a grid's turn, so one that was deleted or has lost its
        // changes since the run began is passed over.
        while (!run->rest.isEmpty() && (!run->rest.first() || run->rest.first()->pendingChangeCount() == 0))
            run->rest.removeFirst();
        if (run->rest.isEmpty()) {
            run->done(true);
            return;
        }
        const QPointer<QBResultSetEditController> grid = run->rest.takeFirst();
        grid->applyPendingChanges([run](bool applied) {
            if (applied)
                step(run);
            else
                run->done(false);
        });
    }
};

} // namespace

QBPendingGridEdits& QBPendingGridEdits::shared()
{
    // Never deleted, so it outlives every grid that may still notify it during shutdown.
    static QBPendingGridEdits* instance = new QBPendingGridEdits();
    return *instance;
}

void QBPendingGridEdits::notifyChanged(QBResultSetEditController* grid)
{
    Q_EMIT changed(grid);
}

QList<QBResultSetEditController*> QBPendingGridEdits::under(QWidget* root)
{
    QList<QBResultSetEditController*> grids = allUnder(root);
    grids.removeIf([](const QBResultSetEditController* edits) { return edits->pendingChangeCount() == 0; });
    return grids;
}

QList<QBResultSetEditController*> QBPendingGridEdits::allUnder(QWidget* root)
{
    QList<QBResultSetEditController*> grids;
    if (!root)
        return grids;
    // findChildren searches the whole tree below the root but not the root itself, which is
    // therefore added by hand.
    QList<QBResultSetViewController*> views = root->findChildren<QBResultSetViewController*>();
    if (auto* own = qobject_cast<QBResultSetViewController*>(root))
        views.prepend(own);
    for (QBResultSetViewController* view : views) {
        if (QBResultSetEditController* edits = view->editController())
            grids.append(edits);
    }
    return grids;
}

quint64 QBPendingGridEdits::countOf(const QList<QBResultSetEditController*>& grids)
{
    quint64 count = 0;
    for (const QBResultSetEditController* grid : grids)
        count += grid ? grid->pendingChangeCount() : 0;
    return count;
}

void QBPendingGridEdits::settle(const QList<QBResultSetEditController*>& grids, QWidget* sheetParent,
                                const QString& closing, const std::function<void(bool mayGoOn)>& answer)
{
    const quint64 count = countOf(grids);
    // Answers before settle returns; with changes pending the answer comes later, from the alert's
    // callback.
    if (count == 0) {
        answer(true);
        return;
    }
    const bool one = count == 1;
    QBAlert alert;
    alert.messageText = QStringLiteral("Apply your changes to the database?");
    alert.informativeText = QStringLiteral("You have %1 change%2 in a grid not applied to the database. Apply %3 before "
                                           "%4, or discard %3?")
                                .arg(count)
                                .arg(one ? QString() : QStringLiteral("s"), one ? QStringLiteral("it") : QStringLiteral("them"),
                                     closing);
    alert.buttons = {QStringLiteral("Apply"), QStringLiteral("Discard"), QStringLiteral("Cancel")};
    // Both are indexes into the buttons list above and must follow its order.
    alert.cancelButton = 2;
    alert.destructiveButton = 1;
    // The grids may be deleted while the alert is open; those gone by then are dropped before the
    // response is acted on.
    QList<QPointer<QBResultSetEditController>> held;
    for (QBResultSetEditController* grid : grids)
        held.append(grid);
    QBDialogProvider::shared().beginAlert(sheetParent, alert, [held, answer](int response) {
        QList<QBResultSetEditController*> alive;
        for (const QPointer<QBResultSetEditController>& grid : held) {
            if (grid)
                alive.append(grid);
        }
        if (response == applyResponse) {
            // The caller's answer doubles as the completion, so a grid that fails to apply answers
            // false and stops the closing.
            applyAll(alive, answer);
        } else if (response == discardResponse) {
            discardAll(alive);
            answer(true);
        } else {
            answer(false);
        }
    });
}

void QBPendingGridEdits::applyAll(const QList<QBResultSetEditController*>& grids, const std::function<void(bool applied)>& done)
{
    auto run = std::make_shared<PendingGridApplyRun>();
    for (QBResultSetEditController* grid : grids)
        run->rest.append(grid);
    // Must be set before step, which calls it at once when no grid has anything to apply.
    run->done = done;
    PendingGridApplyRun::step(run);
}

void QBPendingGridEdits::discardAll(const QList<QBResultSetEditController*>& grids)
{
    for (QBResultSetEditController* grid : grids) {
        if (grid)
            grid->discardPendingChanges();
    }
}

#include "moc_QBPendingGridEdits.cpp"
