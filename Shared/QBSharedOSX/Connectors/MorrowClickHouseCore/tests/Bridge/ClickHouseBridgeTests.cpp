/*
 * Tests the C bridge to ClickHouse and what feeds it: how server error texts are trimmed, how
 * connection details become the JSON configuration, and how the qbnx_clickhouse_ functions answer
 * good and bad calls. Handles are plain integers and 0 means failure; the reason is then fetched
 * through lastError(), which reads the calling thread's message. The useSSL and handle tests need
 * a running server and take their configuration from serverConfig(); the others run without one.
 */
#include "ClickHouseTestSupport.h"

#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "bridge/ClickHouseBridge.h"
#include "bridge/ClickHouseHttpStream.h"

#include <MorrowTestSupport.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// takeText() frees the bridge's text after copying it, and a thread without an error reads as
// "<null>" instead of a null pointer.
std::string lastError()
{
    return ClickHouseTest::takeText(qbnx_clickhouse_last_error());
}

QJsonObject configFor(const ClickHouseDatabaseConnectionDetails& details)
{
    return QJsonDocument::fromJson(ClickHouseClient::connectionJSON(details)).object();
}

// useSSL is raw JSON text, not a value, so a case can ask for 1, true, null or a quoted "yes"
// exactly as a configuration might spell it.
std::string serverConfig(const std::string& useSSL)
{
    const QString address = MorrowTest::serverAddress("MORROW_TEST_CLICKHOUSE");
    QJsonObject config{{"host", address.section(u':', 0, 0)},
                       {"port", address.section(u':', 1).toInt()},
                       {"username", qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_USER")},
                       {"password", qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_PASSWORD")}};
    std::string json = QJsonDocument(config).toJson(QJsonDocument::Compact).toStdString();
    // The member goes in just before the closing brace: {"host":"h"} with 1 becomes
    // {"host":"h","useSSL":1}. An empty text leaves the member out, which is a case of its own.
    if (!useSSL.empty())
        json.insert(json.size() - 1, ",\"useSSL\":" + useSSL);
    return json;
}

} // namespace

// Older servers wrap their message in C++ call names; the user reads the
// message. Other texts are kept as they come.
TEST(ClickHouseBridge, AServersErrorIsTheMessageWithoutItsCallNames)
{
    const struct {
        const char* answer;
        const char* shown;
    } cases[] = {
        {"Code: 53, e.displayText() = DB::Exception: Type mismatch. Got: String, e.what() = DB::Exception\n",
         "Code: 53, DB::Exception: Type mismatch. Got: String"},
        {"Code: 117, e.displayText() = DB::Exception: Expected end of line\n\nRow 1:\n, e.what() = DB::Exception",
         "Code: 117, DB::Exception: Expected end of line\n\nRow 1:\n"},
        // Without the closing name the rest of the message stays.
        {"Code: 395, e.displayText() = DB::Exception: a, e.what() = b c", "Code: 395, DB::Exception: a, e.what() = b c"},
        {"Code: 60. DB::Exception: Table x doesn't exist. (UNKNOWN_TABLE) (version 23.8.1.1)",
         "Code: 60. DB::Exception: Table x doesn't exist. (UNKNOWN_TABLE) (version 23.8.1.1)"},
        {"Code: x, e.displayText() = y", "Code: x, e.displayText() = y"},
        {"e.displayText() = only", "e.displayText() = only"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClickHouseHttpStream::errorTextStart(c.answer), c.shown) << c.answer;
    // Rewriting and cutting apply together: the call name is dropped first, then the text is held
    // to the limit plus the mark that shows the cut. size() counts bytes, so the ellipsis counts
    // with its whole encoding, not as one character.
    const std::string longMessage = "Code: 1, e.displayText() = DB::Exception: " + std::string(10000, 'x');
    const std::string cut = ClickHouseHttpStream::errorTextStart(longMessage);
    EXPECT_EQ(cut.rfind("Code: 1, DB::Exception: xxx", 0), 0u);
    EXPECT_EQ(cut.size(), ClickHouseHttpStream::errorTextLimit + std::string(" …").size());
}

TEST(ClickHouseBridge, ClientConfigurationFollowsTheDetails)
{
    ClickHouseDatabaseConnectionDetails details;
    details.setHost(QStringLiteral("127.0.0.1"));
    QJsonObject config = configFor(details);
    EXPECT_EQ(config.value("port").toInt(), 9000);
    EXPECT_EQ(config.value("useSSL").toInt(), 0);
    EXPECT_EQ(config.value("database").toString(), "default");
    // These ports turn TLS on even for the loopback host, which stayed plain with no port set.
    for (const quint64 port : {443, 8443, 9440}) {
        details.setPort(port);
        EXPECT_EQ(configFor(details).value("useSSL").toInt(), 1) << port;
    }
    // A remote host speaks TLS unless the user turned it off.
    details.setPort(0);
    details.setHost(QStringLiteral("db.example.com"));
    EXPECT_EQ(configFor(details).value("useSSL").toInt(), 1);
    details.setUseTLS(false);
    EXPECT_EQ(configFor(details).value("useSSL").toInt(), 0);
}

TEST(ClickHouseBridge, BadConfigurationIsAParseError)
{
    // Wrong value types, text that is no JSON and an array in place of the object get the same
    // answer: handle 0 and a message with this prefix. rfind(..., 0) matches at the start only.
    for (const char* json : {"{\"port\":\"x\"}", "{\"port\":1.5}", "{\"host\":5}", "not json", "[]"}) {
        EXPECT_EQ(qbnx_clickhouse_connect(json), 0u) << json;
        EXPECT_EQ(lastError().rfind("config parse error: ", 0), 0u) << json;
    }
}

TEST(ClickHouseBridge, LastErrorIsPerThread)
{
    // The failure happens on a thread of its own, joined before the second one starts, so the
    // order is fixed. A text shared by the process would show up in the second thread as "not
    // connected".
    std::thread([] { qbnx_clickhouse_run_query(0, "SELECT 1"); }).join();
    std::string seen;
    std::thread([&] { seen = lastError(); }).join();
    EXPECT_EQ(seen, "<null>");
    EXPECT_EQ(qbnx_clickhouse_execute(0, "SELECT 1"), -1);
    EXPECT_EQ(lastError(), "not connected");
}

TEST(ClickHouseBridge, UseSSLAcceptsExactlyTheDocumentedValues)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    // The test server's HTTP port speaks no TLS: a TLS setting fails there.
    const struct {
        const char* value;
        bool tls;
    } cases[] = {{"1", true},     {"true", true},   {"\"yes\"", true},  {"\"1\"", true},  {"\"true\"", true},
                 {"0", false},    {"false", false}, {"\"TRUE\"", false}, {"\"on\"", false}, {"null", false},
                 {"", false}};
    for (const auto& c : cases) {
        // Against a plain port the handle alone tells how the value was read: 0 if TLS was tried,
        // a connection if not. "TRUE" and "on" therefore count as off.
        const uintptr_t handle = qbnx_clickhouse_connect(serverConfig(c.value).c_str());
        EXPECT_EQ(handle == 0, c.tls) << c.value << ": " << lastError();
        // Refused cases pass 0 here, so disconnecting handle 0 must be harmless.
        qbnx_clickhouse_disconnect(handle);
    }
}

TEST(ClickHouseBridge, MisusedHandlesAnswerLikeHandleZero)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    const uintptr_t connection = qbnx_clickhouse_connect(serverConfig("").c_str());
    ASSERT_NE(connection, 0u) << lastError();
    const uintptr_t rows = qbnx_clickhouse_run_query(connection, "SELECT 1 AS a");
    ASSERT_NE(rows, 0u) << lastError();
    // Before the first row there is no value; a result set is no connection.
    EXPECT_EQ(ClickHouseTest::takeText(qbnx_clickhouse_column_value(rows, 0)), "<null>");
    // Both kinds of handle are the same integer type, so the compiler can't catch a mix-up; the
    // bridge has to tell them apart at run time.
    EXPECT_EQ(qbnx_clickhouse_run_query(rows, "SELECT 1"), 0u);
    EXPECT_EQ(lastError(), "not connected");
    EXPECT_EQ(qbnx_clickhouse_next(connection), 0);
    EXPECT_EQ(qbnx_clickhouse_column_count(connection), 0);
    EXPECT_EQ(qbnx_clickhouse_next(rows), 1);
    EXPECT_EQ(ClickHouseTest::takeText(qbnx_clickhouse_column_value(rows, 0)), "1");
    EXPECT_EQ(ClickHouseTest::takeText(qbnx_clickhouse_column_value(rows, 1)), "<null>");
    EXPECT_EQ(ClickHouseTest::takeText(qbnx_clickhouse_column_value(rows, -1)), "<null>");
    EXPECT_EQ(qbnx_clickhouse_next(rows), 0);
    // The last row stays readable after the end.
    EXPECT_EQ(ClickHouseTest::takeText(qbnx_clickhouse_column_value(rows, 0)), "1");
    qbnx_clickhouse_close_result_set(rows);
    // Closing twice must do nothing the second time, and the stale handle then reads as a result
    // set without rows.
    qbnx_clickhouse_close_result_set(rows);
    EXPECT_EQ(qbnx_clickhouse_next(rows), 0);
    qbnx_clickhouse_disconnect(connection);
    qbnx_clickhouse_disconnect(connection);
    EXPECT_EQ(qbnx_clickhouse_execute(connection, "SELECT 1"), -1);
    EXPECT_EQ(lastError(), "not connected");
    // A closed connection has an empty version text, not a null one, which takeText() would show
    // as "<null>".
    EXPECT_EQ(ClickHouseTest::takeText(qbnx_clickhouse_server_version(connection)), "");
}
