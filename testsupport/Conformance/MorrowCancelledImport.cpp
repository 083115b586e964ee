/*
 * Starts an import, cancels it once progress shows, and snapshots the answers before and after the
 * report is cleared. The callback and the watcher are set before the import starts, so early
 * signals are not missed.
 */
#include "Conformance/MorrowCancelledImport.h"

#include "MorrowTestSupport.h"

#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>

#include <chrono>
#include <memory>

namespace MorrowTest {

CancelledImport cancelImportPartWay(ImportColumnMappingViewModel& model)
{
    CancelledImport cancelled;
    // Shared with the completion callback, which the model may hold after this function returns.
    auto responses = std::make_shared<QList<int>>();
    model.setBatchSizeString(QStringLiteral("50"));
    model.setOnComplete([responses](int code) { responses->append(code); });
    bool progressed = false;
    const QMetaObject::Connection watching = QObject::connect(
        &model, &ImportColumnMappingViewModel::changed, &model, [&] { progressed = progressed || model.importProgress() > 0; });
    model.performImport();
    // Also ends when the import stops without progress, so a run that fails early does not use up
    // the 60 seconds.
    waitUntil([&] { return progressed || !model.isImporting(); }, std::chrono::seconds(60));
    // The watcher writes to a local by reference, so it must go before this function returns.
    QObject::disconnect(watching);
    cancelled.cancelledWhileRunning = model.isImporting();
    // Nothing was left to cancel; the report and both answer lists stay empty.
    if (!cancelled.cancelledWhileRunning)
        return cancelled;
    model.cancel();
    // Copied before the wait, so an answer that comes while the run is stopping shows only in the
    // later list.
    cancelled.responsesBeforeTheEnd = *responses;
    waitUntil([&] { return !model.isImporting(); }, std::chrono::seconds(60));
    cancelled.report = model.errorMessage();
    // Read: the sheet ends.
    model.setErrorMessage(std::nullopt);
    cancelled.responses = *responses;
    return cancelled;
}

} // namespace MorrowTest
