/*
 * Steps through a bridge result set and turns its cells into variants, texts, numbers or entries
 * of a grid batch. The constructor reads the column names and types once; after that next() has to
 * succeed before a cell can be read, since it points m_cells at the bridge's current row. The
 * single-value readers build on one another: a number is parsed from the text, and the text comes
 * from the variant. addCurrentRowTo() skips that chain and reads the cells directly.
 */
#include "Client/NewOracleClientResultSet.h"

#include "Designer/OracleColumnTypes.h"
#include "bridge/OracleBridge.h"
#include "bridge/OracleBridgeCells.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

namespace {

// Cells with code 1 are read as text; those with another code become hex.
QString oracleCellText(const OracleBridgeCell& cell)
{
    if (cell.code != 1)
        return NewOracleClientResultSet::hexText(cell.data, cell.size);
    const QByteArrayView bytes(cell.data, qsizetype(cell.size));
    // A cell flagged as UTF-8 skips the validity scan. Latin-1 has a character for every byte, so
    // the fallback cannot fail: a lone byte E9 is not valid UTF-8 and reads as "é".
    return cell.isUtf8 || bytes.isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

} // namespace

NewOracleClientResultSet::NewOracleClientResultSet(uintptr_t handle)
    : m_handle(handle)
{
    const int32_t count = qbnx_oracle_column_count(handle);
    for (int32_t i = 0; i < count; ++i) {
        char* name = qbnx_oracle_column_name(handle, i);
        // A missing name still adds an empty entry, so that the three column lists keep the same
        // length and share one index.
        m_columnNames.append(name ? QString::fromUtf8(name) : QString(QLatin1String("")));
        qbnx_oracle_free_cstring(name);
        const QString type = QString::fromStdString(OracleBridgeCells::typeName(handle, i));
        m_columnTypes.append(type);
        m_numberColumns.append(OracleColumnTypes::has(type, OracleColumnTypes::Number));
    }
}

std::shared_ptr<NewOracleClientResultSet> NewOracleClientResultSet::emptyWithAffectedRows(qint64 affectedRows)
{
    // The handle stays 0, so next() returns false at once and the destructor closes nothing.
    // make_shared cannot reach the private constructor, hence the plain new.
    std::shared_ptr<NewOracleClientResultSet> empty(new NewOracleClientResultSet());
    empty->m_affectedRows = affectedRows;
    return empty;
}

NewOracleClientResultSet::~NewOracleClientResultSet()
{
    if (m_handle)
        qbnx_oracle_close_result_set(m_handle);
    m_handle = 0;
}

QString NewOracleClientResultSet::hexText(const char* bytes, size_t size)
{
    if (size == 0)
        return QString(QLatin1String(""));
    return QStringLiteral("0x") + QString::fromLatin1(QByteArray(bytes, qsizetype(size)).toHex().toUpper());
}

bool NewOracleClientResultSet::next(QBError*)
{
    // A failed step ends the rows like their end: the bridge keeps no reason.
    if (!m_handle || !OracleBridgeCells::next(m_handle, &m_cells, &m_cellCount)) {
        // With both cleared, the readers give an invalid value after the last row and do not
        // follow a pointer to a row that has passed.
        m_cells = nullptr;
        m_cellCount = 0;
        return false;
    }
    return true;
}

QVariant NewOracleClientResultSet::objectForColumnIndex(quint64 index)
{
    // An invalid variant means no current row or no such column; an SQL NULL is the valid value
    // QBNull(), so callers can tell them apart.
    if (!m_cells || index >= quint64(m_cellCount))
        return {};
    const OracleBridgeCell& cell = m_cells[index];
    return cell.isNull ? QBNull() : QVariant(oracleCellText(cell));
}

std::optional<QString> NewOracleClientResultSet::stringForColumnIndex(quint64 index)
{
    const QVariant value = objectForColumnIndex(index);
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    return value.toString();
}

QVariant NewOracleClientResultSet::numberForColumnIndex(quint64 index)
{
    const auto text = stringForColumnIndex(index);
    if (!text || text->isEmpty())
        return {};
    return QBVariant::numberFromText(*text).value_or(QVariant());
}

void NewOracleClientResultSet::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    const OracleBridgeCell* cells = m_cells;
    const int32_t count = m_cells ? m_cellCount : 0;
    const qsizetype columns = m_columnNames.size();
    for (qsizetype column = 0; column < columns; ++column) {
        // The batch gets one entry for each named column, so a row with fewer cells is filled up
        // with nulls.
        if (column >= count || cells[column].isNull) {
            batch.addNull();
            continue;
        }
        const OracleBridgeCell& cell = cells[column];
        // A number that is no plain decimal (BINARY_DOUBLE's Inf, NaN) stays a text.
        if (cell.code == 1 && m_numberColumns.value(column) && QBDecimal::isValid(cell.data, qsizetype(cell.size))) {
            batch.addDecimal(cell.data, qsizetype(cell.size));
        } else if (cell.code == 1 && (cell.isUtf8 || QByteArrayView(cell.data, qsizetype(cell.size)).isValidUtf8())) {
            batch.addText(cell.data, qsizetype(cell.size));
        } else {
            // Only raw bytes and Latin-1 text need this converted copy; valid UTF-8 went to the
            // batch straight from the bridge above.
            const QByteArray text = oracleCellText(cell).toUtf8();
            batch.addText(text.constData(), text.size());
        }
    }
    batch.finishRow();
}
