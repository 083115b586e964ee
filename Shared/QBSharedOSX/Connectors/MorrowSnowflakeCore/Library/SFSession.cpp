#include "Library/SFSession.h"

#include "Library/SFRowset.h"
#include "Library/SnowflakeLibrary.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

// The service's answer codes this client acts on.
constexpr const char* kQueryInProgress = "333333";
constexpr const char* kQueryInProgressAsync = "333334";
constexpr const char* kSessionExpired = "390112";
constexpr int kCanceledCode = 604;
// The session is gone: log in again, no such session, expired tokens.
const QStringList kSessionGoneCodes{QStringLiteral("390104"), QStringLiteral("390111"), QStringLiteral("390112"),
                                    QStringLiteral("390114")};

struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
    void append(const QByteArray& line) { list = curl_slist_append(list, line.constData()); }
};

// A body as it arrives: an error answer (a status from 300 on) keeps only
// its first kilobytes, any other stops at the size a result may have.
struct SFBodySink {
    CURL* easy = nullptr;
    QByteArray* body = nullptr;
    bool statusKnown = false;
    qsizetype limit = SFRowset::maxChunkSize;
    bool cut = false;
};

constexpr qsizetype kErrorBodyLimit = 4096;

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<SFBodySink*>(user);
    if (!sink->statusKnown) {
        long status = 0;
        curl_easy_getinfo(sink->easy, CURLINFO_RESPONSE_CODE, &status);
        sink->statusKnown = true;
        if (status >= 300)
            sink->limit = kErrorBodyLimit;
    }
    const qsizetype length = qsizetype(size * count);
    if (sink->body->size() + length > sink->limit) {
        sink->body->append(data, sink->limit - sink->body->size());
        sink->cut = true;
        return 0;
    }
    sink->body->append(data, length);
    return size * count;
}

int checkInterrupted(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* interrupted = static_cast<const std::atomic<bool>*>(user);
    return interrupted && interrupted->load() ? 1 : 0;
}

QByteArray newRequestId()
{
    return QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

QByteArray withoutQuery(const QByteArray& url)
{
    const qsizetype question = url.indexOf('?');
    return question < 0 ? url : url.left(question);
}

std::mutex& testTrustLock()
{
    static std::mutex lock;
    return lock;
}

QString& testTrustedCAFile()
{
    static QString path;
    return path;
}

QList<QByteArray>& testResolveEntries()
{
    static QList<QByteArray> entries;
    return entries;
}

// Short requests (login, abort, heartbeat, session end) give up after this;
// queries and chunks run as long as they take, until interrupted.
constexpr long kShortRequestMs = 60000;

SFHttpReply performRequest(const char* method, const QByteArray& url, const QList<QByteArray>& headers,
                    const QByteArray& body, const std::atomic<bool>* interrupted, const QByteArray& connectTo,
                    long timeoutMs = 0, qsizetype bodyLimit = SFRowset::maxChunkSize)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    SFHttpReply reply;
    CURL* easy = curl_easy_init();
    if (!easy) {
        reply.failure = SFStatus::General;
        reply.failureText = "out of memory";
        return reply;
    }
    CurlList headerList;
    for (const QByteArray& header : headers)
        headerList.append(header);
    headerList.append("Expect:");
    CurlList connectToList;
    if (!connectTo.isEmpty())
        connectToList.append(connectTo);
    CurlList resolveList;
    QByteArray caFile;
    {
        std::lock_guard guard(testTrustLock());
        for (const QByteArray& entry : testResolveEntries())
            resolveList.append(entry);
        caFile = testTrustedCAFile().toLocal8Bit();
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    if (resolveList.list)
        curl_easy_setopt(easy, CURLOPT_RESOLVE, resolveList.list);
    if (connectToList.list)
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectToList.list);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.list);
    if (qstrcmp(method, "POST") == 0) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    SFBodySink sink{easy, &reply.body};
    sink.limit = bodyLimit;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, checkInterrupted);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(interrupted));
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    if (timeoutMs > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "MorrowBench/1.0 (Linux)");
    const auto started = std::chrono::steady_clock::now();
    const CURLcode code = curl_easy_perform(easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(easy);
    if (sink.cut && sink.limit == kErrorBodyLimit) {
        // The error answer's start is its text.
    } else if (sink.cut) {
        reply.failure = SFStatus::BadResponse;
        reply.failureText = "the answer is larger than " + QByteArray::number(qint64(sink.limit)) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        reply.failure = SFStatus::Aborted;
        reply.failureText = "the request was interrupted";
    } else if (code != CURLE_OK) {
        reply.failure = SFStatus::Transport;
        reply.failureText = errorBuffer[0] ? QByteArray(errorBuffer) : QByteArray(curl_easy_strerror(code));
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    // The address without its query: chunk addresses carry signatures.
    SnowflakeLibrary::log(1, QByteArray(method) + ' ' + withoutQuery(url) + " -> " + QByteArray::number(reply.status) +
                                 " (" + QByteArray::number(qint64(elapsed)) + " ms)" +
                                 (reply.failure ? ": " + reply.failureText : QByteArray()));
    return reply;
}

QByteArray queryParam(const char* name, const QByteArray& value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(QString::fromUtf8(value));
}

QJsonObject parseServiceAnswer(const SFHttpReply& reply)
{
    return QJsonDocument::fromJson(reply.body).object();
}

} // namespace

