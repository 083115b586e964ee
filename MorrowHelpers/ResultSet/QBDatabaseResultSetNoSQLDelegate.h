#pragma once

#include "MorrowHelpersExport.h"

#include <QString>

#include <optional>

class QBError;

// A result set that can give its documents as one JSON text.
class MORROWHELPERS_EXPORT QBDatabaseResultSetNoSQLDelegate {
public:
    virtual ~QBDatabaseResultSetNoSQLDelegate();
    // The documents as a JSON array, or nothing (with the error) when one
    // holds a value JSON cannot express.
    virtual std::optional<QString> jsonForResultSet(QBError* error = nullptr) const = 0;
};
