#pragma once

#include "MorrowCoreExport.h"

#include <QString>

class MorrowDBC;

// Whether a query is a plain SELECT that can take an extra ORDER BY, and
// where (the result grid's server-side sort).
class MORROWCORE_EXPORT MorrowSimplyQueryHelper {
public:
    // A single SELECT of at most 1000 UTF-16 units without joins, WHERE,
    // GROUP BY, ORDER BY, HAVING, WITH or a write. insertPosition becomes
    // where "ORDER BY" goes (before LIMIT, or at the end before a final ";"),
    // specifiedLimit the number after LIMIT or TOP; both QBNotFound when not
    // known. Anything it cannot judge answers false.
    static bool isQuerySimpleSelect(const QString& query, const MorrowDBC* dbc, qint64* insertPosition,
                                    qint64* specifiedLimit);
};
