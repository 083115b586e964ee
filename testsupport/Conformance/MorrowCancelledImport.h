#pragma once

#include <QList>
#include <QString>

#include <optional>

class ImportColumnMappingViewModel;

namespace MorrowTest {

// What an import cancelled once its first rows went left behind.
struct CancelledImport {
    // The run was still going when the cancel came.
    bool cancelledWhileRunning = false;
    // The sheet's answers before the run had stopped (there should be none).
    QList<int> responsesBeforeTheEnd;
    // The error message the stopped run left: what stayed.
    std::optional<QString> report;
    // The sheet's answers once the report was read.
    QList<int> responses;
};

// Runs the model's import (its table chosen, its rows set) in batches of 50,
// cancels it as soon as the first batch went, waits for the run's end, and
// reads the report as the user does.
CancelledImport cancelImportPartWay(ImportColumnMappingViewModel& model);

} // namespace MorrowTest
