/*
 * Plays the Snowflake HTTP protocol on a loopback TLS server, so that a client can log in, run
 * statements, poll, cancel and download result chunks without the real service. A login stores a
 * session under its token, and later requests are matched to it by that token. A statement becomes
 * an Answer, from the test's script or from built-in patterns, which is kept under its query id
 * and sent as JSON; rows beyond the inline part are fetched afterwards through chunk URLs.
 * Sessions and queries are shared by the request handlers and are touched only under State's
 * mutex.
 */
#include "Snowflake/FakeSnowflakeServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include "MorrowChildProcess.h"
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <zlib.h>

#include <chrono>
#include <thread>

namespace {

// The throw-away CA and the account host's certificate, made once per process.
struct TestCertificates {
    // QTemporaryDir deletes the directory when it is destroyed, so the files, caFile among them,
    // last as long as the static object in certificates().
    QTemporaryDir dir;
    QString caFile;
    QSslCertificate certificate;
    QSslKey key;
    bool ok = false;
};

bool runOpenssl(const QStringList& arguments)
{
    return MorrowTest::ChildProcess().run(QStringLiteral("openssl"), arguments).ok;
}

const TestCertificates& certificates()
{
    // Made by the first caller while others wait. A failed attempt is kept as well: ok stays false
    // for the rest of the process and openssl is not tried again.
    static TestCertificates made = [] {
        TestCertificates result;
        if (!result.dir.isValid())
            return result;
        const QString dir = result.dir.path();
        const QString caKey = dir + QStringLiteral("/ca.key");
        result.caFile = dir + QStringLiteral("/ca.pem");
        const QString key = dir + QStringLiteral("/server.key");
        const QString request = dir + QStringLiteral("/server.csr");
        const QString cert = dir + QStringLiteral("/server.pem");
        const QString extensions = dir + QStringLiteral("/server.ext");
        QFile ext(extensions);
        if (!ext.open(QIODevice::WriteOnly))
            return result;
        // TLS clients check the host name against subjectAltName, so the account host must be
        // listed here. The extensions go through a file because openssl's x509 -req does not copy
        // them from the request by default.
        ext.write("subjectAltName=DNS:" + FakeSnowflakeServer::host().toLatin1() + ",DNS:localhost" +
                  "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
        // Closing flushes QFile's buffer; openssl, a separate process, could otherwise read an
        // empty file.
        ext.close();
        // Shared by both key pairs. -nodes leaves the keys unencrypted, so neither openssl nor
        // QSslKey needs a passphrase.
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        // The order matters, as each step reads files of the one before: a self-signed CA, then
        // the server's key and request, then the certificate that the CA signs from that request.
        // The && chain stops at the first command that fails.
        result.ok =
            runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                       QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), result.caFile,
                                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                   QStringLiteral("/CN=Morrow Bench test CA"), QStringLiteral("-addext"),
                                   QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                   QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
            runOpenssl(QStringList{QStringLiteral("req")} + ec +
                       QStringList{QStringLiteral("-keyout"), key, QStringLiteral("-out"), request,
                                   QStringLiteral("-subj"), QStringLiteral("/CN=") + FakeSnowflakeServer::host()}) &&
            runOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                        QStringLiteral("-CA"), result.caFile, QStringLiteral("-CAkey"), caKey,
                        QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), cert, QStringLiteral("-days"),
                        QStringLiteral("2"), QStringLiteral("-extfile"), extensions});
        QFile keyFile(key);
        QFile certFile(cert);
        if (!result.ok || !keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
            result.ok = false;
            return result;
        }
        // The algorithm has to match the -newkey type above. A key that cannot be read with it
        // comes out null, which the check below turns into ok = false.
        result.key = QSslKey(keyFile.readAll(), QSsl::Ec);
        result.certificate = QSslCertificate(certFile.readAll());
        result.ok = !result.key.isNull() && !result.certificate.isNull();
        return result;
    }();
    return made;
}

