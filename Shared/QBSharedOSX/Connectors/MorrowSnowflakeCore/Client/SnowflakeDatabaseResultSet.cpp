/*
 * Walks the rows of one executed statement and turns its raw cells into values. The constructor
 * records each column's type codes; next() then moves to a row, and the getters or addCurrentRowTo
 * read that row, choosing a conversion by those codes. Column indexes count from zero here and
 * from one in the statement, hence the + 1 at the calls. m_lock is recursive because getters call
 * one another while holding it. Dropping m_statement takes m_lock and then m_handleLock, so
 * holding either one is enough to read the pointer.
 */
#include "Client/SnowflakeDatabaseResultSet.h"

#include "Client/SnowflakeClient.h"
#include "Library/SFConnect.h"
#include "Library/SFStatement.h"
#include "Library/SnowflakeLibrary.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Extensions/StringBoolValue.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>

#include <cerrno>
#include <cstdlib>

SnowflakeDatabaseResultSet::SnowflakeDatabaseResultSet(std::shared_ptr<SFStatement> statement,
                                                       std::shared_ptr<SnowflakeClient> client, const QString& timezone)
    : m_statement(std::move(statement))
    , m_client(std::move(client))
    , m_timezone(timezone)
{
    for (const SFColumnDesc& column : m_statement->desc()) {
        m_columnNames.append(QString::fromUtf8(column.name));
        // Dates and times are announced under their own codes, while m_types keeps the code the
        // getters switch on, so the two lists may differ for one column.
        m_columnTypes.append(column.type == SFDBType::Date   ? int(SFCType::Date)
                             : column.type == SFDBType::Time ? int(SFCType::Time)
                                                             : int(column.cType));
        m_types.append(int(column.cType));
        m_databaseTypes.append(int(column.type));
    }
    m_totalRows = quint64(m_statement->numRows());
    m_affectedRows = m_statement->affectedRows();
    // A DDL statement's one "status" row is its message, not a grid.
    if (m_statement->numRows() == 1 && m_columnNames.size() == 1 && m_columnNames.first() == QLatin1String("status") &&
        m_types.first() == int(SFCType::String)) {
        m_messages = QStringList();
        while (m_statement->fetch() == 0) {
            const QString text = QString::fromUtf8(m_statement->columnAsStr(1).value_or(QByteArray()));
            m_messages->append(text);
            // An answer such as "Table T successfully created." counts no rows, so the number goes
            // back to -1, the value the field starts with.
            if (text.contains(QLatin1String("successfully created"), Qt::CaseInsensitive))
                m_affectedRows = -1;
        }
        // The loop has consumed the row. The four column lists are emptied together because they
        // are indexed in parallel.
        m_columnNames.clear();
        m_columnTypes.clear();
        m_types.clear();
        m_databaseTypes.clear();
        m_totalRows = 0;
    }
}

SnowflakeDatabaseResultSet::~SnowflakeDatabaseResultSet()
{
    // Same lock order as in cancelExecution; the reverse order could deadlock against a cancel
    // that holds m_lock and waits for the handle.
    std::lock_guard guard(m_lock);
    std::lock_guard handle(m_handleLock);
    m_statement.reset();
}

bool SnowflakeDatabaseResultSet::next(QBError* error)
{
    std::lock_guard guard(m_lock);
    if (!m_statement || m_isCancelled)
        return false;
    if (m_statement->fetch() == 0)
        return true;
    const SFErrorRecord record = m_statement->error();
    // The end of the rows is -1 with error code 0; a cancel is no error either
    // (the client's flag goes up before the download is interrupted).
    const bool cancelled = m_isCancelled || (m_client && m_client->hasBeenCancelled());
    // False alone does not tell the last row from a broken download: only a real failure fills
    // error, so the caller has to look at it.
    if (record.code != 0 && !cancelled)
        QBSetError(error, SnowflakeClient::errorFromSnowflakeError(record));
    return false;
}

