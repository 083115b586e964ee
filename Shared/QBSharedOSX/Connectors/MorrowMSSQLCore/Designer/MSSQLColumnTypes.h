#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QStringList>

// The SQL Server column types the table designer offers, in one place.
class MORROWMSSQLCORE_EXPORT MSSQLColumnTypes {
public:
    // Sorted ignoring case, as the designer's Type list shows them.
    static const QStringList& names();
};