// Packs the data in a single deflate() call. That works because the output buffer is sized for the
// worst case first, so Z_FINISH has room to complete the stream.
QByteArray gzipped(const QByteArray& data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own,
    // which is what Content-Encoding: gzip announces.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() depends on the settings of the initialised stream, so it has to come after
    // deflateInit2().
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the worst-case size down to the bytes really written.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Joins rows with commas but adds no enclosing brackets, the form that both the inline rowset and
// a chunk body use. A range past the end is clipped: with 3 rows, first 2 and count 5 give just
// the last row.
QByteArray rowsText(const QList<QJsonArray>& rows, qint64 first, qint64 count)
{
    QByteArray text;
    for (qint64 i = first; i < first + count && i < rows.size(); ++i) {
        if (!text.isEmpty())
            text += ',';
        text += QJsonDocument(rows.at(qsizetype(i))).toJson(QJsonDocument::Compact);
    }
    return text;
}

FakeSnowflakeServer::Answer statusAnswer(const QString& text)
{
    FakeSnowflakeServer::Answer answer;
    answer.columns = {{QStringLiteral("status")}};
    answer.rows = {QJsonArray{text}};
    answer.statementTypeId = 0x6000;
    return answer;
}

// The code must not be empty, since a non-empty errorCode is the mark by which answerQuery tells a
// failure from a result.
FakeSnowflakeServer::Answer failure(const QString& code, const QString& message, const QString& sqlState)
{
    FakeSnowflakeServer::Answer answer;
    answer.errorCode = code;
    answer.errorMessage = message;
    answer.sqlState = sqlState;
    return answer;
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// What the handlers share. A handler copies what it needs under the lock and mostly answers from
// the copies.
struct FakeSnowflakeServer::State {
    struct Session {
        qint64 id = 0;
        QByteArray master;
        QString database;
        QString schema;
        QString lastQueryId;
    };
    struct Query {
        // Shared, so a handler can go on reading the answer after it has let go of the lock.
        std::shared_ptr<Answer> answer;
        QString requestId;
        qint64 sessionId = 0;
        // True only for an answer that runs until aborted; other queries count as finished from
        // the moment they are stored.
        bool running = false;
        bool aborted = false;
        // Chunk bodies by index, filled on first download and kept in the form they are sent,
        // gzipped if the answer asks for that. Unused when the answer brings its own sharedChunks.
        std::map<qint64, QByteArray> chunks;
    };
    mutable std::mutex lock;
    Script script;
    QString timezone = QStringLiteral("America/Los_Angeles");
    bool expireOnce = false;
    // One counter for sessions and queries, so their numbers interleave: a first login takes 1 and
    // becomes session 1001, and the first statement after it takes 2.
    qint64 nextId = 1;
    // Keyed by the current session token. A renewal therefore moves the entry to a new key, while
    // the session's id and master token stay the same.
    std::map<QByteArray, Session> sessions;
    std::map<QString, Query> queries;
    QStringList statements;
    QStringList queryIds;
};

// Without usable certificates m_server stays null; ready() then tells false and port() gives 0, so
// a test should ask ready() before it connects.
FakeSnowflakeServer::FakeSnowflakeServer() : d(std::make_shared<State>())
{
    const TestCertificates& made = certificates();
    if (!made.ok)
        return;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(made.certificate);
    tls.setPrivateKey(made.key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    // The handler captures this, so the server has to be gone before the object is; the destructor
    // sees to that.
    m_server = std::make_unique<LoopbackHttpServer>(
        [this](const LoopbackHttpServer::Request& request, LoopbackHttpServer::Writer& writer) {
            handle(request, writer);
        },
        tls);
}

FakeSnowflakeServer::~FakeSnowflakeServer()
{
    // Answers that wait for an abort end now.
    {
        std::lock_guard guard(d->lock);
        for (auto& [id, query] : d->queries)
            query.aborted = true;
    }
    // Done after the lock is released, because a handler still at work may need the mutex to
    // finish its request.
    m_server.reset();
}

bool FakeSnowflakeServer::ready() const
{
    return m_server && m_server->port() != 0;
}

quint16 FakeSnowflakeServer::port() const
{
    return m_server ? m_server->port() : 0;
}

QString FakeSnowflakeServer::host()
{
    return account() + QStringLiteral(".snowflakecomputing.com");
}

// The CA certificate a client has to trust to accept this server. The path is empty if the
// temporary directory could not be made.
QString FakeSnowflakeServer::caFile() const
{
    return certificates().caFile;
}

// Builds host:port:address, the form of curl's resolve option. The client then reaches the
// loopback address while it still asks for, and verifies, the account's host name. Needs a running
// server, as the port is 0 without one.
QByteArray FakeSnowflakeServer::resolveEntry() const
{
    return host().toLatin1() + ':' + QByteArray::number(port()) + ":127.0.0.1";
}

// Counts from the next statement on; one already being answered keeps the script it copied. An
// empty script brings back the built-in answers alone.
void FakeSnowflakeServer::setScript(Script script)
{
    std::lock_guard guard(d->lock);
    d->script = std::move(script);
}

void FakeSnowflakeServer::setTimezone(const QString& zone)
{
    std::lock_guard guard(d->lock);
    d->timezone = zone;
}

// The next query request is refused as expired, whichever session sends it, and leaves no trace in
// statements() or queryIds(). Other requests neither see nor clear the flag, and the session
// itself stays in place.
void FakeSnowflakeServer::expireTokenOnce()
{
    std::lock_guard guard(d->lock);
    d->expireOnce = true;
}

// Old tokens are refused from now on. Stored queries stay, so chunk URLs handed out earlier still
// work, as they need no session.
void FakeSnowflakeServer::endSessions()
{
    std::lock_guard guard(d->lock);
    d->sessions.clear();
}

QList<LoopbackHttpServer::Request> FakeSnowflakeServer::requests() const
{
    return m_server ? m_server->requests() : QList<LoopbackHttpServer::Request>();
}

// Compares with the whole target, query string included, so a prefix may reach into the
// parameters.
QList<LoopbackHttpServer::Request> FakeSnowflakeServer::requests(const QByteArray& pathPrefix) const
{
    QList<LoopbackHttpServer::Request> matching;
    for (const auto& request : requests())
        if (request.target.startsWith(pathPrefix))
            matching.append(request);
    return matching;
}

// Clears only the record of what was asked. Sessions, stored queries and the id counter stay, so a
// client can carry on and no query id is given twice.
void FakeSnowflakeServer::clearRequests()
{
    if (m_server)
        m_server->clearRequests();
    std::lock_guard guard(d->lock);
    d->statements.clear();
    d->queryIds.clear();
}

QStringList FakeSnowflakeServer::statements() const
{
    std::lock_guard guard(d->lock);
    return d->statements;
}

QStringList FakeSnowflakeServer::queryIds() const
{
    std::lock_guard guard(d->lock);
    return d->queryIds;
}

// first counts from 0 but the numbers start at 1: first 120 and count 2 give ["121","row
// 121"],["122","row 122"]. Like rowsText() it adds no outer brackets, and a count of 0 gives empty
// text.
QByteArray FakeSnowflakeServer::counterRows(qint64 first, qint64 count)
{
    QByteArray text;
    // A row with its comma takes 12 characters plus twice its digits, so 24 fits numbers of up to
    // six digits; beyond that the array grows by itself.
    text.reserve(count * 24);
    for (qint64 n = first + 1; n <= first + count; ++n) {
        if (n > first + 1)
            text += ',';
        const QByteArray number = QByteArray::number(n);
        text += "[\"" + number + "\",\"row " + number + "\"]";
    }
    return text;
}

// Answers one request by trying the paths in turn. Login and token renewal come first because they
// work without a session token; the session check follows, and the routes below it can rely on its
// result.
void FakeSnowflakeServer::handle(const LoopbackHttpServer::Request& request, LoopbackHttpServer::Writer& writer)
{
    const auto reply = [&](const QByteArray& body, int status = 200, const QList<QByteArray>& extra = {}) {
        if (writer.writeHead(status, "application/json", body.size(), extra))
            writer.write(body);
    };
    // A refusal travels with HTTP status 200. The client learns of it from success being false and
    // from the code in the JSON.
    const auto refuse = [&](const QString& code, const QString& message) {
        reply(json({{QStringLiteral("success"), false},
                    {QStringLiteral("code"), code},
                    {QStringLiteral("message"), message},
                    {QStringLiteral("data"), QJsonValue()}}));
    };
    // Routes are compared without the query string: "/session?delete=true" gives the path
    // "/session" and leaves delete=true to be parsed below.
    const QByteArray path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                                 : request.target.indexOf('?'));
    // Skips the question mark as well. Without one the position lies past the end, mid() gives
    // nothing and the query is empty.
    const QUrlQuery query(QString::fromUtf8(request.target.mid(path.size() + 1)));
    // A body that is not a JSON object becomes an empty one, so later lookups give empty strings
    // instead of failing.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QByteArray authorization = request.headers.value("authorization");
    // The prefix is 17 characters long and the closing quote is one more: for Snowflake
    // Token="abc", 21 characters, mid(17, 3) leaves abc. A header of another form gives an empty
    // token.
    const QByteArray token = authorization.startsWith("Snowflake Token=\"")
        ? authorization.mid(17, authorization.size() - 18)
        : QByteArray();

    if (path == "/session/v1/login-request") {
        const QJsonObject data = body.value(QStringLiteral("data")).toObject();
        // A wrong user, password or account gets the same refusal. Either of the two account names
        // is accepted.
        if (data.value(QStringLiteral("LOGIN_NAME")).toString() != user() ||
            data.value(QStringLiteral("PASSWORD")).toString() != password() ||
            (data.value(QStringLiteral("ACCOUNT_NAME")).toString() != account() &&
             data.value(QStringLiteral("ACCOUNT_NAME")).toString() != tunnelAccount())) {
            refuse(QStringLiteral("390100"), QStringLiteral("Incorrect username or password was specified."));
            return;
        }
        State::Session session;
        QByteArray newToken;
        {
            std::lock_guard guard(d->lock);
            session.id = 1000 + d->nextId++;
            newToken = "session-token-" + QByteArray::number(session.id);
            session.master = "master-token-" + QByteArray::number(session.id);
            session.database = query.queryItemValue(QStringLiteral("databaseName"), QUrl::FullyDecoded);
            // The database may arrive as a quoted identifier, so "Sales" in quotes is stored as
            // plain Sales. The size test keeps a lone quote from counting as both the opening and
            // the closing one.
            if (session.database.startsWith(u'"') && session.database.endsWith(u'"') && session.database.size() > 1)
                session.database = session.database.mid(1, session.database.size() - 2);
            // A schema exists only inside a database: without one both stay empty and are sent as
            // null.
            session.schema = session.database.isEmpty() ? QString() : QStringLiteral("PUBLIC");
            d->sessions[newToken] = session;
        }
        const QJsonObject answer{
            {QStringLiteral("token"), QString::fromLatin1(newToken)},
            {QStringLiteral("masterToken"), QString::fromLatin1(session.master)},
            {QStringLiteral("validityInSeconds"), 3600},
            {QStringLiteral("sessionId"), session.id},
            {QStringLiteral("sessionInfo"),
             QJsonObject{{QStringLiteral("databaseName"),
                          session.database.isEmpty() ? QJsonValue() : QJsonValue(session.database)},
                         {QStringLiteral("schemaName"),
                          session.schema.isEmpty() ? QJsonValue() : QJsonValue(session.schema)}}},
            {QStringLiteral("parameters"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("TIMEZONE")},
                                    {QStringLiteral("value"), d->timezone}}}}};
        reply(json({{QStringLiteral("success"), true},
                    {QStringLiteral("code"), QJsonValue()},
                    {QStringLiteral("message"), QJsonValue()},
                    {QStringLiteral("data"), answer}}));
        return;
    }
    if (path == "/session/token-request") {
        std::lock_guard guard(d->lock);
        // This request carries the master token, not the session token, so the map's key is no
        // help. Each session's master token is rebuilt from its id and compared, as in
        // master-token-1001 for session 1001.
        for (auto it = d->sessions.begin(); it != d->sessions.end(); ++it) {
            if ("master-token-" + QByteArray::number(it->second.id) != token)
                continue;
            // Copied before the erase, which destroys the entry. Stored again under the renewed
            // token, the session keeps its id, database and last query, while the old token stops
            // working.
            State::Session session = it->second;
            d->sessions.erase(it);
            const QByteArray renewed = "session-token-" + QByteArray::number(session.id) + "-renewed";
            d->sessions[renewed] = session;
            const QByteArray answer =
                json({{QStringLiteral("success"), true},
                      {QStringLiteral("data"), QJsonObject{{QStringLiteral("sessionToken"), QString::fromLatin1(renewed)}}}});
            if (writer.writeHead(200, "application/json", answer.size()))
                writer.write(answer);
            return;
        }
        const QByteArray answer = json({{QStringLiteral("success"), false},
                                        {QStringLiteral("code"), QStringLiteral("390114")},
                                        {QStringLiteral("message"), QStringLiteral("Authentication token has expired.")}});
        if (writer.writeHead(200, "application/json", answer.size()))
            writer.write(answer);
        return;
    }

    // Everything else needs a session.
    State::Session session;
    {
        std::lock_guard guard(d->lock);
        const auto found = d->sessions.find(token);
        // Chunk downloads pass without a session token, as presigned storage URLs do; their route
        // looks only at the query id and, when the answer wants it, a header.
        if (found == d->sessions.end() && !path.startsWith("/chunks/")) {
            refuse(QStringLiteral("390104"), QStringLiteral("User must login again to access the service."));
            return;
        }
        // A copy for reading. Changes to the session have to go to the entry in d->sessions, or
        // the next request would not see them.
        if (found != d->sessions.end())
            session = found->second;
    }

    if (path == "/session/heartbeat") {
        reply(json({{QStringLiteral("success"), true}, {QStringLiteral("data"), QJsonValue()}}));
        return;
    }
    if (path == "/session" && query.queryItemValue(QStringLiteral("delete")) == QLatin1String("true")) {
        {
            std::lock_guard guard(d->lock);
            d->sessions.erase(token);
        }
        reply(json({{QStringLiteral("success"), true}, {QStringLiteral("data"), QJsonValue()}}));
        return;
    }
    if (path == "/queries/v1/abort-request") {
        // The request id is the one the client put in the URL of its query request. The abort only
        // sets a flag, which the next poll of the result path reports, and it is answered with
        // success even when no query matches.
        const QString requestId = body.value(QStringLiteral("requestId")).toString();
        std::lock_guard guard(d->lock);
        for (auto& [id, running] : d->queries)
            if (running.requestId == requestId)
                running.aborted = true;
        const QByteArray answer = json({{QStringLiteral("success"), true}, {QStringLiteral("data"), QJsonValue()}});
        if (writer.writeHead(200, "application/json", answer.size()))
            writer.write(answer);
        return;
    }

    // The success answer of a finished query.
    const auto answerQuery = [&](const QString& queryId, const std::shared_ptr<Answer>& answer) {
        // Returns before the session is touched, so a failed answer never changes the current
        // database or schema.
        if (!answer->errorCode.isEmpty()) {
            reply(json({{QStringLiteral("success"), false},
                        {QStringLiteral("code"), answer->errorCode},
                        {QStringLiteral("message"), answer->errorMessage},
                        {QStringLiteral("data"),
                         QJsonObject{{QStringLiteral("queryId"), queryId},
                                     {QStringLiteral("errorCode"), answer->errorCode},
                                     {QStringLiteral("sqlState"), answer->sqlState},
                                     {QStringLiteral("internalError"), false}}}}));
            return;
        }
        QJsonArray rowtype;
        for (const Column& column : answer->columns) {
            QJsonObject description{{QStringLiteral("name"), column.name},
                                    {QStringLiteral("type"), column.type},
                                    {QStringLiteral("scale"), column.scale},
                                    {QStringLiteral("precision"), column.precision},
                                    {QStringLiteral("nullable"), true}};
            // A negative length leaves the field out of the column's description altogether.
            if (column.byteLength >= 0)
                description.insert(QStringLiteral("byteLength"), column.byteLength);
            rowtype.append(description);
        }
        const bool generated = answer->generate != nullptr;
        const qint64 total = generated ? answer->generatedRows : answer->rows.size();
        // A negative inlineRows asks for the default: every row of a listed answer, none of a
        // generated one. Other values are capped at the total. The chunk route repeats this
        // calculation and has to agree with it.
        const qint64 inlineRows = answer->inlineRows < 0 ? (generated ? 0 : total) : qMin(answer->inlineRows, total);
        const QByteArray inlineText = generated ? answer->generate(0, inlineRows) : rowsText(answer->rows, 0, inlineRows);
        QJsonArray chunks;
        // Splits what is not inline into chunks: 10 rows with 4 inline and chunkRows 4 give chunk
        // 0 with 4 rows and chunk 1 with 2. chunkRows must be above zero here, or the loop would
        // not advance.
        for (qint64 first = inlineRows, index = 0; first < total; first += answer->chunkRows, ++index) {
            // The URL repeats the Host header of this request, so the client comes back by the
            // same name and port. The chunk route ignores the part after the question mark.
            QJsonObject chunk{{QStringLiteral("url"), QStringLiteral("https://%1/chunks/%2/%3?X-Sig=abc")
                                                          .arg(QString::fromUtf8(request.headers.value("host")))
                                                          .arg(queryId)
                                                          .arg(index)},
                              {QStringLiteral("rowCount"), qMin(answer->chunkRows, total - first)}};
            if (answer->declaredChunkSize >= 0)
                chunk.insert(QStringLiteral("uncompressedSize"), answer->declaredChunkSize);
            chunks.append(chunk);
        }
        QString database;
        QString schema;
        {
            std::lock_guard guard(d->lock);
            auto& live = d->sessions[token];
            // Changing the database resets the schema to PUBLIC first, so a schema named in the
            // same answer wins. The names sent below are those after the change, by which the
            // client can follow it.
            if (!answer->useDatabase.isEmpty()) {
                live.database = answer->useDatabase;
                live.schema = QStringLiteral("PUBLIC");
            }
            if (!answer->useSchema.isEmpty())
                live.schema = answer->useSchema;
            database = live.database;
            schema = live.schema;
        }
        QJsonObject data{{QStringLiteral("rowtype"), rowtype},
                         {QStringLiteral("rowset"), QStringLiteral("@ROWSET@")},
                         {QStringLiteral("total"), total},
                         {QStringLiteral("returned"), total},
                         {QStringLiteral("queryId"), queryId},
                         {QStringLiteral("queryResultFormat"), QStringLiteral("json")},
                         {QStringLiteral("statementTypeId"), answer->statementTypeId},
                         {QStringLiteral("finalDatabaseName"), database.isEmpty() ? QJsonValue() : QJsonValue(database)},
                         {QStringLiteral("finalSchemaName"), schema.isEmpty() ? QJsonValue() : QJsonValue(schema)},
                         {QStringLiteral("parameters"),
                          QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("TIMEZONE")},
                                                 {QStringLiteral("value"), d->timezone}}}}};
        if (!chunks.isEmpty())
            data.insert(QStringLiteral("chunks"), chunks);
        // The client has to send this header back with each chunk download; the chunk route
        // answers 403 without it.
        if (answer->chunkHeaders)
            data.insert(QStringLiteral("chunkHeaders"),
                        QJsonObject{{QStringLiteral("x-test-chunk-key"), QStringLiteral("chunk key")}});
        QByteArray text = json({{QStringLiteral("success"), true},
                                {QStringLiteral("code"), QJsonValue()},
                                {QStringLiteral("message"), QJsonValue()},
                                {QStringLiteral("data"), data}});
        // The rows are JSON text already, so they are spliced in rather than parsed and written
        // again. The placeholder is matched with its quotes, which turns the string value into an
        // array.
        text.replace("\"@ROWSET@\"", QByteArray('[' + inlineText + ']'));
        reply(text);
    };

    if (path == "/queries/v1/query-request") {
        const QString sql = body.value(QStringLiteral("sqlText")).toString();
        QString queryId;
        Script script;
        bool expire = false;
        {
            std::lock_guard guard(d->lock);
            // Read and cleared under one lock, so of several simultaneous requests exactly one is
            // refused.
            expire = d->expireOnce;
            d->expireOnce = false;
            if (!expire) {
                // Pads the counter to 12 decimal digits, so 7 ends the id as 000000000007.
                queryId = QStringLiteral("01b0c0d0-0000-4000-8000-%1").arg(d->nextId++, 12, 10, QLatin1Char('0'));
                d->statements.append(sql);
                d->queryIds.append(queryId);
            }
            // Copied so that it can run without the lock. The mutex is not recursive, and a script
            // that calls back into a method such as statements() would otherwise block for good.
            script = d->script;
        }
        if (expire) {
            refuse(QStringLiteral("390112"), QStringLiteral("Your session has expired. Please login again."));
            return;
        }
        // The script goes first and may replace a built-in answer; when it returns nothing, the
        // patterns below decide.
        std::optional<Answer> scripted = script ? script(sql) : std::nullopt;
        if (!scripted) {
            static const QRegularExpression rowCount(QStringLiteral("GENERATOR\\s*\\(\\s*ROWCOUNT\\s*=>\\s*(\\d+)"),
                                                     QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression timeLimit(QStringLiteral("GENERATOR\\s*\\(\\s*TIMELIMIT"),
                                                      QRegularExpression::CaseInsensitiveOption);
            // The quotes around the name are optional and not captured: use schema "My Schema"
            // gives My Schema. The name's case is kept as typed.
            static const QRegularExpression use(QStringLiteral("^\\s*USE\\s+(DATABASE|SCHEMA)\\s+\"?([^\"]+)\"?\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression cancel(QStringLiteral("system\\$cancel_query\\('([^']*)'\\)"),
                                                   QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression history(QStringLiteral("query_history\\(\\).*SESSION_ID = '(\\d+)'"),
                                                    QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression syntax(QStringLiteral("^\\s*select\\s+from\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const QString upper = sql.trimmed().toUpper();
            QRegularExpressionMatch match;
            Answer answer;
            // The first match decides, so a statement that fits two patterns gets the earlier
            // branch. Exact and prefix tests use the trimmed upper-case text, the patterns the
            // original one.
            if (upper == QLatin1String("SELECT CURRENT_SESSION()")) {
                answer.columns = {{QStringLiteral("CURRENT_SESSION()")}};
                answer.rows = {QJsonArray{QString::number(session.id)}};
            } else if (upper.startsWith(QLatin1String("SHOW DATABASES"))) {
                answer.columns = {{QStringLiteral("created_on"), QStringLiteral("timestamp_ltz"), 9},
                                  {QStringLiteral("name")},
                                  {QStringLiteral("owner")}};
                answer.rows = {QJsonArray{QStringLiteral("1700000000.000000000"), QStringLiteral("SALES"),
                                          QStringLiteral("SYSADMIN")},
                               QJsonArray{QStringLiteral("1700000000.000000000"), QStringLiteral("TEST_DB"),
                                          QStringLiteral("SYSADMIN")}};
                answer.statementTypeId = 0x4000;
            } else if ((match = use.match(sql)).hasMatch()) {
                // The conditional below picks the field that receives the name; answerQuery then
                // moves the session there.
                answer = statusAnswer(QStringLiteral("Statement executed successfully."));
                (match.captured(1).toUpper() == QLatin1String("DATABASE") ? answer.useDatabase : answer.useSchema) =
                    match.captured(2);
            } else if ((match = rowCount.match(sql)).hasMatch()) {
                answer.columns = {{QStringLiteral("N"), QStringLiteral("fixed")}, {QStringLiteral("NAME")}};
                answer.generatedRows = match.captured(1).toLongLong();
                answer.generate = &FakeSnowflakeServer::counterRows;
                // Small results come without chunks: ROWCOUNT => 50 is sent inline as a whole,
                // while ROWCOUNT => 3000 gives 120 inline rows and chunks of 1000, 1000 and 880.
                answer.inlineRows = qMin<qint64>(answer.generatedRows, 120);
                answer.chunkRows = 1000;
            } else if (timeLimit.match(sql).hasMatch()) {
                answer.columns = {{QStringLiteral("N"), QStringLiteral("fixed")}, {QStringLiteral("NAME")}};
                // A million rows: 200 inline and the rest in 2000 chunks, the last with 300 rows.
                // At 50 ms each, one after another, they take at least 100 seconds, long enough to
                // stop the download midway.
                answer.generatedRows = 2000 * 500;
                answer.generate = &FakeSnowflakeServer::counterRows;
                answer.inlineRows = 200;
                answer.chunkRows = 500;
                answer.chunkPauseMs = 50;
            } else if (upper == QLatin1String("SELECT SYSTEM$ABORT_SESSION()")) {
                answer.dropsConnection = true;
            } else if (upper.startsWith(QLatin1String("CALL SYSTEM$WAIT"))) {
                answer = statusAnswer(QStringLiteral("waited"));
                // The client never receives the "waited" row: it is told that the query is in
                // progress until an abort, and that it was cancelled after that.
                answer.runsUntilAborted = true;
            } else if ((match = cancel.match(sql)).hasMatch()) {
                QString text = QStringLiteral("Identified SQL statement is not currently executing.");
                {
                    // The inner block frees the mutex before answerQuery, which locks it again. An
                    // unknown, finished or already aborted query leaves the text as set above.
                    std::lock_guard guard(d->lock);
                    const auto running = d->queries.find(match.captured(1));
                    if (running != d->queries.end() && running->second.running && !running->second.aborted) {
                        running->second.aborted = true;
                        text = QStringLiteral("query [%1] terminated.").arg(match.captured(1));
                    }
                }
                answer.columns = {{QStringLiteral("SYSTEM$CANCEL_QUERY('%1')").arg(match.captured(1))}};
                answer.rows = {QJsonArray{text}};
            } else if ((match = history.match(sql)).hasMatch()) {
                QString last;
                {
                    // Looks the session up by its id, since the statement does not name a token.
                    // If the session is gone or has run nothing yet, the answer has its columns
                    // but no rows.
                    std::lock_guard guard(d->lock);
                    for (const auto& [key, live] : d->sessions)
                        if (live.id == match.captured(1).toLongLong())
                            last = live.lastQueryId;
                }
                answer.columns = {{QStringLiteral("QUERY_ID")}, {QStringLiteral("QUERY_TEXT")}};
                if (!last.isEmpty())
                    answer.rows = {QJsonArray{last, QString()}};
            } else if (upper.contains(QLatin1String("NO_SUCH_TABLE"))) {
                answer = failure(QStringLiteral("002003"),
                                 QStringLiteral("SQL compilation error:\nObject 'NO_SUCH_TABLE' does not exist or not authorized."),
                                 QStringLiteral("42S02"));
            } else if (syntax.match(sql).hasMatch()) {
                answer = failure(QStringLiteral("001003"),
                                 QStringLiteral("SQL compilation error:\nsyntax error line 1 at position 7 unexpected 'FROM'."),
                                 QStringLiteral("42000"));
            } else {
                // A statement that nothing matches fails with its own message, which sets it apart
                // from a query that found no rows.
                answer = failure(QStringLiteral("001003"),
                                 QStringLiteral("SQL compilation error:\nthe test server does not know this statement."),
                                 QStringLiteral("42000"));
            }
            scripted = answer;
        }
        const auto answer = std::make_shared<Answer>(*scripted);
        // Returns without writing an answer and removes the session, so the token is refused from
        // the next request on.
        if (answer->dropsConnection) {
            std::lock_guard guard(d->lock);
            d->sessions.erase(token);
            return;
        }
        // These statements ask about or act on another query. If they counted as the session's
        // last one, a history lookup would find an earlier lookup instead of the statement it is
        // after.
        const bool bookkeeping = sql.contains(QLatin1String("query_history"), Qt::CaseInsensitive) ||
                                 sql.contains(QLatin1String("system$cancel_query"), Qt::CaseInsensitive);
        {
            // Stored before anything is sent, because the client may poll, abort or fetch a chunk
            // as soon as it has the query id.
            std::lock_guard guard(d->lock);
            State::Query& recorded = d->queries[queryId];
            recorded.answer = answer;
            recorded.requestId = query.queryItemValue(QStringLiteral("requestId"));
            recorded.sessionId = session.id;
            recorded.running = answer->runsUntilAborted;
            if (!bookkeeping)
                d->sessions[token].lastQueryId = queryId;
        }
        if (answer->runsUntilAborted) {
            // Sends no rows, only the query id and the path to poll. The result route below takes
            // over from here.
            reply(json({{QStringLiteral("success"), true},
                        {QStringLiteral("code"), QStringLiteral("333334")},
                        {QStringLiteral("message"),
                         QStringLiteral("Asynchronous execution in progress. Use provided query id to perform query "
                                        "monitoring and management.")},
                        {QStringLiteral("data"),
                         QJsonObject{{QStringLiteral("queryId"), queryId},
                                     {QStringLiteral("getResultUrl"), QStringLiteral("/queries/%1/result").arg(queryId)}}}}));
            return;
        }
        answerQuery(queryId, answer);
        return;
    }

    static const QRegularExpression resultPath(QStringLiteral("^/queries/([^/]+)/result$"));
    if (const QRegularExpressionMatch match = resultPath.match(QString::fromUtf8(path)); match.hasMatch()) {
        std::shared_ptr<Answer> answer;
        bool aborted = false;
        bool running = false;
        {
            std::lock_guard guard(d->lock);
            const auto found = d->queries.find(match.captured(1));
            if (found != d->queries.end()) {
                answer = found->second.answer;
                aborted = found->second.aborted;
                running = found->second.running;
                // Only the stored flag is cleared; aborted stays set, so later polls get the same
                // cancel error.
                if (aborted)
                    found->second.running = false;
            }
        }
        if (!answer) {
            refuse(QStringLiteral("000709"), QStringLiteral("Statement not found."));
        } else if (aborted) {
            // Comes before the running case, because the copied running flag can still be true for
            // a query that was just aborted.
            refuse(QStringLiteral("000604"), QStringLiteral("SQL execution canceled"));
        } else if (running) {
            reply(json({{QStringLiteral("success"), true},
                        {QStringLiteral("code"), QStringLiteral("333333")},
                        {QStringLiteral("message"), QStringLiteral("Query execution in progress.")},
                        {QStringLiteral("data"),
                         QJsonObject{{QStringLiteral("queryId"), match.captured(1)},
                                     {QStringLiteral("getResultUrl"), QString::fromUtf8(path)}}}}));
        } else {
            // Builds the reply again from the stored answer, so a finished result can be fetched
            // more than once.
            answerQuery(match.captured(1), answer);
        }
        return;
    }

    static const QRegularExpression chunkPath(QStringLiteral("^/chunks/([^/]+)/(\\d+)$"));
    if (const QRegularExpressionMatch match = chunkPath.match(QString::fromUtf8(path)); match.hasMatch()) {
        const qint64 index = match.captured(2).toLongLong();
        std::shared_ptr<Answer> answer;
        QByteArray cached;
        {
            std::lock_guard guard(d->lock);
            const auto found = d->queries.find(match.captured(1));
            if (found != d->queries.end()) {
                answer = found->second.answer;
                // An answer that brings sharedChunks uses that map instead of the query's own, so
                // queries whose answers point to the same map build a chunk only once between
                // them.
                auto& chunks = answer->sharedChunks ? *answer->sharedChunks : found->second.chunks;
                const auto chunk = chunks.find(index);
                if (chunk != chunks.end())
                    cached = chunk->second;
            }
        }
        if (!answer) {
            reply("no such chunk", 404);
            return;
        }
        // Tested before the pause and before any chunk is built, so a request without the header
        // is turned away at once.
        if (answer->chunkHeaders && request.headers.value("x-test-chunk-key") != "chunk key") {
            reply("<Error><Code>AccessDenied</Code></Error>", 403);
            return;
        }
        // Sleeps without the lock, so other requests, an abort among them, are answered meanwhile.
        if (answer->chunkPauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer->chunkPauseMs));
        // Null means that no body is cached yet. It is built outside the lock, so two downloads of
        // the same chunk may both do the work, and the later one overwrites the entry.
        if (cached.isNull()) {
            const bool generated = answer->generate != nullptr;
            const qint64 total = generated ? answer->generatedRows : answer->rows.size();
            const qint64 inlineRows =
                answer->inlineRows < 0 ? (generated ? 0 : total) : qMin(answer->inlineRows, total);
            // Has to follow the same split as answerQuery, or rows would be lost or doubled. With
            // 3000 rows, 120 inline and chunks of 1000, index 2 starts at row offset 2120 and
            // holds the last 880.
            const qint64 first = inlineRows + index * answer->chunkRows;
            const qint64 count = qMin(answer->chunkRows, total - first);
            const QByteArray rows = generated ? answer->generate(first, count) : rowsText(answer->rows, first, count);
            cached = answer->gzipChunks ? gzipped(rows) : rows;
            std::lock_guard guard(d->lock);
            (answer->sharedChunks ? *answer->sharedChunks : d->queries[match.captured(1)].chunks)[index] = cached;
        }
        // Labelled as cloud storage labels gzipped chunks.
        if (writer.writeHead(200, "application/octet-stream", cached.size(),
                             answer->gzipChunks ? QList<QByteArray>{"Content-Encoding: gzip"} : QList<QByteArray>()))
            writer.write(cached);
        return;
    }
    // Reached only with a valid session or a malformed chunk path; an unknown path without a
    // session was refused earlier.
    reply("not found", 404);
}
