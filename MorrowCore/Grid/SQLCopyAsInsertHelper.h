#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Grid/QBRowAndCol.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

// Turns result data into INSERT statements, one per row or batched by up to
// 1000 rows. It knows no dialect: the caller's blocks give each value's SQL
// literal (nothing for NULL) and each escaped column name. Holds no state;
// runs on the calling thread.
class MORROWCORE_EXPORT SQLCopyAsInsertHelper {
public:
    using EscapeObjectBlock = std::function<std::optional<QString>(const QVariant& value)>;
    using EscapeRowColBlock = std::function<std::optional<QString>(qint64 row, qint64 column)>;
    using EscapeNameBlock = std::function<QString(const QString& name)>;
    // (fraction done 0..1, status text, stop flag the callback may set).
    using ProgressBlock = std::function<void(double fraction, const QString& status, bool* stop)>;

    static constexpr qsizetype batchSize = 1000;
    // A batch also ends once its rows' text has reached this size, as the
    // engines' dump tools bound theirs: a statement of a thousand wide rows
    // (documents, images) would pass what a server takes in one packet
    // (MariaDB's max_allowed_packet is 16 MiB by default, older MySQL's 4)
    // and the script would not load.
    static constexpr qsizetype batchTextSize = 1 << 20;

    SQLCopyAsInsertHelper();
    virtual ~SQLCopyAsInsertHelper();

    // Rows as lists of values; the first row's length is every row's column
    // count (a missing value is NULL). Never calls the progress block.
    virtual QString generateInsertsForData(const QList<QVariantList>& data, const QString& tableName,
                                           const QStringList& headerNames, const EscapeObjectBlock& escapeObjectBlock,
                                           const EscapeNameBlock& escapeNameBlock,
                                           const ProgressBlock& progressBlock = nullptr) const;
    virtual QString generateBatchInsertForData(const QList<QVariantList>& data, const QString& tableName,
                                               const QStringList& headerNames,
                                               const EscapeObjectBlock& escapeObjectBlock,
                                               const EscapeNameBlock& escapeNameBlock,
                                               const ProgressBlock& progressBlock = nullptr) const;
    // Cells in row order; each run of one row index is one output row.
    virtual QString generateInsertsForCells(const QList<QBRowAndCol>& cells, const QString& tableName,
                                            const QStringList& headerNames, const EscapeRowColBlock& escapeRowColBlock,
                                            const EscapeNameBlock& escapeNameBlock,
                                            const ProgressBlock& progressBlock = nullptr) const;
    // Rows with the same column list form one group of batches, each batch
    // opened by "-- Insert batch #n". A stop request gives the empty text.
    virtual QString generateBatchInsertStatement(const QList<QBRowAndCol>& cells, const QString& tableName,
                                                 const QStringList& headerNames,
                                                 const EscapeRowColBlock& escapeObjectBlock,
                                                 const EscapeNameBlock& escapeNameBlock,
                                                 const ProgressBlock& progressBlock = nullptr) const;
};