bool SnowflakeDatabaseResultSet::isColumnNull(quint64 index)
{
    std::lock_guard guard(m_lock);
    bool isNull = true;
    // A failed lookup or an ended statement counts as null, not as an error.
    if (!m_statement || !m_statement->columnIsNull(int(index) + 1, &isNull))
        return true;
    return isNull;
}

std::optional<QString> SnowflakeDatabaseResultSet::stringForColumnIndex(quint64 index)
{
    std::lock_guard guard(m_lock);
    if (!m_statement)
        return std::nullopt;
    const std::optional<QByteArray> text = m_statement->columnAsStr(int(index) + 1);
    // fromUtf8 would put replacement characters in place of bad bytes, so such a cell is reported
    // as absent instead of altered.
    if (!text || !QByteArrayView(*text).isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(*text);
}

QVariant SnowflakeDatabaseResultSet::numberForColumnIndex(quint64 index)
{
    std::lock_guard guard(m_lock);
    if (!m_statement || index >= quint64(m_types.size()))
        return {};
    qsizetype length = 0;
    const char* raw = m_statement->columnAsConstStr(int(index) + 1, &length);
    if (!raw)
        return {};
    switch (SFCType(m_types.at(qsizetype(index)))) {
    case SFCType::Int8:
    case SFCType::UInt8:
    case SFCType::Int64:
    case SFCType::UInt64: {
        qint64 value = 0;
        if (m_statement->columnAsInt64(int(index) + 1, &value))
            return value;
        // Beyond 64 bits: exact, never a double.
        if (const auto decimal = QBDecimal::fromText(raw, length))
            return QVariant::fromValue(*decimal);
        return {};
    }
    case SFCType::Decimal:
        if (const auto decimal = QBDecimal::fromText(raw, length))
            return QVariant::fromValue(*decimal);
        return {};
    case SFCType::Float64: {
        double value = 0;
        return m_statement->columnAsFloat64(int(index) + 1, &value) ? QVariant(value) : QVariant();
    }
    default:
        // A non-null cell of a column that is not numeric gives 0. A null cell has already left
        // above with an empty QVariant, so the two can be told apart.
        return qint64(0);
    }
}

QVariant SnowflakeDatabaseResultSet::boolForColumnIndex(quint64 index)
{
    std::lock_guard guard(m_lock);
    const char* raw = m_statement ? m_statement->columnAsConstStr(int(index) + 1) : nullptr;
    if (!raw)
        return {};
    return QBString::boolValue(QString::fromUtf8(raw));
}

std::optional<QString> SnowflakeDatabaseResultSet::timestampDisplayForColumnIndex(quint64 index)
{
    std::lock_guard guard(m_lock);
    if (!m_statement || index >= quint64(m_databaseTypes.size()))
        return std::nullopt;
    qsizetype length = 0;
    const char* raw = m_statement->columnAsConstStr(int(index) + 1, &length);
    if (!raw)
        return std::nullopt;
    // Empty text has no seconds to parse and would otherwise come out as a 1970 date.
    if (length == 0)
        return stringForColumnIndex(index);
    return QString::fromUtf8(
        timestampDisplay(raw, length, m_databaseTypes.at(qsizetype(index)), m_timezone, &m_timezoneLookup));
}

// Call with m_lock held. An ended statement or an index out of range gives an empty QVariant; a
// null cell, undecodable text or a type without a case gives QBNull.
QVariant SnowflakeDatabaseResultSet::valueLocked(quint64 index)
{
    if (!m_statement || index >= quint64(m_types.size()))
        return {};
    bool isNull = true;
    if (!m_statement->columnIsNull(int(index) + 1, &isNull) || isNull)
        return QBNull();
    switch (SFCType(m_types.at(qsizetype(index)))) {
    case SFCType::Int8:
    case SFCType::UInt8:
    case SFCType::Int64:
    case SFCType::UInt64:
    case SFCType::Float64:
    case SFCType::Decimal: return numberForColumnIndex(index);
    case SFCType::String: {
        const auto text = stringForColumnIndex(index);
        return text ? QVariant(*text) : QBNull();
    }
    case SFCType::Timestamp: {
        const auto text = timestampDisplayForColumnIndex(index);
        return text ? QVariant(*text) : QBNull();
    }
    case SFCType::Boolean: return boolForColumnIndex(index);
    default: return QBNull();
    }
}

QVariant SnowflakeDatabaseResultSet::objectForColumnIndex(quint64 index)
{
    std::lock_guard guard(m_lock);
    return valueLocked(index);
}

void SnowflakeDatabaseResultSet::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    std::lock_guard guard(m_lock);
    const int count = int(m_types.size());
    // One cell has to go in for each column, nulls and undecodable text included, or the later
    // cells of the row would shift.
    for (int column = 0; column < count; ++column) {
        qsizetype length = 0;
        const char* raw = m_statement ? m_statement->columnAsConstStr(column + 1, &length) : nullptr;
        if (!raw) {
            batch.addNull();
            continue;
        }
        switch (SFCType(m_types.at(column))) {
        case SFCType::Int64: {
            if (batch.addIntegerText(raw, length))
                break;
            // strtoll reports overflow through errno but never clears it, so it is zeroed first.
            // "9223372036854775808" sets ERANGE and is kept as a decimal; empty text would read as
            // 0, which the length test stops.
            errno = 0;
            char* end = nullptr;
            const long long value = std::strtoll(raw, &end, 10);
            if (end == raw + length && errno != ERANGE && length > 0)
                batch.addInteger(value);
            else
                batch.addDecimal(raw, length);
            break;
        }
        case SFCType::Decimal:
            batch.addDecimal(raw, length);
            break;
        case SFCType::Float64: {
            char* end = nullptr;
            const double value = std::strtod(raw, &end);
            // end stays at raw when no number could be read, and the cell then keeps its text.
            if (end != raw)
                batch.addDouble(value);
            else
                batch.addText(raw, length);
            break;
        }
        case SFCType::String:
            // Dates and times can carry the string code, but their text comes from columnAsStr, as
            // in stringForColumnIndex, and not from the raw bytes.
            if (m_databaseTypes.at(column) == int(SFDBType::Date) || m_databaseTypes.at(column) == int(SFDBType::Time)) {
                const QByteArray text = m_statement->columnAsStr(column + 1).value_or(QByteArray());
                batch.addText(text.constData(), text.size());
            } else if (QByteArrayView(raw, length).isValidUtf8()) {
                batch.addText(raw, length);
            } else {
                batch.addNull();
            }
            break;
        default:
            batch.addValue(valueLocked(quint64(column)));
            break;
        }
    }
    batch.finishRow();
}

