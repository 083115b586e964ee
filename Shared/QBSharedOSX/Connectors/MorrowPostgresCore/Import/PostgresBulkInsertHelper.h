#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Import/MorrowBulkInsertProtocol.h>
#include <MorrowCore/Import/SQLBulkInsertBase.h>

#include <QLocale>
#include <QStringList>

#include <functional>

class MorrowEscapingProtocol;
class QBImportColumnMapping;

// Writes an import's rows into one PostgreSQL table, all in one transaction
// that also empties the table when asked, so a failed import keeps the old
// rows. Rows go through COPY … FROM STDIN, each value given as the INSERT
// would read its literal (a row COPY cannot give so, such as a fraction for
// a whole-number column that the INSERT rounds, goes as an INSERT in its
// place, in order). Insert-or-replace writes multi-row INSERTs with ON
// CONFLICT ... DO UPDATE; with a generate-only file the INSERTs go there;
// so do the rows of a table COPY would treat otherwise (a view, rules,
// statement triggers, a mapped column the server generates).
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
    // Whether COPY into the table does what the INSERTs of the same rows do.
    bool takesCopyAsInserts(const QString& escapedTable, const QList<std::shared_ptr<QBImportColumnMapping>>& mappings,
                            const MorrowEscapingProtocol& escaper);
    bool copyRows(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                  const QList<std::shared_ptr<QBImportColumnMapping>>& mappings, const QList<bool>& numericFlags,
                  const QStringList& names, const QString& escapedTable, const QLocale& locale,
                  const std::function<QString(const QVariant&, qsizetype)>& literal,
                  const std::function<bool(const QStringList&, QBError*)>& runStatement, QBError* error);

    quint64 m_batchInsertSize;
};
