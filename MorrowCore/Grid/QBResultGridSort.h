#pragma once

#include "MorrowCoreExport.h"

#include <QVariant>

#include <atomic>
#include <functional>
#include <vector>

class QBDatabaseResultSet;

// The grid's client-side order of cells: NULLs first, numbers by value,
// texts without regard to case and with digit runs compared as numbers
// ("item2" before "item10"), dates by time, anything else by its text.
// Answers -1, 0 or 1.
MORROWCORE_EXPORT int QBResultGridCompareValues(const QVariant& a, const QVariant& b);

// Texts compared without case, digit runs by their value.
MORROWCORE_EXPORT int QBResultGridCompareTexts(const QString& a, const QString& b);

// The displayed order of the first rowCount rows of the set by one column:
// a list of row positions, the rows themselves untouched. Descending is the
// ascending order reversed, so NULLs come last. Once cancelled is set the
// sort stops at its next step and answers an empty list.
MORROWCORE_EXPORT std::vector<quint64> QBResultGridSortIndex(const QBDatabaseResultSet& resultSet, quint64 column,
                                                             bool ascending, quint64 rowCount,
                                                             const std::atomic<bool>* cancelled = nullptr);

// A test of one row's values; each worker of a filter gets one of its own.
using QBResultGridRowMatcher = std::function<bool(const QVariantList& values)>;

// The positions that pass the test, in the order of order when given (row
// positions), else of the first rowCount rows. Large sets are tested in parts
// side by side. Once cancelled is set it stops and answers an empty list.
MORROWCORE_EXPORT std::vector<quint64> QBResultGridFilterIndex(const QBDatabaseResultSet& resultSet, quint64 rowCount,
                                                               const std::vector<quint64>* order,
                                                               const std::function<QBResultGridRowMatcher()>& makeMatcher,
                                                               const std::atomic<bool>* cancelled = nullptr);
