#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Import/MorrowBulkInsertProtocol.h>
#include <MorrowCore/Import/SQLBulkInsertBase.h>

#include <QLocale>

class MorrowEscapingProtocol;

// Writes an import's rows into one SQL Server table as multi-row INSERTs,
// or MERGEs on the key columns for insert-or-replace, all in one
// transaction that also empties the table when asked, so a failed import
// keeps the old rows. Every batch's row count is checked. With a
// generate-only file only the batches go there, each ending in a line feed.
class MORROWMSSQLCORE_EXPORT MSSQLBulkInsertHelper : public SQLBulkInsertBase, public MorrowBulkInsertProtocol {
public:
    static constexpr quint64 defaultBatchInsertSize = 250;

    MSSQLBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client, const ImportHelperSettings& settings);
    ~MSSQLBulkInsertHelper() override;

    quint64 batchInsertSize() const { return m_batchInsertSize; }
    bool emptiesTableInTransaction() const override { return true; }
    bool bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                    QBError* error = nullptr) override;

    // The SQL of one value. In a numeric column a text is read as a number
    // in the locale (currency signs and grouping dropped) and goes bare as a
    // plain decimal; anything else (nan, inf, 0x1A, 12abc) is a quoted
    // literal the server converts or refuses. Texts keep their spaces.
    static QString columnValueForInsert(const QVariant& value, bool isNumeric, bool allowsNull,
                                       const MorrowEscapingProtocol& escaper, const QLocale& locale = QLocale());
    // MERGE of one batch on the key columns; no WHEN MATCHED when every column is a key.
    static QString mergeStatement(const QString& table, const QStringList& names, const QList<qsizetype>& keyPositions,
                                  const QString& values);

private:
    const quint64 m_batchInsertSize;
};