void SnowflakeDatabaseResultSet::cancelExecution()
{
    QBLog(QStringLiteral("SnowflakeDatabaseResultSet:cancelExecution - cancelExecution entered"));
    // A chunk download in progress ends first, so the worker lets go of the lock soon.
    std::shared_ptr<SFStatement> running;
    {
        // A worker inside fetch() holds m_lock, so waiting for that lock first would mean waiting
        // for the very download to be stopped. The copied pointer keeps the statement alive during
        // interrupt() even if another thread drops m_statement meanwhile.
        std::lock_guard handle(m_handleLock);
        running = m_statement;
    }
    if (running)
        running->interrupt();
    std::lock_guard guard(m_lock);
    // Two cancels may both interrupt, but the first to get m_lock sets the flag and the second
    // leaves here.
    if (m_isCancelled) {
        QBLog(QStringLiteral("SnowflakeDatabaseResultSet:cancelExecution - isCancelled. Exiting."));
        return;
    }
    m_isCancelled = true;
    if (!m_statement) {
        QBLog(QStringLiteral("SnowflakeDatabaseResultSet:cancelExecution - No statement. Exiting."));
        return;
    }
    QBLog(QStringLiteral("SnowflakeDatabaseResultSet:cancelExecution - calling snowflake_stmt_term"));
    {
        std::lock_guard handle(m_handleLock);
        m_statement.reset();
    }
    QBLog(QStringLiteral("SnowflakeDatabaseResultSet:cancelExecution - finished snowflake_stmt_term"));
}

