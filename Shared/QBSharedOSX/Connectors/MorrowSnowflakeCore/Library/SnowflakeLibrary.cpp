#include "Library/SnowflakeLibrary.h"

#include "Library/SnowflakeRowset.h"
#include "Library/SnowflakeSession.h"

#include <QBCore/Platform/QBUserDefaults.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QUuid>

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

struct LibraryState {
    std::mutex lock;
    int level = 3;
    bool quiet = true;
    bool debug = false;
    QByteArray logPath;
};

LibraryState& libraryState()
{
    static LibraryState value;
    return value;
}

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
    case SFDBType::Fixed: return scale > 0 ? SFCType::Decimal : SFCType::Int64;
    case SFDBType::Real: return SFCType::Float64;
    case SFDBType::TimestampLtz:
    case SFDBType::TimestampNtz:
    case SFDBType::TimestampTz: return SFCType::Timestamp;
    case SFDBType::Boolean: return SFCType::Boolean;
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
    if (dot && dot[1])
        text += dot;
    return text;
}

} // namespace

// One query's result: its columns, the rows at hand and the chunks still to come.
class SFResult {
public:
    struct Chunk {
        QByteArray url;
        qint64 rowCount = 0;
    };
    QList<SFColumnDesc> columns;
    SFRowset rows;
    qsizetype current = -1;
    QList<Chunk> chunks;
    qsizetype nextChunk = 0;
    QMap<QByteArray, QByteArray> chunkHeaders;
    qint64 total = 0;
    qint64 affected = -1;
    QByteArray queryId;
};

QString SnowflakeLibrary::accountHostSuffix()
{
    const QString key = QStringLiteral("SnowflakeAccountHostSuffix");
    const QString stored = QBUserDefaults::standardUserDefaults().stringForKey(key);
    return stored.isEmpty() ? QStringLiteral(".snowflakecomputing.com") : stored;
}

const char* SnowflakeLibrary::version()
{
    return "0.5.13";
}

int SnowflakeLibrary::globalInit(int logLevel)
{
    logSetLevel(logLevel);
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? 0 : SFStatus::General;
}

void SnowflakeLibrary::setDebug(bool on)
{
    std::lock_guard guard(libraryState().lock);
    libraryState().debug = on;
}

void SnowflakeLibrary::logSetQuiet(bool quiet)
{
    std::lock_guard guard(libraryState().lock);
    libraryState().quiet = quiet;
}

void SnowflakeLibrary::logSetLevel(int level)
{
    std::lock_guard guard(libraryState().lock);
    libraryState().level = level;
}

void SnowflakeLibrary::setEnv(const QByteArray& name, const QByteArray& value)
{
    qputenv(name.constData(), value);
    if (name == "SNOWFLAKE_LOG_PATH") {
        std::lock_guard guard(libraryState().lock);
        libraryState().logPath = value;
    }
}

void SnowflakeLibrary::unsetEnv(const QByteArray& name)
{
    qunsetenv(name.constData());
    if (name == "SNOWFLAKE_LOG_PATH") {
        std::lock_guard guard(libraryState().lock);
        libraryState().logPath.clear();
    }
}

void SnowflakeLibrary::log(int level, const QByteArray& line)
{
    LibraryState& library = libraryState();
    std::lock_guard guard(library.lock);
    if (library.quiet || library.logPath.isEmpty() || level < library.level)
        return;
    // The folder and file are the user's alone: the log names hosts and statements' timing.
    if (!QDir().mkpath(QString::fromLocal8Bit(library.logPath)))
        return;
    ::chmod(library.logPath.constData(), 0700);
    const QByteArray path = library.logPath + "/snowflake_client.log";
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    ::fchmod(file, 0600);
    const QByteArray text =
        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + ' ' + line + '\n';
    const ssize_t written = ::write(file, text.constData(), size_t(text.size()));
    (void)written;
    ::close(file);
}

SFConnect::SFConnect() : m_session(std::make_shared<SFSession>()) {}

SFConnect::~SFConnect()
{
    m_session->close();
}

void SFConnect::setAttribute(SFAttribute attribute, const QByteArray& value)
{
    m_session->attributes.insert(int(attribute), value);
}

std::optional<QByteArray> SFConnect::attribute(SFAttribute attribute) const
{
    const auto it = m_session->attributes.constFind(int(attribute));
    if (it == m_session->attributes.cend())
        return std::nullopt;
    return *it;
}

int SFConnect::connect()
{
    SFErrorRecord error;
    const int result = m_session->login(&error);
    std::lock_guard guard(m_errorLock);
    m_error = error;
    return result;
}

SFErrorRecord SFConnect::error() const
{
    std::lock_guard guard(m_errorLock);
    return m_error;
}

QString SFConnect::currentDatabase() const
{
    return m_session->database();
}

QString SFConnect::currentSchema() const
{
    return m_session->schema();
}

QString SFConnect::timezone() const
{
    return m_session->timezone();
}

qint64 SFConnect::sessionId() const
{
    return m_session->sessionId();
}

bool SFConnect::isOpen() const
{
    return m_session->isOpen();
}

