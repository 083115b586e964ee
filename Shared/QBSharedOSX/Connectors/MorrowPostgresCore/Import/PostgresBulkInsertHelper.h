#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Import/MorrowBulkInsertProtocol.h>
#include <MorrowCore/Import/SQLBulkInsertBase.h>

#include <QLocale>

class MorrowEscapingProtocol;
class QBImportColumnMapping;

// Writes an import's rows into one PostgreSQL table as multi-row INSERTs
// (with ON CONFLICT ... DO UPDATE for insert-or-replace), all in one
// transaction that also empties the table when asked, so a failed import
// keeps the old rows. With a generate-only file the statements go there.
class MORROWPOSTGRESCORE_EXPORT PostgresBulkInsertHelper : public SQLBulkInsertBase, public MorrowBulkInsertProtocol {
public:
    static constexpr quint64 defaultBatchInsertSize = 500;

    PostgresBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client, const ImportHelperSettings& settings);
    ~PostgresBulkInsertHelper() override;

    quint64 batchInsertSize() const { return m_batchInsertSize; }
    bool emptiesTableInTransaction() const override { return true; }
    bool bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                    QBError* error = nullptr) override;

    // A column whose type names one of the numeric or boolean types.
    static bool isNumericType(const QString& type);
    // The SQL of one value for its mapping; number texts are read in the locale.
    static QString literalForValue(const QVariant& value, const QBImportColumnMapping& mapping, bool numeric,
                                   const MorrowEscapingProtocol& escaper, const QLocale& locale = QLocale());

private:
    quint64 m_batchInsertSize;
};
