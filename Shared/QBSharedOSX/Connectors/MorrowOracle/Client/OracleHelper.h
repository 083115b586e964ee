#pragma once

#include "MorrowOracleExport.h"

#include <QString>

// The type text shown for a column: character types with their length
// ("VARCHAR2(50)"; NVARCHAR2 counts bytes, so its length is halved), other
// types as they are.
class MORROWORACLE_EXPORT OracleHelper {
public:
    static QString columnDataTypeDisplay(const QString& typeName, qint64 length);
};
