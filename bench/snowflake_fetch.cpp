// Reads a 1,000,000-row, 10-column result from the loopback Snowflake test
// service (its first rows inline in the query answer, the rest in gzipped
// chunks) twice per iteration, in the same process: once through the
// connection pool and the Snowflake client into result sets (what a query
// tab does), once with bare libcurl: the same login, query request and chunk
// downloads, each chunk ungzipped and parsed with QJsonDocument into cell
// texts. Reports both rates, their ratio, and the peak resident growth during
// the pool fetch against the payload, the bytes the rows hold (8 bytes per
// number, the text length of a decimal or a text). The service's chunks are
// made once, before the first timed fetch.
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowSnowflakeCore/Client/SnowflakeClient.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Library/SnowflakeLibrary.h>
#include <Snowflake/FakeSnowflakeServer.h>

#include "FetchComparison.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <zlib.h>

#include <cstdio>
#include <string>

namespace {

// Shared by the generated answer, the payload sum and the row count rawFetch must reach, so
// changing it here keeps the three in step.
constexpr qint64 kRows = 1'000'000;
// Both fetches send exactly this text, and the service's script compares it whole: any other
// statement gets no rows from it.
const QString kStatement = QStringLiteral("SELECT * FROM SNOWFLAKE_FETCH");

// Row n (from 1): four integers, two reals, a NUMBER(12,2) and three short texts.
QByteArray benchRows(qint64 first, qint64 count)
{
    QByteArray text;
    // Row 999,999 takes 104 characters plus its comma, so 110 a row keeps the text from growing as
    // it is filled.
    text.reserve(count * 110);
    // first is an offset from 0 while rows number from 1: first 20000 with count 20000 gives rows
    // 20001 to 40000.
    for (qint64 n = first + 1; n <= first + count; ++n) {
        // Commas go only between rows and no outer brackets are written, so the result is a
        // fragment of a JSON array; rawFetch adds the brackets before it parses a chunk.
        if (n > first + 1)
            text += ',';
        char row[256];
        // Every cell is a quoted JSON string, the numbers too, which is what lets countRows read
        // them all with toString(). Row 1 is
        // ["1","7","1","-1","0.5","0.333333","1000001.01","name-1","1","note 1"].
        const int length = std::snprintf(row, sizeof row,
                                         R"(["%lld","%lld","%lld","%lld","%g","%.6f","%lld.%02lld","name-%lld","%llX","note %lld"])",
                                         n, n * 7, n % 1000, -n, double(n) * 0.5, double(n) / 3.0, 1000000 + n, n % 100,
                                         n, n % 97, n % 1000);
        text.append(row, length);
    }
    return text;
}

// The 48 is the four integers and two reals at 8 bytes each; snprintf with no buffer only measures
// the four texts. Row 1 gives 48 + 10 + 6 + 1 + 6 = 71. The formats repeat those of benchRows and
// have to change with them.
qint64 payloadBytes()
{
    qint64 bytes = 0;
    for (qint64 n = 1; n <= kRows; ++n)
        bytes += 48 + std::snprintf(nullptr, 0, "%lld.%02lld", 1000000 + n, n % 100) +
                 std::snprintf(nullptr, 0, "name-%lld", n) + std::snprintf(nullptr, 0, "%llX", n % 97) +
                 std::snprintf(nullptr, 0, "note %lld", n % 1000);
    return bytes;
}

FakeSnowflakeServer::Answer benchAnswer()
{
    FakeSnowflakeServer::Answer answer;
    // Cells carry no names, so this order must stay that of the values in benchRows.
    answer.columns = {{QStringLiteral("ID"), QStringLiteral("fixed")},   {QStringLiteral("A"), QStringLiteral("fixed")},
                      {QStringLiteral("B"), QStringLiteral("fixed")},    {QStringLiteral("C"), QStringLiteral("fixed")},
                      {QStringLiteral("X"), QStringLiteral("real")},     {QStringLiteral("Y"), QStringLiteral("real")},
                      {QStringLiteral("Z"), QStringLiteral("fixed"), 2, 12},
                      {QStringLiteral("NAME")},                          {QStringLiteral("CODE")},
                      {QStringLiteral("NOTE")}};
    answer.generatedRows = kRows;
    answer.generate = &benchRows;
    // With 1,000 rows inline, 999,000 are left for chunks: 49 of 20,000 rows and a last one of
    // 19,000.
    answer.inlineRows = 1000;
    answer.chunkRows = 20000;
    answer.gzipChunks = true;
    // The script hands out a copy of this answer for each query; the copies share this one map, so
    // chunks stored in it by one fetch are there for the next.
    answer.sharedChunks = std::make_shared<std::map<qint64, QByteArray>>();
    return answer;
}

struct CurlResult {
    // Stays 0 when the transfer itself fails, so a check for 200 covers that case too.
    long status = 0;
    QByteArray body;
};

// libcurl calls this for each piece of a body as it arrives; returning anything but the full byte
// count would abort the transfer.
size_t appendTo(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// A null body makes a GET and any other a POST; an empty token leaves out the Authorization
// header. Each call has a handle of its own, so no connection is kept from one request to the
// next.
CurlResult curlRequest(const FakeSnowflakeServer& fake, const QByteArray& url, const QByteArray& body,
                       const QByteArray& token)
{
    CurlResult result;
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/snowflake");
    if (!token.isEmpty())
        headers = curl_slist_append(headers, QByteArray("Authorization: Snowflake Token=\"" + token + '"').constData());
    // Maps the service's host name to its address without DNS, so the URL and the certificate
    // check can both use the name. The list must live until the transfer is over.
    curl_slist* resolve = curl_slist_append(nullptr, fake.resolveEntry().constData());
    const QByteArray ca = fake.caFile().toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!body.isNull()) {
        // libcurl keeps this pointer without copying the bytes; body belongs to the caller and
        // outlasts the transfer below.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
    curl_easy_cleanup(curl);
    return result;
}

QByteArray gunzipped(const QByteArray& data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    inflateInit2(&stream, 16 + MAX_WBITS);
    QByteArray out;
    char buffer[1 << 16];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    int code = Z_OK;
    // Ends on Z_STREAM_END or on any error. Input cut short ends it with Z_BUF_ERROR and leaves a
    // partial text, which then fails to parse as JSON and counts no rows.
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        code = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    return out;
}

// Every cell of the rows as a text, kept for the row only.
qint64 countRows(const QJsonArray& rows)
{
    qint64 count = 0;
    for (const QJsonValue& row : rows) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells.append(cell.toString());
        benchmark::DoNotOptimize(cells);
        ++count;
    }
    return count;
}

// The bare client: login, query, each chunk downloaded, ungzipped and parsed.
qint64 rawFetch(const FakeSnowflakeServer& fake)
{
    const QByteArray origin = "https://" + FakeSnowflakeServer::host().toLatin1() + ':' + QByteArray::number(fake.port());
    const QJsonObject login{{QStringLiteral("data"),
                             QJsonObject{{QStringLiteral("ACCOUNT_NAME"), FakeSnowflakeServer::account()},
                                         {QStringLiteral("LOGIN_NAME"), FakeSnowflakeServer::user()},
                                         {QStringLiteral("PASSWORD"), FakeSnowflakeServer::password()}}}};
    const CurlResult session = curlRequest(fake, origin + "/session/v1/login-request?requestId=raw",
                                           QJsonDocument(login).toJson(QJsonDocument::Compact), {});
    // A failed login gives an empty token here, as missing JSON members read as empty values; the
    // failure then shows in the row count.
    const QByteArray token = QJsonDocument::fromJson(session.body)
                                 .object()
                                 .value(QStringLiteral("data"))
                                 .toObject()
                                 .value(QStringLiteral("token"))
                                 .toString()
                                 .toUtf8();
    const QJsonObject query{{QStringLiteral("sqlText"), kStatement}};
    const CurlResult answer = curlRequest(fake, origin + "/queries/v1/query-request?requestId=raw",
                                          QJsonDocument(query).toJson(QJsonDocument::Compact), token);
    const QJsonObject data = QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("data")).toObject();
    qint64 rows = countRows(data.value(QStringLiteral("rowset")).toArray());
    for (const QJsonValue& chunk : data.value(QStringLiteral("chunks")).toArray()) {
        // The null body makes this a GET, and no token is sent with it.
        const CurlResult part =
            curlRequest(fake, chunk.toObject().value(QStringLiteral("url")).toString().toUtf8(), QByteArray(), {});
        // -1 can never equal kRows, so one lost chunk fails the whole raw fetch.
        if (part.status != 200)
            return -1;
        rows += countRows(QJsonDocument::fromJson('[' + gunzipped(part.body) + ']').array());
    }
    curlRequest(fake, origin + "/session?delete=true", "{}", token);
    return rows;
}

