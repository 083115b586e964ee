/*
 * Reads the rows behind a driver's result-set handle as strings, numbers or cells of a batch. next
 * moves to a row and the value methods then read it in one of two ways, set by the driver table:
 * next_row lends pointers and lengths for the whole row, column_value gives one text at a time
 * that must be freed. Names, types and kinds of the columns are fetched together and cached, and
 * the kinds decide which values are treated as numbers. A value that fails its UTF-8 check comes
 * out as null.
 */
#include "Client/GenericSQLResultSet.h"

#include "bridge/ClickHouseColumnTypes.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>

#include <QLocale>

#include <algorithm>
#include <cstring>

namespace {

// Most values are ASCII, which a plain scan tells at once; Qt's full check
// only for the others.
bool isValidUtf8Value(const char* bytes, qsizetype length)
{
    // Gathers the bits of all bytes and tests the top bits once at the end: "abc" leaves them
    // clear, while "é" (C3 A9) sets them and goes on to Qt's check. memcpy allows a word to be
    // read at any alignment.
    quint64 high = 0;
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, sizeof word);
        high |= word;
    }
    // The bytes left over go into the lowest byte of high, which the mask covers too: 11 bytes are
    // one word and three single bytes.
    for (; i < length; ++i)
        high |= static_cast<unsigned char>(bytes[i]);
    return !(high & 0x8080808080808080ull) || QByteArrayView(bytes, length).isValidUtf8();
}

} // namespace

GenericSQLResultSet::GenericSQLResultSet(uintptr_t handle, const GenericSQLDriverFunctions& driver)
    : m_handle(handle)
    , m_driver(driver)
{
}

GenericSQLResultSet::GenericSQLResultSet() = default;

GenericSQLResultSet::~GenericSQLResultSet()
{
    if (m_handle && m_driver.close_result_set)
        m_driver.close_result_set(m_handle);
    m_handle = 0;
}

bool GenericSQLResultSet::next(QBError* error)
{
    if (!m_handle || !m_driver.next)
        return false;
    if (m_driver.next_row) {
        // The buffers need a slot for each column, so the names are fetched first if they are not
        // cached yet. m_lentCount receives how many slots were filled; readers take a column
        // beyond it as null.
        const qsizetype count = m_columnNames ? m_columnNames->size() : columnNames().size();
        m_rowValues.resize(size_t(count));
        m_rowLengths.resize(size_t(count));
        // Writes over the pointers and lengths of the row before, so a row's values must be read
        // before the next call.
        if (m_driver.next_row(m_handle, m_rowValues.data(), m_rowLengths.data(), int32_t(count), &m_lentCount) != 0)
            return true;
    } else if (m_driver.next(m_handle) != 0) {
        return true;
    }
    // No row came. A normal end and rows cut short both answer false; only the error tells them
    // apart.
    if (m_driver.result_error) {
        if (char* reason = m_driver.result_error(m_handle)) {
            const QString text = QString::fromUtf8(reason);
            m_driver.free_cstring(reason);
            QBSetError(error, QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".genericsql"), -1, text));
        }
    }
    return false;
}

QStringList GenericSQLResultSet::columnNames()
{
    if (m_columnNames)
        return *m_columnNames;
    if (!m_handle)
        return {};
    QStringList names;
    const int32_t count = m_driver.column_count(m_handle);
    // A negative count gives no kinds and skips the loop.
    m_columnKinds.assign(size_t(std::max(count, 0)), OtherColumn);
    m_columnTypes.clear();
    for (int32_t i = 0; i < count; ++i) {
        char* name = m_driver.column_name(m_handle, i);
        // A null name still takes its place, so that names, types and kinds share one index.
        names.append(name ? QString::fromUtf8(name) : QString(QLatin1String("")));
        m_driver.free_cstring(name);
        if (char* type = m_driver.column_type ? m_driver.column_type(m_handle, i) : nullptr) {
            m_columnTypes.append(QString::fromUtf8(type));
            const QString typeName = m_columnTypes.constLast().toString();
            // IntegerColumn lets addCurrentRowTo skip the isPlain scan that a NumberColumn value
            // goes through.
            m_columnKinds[size_t(i)] = ClickHouseColumnTypes::has(typeName, ClickHouseColumnTypes::Integer) ? IntegerColumn
                                          : ClickHouseColumnTypes::has(typeName, ClickHouseColumnTypes::Number) ? NumberColumn
                                                                                                                : OtherColumn;
            m_driver.free_cstring(type);
        } else {
            // Keeps one entry per column when there is no type name. The kind stays OtherColumn,
            // so the values are read as text.
            m_columnTypes.append(1);
        }
    }
    // Set last, because the other methods take filled names as the sign that types and kinds are
    // ready.
    m_columnNames = names;
    return names;
}