int SFConnect::heartbeat()
{
    SFErrorRecord error;
    const int result = m_session->heartbeat(&error);
    std::lock_guard guard(m_errorLock);
    if (result)
        m_error = error;
    return result;
}

SFStatement::SFStatement(SFConnect& connection)
    : m_session(connection.session())
    , m_interrupted(std::make_shared<std::atomic<bool>>(false))
{
}

SFStatement::~SFStatement() = default;

int SFStatement::query(const QByteArray& utf8)
{
    m_result.reset();
    m_error = {};
    const QByteArray requestId = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    {
        std::lock_guard guard(m_requestLock);
        m_requestId = requestId;
        m_sqlText = utf8;
        m_running = true;
    }
    QJsonObject data;
    const int result = m_session->query(utf8, requestId, m_interrupted.get(), &data, &m_error);
    {
        std::lock_guard guard(m_requestLock);
        m_running = false;
    }
    if (result)
        return result;

    auto answer = std::make_unique<SFResult>();
    for (const QJsonValue& value : data.value(QStringLiteral("rowtype")).toArray()) {
        const QJsonObject column = value.toObject();
        SFColumnDesc desc;
        desc.name = column.value(QStringLiteral("name")).toString().toUtf8();
        desc.type = databaseTypeOf(column.value(QStringLiteral("type")).toString());
        desc.scale = column.value(QStringLiteral("scale")).toInt();
        desc.precision = column.value(QStringLiteral("precision")).toInt();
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
        answer->chunks.append({chunk.value(QStringLiteral("url")).toString().toUtf8(),
                               chunk.value(QStringLiteral("rowCount")).toVariant().toLongLong()});
    }
    const QJsonObject headers = data.value(QStringLiteral("chunkHeaders")).toObject();
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        answer->chunkHeaders.insert(it.key().toUtf8(), it.value().toString().toUtf8());
    const QString qrmk = data.value(QStringLiteral("qrmk")).toString();
    if (headers.isEmpty() && !qrmk.isEmpty()) {
        answer->chunkHeaders.insert("x-amz-server-side-encryption-customer-algorithm", "AES256");
        answer->chunkHeaders.insert("x-amz-server-side-encryption-customer-key", qrmk.toUtf8());
    }
    answer->total = data.value(QStringLiteral("total")).toVariant().toLongLong();
    answer->queryId = data.value(QStringLiteral("queryId")).toString().toUtf8();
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

int SFStatement::fetch()
{
    if (!m_result)
        return -1;
    if (m_interrupted->load()) {
        m_error = {604, "SQL execution canceled", {}};
        return -1;
    }
    SFResult& result = *m_result;
    ++result.current;
    if (result.current < result.rows.rowCount())
        return 0;
    while (result.nextChunk < result.chunks.size()) {
        const SFResult::Chunk chunk = result.chunks.at(result.nextChunk++);
        result.rows.clear();
        SFHttpReply reply = m_session->download(chunk.url, result.chunkHeaders, m_interrupted.get());
        if (reply.failure || reply.status != 200) {
            sfHttpError(reply, &m_error);
            return -1;
        }
        QByteArray parseError;
        if (!result.rows.parse(std::move(reply.body), int(result.columns.size()), &parseError)) {
            m_error = {SFStatus::BadJson, parseError, {}};
            return -1;
        }
        result.current = 0;
        if (result.rows.rowCount() > 0)
            return 0;
    }
    result.current = result.rows.rowCount();
    m_error = {};
    return -1;
}

bool SFStatement::columnIsNull(int column, bool* isNull) const
{
    if (!m_result || column < 1 || column > m_result->columns.size())
        return false;
    *isNull = m_result->rows.cell(m_result->current, column - 1) == nullptr;
    return true;
}

const char* SFStatement::columnAsConstStr(int column, qsizetype* length) const
{
    if (!m_result || column < 1 || column > m_result->columns.size())
        return nullptr;
    return m_result->rows.cell(m_result->current, column - 1, length);
}

bool SFStatement::columnAsInt64(int column, qint64* value) const
{
    const char* raw = columnAsConstStr(column);
    if (!raw)
        return false;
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

bool SFStatement::columnAsInt8(int column, qint8* value) const
{
    qint64 wide = 0;
    if (!columnAsInt64(column, &wide) || wide < std::numeric_limits<qint8>::min() ||
        wide > std::numeric_limits<qint8>::max())
        return false;
    *value = qint8(wide);
    return true;
}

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

std::optional<QByteArray> SFStatement::columnAsStr(int column) const
{
    qsizetype length = 0;
    const char* raw = columnAsConstStr(column, &length);
    if (!raw)
        return std::nullopt;
    switch (m_result->columns.at(column - 1).type) {
    case SFDBType::Date: return dateText(raw);
    case SFDBType::Time: return timeText(raw);
    default: return QByteArray(raw, length);
    }
}

void SFStatement::interrupt()
{
    m_interrupted->store(true);
    QByteArray requestId;
    QByteArray sqlText;
    {
        std::lock_guard guard(m_requestLock);
        if (!m_running)
            return;
        requestId = m_requestId;
        sqlText = m_sqlText;
    }
    // The service stops the query too, not only our wait for it.
    m_session->abort(sqlText, requestId);
}
