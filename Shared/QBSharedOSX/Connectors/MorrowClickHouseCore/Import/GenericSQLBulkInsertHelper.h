#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Import/MorrowBulkInsertProtocol.h>
#include <MorrowCore/Import/SQLBulkInsertBase.h>

class MorrowEscapingProtocol;
class QBImportColumnMapping;

// Writes an import's rows into the target table as multi-row INSERTs
// through a generic client, batchSize rows each (500 when the settings say
// 0). ClickHouse has no transactions: a failure stops the import and the
// batches already sent stay.
class MORROWCLICKHOUSECORE_EXPORT GenericSQLBulkInsertHelper : public SQLBulkInsertBase,
                                                               public MorrowBulkInsertProtocol {
public:
    static constexpr quint64 defaultBatchSize = 500;

    GenericSQLBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client, const ImportHelperSettings& settings);
    ~GenericSQLBulkInsertHelper() override;

    quint64 batchSize() const { return m_batchSize; }
    bool bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                    QBError* error = nullptr) override;

    // Whether the column's type names one of the numeric types (Int32,
    // Nullable(UInt64), Decimal(10,2), Float64 …).
    static bool isNumericType(const QString& type);
    // The SQL of one value for its column: a number text in a numeric column
    // unquoted (trimmed; empty gives 0), texts as '...' literals with
    // backslashes and quotes doubled, the null placeholder NULL where the
    // column allows it, else 0 (numeric) or its text.
    static QString literalForValue(const QVariant& value, bool numeric, bool allowsNull);
    // The same for a column of the type; an array, map or tuple column's
    // text is cast to the type.
    static QString literalForColumn(const QVariant& value, const QString& columnType, bool allowsNull);
    // "'", backslashes doubled, then quotes doubled, "'".
    static QString quotedLiteral(const QString& text);

private:
    quint64 m_batchSize;
};
