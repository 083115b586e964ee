#pragma once

#include "MorrowOracleExport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>

#include <QStringList>

#include <cstdint>

struct OracleBridgeCell;

// The cursor over one result-set handle of the Oracle bridge, or, made with
// affected rows only, the answer of a statement without rows. Cells are
// read in place through the bridge's inner side: SQL NULL is QBNull(), text
// that is not UTF-8 reads as Latin-1, raw bytes (RAW, BLOB) show as 0x hex.
// Numbers are read from their text in the C locale; the grid gets a number
// column's cells as exact decimals, keeping the server's digits. The cursor
// keeps its connection alive inside the bridge and closes its handle when it goes.
class MORROWORACLE_EXPORT NewOracleClientResultSet : public DatabaseResultSet {
public:
    explicit NewOracleClientResultSet(uintptr_t handle);
    static std::shared_ptr<NewOracleClientResultSet> emptyWithAffectedRows(qint64 affectedRows);
    ~NewOracleClientResultSet() override;

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override { return m_columnNames; }
    // The driver's type name of each column, in upper case ("NUMBER", "DATE").
    QVariantList columnTypes() override { return m_columnTypes; }
    qint64 numberOfAffectedRows() override { return m_affectedRows; }
    QVariant objectForColumnIndex(quint64 index) override;
    std::optional<QString> stringForColumnIndex(quint64 index) override;
    QVariant numberForColumnIndex(quint64 index) override;
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;

    // "0x" and two upper-case hex digits per byte.
    static QString hexText(const char* bytes, size_t size);

private:
    NewOracleClientResultSet() = default;

    uintptr_t m_handle = 0;
    QStringList m_columnNames;
    QVariantList m_columnTypes;
    QList<bool> m_numberColumns;
    qint64 m_affectedRows = 0;
    // The current row's cells, in the bridge until the next step.
    const OracleBridgeCell* m_cells = nullptr;
    int32_t m_cellCount = 0;
};