void BM_SnowflakeFetch(benchmark::State& state)
{
    FakeSnowflakeServer fake;
    if (!fake.ready()) {
        state.SkipWithError("the Snowflake test service did not start (openssl missing?)");
        return;
    }
    // Both settings come before the first fetch, so that the client can reach the service by name
    // and accept its certificate.
    SnowflakeLibrary::setTrustedCAFileForTests(fake.caFile());
    SnowflakeLibrary::setResolveForTests({fake.resolveEntry()});
    const FakeSnowflakeServer::Answer answer = benchAnswer();
    fake.setScript([&answer](const QString& sql) -> std::optional<FakeSnowflakeServer::Answer> {
        return sql == kStatement ? std::optional(answer) : std::nullopt;
    });
    auto dbc = std::make_shared<SnowflakeDatabaseConnectionDetails>();
    dbc->setConnectionId(QStringLiteral("snowflake_fetch"));
    dbc->setHost(FakeSnowflakeServer::account());
    dbc->setPort(fake.port());
    dbc->setUsername(FakeSnowflakeServer::user());
    dbc->setPassword(FakeSnowflakeServer::password());

    const auto fetch = [&] { return BenchSupport::poolFetch(dbc, kStatement, QStringLiteral("snowflake_fetch:poolFetch")); };
    // The service makes and keeps its chunks now, outside the timings.
    fetch().reset();
    // The raw side reports success only if it counted every row, so a partial download is not
    // taken for a fast one.
    BenchSupport::compareFetchWithRaw(state, kRows, payloadBytes(), fetch, [&] { return rawFetch(fake) == kRows; });
    // Done before the function returns, while the service, destroyed on return, is still there to
    // answer.
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

} // namespace

BENCHMARK(BM_SnowflakeFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Done once before any transfer; otherwise the first curl_easy_init would do it.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return BenchSupport::runBenchmarks(argc, argv);
}
