#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QStringList>

namespace SQLiteDesignerColumnTypes {
// The column types the type cells offer, made once, in this order:
// integer, blob, varchar, char, double, float, nvarchar, text.
MORROWSQLITEMACOS_EXPORT const QStringList& suggestedColumnTypes();
} // namespace SQLiteDesignerColumnTypes
