#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/ConnectionTransfer/MorrowImportConnectionsView.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowImportConnectionsViewModel.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowTransferWindowManager.h>

#include <QObject>
#include <QVariantList>

using MorrowImportWindowManagerBase
    = MorrowTransferWindowManager<QList<MorrowImportResultEntry>, MorrowImportConnectionsViewModel, MorrowImportConnectionsView>;

// Shows the import review and reports the chosen entries once it has closed.
// It reads and saves nothing itself.
class MORROWHELPERS_EXPORT MorrowImportWindowManager : public MorrowImportWindowManagerBase {
    Q_OBJECT

public:
    explicit MorrowImportWindowManager(QObject* parent = nullptr);

    // Elements that are not objects are dropped before the review is made.
    void presentImportWindowWith(const QVariantList& connections, const QSet<QString>& validTypes,
                                 const QList<MorrowImportConnectionGroupPtr>& groups, Completion completion);
    void presentImportWindowWith(const QVariantList& connections, const QSet<QString>& validTypes,
                                 const QList<MorrowImportConnectionGroupPtr>& groups, QWidget* parentWindow,
                                 Completion completion);
    // Asks the view to close, records a cancel in any case, then closes.
    void cancelImport();

private:
    void present(const QVariantList& connections, const QSet<QString>& validTypes,
                 const QList<MorrowImportConnectionGroupPtr>& groups, QWidget* parentWindow, Completion completion);
};
