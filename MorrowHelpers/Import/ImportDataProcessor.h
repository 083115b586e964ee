#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Import/ImportEvaluator.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

class QBError;

// Turns every source row of an import into the values of its mapped target
// columns, several rows at a time, keeping source order.
class MORROWHELPERS_EXPORT ImportDataProcessor {
public:
    using ProgressHandler = std::function<void(double progress)>;
    // Either all mapped rows (one entry per source row, values in the order of
    // columnMappings()) and a null error, or no rows and the error.
    using Completion = std::function<void(std::optional<QList<QVariantList>> rows, const QBError& error)>;

    // Skipped mappings are dropped.
    ImportDataProcessor(QList<QVariantList> dataRows, const QList<QBImportColumnMappingPtr>& columnMappings,
                        QStringList fields);

    // Hands the rows, in order, to workers of a queue of its own, never more
    // than the concurrency at once, and returns when the last one is handed
    // out (or a row failed). Progress (finished rows / all rows) arrives
    // asynchronously on the main queue, at most once per hundredth of the rows
    // or per 100 ms (and always for the last row); the completion
    // follows exactly once, on a background thread.
    //
    // A missing field or a row too short for a field stops the run with that
    // error. A failing expression (a throw, a syntax error, the time limit)
    // fails its row but not the others: they are all mapped, and the run then
    // reports the first failing row's error with the number of failed rows
    // (ImportFailedRowCountKey) and every row's message (ImportRowErrorsKey).
    void processWithConcurrency(qint64 concurrency, ProgressHandler progressHandler, Completion completion);

    const QList<QVariantList>& dataRows() const { return m_dataRows; }
    const QList<QBImportColumnMappingPtr>& columnMappings() const { return m_columnMappings; }
    const QStringList& fields() const { return m_fields; }

    // The index of the first row in the whole source, for row numbers in
    // errors and the row index of expressions, when the rows are one batch.
    qint64 firstRowIndex() const { return m_firstRowIndex; }
    void setFirstRowIndex(qint64 index) { m_firstRowIndex = index; }

    // Seconds one expression may run on one row.
    double timeLimit() const { return m_timeLimit; }
    void setTimeLimit(double seconds) { m_timeLimit = seconds; }

private:
    QList<QVariantList> m_dataRows;
    QList<QBImportColumnMappingPtr> m_columnMappings;
    QStringList m_fields;
    double m_timeLimit = ImportEvaluator::defaultTimeLimit;
    qint64 m_firstRowIndex = 0;
};