void SnowflakeLibrary::setTrustedCAFileForTests(const QString& path)
{
    std::lock_guard guard(testTrustLock());
    testTrustedCAFile() = path;
}

void SnowflakeLibrary::setResolveForTests(const QList<QByteArray>& entries)
{
    std::lock_guard guard(testTrustLock());
    testResolveEntries() = entries;
}

int sfHttpError(const SFHttpReply& reply, SFErrorRecord* error)
{
    if (reply.failure) {
        error->code = reply.failure;
        error->message = reply.failure == SFStatus::Aborted
            ? QByteArray("SQL execution canceled")
            : "Request returned as being unsuccessful: " + reply.failureText;
        if (reply.failure == SFStatus::Aborted)
            error->code = kCanceledCode;
        return error->code;
    }
    error->code = SFStatus::BadResponse;
    error->message = "Request returned as being unsuccessful: the service answered HTTP status " +
                     QByteArray::number(qint64(reply.status)) + '.';
    return error->code;
}

QByteArray SFSession::host() const
{
    std::lock_guard guard(m_lock);
    if (m_host.isEmpty())
        m_host = SnowflakeLibrary::hostForAccount(QString::fromUtf8(attributes.value(int(SFAttribute::Account)))).toUtf8();
    return m_host;
}

int SFSession::port() const
{
    bool ok = false;
    const int value = attributes.value(int(SFAttribute::Port)).toInt(&ok);
    return ok && value > 0 ? value : 443;
}

QByteArray SFSession::connectToEntry() const
{
    const QByteArray through = attributes.value(int(SFAttribute::ConnectTo));
    if (through.isEmpty())
        return {};
    return host() + ':' + QByteArray::number(port()) + ':' + through;
}

QByteArray SFSession::url(const QByteArray& pathAndQuery) const
{
    if (pathAndQuery.startsWith("https://"))
        return pathAndQuery;
    return "https://" + host() + ':' + QByteArray::number(port()) + pathAndQuery;
}

SFHttpReply SFSession::request(const char* method, const QByteArray& pathAndQuery, const QByteArray& body,
                               bool authorized, const std::atomic<bool>* interrupted, const QByteArray& accept,
                               long timeoutMs)
{
    QList<QByteArray> headers{"Content-Type: application/json", "Accept: " + accept};
    if (authorized) {
        std::lock_guard guard(m_lock);
        headers.append("Authorization: Snowflake Token=\"" + m_token + '"');
    }
    return performRequest(method, url(pathAndQuery), headers, body, interrupted, connectToEntry(), timeoutMs);
}

int SFSession::answerError(const SFHttpReply& reply, const QJsonObject& answer, SFErrorRecord* error)
{
    if (answer.isEmpty())
        return sfHttpError(reply, error);
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    bool ok = false;
    const int code = answer.value(QStringLiteral("code")).toString().toInt(&ok);
    error->code = ok && code != 0 ? code : SFStatus::BadResponse;
    error->message = answer.value(QStringLiteral("message")).toString().toUtf8();
    if (error->message.size() > kErrorBodyLimit)
        error->message = error->message.left(kErrorBodyLimit) + " …";
    error->sqlState = data.value(QStringLiteral("sqlState")).toString().toUtf8();
    if (error->message.isEmpty())
        error->message = "The service refused the request without a message.";
    return error->code;
}