// Splits the raw text into seconds, fraction and zone, adds the zone's offset to the seconds and
// formats the sum as if it were UTC, which yields the local clock time. "0.5 1500" in a column
// with zone gives "1970-01-01 01:00:00.5 +0100".
QByteArray SnowflakeDatabaseResultSet::timestampDisplay(const char* raw, qsizetype length, int databaseType,
                                                        const QString& timezone, QHash<QString, QTimeZone>* zones)
{
    const QByteArray text(raw, length);
    const qsizetype space = text.indexOf(' ');
    const QByteArray number = space < 0 ? text : text.left(space);
    const qsizetype dot = number.indexOf('.');
    const QByteArray whole = dot < 0 ? number : number.left(dot);
    QByteArray fraction = dot < 0 ? QByteArray() : number.mid(dot + 1);
    qint64 seconds = whole.toLongLong();
    // Before 1970 the fraction counts up from the earlier whole second.
    if (whole.startsWith('-') && !fraction.isEmpty() && fraction.size() <= 18 && fraction.toLongLong() != 0) {
        // "-1.95" becomes second -2 and fraction 100 - 95 = 5, padded to "05", so it shows
        // 23:59:58.05. The sign is tested on the text because "-0.5" has a whole part of 0. With
        // more than 18 digits the scale would overflow 64 bits.
        qint64 scale = 1;
        for (qsizetype i = 0; i < fraction.size(); ++i)
            scale *= 10;
        seconds -= 1;
        fraction = QByteArray::number(scale - fraction.toLongLong()).rightJustified(fraction.size(), '0');
    }
    // The zone is stored as minutes plus 1440: 1500 is 60 minutes ahead of UTC, 1020 is 420
    // behind.
    int offset = space < 0 ? -1440 : text.mid(space + 1).toInt() - 1440;
    QByteArray zoneText;
    const auto format = [](qint64 at) {
        return QDateTime::fromSecsSinceEpoch(at, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    };
    QByteArray shown;
    if (databaseType == int(SFDBType::TimestampNtz)) {
        shown = format(seconds);
    } else {
        if (databaseType == int(SFDBType::TimestampLtz) && space < 0) {
            QTimeZone zone;
            if (zones && zones->contains(timezone)) {
                zone = zones->value(timezone);
            } else {
                // The zone is kept by name to avoid building it for each cell. An unknown name is
                // kept too; it counts as offset 0 and shows "+0000".
                zone = QTimeZone(timezone.toUtf8());
                if (zones)
                    zones->insert(timezone, zone);
            }
            // The offset in force at that instant, not today's.
            offset = zone.isValid() ? zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())) / 60 : 0;
        }
        if (offset != 0) {
            const int hours = offset / 60;
            // Division and remainder both round toward zero: -210 gives -3 and -30, shown as
            // "-0330". For -30 the hours are 0 and lose the sign, so "-00" is written out to give
            // "-0030".
            const int minutes = offset % 60;
            if (hours > 0)
                zoneText = QString::asprintf("+%02d", hours).toLatin1();
            else if (hours < 0)
                zoneText = QString::asprintf("%03d", hours).toLatin1();
            else
                zoneText = offset > 0 ? "+00" : "-00";
            zoneText += QString::asprintf("%02d", minutes < 0 ? -minutes : minutes).toLatin1();
            shown = format(seconds + qint64(offset) * 60);
        } else {
            shown = format(seconds);
            zoneText = "+0000";
        }
    }
    if (!fraction.isEmpty()) {
        // "500000000" becomes "500" and "123456000" becomes "123456"; a fraction that came with
        // fewer than three digits is not padded.
        while (fraction.size() > 3 && fraction.endsWith('0'))
            fraction.chop(1);
        shown += '.' + fraction;
    } else {
        shown += ".000";
    }
    if (!zoneText.isEmpty())
        shown += ' ' + zoneText;
    return shown;
}
