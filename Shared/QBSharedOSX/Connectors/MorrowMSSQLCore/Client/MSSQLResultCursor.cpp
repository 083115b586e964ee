/*
 * Reads the current result of a db-lib handle row by row and turns its cells into values. next
 * moves to a row; addCurrentRowTo and objectForColumnIndex then read that row's cells from
 * db-lib's own memory, so they need a next that answered true. Both share the helpers for money,
 * decimals and datetimes. addCurrentRowTo writes many types straight into the batch and hands the
 * others to objectForColumnIndex. COMPUTE rows met on the way are collected aside by
 * readComputeRow.
 */
#include "Client/MSSQLResultCursor.h"

#include "Client/MSSQLValueText.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include <QUuid>

#include <sybdb.h>

#include <cstring>

namespace {

// Type codes sybdb.h has no names for.
constexpr int kUniqueIdentifier = 36;
constexpr int kVariant = 98;
constexpr int kUserType = 240;
constexpr int kXml = 241;

// Copies instead of casting the pointer, because cell bytes need not be aligned for T. The data
// must hold at least sizeof(T) bytes.
template <class T>
T readValue(const BYTE* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

qint64 moneyCount(int type, const BYTE* data)
{
    if (type == SYBMONEY4)
        return readValue<DBMONEY4>(data).mny4;
    const DBMONEY money = readValue<DBMONEY>(data);
    // Joins the two 32-bit halves into a count of ten-thousandths. The high half goes through
    // quint32 first so that its sign is not spread: halves of -1 and 4294967295 give -1, which is
    // -0.0001.
    return qint64((quint64(quint32(money.mnyhigh)) << 32) | quint64(money.mnylow));
}

QString dateTimeAllText(int type, const DBDATETIMEALL& value)
{
    const int precision = value.time_prec;
    switch (type) {
    case SYBMSTIME:
        return MSSQLValueText::timeText(value.time, precision);
    case SYBMSDATETIMEOFFSET:
        return MSSQLValueText::dateTimeOffsetText(value.date, value.time, precision, value.has_offset ? value.offset : 0);
    // SYBMSDATETIME2 lands here; the caller passes only the three time types.
    default:
        return MSSQLValueText::dateTime2Text(value.date, value.time, precision);
    }
}

// Up to 18 digits the magnitude fits 64 bits: its text without FreeTDS's
// conversion. The value holds a sign byte (1 negative) and the magnitude in
// big-endian bytes, as many as its precision needs.
int smallDecimalChars(const DBNUMERIC& value, char* out)
{
    // Indexed by precision. Precision 4 needs 2 bytes, as 9999 fits 16 bits; precision 5 needs 3,
    // as 99999 does not.
    static const int bytesForPrecision[19] = {0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8};
    // -1 tells the caller to take the slower way through dbconvert.
    if (value.precision == 0 || value.precision > 18 || value.scale > value.precision)
        return -1;
    // Byte 0 is the sign, so the magnitude starts at byte 1: 0x30 0x39 becomes 12345.
    quint64 magnitude = 0;
    for (int i = 1; i <= bytesForPrecision[value.precision]; ++i)
        magnitude = (magnitude << 8) | value.array[i];
    char digits[24];
    int count = 0;
    // Digits come out lowest first. The loop runs until there is one digit more than the scale, so
    // that a zero stands before the point: magnitude 5 with scale 2 gives the digits 5, 0, 0 and
    // the text "0.05".
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 || count <= value.scale);
    int at = 0;
    if (value.array[0] == 1)
        out[at++] = '-';
    for (int i = count - 1; i >= 0; --i) {
        out[at++] = digits[i];
        // The digit at index scale is the units digit, so the point follows it. With scale 0 that
        // is the last digit, and no point is written.
        if (i == value.scale && i != 0)
            out[at++] = '.';
    }
    return at;
}

// The decimal text of a numeric cell through FreeTDS's own conversion.
QByteArray decimalText(DBPROCESS* dbproc, int type, const BYTE* data, DBINT length)
{
    // Enough for the longest text of 18 digits precision: a sign, 19 digits and a point make 21
    // characters.
    char small[32];
    const int smallLength = smallDecimalChars(readValue<DBNUMERIC>(data), small);
    if (smallLength > 0)
        return QByteArray(small, smallLength);
    char buffer[64];
    // One byte less than the buffer is offered. A negative answer means that the conversion failed
    // and gives an empty text.
    const DBINT written = dbconvert(dbproc, type, data, length, SYBCHAR, reinterpret_cast<BYTE*>(buffer), sizeof buffer - 1);
    if (written < 0)
        return QByteArray();
    return QByteArray(buffer, qstrnlen(buffer, size_t(written))).trimmed();
}

} // namespace

