#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Import/MorrowBulkInsertProtocol.h>
#include <MorrowCore/Import/SQLBulkInsertBase.h>

class MorrowEscapingProtocol;

// Writes an import's rows into one MySQL table as multi-row INSERTs (with ON
// DUPLICATE KEY UPDATE for insert-or-replace), all in one transaction that
// also empties the table when asked (DELETE: TRUNCATE would commit), so a
// failed import keeps the old rows. With a generate-only file only the
// INSERTs go there, each ending in a line feed.
class MORROWMYSQLCORE_EXPORT MySQLBulkInsertHelper : public SQLBulkInsertBase, public MorrowBulkInsertProtocol {
public:
    static constexpr quint64 defaultBatchInsertSize = 500;

    MySQLBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client, const ImportHelperSettings& settings);
    ~MySQLBulkInsertHelper() override;

    quint64 batchInsertSize() const { return m_batchInsertSize; }
    bool emptiesTableInTransaction() const override { return true; }
    bool bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                    QBError* error = nullptr) override;

    // The SQL of one value. A text goes bare into a numeric column only when
    // it is a plain decimal number; anything else is a quoted literal the
    // server converts or refuses.
    static QString columnValueForInsert(const QVariant& value, bool isNumeric, bool allowsNull,
                                       const MorrowEscapingProtocol& escaper);

private:
    const quint64 m_batchInsertSize;
};
