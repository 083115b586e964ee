#pragma once

#include "MorrowHelpersExport.h"

#include <QtGlobal>

#include <optional>

// Where an import column's value comes from.
enum class QBImportSourceType : qint64 {
    field = 0,      // copied from a field of the source row
    expression = 1, // the result of a JavaScript expression over the row
};

// The source type of a raw value, or nothing outside 0 and 1.
MORROWHELPERS_EXPORT std::optional<QBImportSourceType> QBImportSourceTypeFromRawValue(qint64 rawValue);
