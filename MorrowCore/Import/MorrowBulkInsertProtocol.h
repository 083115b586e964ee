#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class QBError;

// What a connector's bulk inserter does: writes an import's target rows into
// the settings' table, or its statements into the generate-only file. Rows
// arrive in batches, so an import never holds the whole file: the inserter
// asks for the next batch until there is none, inside one transaction.
class MORROWCORE_EXPORT MorrowBulkInsertProtocol {
public:
    using ProgressBlock = std::function<void(double percent, const QString& label)>;

    // Rows hold one value per inserted column, in column order; percent is
    // how much of the source was read once these rows were.
    struct Batch {
        QList<QVariantList> rows;
        double percent = 0;
    };
    // The next batch, or nothing after the last one. A source that fails
    // gives nothing and sets the error, which the inserter then fails with.
    using BatchSource = std::function<std::optional<Batch>(QBError* error)>;

    virtual ~MorrowBulkInsertProtocol();
    // True when the inserter empties the target table itself, inside the
    // transaction of its rows, so a failed import keeps the old rows; the
    // import then leaves the emptying to it.
    virtual bool emptiesTableInTransaction() const { return false; }
    // Inserts every batch the source gives; a failure anywhere, the source's
    // included, leaves the table as it was.
    virtual bool bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                            QBError* error = nullptr) = 0;

    // The rows in batches of batchSize (at least 1); percent by rows.
    static BatchSource batchesOf(QList<QVariantList> rows, qsizetype batchSize);
};