int SFSession::login(SFErrorRecord* error)
{
    const QByteArray authenticator = attributes.value(int(SFAttribute::Authenticator));
    if (!authenticator.isEmpty() && authenticator.compare("snowflake", Qt::CaseInsensitive) != 0) {
        error->code = SFStatus::Unsupported;
        error->message = "The authenticator \"" + authenticator +
                         "\" is not supported: log in with a user name and password (and passcode).";
        return error->code;
    }
    const QByteArray account = attributes.value(int(SFAttribute::Account));
    if (account.isEmpty()) {
        error->code = SFStatus::BadConnectionParameters;
        error->message = "No account was given.";
        return error->code;
    }
    QByteArrayList query{queryParam("requestId", newRequestId()), queryParam("request_guid", newRequestId())};
    const auto addParam = [&](const char* name, SFAttribute attribute) {
        const QByteArray value = attributes.value(int(attribute));
        if (!value.isEmpty())
            query.append(queryParam(name, value));
    };
    addParam("databaseName", SFAttribute::Database);
    addParam("warehouse", SFAttribute::Warehouse);
    addParam("roleName", SFAttribute::Role);

    const qsizetype dot = account.indexOf('.');
    QJsonObject data{
        {QStringLiteral("CLIENT_APP_ID"), QStringLiteral("MorrowBench")},
        {QStringLiteral("CLIENT_APP_VERSION"), QString::fromLatin1(SnowflakeLibrary::version())},
        {QStringLiteral("ACCOUNT_NAME"), QString::fromUtf8(dot < 0 ? account : account.left(dot))},
        {QStringLiteral("LOGIN_NAME"), QString::fromUtf8(attributes.value(int(SFAttribute::User)))},
        {QStringLiteral("PASSWORD"), QString::fromUtf8(attributes.value(int(SFAttribute::Password)))},
        {QStringLiteral("CLIENT_ENVIRONMENT"),
         QJsonObject{{QStringLiteral("OS"), QSysInfo::productType()},
                     {QStringLiteral("OS_VERSION"), QSysInfo::kernelVersion()}}},
        {QStringLiteral("SESSION_PARAMETERS"),
         QJsonObject{{QStringLiteral("AUTOCOMMIT"), attributes.value(int(SFAttribute::Autocommit)) != "false"}}},
    };
    const QByteArray passcode = attributes.value(int(SFAttribute::Passcode));
    const bool passcodeInPassword = !attributes.value(int(SFAttribute::PasscodeInPassword)).isEmpty() &&
                                    attributes.value(int(SFAttribute::PasscodeInPassword)) != "false";
    if (!passcode.isEmpty() || passcodeInPassword)
        data.insert(QStringLiteral("EXT_AUTHN_DUO_METHOD"), QStringLiteral("passcode"));
    if (!passcode.isEmpty())
        data.insert(QStringLiteral("PASSCODE"), QString::fromUtf8(passcode));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);

    SnowflakeLibrary::log(1, "login to " + host() + " as a user (details not logged)");
    const SFHttpReply reply =
        request("POST", "/session/v1/login-request?" + query.join('&'), body, false, nullptr, "application/json",
                kShortRequestMs);
    if (reply.failure)
        return sfHttpError(reply, error);
    const QJsonObject answer = parseServiceAnswer(reply);
    if (!answer.value(QStringLiteral("success")).toBool())
        return answerError(reply, answer, error);
    const QJsonObject result = answer.value(QStringLiteral("data")).toObject();
    {
        std::lock_guard guard(m_lock);
        m_token = result.value(QStringLiteral("token")).toString().toUtf8();
        m_masterToken = result.value(QStringLiteral("masterToken")).toString().toUtf8();
        m_sessionId = result.value(QStringLiteral("sessionId")).toVariant().toLongLong();
    }
    if (m_token.isEmpty()) {
        error->code = SFStatus::BadResponse;
        error->message = "The service's login answer holds no session token.";
        return error->code;
    }
    const QJsonObject info = result.value(QStringLiteral("sessionInfo")).toObject();
    QJsonObject values{{QStringLiteral("finalDatabaseName"), info.value(QStringLiteral("databaseName"))},
                       {QStringLiteral("finalSchemaName"), info.value(QStringLiteral("schemaName"))},
                       {QStringLiteral("parameters"), result.value(QStringLiteral("parameters"))}};
    noteSessionValues(values);
    return 0;
}