MSSQLResultCursor::MSSQLResultCursor(tds_dblib_dbprocess* dbproc, std::function<bool()> isCancelled)
    : m_dbproc(dbproc)
    , m_isCancelled(std::move(isCancelled))
{
    const int columns = dbnumcols(m_dbproc);
    // db-lib numbers columns from 1, the lists here from 0: column c is at index c - 1.
    for (int c = 1; c <= columns; ++c) {
        const char* name = dbcolname(m_dbproc, c);
        m_names.append(QString::fromUtf8(name ? name : ""));
        m_typeCodes.push_back(dbcoltype(m_dbproc, c));
        m_types.append(m_typeCodes.back());
    }
}

MSSQLResultCursor::~MSSQLResultCursor() = default;

bool MSSQLResultCursor::next(QBError*)
{
    while (true) {
        // Asked before each fetch, also after a COMPUTE row, so a long run of such rows can be
        // stopped too.
        if (m_isCancelled && m_isCancelled()) {
            // The attention leaves the session as it was, transaction and all.
            if (!m_cancelled)
                dbcancel(m_dbproc);
            // Remembered so that another call under the same cancel sends no second dbcancel, and
            // so that wasCancelled can tell this end from the others.
            m_cancelled = true;
            return false;
        }
        const STATUS status = dbnextrow(m_dbproc);
        if (status == REG_ROW)
            return true;
        if (status == NO_MORE_ROWS || status == FAIL || status == BUF_FULL)
            return false;
        // What remains is the id of a COMPUTE clause. Its row is put aside and the loop fetches
        // on, so a true answer stands for an ordinary row.
        readComputeRow(status);
    }
}

void MSSQLResultCursor::readComputeRow(int computeId)
{
    const int columns = dbnumalts(m_dbproc, computeId);
    // Names are taken once, from the first COMPUTE row that has columns.
    if (m_computeNames.isEmpty()) {
        for (int column = 1; column <= columns; ++column) {
            const char* name = dbacolname(m_dbproc, computeId, column);
            m_computeNames.append(QString::fromUtf8(name ? name : ""));
        }
    }
    QVariantList row;
    for (int column = 1; column <= columns; ++column) {
        const BYTE* data = dbadata(m_dbproc, computeId, column);
        const DBINT length = dbadlen(m_dbproc, computeId, column);
        const int type = dbalttype(m_dbproc, computeId, column);
        // db-lib gives a NULL aggregate the length 0; only texts and bytes can be empty.
        const bool variable = type == SYBCHAR || type == SYBVARCHAR || type == SYBTEXT || type == SYBBINARY
            || type == SYBVARBINARY || type == SYBIMAGE;
        if (!data || length < 0 || (length == 0 && !variable)) {
            row.append(QBNull());
            continue;
        }
        char buffer[8192];
        const DBINT written = dbconvert(m_dbproc, type, data, length, SYBCHAR,
                                        reinterpret_cast<BYTE*>(buffer), sizeof buffer);
        // The text is cut by the answered length, not by an end zero. A value that cannot be
        // converted is kept as NULL, so the row still has a value for each column.
        row.append(written < 0 ? QBNull() : QVariant(QString::fromUtf8(buffer, written).trimmed()));
    }
    m_computeRows.append(row);
}

QStringList MSSQLResultCursor::columnNames()
{
    return m_names;
}

QVariantList MSSQLResultCursor::columnTypes()
{
    return m_types;
}

qint64 MSSQLResultCursor::numberOfAffectedRows()
{
    // dbcount means something only when dbiscount says so; -1 keeps "no count" apart from a count
    // of 0.
    return dbiscount(m_dbproc) ? qint64(dbcount(m_dbproc)) : -1;
}

