#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/Import/MorrowBulkInsertProtocol.h>
#include <MorrowCore/Import/SQLBulkInsertBase.h>

#include <QStringList>

class MorrowEscapingProtocol;
class QBImportColumnMapping;

// Writes an import's rows into one Snowflake table as multi-row INSERTs, or
// as MERGEs on the mapped key columns for insert-or-replace, in batches
// inside one transaction (which also empties the table when asked), so a
// failed import keeps the old rows. With a generate-only file every line,
// START TRANSACTION and COMMIT included, goes there and nothing is sent.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeBulkInsertHelper : public SQLBulkInsertBase, public MorrowBulkInsertProtocol {
public:
    static constexpr quint64 defaultBatchInsertSize = 500;
    static inline const QString ownErrorDomain = QStringLiteral("SnowflakeBulkInsertHelper");

    SnowflakeBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client, const ImportHelperSettings& settings);
    ~SnowflakeBulkInsertHelper() override;

    quint64 batchInsertSize() const { return m_batchInsertSize; }
    bool emptiesTableInTransaction() const override { return true; }
    bool bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock, QBError* error = nullptr) override;

    // NULL, a null placeholder (its text quoted where the column takes no
    // NULL), else the escaper's literal.
    static QString literalForValue(const QVariant& value, const QBImportColumnMapping* mapping,
                                   const MorrowEscapingProtocol& escaper);
    // The MERGE of the rows on the key columns (positions into columns).
    static QString mergeStatement(const QString& target, const QStringList& columns, const QList<qsizetype>& keys,
                                  const QStringList& tuples);

private:
    quint64 m_batchInsertSize;
};
