#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QString>

#include <optional>

// How SQL Server column types are shown to the user.
class MORROWMSSQLCORE_EXPORT MSSQLTypeDisplay {
public:
    // "nvarchar(50)" for nvarchar of 100 bytes, "NVARCHAR(max)" for -1,
    // "decimal(18,0)", "datetime2(7)"; a length is shown only for types that
    // take one. Names compare without letter case.
    static QString displayForColumnType(const QString& type, std::optional<qint64> maxLength,
                                        std::optional<qint64> precision, std::optional<qint64> scale);
    // Whether a column of the type is declared with a length.
    static bool columnLengthRequiredForType(const QString& type);
};