QVariantList GenericSQLResultSet::columnTypes()
{
    // Called for its side effect: it fills m_columnTypes on first use.
    columnNames();
    return m_columnTypes;
}

std::optional<QString> GenericSQLResultSet::stringForColumnIndex(quint64 index)
{
    // The driver takes a 32-bit index; a larger one is refused before the cast could turn it into
    // another column.
    if (!m_handle || index > quint64(INT32_MAX))
        return std::nullopt;
    if (m_driver.next_row) {
        // As addCurrentRowTo reads it: a value holding a NUL is read whole.
        const char* lent = index < quint64(m_lentCount) ? m_rowValues[size_t(index)] : nullptr;
        const auto length = lent ? qsizetype(m_rowLengths[size_t(index)]) : 0;
        if (!lent || !isValidUtf8Value(lent, length))
            return std::nullopt;
        return QString::fromUtf8(lent, length);
    }
    char* value = m_driver.column_value(m_handle, static_cast<int32_t>(index));
    if (!value)
        return std::nullopt;
    // No length comes with this text, so it ends at its first NUL. The view points into the
    // driver's memory, so the string is made before free_cstring.
    const QByteArrayView bytes(value);
    std::optional<QString> text;
    if (bytes.isValidUtf8())
        text = QString::fromUtf8(bytes);
    m_driver.free_cstring(value);
    return text;
}

// Adds one cell for each column and then closes the row. An unusable value becomes a null cell and
// is not skipped, which would shift the later columns to the left.
void GenericSQLResultSet::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    const qsizetype count = m_columnNames ? m_columnNames->size() : columnNames().size();
    if (m_handle && m_driver.next_row) {
        // The driver's bytes go straight into the batch: no copy per value.
        const qsizetype known = std::min(count, qsizetype(m_columnKinds.size()));
        for (qsizetype column = 0; column < count; ++column) {
            const char* value = column < m_lentCount ? m_rowValues[size_t(column)] : nullptr;
            const auto length = value ? qsizetype(m_rowLengths[size_t(column)]) : 0;
            const char kind = column < known ? m_columnKinds[size_t(column)] : OtherColumn;
            // An empty value in a numeric column fails the length test below and goes on to
            // addDecimal; a null pointer becomes a null cell.
            const bool numeric = kind != OtherColumn;
            // A plain number is ASCII: it needs no check of its UTF-8; the
            // server writes an integer as one. One the batch cannot read as
            // a number (nan, inf) it keeps as text.
            if (numeric && value && length > 0 && (kind == IntegerColumn || QBDecimal::isPlain(value, length)))
                batch.addPlainDecimal(value, length);
            else if (!value || !isValidUtf8Value(value, length))
                batch.addNull();
            else if (numeric)
                batch.addDecimal(value, length);
            else
                batch.addText(value, length);
        }
        batch.finishRow();
        return;
    }
    for (qsizetype column = 0; column < count; ++column) {
        char* value = m_handle ? m_driver.column_value(m_handle, static_cast<int32_t>(column)) : nullptr;
        // A view of a null pointer is empty, so it can be built before the null test.
        const QByteArrayView bytes(value);
        if (!value || !bytes.isValidUtf8())
            batch.addNull();
        else if (isNumericColumn(column))
            batch.addDecimal(value, bytes.size());
        else
            batch.addText(value, bytes.size());
        if (value)
            m_driver.free_cstring(value);
    }
    batch.finishRow();
}

QVariant GenericSQLResultSet::objectForColumnIndex(quint64 index)
{
    const auto text = stringForColumnIndex(index);
    if (!text)
        return QBNull();
    // Text that QBDecimal cannot read stays a string, so a numeric column may answer both kinds of
    // value.
    if (isNumericColumn(qsizetype(index)))
        if (const std::optional<QBDecimal> number = QBDecimal::fromString(*text))
            return QVariant::fromValue(*number);
    return *text;
}

bool GenericSQLResultSet::isNumericColumn(qsizetype index)
{
    // The kinds are filled along with the names. An index outside them answers false.
    if (!m_columnNames)
        columnNames();
    return index >= 0 && size_t(index) < m_columnKinds.size() && m_columnKinds[size_t(index)] != OtherColumn;
}

QVariant GenericSQLResultSet::numberForColumnIndex(quint64 index)
{
    const auto text = stringForColumnIndex(index);
    if (!text || text->isEmpty())
        return {};
    // The C locale keeps the decimal sign a dot whatever the user's settings.
    const QLocale c = QLocale::c();
    bool ok = false;
    // Integers are tried first because a double is exact for whole numbers only up to 2^53. "42"
    // stays an integer, "9223372036854775808" is one past the range and becomes a double, "abc"
    // gives an invalid variant.
    const qlonglong integer = c.toLongLong(*text, &ok);
    if (ok)
        return integer;
    const double number = c.toDouble(*text, &ok);
    return ok ? QVariant(number) : QVariant();
}
