/*
 * Feeds an import review into the presenter base class and routes the view's outcome back to it.
 * Both public overloads end in present(), which filters the input, makes the model, registers it
 * with begin(), builds the view and hands it to show(). The view's callbacks then record a result
 * or a cancel, and the base closes the window and calls the completion.
 */
#include "ConnectionTransfer/MorrowImportWindowManager.h"

#include "ConnectionTransfer/MorrowImportConnectionsView.h"

MorrowImportWindowManager::MorrowImportWindowManager(QObject* parent)
    : MorrowImportWindowManagerBase(parent)
{
}

void MorrowImportWindowManager::presentImportWindowWith(const QVariantList& connections, const QSet<QString>& validTypes,
                                                        const QList<MorrowImportConnectionGroupPtr>& groups,
                                                        Completion completion)
{
    present(connections, validTypes, groups, nullptr, std::move(completion));
}

void MorrowImportWindowManager::presentImportWindowWith(const QVariantList& connections, const QSet<QString>& validTypes,
                                                        const QList<MorrowImportConnectionGroupPtr>& groups,
                                                        QWidget* parentWindow, Completion completion)
{
    present(connections, validTypes, groups, parentWindow, std::move(completion));
}

void MorrowImportWindowManager::present(const QVariantList& connections, const QSet<QString>& validTypes,
                                        const QList<MorrowImportConnectionGroupPtr>& groups, QWidget* parentWindow,
                                        Completion completion)
{
    QList<QVariantMap> dictionaries;
    for (const QVariant& element : connections) {
        // The type must be exactly QVariantMap, so a QVariantHash is dropped like a string or
        // number; a map, a text and a map give two dictionaries.
        if (element.typeId() == QMetaType::QVariantMap)
            dictionaries.append(element.toMap());
    }
    auto* model = new MorrowImportConnectionsViewModel(dictionaries, validTypes, groups);
    // Must come before show(): begin() discards an earlier window and stores the model, which
    // show() then parents to the new host.
    begin(model, std::move(completion));

    // The view may outlive the manager, so its callbacks hold a guarded pointer and do nothing
    // once the manager is gone.
    QPointer<MorrowImportWindowManager> weakSelf(this);
    auto* view = new MorrowImportConnectionsView(
        model,
        [weakSelf](const QList<MorrowImportResultEntry>& entries) {
            if (weakSelf)
                weakSelf->recordResult(entries);
        },
        [weakSelf] {
            if (weakSelf)
                weakSelf->recordCancel();
        });
    // The manager closes the window; the view's own dismissal then has nothing left to do.
    QPointer<MorrowImportConnectionsView> weakView(view);
    view->setDismiss([weakSelf, weakView] {
        // finish() clears view(), and a new presentation replaces it, so a late dismissal from an
        // older view no longer matches and cannot close the current window.
        if (weakSelf && weakView && weakSelf->view() == weakView)
            weakSelf->dismissWindow();
    });
    // With a parent window the first title and 700 by 500 apply; without one, the second title and
    // 800 by 600.
    show(view, parentWindow, tr("Import Connections"), tr("Import Connections - Morrow"), QSize(700, 500), QSize(800, 600));
}

void MorrowImportWindowManager::cancelImport()
{
    // Marked first, so whichever step below closes the window reports no result, even if one had
    // been recorded.
    markCancelled();
    // The view closes itself on this, through the manager, without calling back.
    if (viewModel())
        viewModel()->setIsPresented(false);
    // If the view has already closed the window, this finds the completion handler moved out and
    // reports nothing a second time.
    dismissWindow();
}

#include "moc_MorrowImportWindowManager.cpp"
