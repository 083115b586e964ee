#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Import/MorrowBulkInsertProtocol.h>
#include <MorrowCore/Import/SQLBulkInsertBase.h>

class MorrowEscapingProtocol;

// Writes an import's rows into one Oracle table as INSERT ALL batches, or
// MERGEs on the key columns for insert-or-replace, all inside one
// transaction that also empties the table when asked (DELETE, as TRUNCATE
// would commit), so a failed import keeps the old rows. With a
// generate-only file each statement goes there followed by ";".
class MORROWORACLE_EXPORT OracleBulkInsertHelper : public SQLBulkInsertBase, public MorrowBulkInsertProtocol {
public:
    static constexpr quint64 defaultBatchInsertSize = 500;

    OracleBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client, const ImportHelperSettings& settings);
    ~OracleBulkInsertHelper() override;

    quint64 batchInsertSize() const { return m_batchInsertSize; }
    bool emptiesTableInTransaction() const override { return true; }
    bool bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock, QBError* error = nullptr) override;

    // The SQL of one cell for a column of the given (import) type. Date
    // texts become TO_DATE, TO_TIMESTAMP or, with an offset, TO_TIMESTAMP_TZ;
    // in numeric columns commas of thousands groups are dropped and only
    // plain decimals go bare; an empty cell is NULL where text would be
    // '' only in a NOT NULL text column.
    static QString columnValueForInsert(const QVariant& value, const QString& columnType, bool allowsNull,
                                        const MorrowEscapingProtocol& escaper);
    // The MERGE of one batch; its rows are SELECT … FROM DUAL texts.
    static QString mergeStatement(const QString& table, const QStringList& names, const QList<bool>& isKey,
                                  const QStringList& rows);

private:
    const quint64 m_batchInsertSize;
};