void SFSession::noteSessionValues(const QJsonObject& data)
{
    std::lock_guard guard(m_lock);
    const QJsonValue database = data.value(QStringLiteral("finalDatabaseName"));
    if (database.isString() || database.isNull())
        m_database = database.toString();
    const QJsonValue schema = data.value(QStringLiteral("finalSchemaName"));
    if (schema.isString() || schema.isNull())
        m_schema = schema.toString();
    for (const QJsonValue& parameter : data.value(QStringLiteral("parameters")).toArray()) {
        const QJsonObject entry = parameter.toObject();
        if (entry.value(QStringLiteral("name")).toString().compare(QLatin1String("TIMEZONE"), Qt::CaseInsensitive) == 0)
            m_timezone = entry.value(QStringLiteral("value")).toString();
    }
}

QString SFSession::database() const
{
    std::lock_guard guard(m_lock);
    return m_database;
}

QString SFSession::schema() const
{
    std::lock_guard guard(m_lock);
    return m_schema;
}

QString SFSession::timezone() const
{
    std::lock_guard guard(m_lock);
    return m_timezone;
}

qint64 SFSession::sessionId() const
{
    std::lock_guard guard(m_lock);
    return m_sessionId;
}

bool SFSession::isOpen() const
{
    std::lock_guard guard(m_lock);
    return !m_token.isEmpty();
}

bool SFSession::renew(SFErrorRecord* error)
{
    QByteArray token;
    QByteArray master;
    {
        std::lock_guard guard(m_lock);
        token = m_token;
        master = m_masterToken;
    }
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("oldSessionToken"), QString::fromUtf8(token)},
                                                      {QStringLiteral("requestType"), QStringLiteral("RENEW")}})
                                .toJson(QJsonDocument::Compact);
    const SFHttpReply reply = performRequest("POST", url("/session/token-request?" + queryParam("requestId", newRequestId())),
                                      {"Content-Type: application/json", "Accept: application/json",
                                       "Authorization: Snowflake Token=\"" + master + '"'},
                                      body, nullptr, connectToEntry(), kShortRequestMs);
    const QJsonObject answer = parseServiceAnswer(reply);
    if (reply.failure || !answer.value(QStringLiteral("success")).toBool()) {
        answerError(reply, answer, error);
        return false;
    }
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    std::lock_guard guard(m_lock);
    m_token = data.value(QStringLiteral("sessionToken")).toString().toUtf8();
    const QString newMaster = data.value(QStringLiteral("masterToken")).toString();
    if (!newMaster.isEmpty())
        m_masterToken = newMaster.toUtf8();
    return !m_token.isEmpty();
}

int SFSession::query(const QByteArray& sqlText, const QByteArray& requestId, const std::atomic<bool>* interrupted,
                     QJsonObject* data, SFErrorRecord* error)
{
    if (!isOpen()) {
        error->code = SFStatus::General;
        error->message = "Lost connection to the server.";
        return error->code;
    }
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("sqlText"), QString::fromUtf8(sqlText)},
                                  {QStringLiteral("asyncExec"), false},
                                  {QStringLiteral("sequenceId"), qint64(m_sequence.fetch_add(1) + 1)},
                                  {QStringLiteral("querySubmissionTime"), QDateTime::currentMSecsSinceEpoch()},
                                  {QStringLiteral("isInternal"), false},
                                  {QStringLiteral("parameters"),
                                   QJsonObject{{QStringLiteral("C_API_QUERY_RESULT_FORMAT"), QStringLiteral("JSON")}}}})
            .toJson(QJsonDocument::Compact);
    const QByteArray path = "/queries/v1/query-request?" + queryParam("requestId", requestId) + '&' +
                            queryParam("request_guid", newRequestId());
    SFHttpReply reply = request("POST", path, body, true, interrupted, "application/snowflake");
    bool renewed = false;
    int pause = 50;
    for (;;) {
        if (interrupted && interrupted->load()) {
            error->code = kCanceledCode;
            error->message = "SQL execution canceled";
            return error->code;
        }
        if (reply.failure)
            return sfHttpError(reply, error);
        const QJsonObject answer = parseServiceAnswer(reply);
        const QString code = answer.value(QStringLiteral("code")).toString();
        if (code == QLatin1String(kSessionExpired) && !renewed) {
            renewed = true;
            if (!renew(error)) {
                sessionEnded(error);
                return error->code;
            }
            reply = request("POST", path, body, true, interrupted, "application/snowflake");
            continue;
        }
        const QJsonObject result = answer.value(QStringLiteral("data")).toObject();
        if (code == QLatin1String(kQueryInProgress) || code == QLatin1String(kQueryInProgressAsync)) {
            const QByteArray resultUrl = result.value(QStringLiteral("getResultUrl")).toString().toUtf8();
            if (resultUrl.isEmpty()) {
                error->code = SFStatus::BadResponse;
                error->message = "The service said the query still runs, but gave no address for its result.";
                return error->code;
            }
            // Asked again until it ends; an interrupt is seen within the pause.
            for (int waited = 0; waited < pause && !(interrupted && interrupted->load()); waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            pause = std::min(pause * 2, 1000);
            reply = request("GET", resultUrl, {}, true, interrupted, "application/snowflake");
            continue;
        }
        if (answer.isEmpty() || !answer.value(QStringLiteral("success")).toBool()) {
            if (!result.isEmpty())
                noteSessionValues(result);
            answerError(reply, answer, error);
            if (kSessionGoneCodes.contains(code))
                sessionEnded(error);
            return error->code;
        }
        if (result.value(QStringLiteral("queryResultFormat")).toString().compare(QLatin1String("json"), Qt::CaseInsensitive) != 0
            && result.contains(QStringLiteral("queryResultFormat"))) {
            error->code = SFStatus::Unsupported;
            error->message = "The service answered rows in the " +
                             result.value(QStringLiteral("queryResultFormat")).toString().toUtf8() +
                             " format; this client reads JSON rows only.";
            return error->code;
        }
        noteSessionValues(result);
        *data = result;
        return 0;
    }
}

