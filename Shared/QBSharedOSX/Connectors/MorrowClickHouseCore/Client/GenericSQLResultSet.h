#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowClickHouseCore/Client/GenericSQLDriverFunctions.h>

#include <MorrowCore/Client/DatabaseResultSet.h>

#include <QStringList>

#include <optional>
#include <vector>

// The cursor over one result-set handle of a driver bridge. It keeps its
// own copy of the driver table, so it reads and closes the handle even
// after the client is gone; the handle is closed when the cursor goes.
// Every value is text or SQL NULL, but for a column the driver names a
// numeric type, whose values are exact decimals (QBDecimal) keeping the
// driver's text; text that is not UTF-8 reads as NULL.
// Rows that end in an error (a server error in the stream, a cancel) make
// next fail with the bridge's reason.
class MORROWCLICKHOUSECORE_EXPORT GenericSQLResultSet : public DatabaseResultSet {
public:
    GenericSQLResultSet(uintptr_t handle, const GenericSQLDriverFunctions& driver);
    // No handle: no columns and no rows.
    GenericSQLResultSet();
    ~GenericSQLResultSet() override;

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override;
    // The driver's type name of each column (every value is text), 1 where
    // the driver names no types.
    QVariantList columnTypes() override;
    qint64 numberOfAffectedRows() override { return 0; }
    QVariant objectForColumnIndex(quint64 index) override;
    std::optional<QString> stringForColumnIndex(quint64 index) override;
    // Numbers are read as the server writes them, in the C locale.
    QVariant numberForColumnIndex(quint64 index) override;
    // The bridge's texts straight into the batch.
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;

private:
    bool isNumericColumn(qsizetype index);

    uintptr_t m_handle = 0;
    GenericSQLDriverFunctions m_driver;
    std::optional<QStringList> m_columnNames;
    QVariantList m_columnTypes;
    // The row the driver lends when it has next_row: valid until the next
    // row, the first m_lentCount of them.
    std::vector<const char*> m_rowValues;
    std::vector<int64_t> m_rowLengths;
    int32_t m_lentCount = 0;
    // Per column, what the driver's type name says its values are; read
    // with the names.
    enum ColumnKind : char { OtherColumn, NumberColumn, IntegerColumn };
    std::vector<char> m_columnKinds;
};
