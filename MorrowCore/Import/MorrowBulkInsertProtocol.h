#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

class QBError;

// What a connector's bulk inserter does: writes an import's target rows into
// the settings' table, or its statements into the generate-only file.
class MORROWCORE_EXPORT MorrowBulkInsertProtocol {
public:
    using ProgressBlock = std::function<void(double percent, const QString& label)>;

    virtual ~MorrowBulkInsertProtocol();
    // True when the inserter empties the target table itself, inside the
    // transaction of its rows, so a failed import keeps the old rows; the
    // import then leaves the emptying to it.
    virtual bool emptiesTableInTransaction() const { return false; }
    // Rows hold one value per inserted column, in column order.
    virtual bool bulkInsert(const QList<QVariantList>& rows, const ProgressBlock& progressBlock,
                            QBError* error = nullptr) = 0;
};
