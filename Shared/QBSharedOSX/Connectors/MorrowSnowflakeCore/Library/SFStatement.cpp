/*
 * Runs an SQL text through the shared session and hands out its rows one by one, as text cells
 * that the column readers convert on demand. A query turns the service's JSON answer into column
 * descriptions, the rows sent inline and a list of chunks. Fetching walks the inline rows first
 * and downloads a chunk once the rows before it are used up, so one batch is held at a time. The
 * readers look at the current row, so a successful fetch has to come first. An interrupt from
 * another thread reaches the work through an atomic flag and the request fields under
 * m_requestLock.
 */
#include "Library/SFStatement.h"

#include "Library/SFConnect.h"
#include "Library/SFRowset.h"
#include "Library/SFStatement.h"
#include "Library/SnowflakeLibrary.h"
#include "Library/SFSession.h"
#include <MorrowSnowflakeCore/Library/SFConnect.h>
#include <curl/curl.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

// One query's result: its columns, the rows at hand and the chunks still to come.
class SFResult {
public:
    struct Chunk {
        QByteArray url;
        qint64 rowCount = 0;
        // Its size inflated, as the result declares it; -1 when it does not.
        qint64 uncompressedSize = -1;
    };
    QList<SFColumnDesc> columns;
    SFRowset rows;
    // Index into rows, not into the whole result: -1 before the first fetch, and back to 0 with
    // each new chunk.
    qsizetype current = -1;
    QList<Chunk> chunks;
    // The chunk to download next; those before it were already taken by fetch.
    qsizetype nextChunk = 0;
    // Sent with each chunk download, as the chunks come from their own URLs.
    QMap<QByteArray, QByteArray> chunkHeaders;
    qint64 total = 0;
    // Stays -1 unless the statement was DML, so a DML that changed nothing (0) can be told apart.
    qint64 affected = -1;
    QByteArray queryId;
    // The largest chunk read so far, inflated, and the most bytes a row took in one.
    qsizetype largestChunk = 0;
    double mostBytesPerRow = 0;

    // The most the chunk may inflate to. A declared size bounds it closely.
    // Without one the bound is the result's own: its rows at the widest
    // their columns allow, and, once chunks were read, four times what the
    // largest of them and their widest rows took, whichever is least.
    qsizetype chunkLimit(const Chunk& chunk) const;
    void noteChunkRead(const Chunk& chunk, qsizetype bytes);
};

