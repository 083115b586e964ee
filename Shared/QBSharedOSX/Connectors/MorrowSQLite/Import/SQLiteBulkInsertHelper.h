#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Import/MorrowBulkInsertProtocol.h>
#include <MorrowCore/Import/SQLBulkInsertBase.h>

#include <QString>
#include <QVariant>

#include <optional>

// Writes the rows of one import into one SQLite table inside one
// transaction, so a failure anywhere leaves the table as it was: prepared
// INSERTs of up to 32 rows each, their parameters bound and stepped (a
// thread of its own turns the next batches into parameters meanwhile). A
// generate-only file gets multi-row INSERT statements of batchInsertSize
// rows of literals instead. A value that cannot be written to its column,
// or a row the database refuses, fails the import with that row's number.
// Rows arrive in batches from a source that may still be reading the file.
// Progress is reported for the first row, then at most once per point or
// per 100 ms.
class MORROWSQLITE_EXPORT SQLiteBulkInsertHelper : public SQLBulkInsertBase, public MorrowBulkInsertProtocol {
public:
    static constexpr quint64 defaultBatchInsertSize = 500;

    SQLiteBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client, const ImportHelperSettings& settings);
    ~SQLiteBulkInsertHelper() override;

    // Rows per statement of the generate-only file: the settings' batch
    // size, or 500 when the import chose none.
    quint64 batchInsertSize() const { return m_batchInsertSize; }

    // The emptying asked for by the settings runs inside the insert's transaction.
    bool emptiesTableInTransaction() const override { return true; }
    // Rows hold one value per column mapping of the settings that is not
    // skipped, in the mappings' order.
    bool bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                    QBError* error = nullptr) override;

    // "INSERT INTO" for the plain mode, "INSERT OR REPLACE INTO" for every other.
    QString insertKeyword() const;
    // Whether a column type (mapped, else inferred) takes unquoted numbers.
    static bool isNumericType(const QString& type);
    // Whether a column type has BLOB affinity by its name: a text there in
    // the exports' form of bytes ("0x00FF") is those bytes.
    static bool isBinaryType(const QString& type);
    // The SQL literal of one value, or nothing when it cannot be written to
    // the column: NULL where the column takes it, numbers bare only in
    // numeric columns, bytes in binary ones, everything else quoted through
    // the escaper.
    std::optional<QString> literalForValue(const QVariant& value, bool numeric, bool allowsNull, bool binary = false) const;

private:
    quint64 m_batchInsertSize;
};
