#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

class MorrowEscapingProtocol;

// The DELETE of rows chosen in a grid: one statement a row, naming every
// column, so that the statement matches the row it was made for.
class MORROWCORE_EXPORT MorrowDeleteRowsScript {
public:
    // Whether a value is matched with IS NULL; by default a missing value and NULL.
    using NullTest = std::function<bool(const QVariant& value)>;

    // "DELETE FROM path WHERE a = 1 AND b IS NULL;" for each row, the values
    // in the order of the columns, names and literals through the escaper.
    static QStringList statements(const MorrowEscapingProtocol& escaper, const QStringList& tablePath,
                                  const QStringList& columns, const QList<QVariantList>& rows,
                                  const NullTest& isNull = nullptr);
};