namespace {

// Names match in any case. An unknown name becomes Any, which is read as text and leaves the chunk
// size without a bound from the column widths.
SFDBType databaseTypeOf(const QString& name)
{
    static const QHash<QString, SFDBType> types{
        {QStringLiteral("fixed"), SFDBType::Fixed},
        {QStringLiteral("real"), SFDBType::Real},
        {QStringLiteral("text"), SFDBType::Text},
        {QStringLiteral("date"), SFDBType::Date},
        {QStringLiteral("timestamp_ltz"), SFDBType::TimestampLtz},
        {QStringLiteral("timestamp_ntz"), SFDBType::TimestampNtz},
        {QStringLiteral("timestamp_tz"), SFDBType::TimestampTz},
        {QStringLiteral("variant"), SFDBType::Variant},
        {QStringLiteral("object"), SFDBType::Object},
        {QStringLiteral("array"), SFDBType::Array},
        {QStringLiteral("binary"), SFDBType::Binary},
        {QStringLiteral("time"), SFDBType::Time},
        {QStringLiteral("boolean"), SFDBType::Boolean},
    };
    return types.value(name.toLower(), SFDBType::Any);
}

// What the connector reads each database type as: exact numbers stay exact,
// and every type without a number form comes as text, so none shows as NULL.
SFCType valueTypeOf(SFDBType type, int scale)
{
    switch (type) {
    // The scale decides: NUMBER(10,2) stays exact text as Decimal, while scale 0 becomes Int64.
    case SFDBType::Fixed: return scale > 0 ? SFCType::Decimal : SFCType::Int64;
    case SFDBType::Real: return SFCType::Float64;
    case SFDBType::TimestampLtz:
    case SFDBType::TimestampNtz:
    case SFDBType::TimestampTz: return SFCType::Timestamp;
    case SFDBType::Boolean: return SFCType::Boolean;
    // Dates and times land here too; columnAsStr writes them out in readable form.
    default: return SFCType::String;
    }
}

// Statement type ids of DML statements, whose one row holds the counts.
bool isDml(qint64 statementType)
{
    return statementType >= 0x3000 && statementType < 0x4000;
}

// "days since 1970" as a date.
QByteArray dateText(const char* raw)
{
    char* end = nullptr;
    const long long days = std::strtoll(raw, &end, 10);
    if (end == raw)
        return raw;
    return QDate(1970, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

// "seconds since midnight[.fraction]" as a time of day with the fraction as sent.
QByteArray timeText(const char* raw)
{
    const char* dot = std::strchr(raw, '.');
    char* end = nullptr;
    const long long seconds = std::strtoll(raw, &end, 10);
    if (end == raw || seconds < 0)
        return raw;
    QByteArray text = QString::asprintf("%02lld:%02lld:%02lld", (seconds / 3600) % 24, (seconds / 60) % 60,
                                        seconds % 60)
                          .toLatin1();
    // A dot with nothing after it is dropped.
    if (dot && dot[1])
        text += dot;
    return text;
}

// The most bytes one value of the column takes in a chunk's JSON, quotes
// and separator included; -1 when the column's description does not bound it.
// A text's byte may be written as a six-byte escape ("\\u0000"), a binary's
// as two hexadecimal digits.
qint64 jsonWidth(const SFColumnDesc& column)
{
    constexpr qint64 quotesAndComma = 3;
    switch (column.type) {
    // Two bytes more than the digits leave room for a sign and a decimal point: precision 38 gives
    // 38 + 2 + 3 = 43.
    case SFDBType::Fixed: return std::max(column.precision, 1) + 2 + quotesAndComma;
    case SFDBType::Real: return 32 + quotesAndComma;
    case SFDBType::Date:
    case SFDBType::Time:
    case SFDBType::TimestampLtz:
    case SFDBType::TimestampNtz:
    case SFDBType::TimestampTz: return 40 + quotesAndComma;
    case SFDBType::Boolean: return 8 + quotesAndComma;
    case SFDBType::Binary: return column.byteLength >= 0 ? 2 * column.byteLength + quotesAndComma : -1;
    case SFDBType::Text:
    case SFDBType::Variant:
    case SFDBType::Object:
    // A text of at most 10 bytes may take 6 * 10 + 3 = 63.
    case SFDBType::Array: return column.byteLength >= 0 ? 6 * column.byteLength + quotesAndComma : -1;
    case SFDBType::Any: return -1;
    }
    return -1;
}

} // namespace

// Example without a declared size: 2000 rows of one NUMBER(38,0) column are 46 bytes wide each, so
// 2000 * 46 + 65536 = 157536. If an earlier chunk took 40000 bytes for 1000 rows, the second bound
// is 4 * max(40000, 40 * 2000) + 65536 = 385536, and the smaller 157536 holds.
qsizetype SFResult::chunkLimit(const Chunk& chunk) const
{
    if (chunk.uncompressedSize >= 0)
        return SFRowset::chunkLimit(chunk.uncompressedSize);
    constexpr qsizetype slack = qsizetype(1) << 16;
    // Counted as at least one row, so a missing or zero row count still leaves a usable limit. The
    // sums run in double, where large row counts times wide columns cannot overflow an integer.
    const double rows = double(std::max<qint64>(chunk.rowCount, 1));
    double bound = double(SFRowset::maxChunkSize);
    double rowWidth = 3;
    for (const SFColumnDesc& column : columns) {
        const qint64 width = jsonWidth(column);
        // One column without a bound makes the whole row unbounded, so the width rule is skipped
        // and the other limits remain.
        if (width < 0) {
            rowWidth = -1;
            break;
        }
        rowWidth += double(width);
    }
    if (rowWidth > 0)
        bound = std::min(bound, rows * rowWidth + slack);
    // Applies from the second chunk on, as the first has nothing to compare with.
    if (largestChunk > 0)
        bound = std::min(bound, 4 * std::max(double(largestChunk), mostBytesPerRow * rows) + slack);
    return qsizetype(bound);
}

void SFResult::noteChunkRead(const Chunk& chunk, qsizetype bytes)
{
    largestChunk = std::max(largestChunk, bytes);
    // A chunk that declares no rows would divide by zero; it still counts towards largestChunk.
    if (chunk.rowCount > 0)
        mostBytesPerRow = std::max(mostBytesPerRow, double(bytes) / double(chunk.rowCount));
}

// Holds a share of the session, which therefore lives at least as long as the statement.
SFStatement::SFStatement(SFConnect& connection)
    : m_session(connection.session())
    , m_interrupted(std::make_shared<std::atomic<bool>>(false))
{
}

// Defined here because the header only forward-declares SFResult, and unique_ptr needs the
// complete type to delete it.
SFStatement::~SFStatement() = default;

// The old result goes first, so after a failure the getters report no columns and no rows instead
// of those of an earlier query.
int SFStatement::query(const QByteArray& utf8)
{
    m_result.reset();
    m_error = {};
    const QByteArray requestId = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    {
        // Set before the request goes out, so that an interrupt arriving while it runs finds the
        // id and text to abort.
        std::lock_guard guard(m_requestLock);
        m_requestId = requestId;
        m_sqlText = utf8;
        m_running = true;
    }
    QJsonObject data;
    const int result = m_session->query(utf8, requestId, m_interrupted.get(), &data, &m_error);
    {
        // From here on an interrupt only sets the flag; there is no running query left to abort on
        // the service.
        std::lock_guard guard(m_requestLock);
        m_running = false;
    }
    if (result)
        return result;

    // Built aside and moved into m_result at the very end, so a half-read answer never becomes
    // visible.
    auto answer = std::make_unique<SFResult>();
    for (const QJsonValue& value : data.value(QStringLiteral("rowtype")).toArray()) {
        const QJsonObject column = value.toObject();
        SFColumnDesc desc;
        desc.name = column.value(QStringLiteral("name")).toString().toUtf8();
        desc.type = databaseTypeOf(column.value(QStringLiteral("type")).toString());
        desc.scale = column.value(QStringLiteral("scale")).toInt();
        desc.precision = column.value(QStringLiteral("precision")).toInt();
        // A missing, non-numeric or negative length leaves byteLength at -1, meaning unbounded.
        if (const QJsonValue bytes = column.value(QStringLiteral("byteLength")); bytes.isDouble() && bytes.toDouble() >= 0)
            desc.byteLength = qint64(bytes.toDouble());
        desc.cType = valueTypeOf(desc.type, desc.scale);
        answer->columns.append(desc);
    }
    QByteArray parseError;
    if (!answer->rows.assign(data.value(QStringLiteral("rowset")).toArray(), int(answer->columns.size()), &parseError)) {
        m_error = {SFStatus::BadJson, parseError, {}};
        return m_error.code;
    }
    for (const QJsonValue& value : data.value(QStringLiteral("chunks")).toArray()) {
        const QJsonObject chunk = value.toObject();
        const QJsonValue declared = chunk.value(QStringLiteral("uncompressedSize"));
        answer->chunks.append({chunk.value(QStringLiteral("url")).toString().toUtf8(),
                               chunk.value(QStringLiteral("rowCount")).toVariant().toLongLong(),
                               declared.isDouble() ? qint64(declared.toDouble()) : -1});
    }
    // The answer's own headers take precedence; the key in qrmk is used only when there are none.
    const QJsonObject headers = data.value(QStringLiteral("chunkHeaders")).toObject();
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        answer->chunkHeaders.insert(it.key().toUtf8(), it.value().toString().toUtf8());
    const QString qrmk = data.value(QStringLiteral("qrmk")).toString();
    if (headers.isEmpty() && !qrmk.isEmpty()) {
        answer->chunkHeaders.insert("x-amz-server-side-encryption-customer-algorithm", "AES256");
        answer->chunkHeaders.insert("x-amz-server-side-encryption-customer-key", qrmk.toUtf8());
    }
    // Going through QVariant accepts the count as a JSON number or as numeric text; a missing one
    // gives 0.
    answer->total = data.value(QStringLiteral("total")).toVariant().toLongLong();
    answer->queryId = data.value(QStringLiteral("queryId")).toString().toUtf8();
    // The cells of the first row are added up: 3 inserted and 2 updated give 5. NULL cells are
    // skipped.
    if (isDml(data.value(QStringLiteral("statementTypeId")).toVariant().toLongLong())) {
        qint64 sum = 0;
        for (int column = 0; column < answer->rows.columnCount(); ++column)
            if (const char* cell = answer->rows.cell(0, column))
                sum += std::strtoll(cell, nullptr, 10);
        answer->affected = sum;
    }
    m_result = std::move(answer);
    return 0;
}

QByteArray SFStatement::sfqid() const
{
    return m_result ? m_result->queryId : QByteArray();
}

int SFStatement::numFields() const
{
    return m_result ? int(m_result->columns.size()) : 0;
}

// The reference points into the current result and ends with the next query. Without a result it
// refers to a shared empty list, so callers need no null check.
const QList<SFColumnDesc>& SFStatement::desc() const
{
    static const QList<SFColumnDesc> none;
    return m_result ? m_result->columns : none;
}

qint64 SFStatement::numRows() const
{
    return m_result ? m_result->total : 0;
}

qint64 SFStatement::affectedRows() const
{
    return m_result ? m_result->affected : -1;
}

SFErrorRecord SFStatement::error() const
{
    return m_error;
}

// Advances within the rows at hand, else downloads chunks until one has rows. The end and a
// failure both return -1; only the error code tells them apart.
int SFStatement::fetch()
{
    if (!m_result)
        return -1;
    // Checked before each row, so rows already in memory stop as well. A new query does not clear
    // the flag.
    if (m_interrupted->load()) {
        m_error = {604, "SQL execution canceled", {}};
        return -1;
    }
    SFResult& result = *m_result;
    ++result.current;
    if (result.current < result.rows.rowCount())
        return 0;
    // A loop and not a single step, since a chunk may turn out to hold no rows.
    while (result.nextChunk < result.chunks.size()) {
        const SFResult::Chunk chunk = result.chunks.at(result.nextChunk++);
        // Frees the old rows before the download, so two chunks are not in memory together.
        // Pointers from columnAsConstStr end here.
        result.rows.clear();
        SFHttpReply reply = m_session->download(chunk.url, result.chunkHeaders, m_interrupted.get(), result.chunkLimit(chunk));
        if (reply.failure || reply.status != 200) {
            sfHttpError(reply, &m_error);
            return -1;
        }
        // Has to come before the parse, which moves the body away and with it the size. The
        // figures bound the chunks after this one.
        result.noteChunkRead(chunk, reply.body.size());
        QByteArray parseError;
        if (!result.rows.parse(std::move(reply.body), int(result.columns.size()), &parseError)) {
            m_error = {SFStatus::BadJson, parseError, {}};
            return -1;
        }
        result.current = 0;
        if (result.rows.rowCount() > 0)
            return 0;
    }
    // Parked behind the last row, so further calls report the end again.
    result.current = result.rows.rowCount();
    // Code 0 marks the regular end.
    m_error = {};
    return -1;
}

// False means no such column or no result, and isNull is then left untouched.
bool SFStatement::columnIsNull(int column, bool* isNull) const
{
    if (!m_result || column < 1 || column > m_result->columns.size())
        return false;
    *isNull = m_result->rows.cell(m_result->current, column - 1) == nullptr;
    return true;
}

// The other value readers go through here, so the column check and the shift from 1-based to
// 0-based happen in one place.
const char* SFStatement::columnAsConstStr(int column, qsizetype* length) const
{
    if (!m_result || column < 1 || column > m_result->columns.size())
        return nullptr;
    return m_result->rows.cell(m_result->current, column - 1, length);
}

// Reads the leading integer, so "12.7" gives 12. NULL and text without a leading number return
// false and leave value alone.
bool SFStatement::columnAsInt64(int column, qint64* value) const
{
    const char* raw = columnAsConstStr(column);
    if (!raw)
        return false;
    // strtoll sets errno only on an error, so an old ERANGE would otherwise make a good number
    // fail.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(raw, &end, 10);
    if (end == raw)
        return false;
    *value = number;
    return errno != ERANGE;
}

bool SFStatement::columnAsUint64(int column, quint64* value) const
{
    const char* raw = columnAsConstStr(column);
    // strtoull accepts a minus sign and wraps, which would turn "-1" into 18446744073709551615.
    if (!raw || raw[0] == '-')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long number = std::strtoull(raw, &end, 10);
    if (end == raw)
        return false;
    *value = number;
    return errno != ERANGE;
}

// Read wide and then range-checked, so 200 is refused instead of wrapping to -56.
bool SFStatement::columnAsInt8(int column, qint8* value) const
{
    qint64 wide = 0;
    if (!columnAsInt64(column, &wide) || wide < std::numeric_limits<qint8>::min() ||
        wide > std::numeric_limits<qint8>::max())
        return false;
    *value = qint8(wide);
    return true;
}

// 255 passes, 256 is refused, and negative text already fails in columnAsUint64.
bool SFStatement::columnAsUint8(int column, quint8* value) const
{
    quint64 wide = 0;
    if (!columnAsUint64(column, &wide) || wide > std::numeric_limits<quint8>::max())
        return false;
    *value = quint8(wide);
    return true;
}

bool SFStatement::columnAsFloat64(int column, double* value) const
{
    const char* raw = columnAsConstStr(column);
    if (!raw)
        return false;
    char* end = nullptr;
    const double number = std::strtod(raw, &end);
    if (end == raw)
        return false;
    *value = number;
    return true;
}

// NULL gives no value while an empty text gives an empty array, so the two stay distinct.
std::optional<QByteArray> SFStatement::columnAsStr(int column) const
{
    qsizetype length = 0;
    const char* raw = columnAsConstStr(column, &length);
    if (!raw)
        return std::nullopt;
    // A non-null cell proves that the result and the column exist, so the index needs no check of
    // its own.
    switch (m_result->columns.at(column - 1).type) {
    case SFDBType::Date: return dateText(raw);
    case SFDBType::Time: return timeText(raw);
    // Copied by length, so a zero byte inside the value does not cut it short.
    default: return QByteArray(raw, length);
    }
}

void SFStatement::interrupt()
{
    // Set before the lock is taken, so a download or wait watching the flag can stop even when no
    // query is running.
    m_interrupted->store(true);
    QByteArray requestId;
    QByteArray sqlText;
    {
        // Only the copies are made under the lock. The abort runs outside it, as query needs the
        // same lock to finish.
        std::lock_guard guard(m_requestLock);
        if (!m_running)
            return;
        requestId = m_requestId;
        sqlText = m_sqlText;
    }
    // The service stops the query too, not only our wait for it.
    m_session->abort(sqlText, requestId);
}