QVariant MSSQLResultCursor::objectForColumnIndex(quint64 index)
{
    const int column = int(index) + 1;
    const BYTE* data = dbdata(m_dbproc, column);
    // Must come before the switch, whose cases read through data.
    if (!data)
        return QBNull();
    const DBINT length = dbdatlen(m_dbproc, column);
    const int type = dbcoltype(m_dbproc, column);
    switch (type) {
    case SYBINT1: return qint64(*data);
    case SYBBIT: case SYBBITN: return *data != 0;
    case SYBINT2: return qint64(readValue<qint16>(data));
    case SYBINT4: return qint64(readValue<qint32>(data));
    case SYBINT8: return qint64(readValue<qint64>(data));
    case SYBREAL: return double(readValue<float>(data));
    case SYBFLT8: return readValue<double>(data);
    // Goes by way of the exact text and not a double, so the four decimal places survive: the
    // count 123456 becomes "12.3456" and then a decimal.
    case SYBMONEY: case SYBMONEY4: {
        const QByteArray text = MSSQLValueText::moneyText(moneyCount(type, data));
        return QVariant::fromValue(QBDecimal::fromText(text.constData(), text.size()).value_or(QBDecimal()));
    }
    case SYBDECIMAL: case SYBNUMERIC: {
        const QByteArray text = decimalText(m_dbproc, type, data, length);
        const auto decimal = QBDecimal::fromText(text.constData(), text.size());
        // A text QBDecimal does not take is answered as a string, so the digits are kept.
        return decimal ? QVariant::fromValue(*decimal) : QVariant(QString::fromLatin1(text));
    }
    case SYBDATETIME4: {
        const DBDATETIME4 value = readValue<DBDATETIME4>(data);
        return MSSQLValueText::smallDateTimeText(value.days, value.minutes);
    }
    case SYBDATETIME: {
        const DBDATETIME value = readValue<DBDATETIME>(data);
        return MSSQLValueText::dateTimeText(value.dtdays, value.dttime);
    }
    case SYBMSDATE:
        return MSSQLValueText::dateFromDays(readValue<DBDATETIMEALL>(data).date);
    case SYBMSTIME: case SYBMSDATETIME2: case SYBMSDATETIMEOFFSET:
        return dateTimeAllText(type, readValue<DBDATETIMEALL>(data));
    case kUniqueIdentifier: {
        // The text of a GUID has 36 characters, so 40 bytes hold it with its end zero. The size -1
        // asks dbconvert for a zero-terminated text without padding, and the zeroed buffer reads
        // as empty if nothing is written.
        char buffer[40] = {};
        dbconvert(m_dbproc, type, data, length, SYBVARCHAR, reinterpret_cast<BYTE*>(buffer), -1);
        return QString::fromLatin1(buffer);
    }
    case SYBIMAGE: case SYBBINARY: case SYBVARBINARY: case kUserType:
        return QByteArray(reinterpret_cast<const char*>(data), length);
    case SYBTEXT: case SYBCHAR: case SYBVARCHAR: case kXml:
        return QString::fromUtf8(reinterpret_cast<const char*>(data), length);
    case kVariant:
        if (length == 1)
            return *data != 0;
        return QString::fromUtf8(reinterpret_cast<const char*>(data), length);
    default:
        return QStringLiteral("Unknown type. %1. (Column %2)").arg(type).arg(m_names.value(int(index)));
    }
}

// Each branch adds a cell for its column, NULL included, so the cells line up with the columns
// when finishRow closes the row. A new case has to keep to this.
void MSSQLResultCursor::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    const int columns = int(m_typeCodes.size());
    for (int column = 1; column <= columns; ++column) {
        const BYTE* data = dbdata(m_dbproc, column);
        if (!data) {
            batch.addNull();
            continue;
        }
        // Taken from the codes the constructor stored, which saves a db-lib call for each cell.
        const int type = m_typeCodes[size_t(column - 1)];
        const DBINT length = dbdatlen(m_dbproc, column);
        switch (type) {
        case SYBINT1: batch.addInteger(*data); break;
        case SYBINT2: batch.addInteger(readValue<qint16>(data)); break;
        case SYBINT4: batch.addInteger(readValue<qint32>(data)); break;
        case SYBINT8: batch.addInteger(readValue<qint64>(data)); break;
        case SYBREAL: batch.addDouble(double(readValue<float>(data))); break;
        case SYBFLT8: batch.addDouble(readValue<double>(data)); break;
        case SYBTEXT: case SYBCHAR: case SYBVARCHAR: case kXml:
            batch.addText(reinterpret_cast<const char*>(data), length);
            break;
        case SYBIMAGE: case SYBBINARY: case SYBVARBINARY: case kUserType:
            batch.addBytes(reinterpret_cast<const char*>(data), length);
            break;
        case SYBMONEY: case SYBMONEY4: {
            // Written on the stack and handed over with its length, so a money cell needs no
            // allocation here.
            char text[MSSQLValueText::kMoneyLength];
            batch.addDecimal(text, MSSQLValueText::moneyChars(moneyCount(type, data), text));
            break;
        }
        case SYBDATETIME: {
            const DBDATETIME value = readValue<DBDATETIME>(data);
            char text[MSSQLValueText::kDateTimeLength];
            batch.addText(text, MSSQLValueText::dateTimeChars(value.dtdays, value.dttime, text));
            break;
        }
        case SYBDECIMAL: case SYBNUMERIC: {
            char small[32];
            const int smallLength = smallDecimalChars(readValue<DBNUMERIC>(data), small);
            // Tried here before decimalText, which would give the same characters but in an
            // allocated QByteArray.
            if (smallLength > 0) {
                batch.addDecimal(small, smallLength);
                break;
            }
            const QByteArray text = decimalText(m_dbproc, type, data, length);
            // A text that addDecimal refuses goes in as plain text instead.
            if (!batch.addDecimal(text.constData(), text.size()))
                batch.addText(text.constData(), text.size());
            break;
        }
        // Bits, GUIDs, small and newer date types and unknown codes take the QVariant way, which
        // keeps their conversion in one place.
        default:
            batch.addValue(objectForColumnIndex(quint64(column - 1)));
            break;
        }
    }
    batch.finishRow();
}