void SFSession::sessionEnded(SFErrorRecord* error)
{
    {
        std::lock_guard guard(m_lock);
        m_token.clear();
        m_masterToken.clear();
    }
    error->message += "\nRequest returned as being unsuccessful: the service ended the session.";
}

void SFSession::abort(const QByteArray& sqlText, const QByteArray& requestId)
{
    if (!isOpen())
        return;
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("sqlText"), QString::fromUtf8(sqlText)},
                                                      {QStringLiteral("requestId"), QString::fromUtf8(requestId)}})
                                .toJson(QJsonDocument::Compact);
    request("POST", "/queries/v1/abort-request?" + queryParam("requestId", newRequestId()), body, true, nullptr,
            "application/snowflake", kShortRequestMs);
}

int SFSession::heartbeat(SFErrorRecord* error)
{
    const SFHttpReply reply = request("POST", "/session/heartbeat?" + queryParam("requestId", newRequestId()), "{}", true,
                                      nullptr, "application/snowflake", kShortRequestMs);
    const QJsonObject answer = parseServiceAnswer(reply);
    if (reply.failure || !answer.value(QStringLiteral("success")).toBool())
        return answerError(reply, answer, error);
    return 0;
}

void SFSession::close()
{
    if (!isOpen())
        return;
    request("POST", "/session?delete=true&" + queryParam("requestId", newRequestId()), "{}", true, nullptr,
            "application/snowflake", kShortRequestMs);
    std::lock_guard guard(m_lock);
    m_token.clear();
    m_masterToken.clear();
}

SFHttpReply SFSession::download(const QByteArray& address, const QMap<QByteArray, QByteArray>& headers,
                                const std::atomic<bool>* interrupted, qsizetype limit)
{
    QList<QByteArray> lines;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        lines.append(it.key() + ": " + it.value());
    // The storage may send the chunk gzipped with its content encoding, which
    // curl inflates as it arrives: the same bound then holds the body.
    limit = std::clamp<qsizetype>(limit, 1, SFRowset::maxChunkSize);
    SFHttpReply reply = performRequest("GET", url(address), lines, {}, interrupted, connectToEntry(), 0, limit);
    if (reply.failure == SFStatus::BadResponse && reply.body.size() >= limit)
        reply.failureText = "a result chunk inflates to more than " + QByteArray::number(qint64(limit)) + " bytes";
    if (!reply.failure && reply.status == 200 && SFRowset::isGzip(reply.body)) {
        QByteArray plain;
        QByteArray why;
        if (!SFRowset::inflate(reply.body, limit, &plain, &why)) {
            reply.failure = SFStatus::BadResponse;
            reply.failureText = "a result chunk " + why;
        } else {
            reply.body = std::move(plain);
        }
    }
    return reply;
}
