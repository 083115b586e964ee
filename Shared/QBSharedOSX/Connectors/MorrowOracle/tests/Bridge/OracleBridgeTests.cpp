/*
 * Exercises the exported C functions of the Oracle bridge against refused settings, a fake driver
 * and real PostgreSQL and MariaDB servers reached through ODBC. A connect call turns JSON settings
 * into a numeric handle, a query on that handle gives a result set handle, and rows are stepped
 * before their columns are read. Zero marks a failed connect or query, and the reason is then
 * fetched as the last error. Strings and raw bytes that come back belong to the caller and are
 * given back to the matching free function. The driver profile is shared by the whole process, so
 * a test that sets one clears it again.
 */
#include "OracleTestSupport.h"

#include "Client/NewOracleClientResultSet.h"
#include "bridge/OracleBridge.h"
#include "bridge/OracleDriverProfile.h"

#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Copies the message before giving the C string back, because the bridge allocated it and the
// pointer is dead after the free. A null pointer becomes a null QString, so a comparison with an
// expected text fails instead of crashing.
QString bridgeLastError()
{
    char* text = qbnx_oracle_last_error();
    const QString message = text ? QString::fromUtf8(text) : QString();
    qbnx_oracle_free_cstring(text);
    return message;
}

// For calls that return a string the caller must free. It takes over the pointer, so the same
// pointer must not be used or passed in again afterwards.
QString bridgeTaken(char* text)
{
    const QString message = text ? QString::fromUtf8(text) : QString();
    qbnx_oracle_free_cstring(text);
    return message;
}

// Callers take constData() of the returned temporary inside the call expression. The temporary
// lives until that full expression ends, so the pointer holds for the whole connect call but must
// not be stored.
QByteArray bridgeSettings(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Settings that parse but cannot be used are answered by a fixed text, while JSON that does not
// parse, or has a field of the wrong type, gives the "config parse error: " prefix. In each case
// the handle is 0.
TEST(OracleBridge, ConnectRefusesIncompleteOrUnsafeSettings)
{
    struct Case {
        const char* name;
        QByteArray json;
        QString error;
    };
    // The first three rows share one message, as an empty value or port 0 counts as missing. The
    // others fail on the host alone: a semicolon or brace would end or open an attribute in an
    // ODBC connection string, and brackets are refused around something that is no IPv6 address.
    // In the backslash row the raw literal keeps both characters, and JSON reads them as one
    // backslash.
    const QList<Case> cases = {
        {"empty host", R"({"host":"","port":1521,"user":"u"})", QStringLiteral("missing required config fields (host, user, port)")},
        {"empty user", R"({"host":"h","port":1521,"user":""})", QStringLiteral("missing required config fields (host, user, port)")},
        {"port 0", R"({"host":"h","port":0,"user":"u"})", QStringLiteral("missing required config fields (host, user, port)")},
        {"slash", R"({"host":"a/b","port":1521,"user":"u"})", QStringLiteral("invalid character in hostname")},
        {"backslash", R"({"host":"a\\b","port":1521,"user":"u"})", QStringLiteral("invalid character in hostname")},
        {"connection string", R"({"host":"h;DRIVER={x}","port":1521,"user":"u"})", QStringLiteral("invalid character in hostname")},
        {"bracketed non-address", R"({"host":"[abc]","port":1521,"user":"u"})", QStringLiteral("invalid character in hostname")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Starts as a non-null marker, so the null check below proves that connect itself cleared
        // the pointer. It is never dereferenced.
        char* url = reinterpret_cast<char*>(0x1);
        EXPECT_EQ(qbnx_oracle_connect(test.json.constData(), &url), 0u);
        EXPECT_EQ(url, nullptr);
        EXPECT_EQ(bridgeLastError(), test.error);
    }
    // The URL argument may be null when the caller does not want the URL.
    EXPECT_EQ(qbnx_oracle_connect("{not json", nullptr), 0u);
    EXPECT_TRUE(bridgeLastError().startsWith(QStringLiteral("config parse error: ")));
    // The port is given as text here. That is a type mismatch and reported as a parse error, not
    // as a missing field.
    EXPECT_EQ(qbnx_oracle_connect(R"({"host":"h","port":"1521","user":"u"})", nullptr), 0u);
    EXPECT_TRUE(bridgeLastError().startsWith(QStringLiteral("config parse error: ")));
}

// The URL comes back before the database is reached, with the defaults
// and options filled in; a role the driver cannot pass is refused clearly.
TEST(OracleBridge, TheURLNamesTheTargetAndARoleIsRefused)
{
    OracleTest::FakeDriver fake;
    char* url = nullptr;
    // Connect returns 0 and still fills the URL, so the caller has a string to free even after a
    // failure. No SID name is given, which lets the test see the default one.
    EXPECT_EQ(qbnx_oracle_connect(R"({"host":"fe80::1","port":1600,"isSID":true,"user":"sys","password":"p:@w","role":1})",
                                  &url),
              0u);
    const QString text = bridgeTaken(url);
    // The IPv6 host is put in brackets so that its colons stay apart from the port. In the
    // password the colon becomes %3A and the at sign %40, which keeps them from being read as URL
    // separators.
    EXPECT_TRUE(text.startsWith(QStringLiteral("oracle://sys:p%3A%40w@[fe80::1]:1600/?"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SID=ORCL"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("dba%20privilege=sysdba"))) << text.toStdString();
    EXPECT_TRUE(bridgeLastError().startsWith(QStringLiteral("open error: the ODBC driver cannot connect as SYSDBA")));
    // The role is refused before the driver is asked for a connection, so the fake has recorded
    // none.
    EXPECT_TRUE(fake.connections().isEmpty());
}

// The profile names a driver that is not installed. The error must quote that name, since it tells
// the user what to install, and must not carry the password from the settings.
TEST(OracleBridge, AMissingDriverIsAnOpenErrorNamingIt)
{
    OracleDriverProfile profile;
    profile.driverName = "Oracle 99 ODBC driver";
    OracleDriverProfile::setCurrent(profile);
    EXPECT_EQ(qbnx_oracle_connect(R"({"host":"localhost","port":1521,"user":"u","password":"secret-pw"})", nullptr), 0u);
    const QString error = bridgeLastError();
    EXPECT_TRUE(error.startsWith(QStringLiteral("open error: the ODBC driver \"Oracle 99 ODBC driver\""))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("secret-pw")));
    // Only EXPECT checks stand between the two setCurrent calls, so a failed check still reaches
    // this reset. An ASSERT in between would return early and leave the profile set for later
    // tests.
    OracleDriverProfile::setCurrent(std::nullopt);
}

// A handle is a number that the bridge looks up, so 0 and a number never given out, such as
// 987654, get a plain error answer. The wording differs between calls, "not connected" or "invalid
// connection handle", and both texts are pinned here.
TEST(OracleBridge, ClosedAndForeignHandlesAnswerAsHandleZero)
{
    EXPECT_EQ(bridgeTaken(qbnx_oracle_disconnect(0)), QStringLiteral("not connected"));
    EXPECT_EQ(bridgeTaken(qbnx_oracle_cancel_connection(0)), QStringLiteral("invalid connection handle"));
    EXPECT_EQ(bridgeTaken(qbnx_oracle_begin_transaction(987654)), QStringLiteral("invalid connection handle"));
    // -1 stands apart from 0, no transaction, and 1, a transaction open.
    EXPECT_EQ(qbnx_oracle_get_transaction_status(0), -1);
    EXPECT_EQ(qbnx_oracle_run_query_result_set(0, "SELECT 1"), 0u);
    EXPECT_EQ(bridgeLastError(), QStringLiteral("invalid connection handle"));
    // Null means failure for this call, which otherwise returns a pointer to an int. For begin and
    // commit it is the other way round: null is success and a string is the error.
    EXPECT_EQ(qbnx_oracle_execute_non_query(0, "SELECT 1"), nullptr);
    EXPECT_EQ(bridgeLastError(), QStringLiteral("not connected"));
    EXPECT_EQ(qbnx_oracle_next(0), 0);
    EXPECT_EQ(qbnx_oracle_column_value(0, 0), nullptr);
    char buffer[8];
    EXPECT_EQ(qbnx_oracle_get_dbms_output_line(0, buffer, 8), -1);
}

TEST(OracleBridgePostgres, NullAndEmptyTextAreAlikeHereButNotInTheResultSet)
{
    OracleTest::PostgresDriver driver;
    ORACLE_NEEDS_POSTGRES(driver);
    const uintptr_t first = qbnx_oracle_connect(driver.settings().constData(), nullptr);
    ASSERT_NE(first, 0u) << bridgeLastError().toStdString();
    const uintptr_t handle = qbnx_oracle_connect(driver.settings().constData(), nullptr);
    ASSERT_NE(handle, 0u) << bridgeLastError().toStdString();
    // The second connect gets a larger number while the first is still open. Closing the first
    // must leave the second working, and closing it twice is answered by a text.
    EXPECT_GT(handle, first);
    EXPECT_EQ(bridgeTaken(qbnx_oracle_disconnect(first)), QStringLiteral("disconnected"));
    EXPECT_EQ(bridgeTaken(qbnx_oracle_disconnect(first)), QStringLiteral("not connected"));

    // The doubled backslash reaches the server as one, so the third column is the two bytes 01 and
    // AB in PostgreSQL's hex notation.
    const uintptr_t rows =
        qbnx_oracle_run_query_result_set(handle, "SELECT NULL::text AS a, ''::text AS b, '\\x01ab'::bytea AS c, 'x' AS d");
    ASSERT_NE(rows, 0u) << bridgeLastError().toStdString();
    // Columns can be read only after a successful next. Before it the value is null and the type
    // 0.
    EXPECT_EQ(qbnx_oracle_column_value(rows, 0), nullptr) << "no row yet";
    EXPECT_EQ(qbnx_oracle_column_type(rows, 0), 0);
    ASSERT_EQ(qbnx_oracle_next(rows), 1);
    // SQL NULL and the empty text both come back as an empty string of type 1, so a caller of
    // these C functions cannot tell them apart. The cursor further down can.
    for (int32_t column : {0, 1}) {
        EXPECT_EQ(bridgeTaken(qbnx_oracle_column_value(rows, column)), QString(QLatin1String("")));
        EXPECT_EQ(qbnx_oracle_column_type(rows, column), 1);
    }
    EXPECT_EQ(qbnx_oracle_column_type(rows, 2), 23);
    // An ASSERT, because the comparison below reads exactly two bytes from the raw pointer.
    ASSERT_EQ(qbnx_oracle_column_raw_length(rows, 2), 2);
    void* raw = qbnx_oracle_column_raw(rows, 2);
    EXPECT_EQ(QByteArray(static_cast<const char*>(raw), 2), QByteArray("\x01\xAB", 2));
    // Raw bytes go back through their own free function, not the one for strings.
    qbnx_oracle_free(raw);
    EXPECT_EQ(qbnx_oracle_column_value(rows, 9), nullptr);
    char* name = qbnx_oracle_column_name(rows, 3);
    EXPECT_EQ(bridgeTaken(name), QStringLiteral("d"));
    EXPECT_EQ(qbnx_oracle_next(rows), 0);
    qbnx_oracle_close_result_set(rows);
    // A closed result set answers 0, the same as one that has run out of rows.
    EXPECT_EQ(qbnx_oracle_next(rows), 0);

    NewOracleClientResultSet cursor(
        qbnx_oracle_run_query_result_set(handle, "SELECT NULL::text AS a, ''::text AS b, '\\x01ab'::bytea AS c"));
    ASSERT_TRUE(cursor.next());
    // The cursor reports NULL as QBNull and the empty text as an empty string, and shows binary
    // data as hex with a 0x prefix.
    EXPECT_TRUE(isQBNull(cursor.objectForColumnIndex(0)));
    EXPECT_EQ(cursor.objectForColumnIndex(1), QVariant(QString(QLatin1String(""))));
    EXPECT_EQ(cursor.objectForColumnIndex(2), QVariant(QStringLiteral("0x01AB")));
    // The cursor is still in scope here, so its destructor runs after the connection has been
    // closed.
    EXPECT_EQ(bridgeTaken(qbnx_oracle_disconnect(handle)), QStringLiteral("disconnected"));
}

TEST(OracleBridgePostgres, TransactionsAndACancelFromAnotherThread)
{
    OracleTest::PostgresDriver driver;
    ORACLE_NEEDS_POSTGRES(driver);
    const uintptr_t handle = qbnx_oracle_connect(driver.settings().constData(), nullptr);
    ASSERT_NE(handle, 0u) << bridgeLastError().toStdString();
    EXPECT_EQ(qbnx_oracle_commit_transaction(handle), nullptr) << "nothing to commit";
    EXPECT_EQ(qbnx_oracle_begin_transaction(handle), nullptr);
    EXPECT_EQ(bridgeTaken(qbnx_oracle_begin_transaction(handle)),
              QStringLiteral("begin transaction failed: transaction already in progress"));
    EXPECT_EQ(qbnx_oracle_get_transaction_status(handle), 1);
    // The table is made inside the open transaction, so that its absence at the end of the test
    // proves the rollback. The returned int pointer is owned by the caller.
    qbnx_oracle_free_int(qbnx_oracle_execute_non_query(handle, "CREATE TEMP TABLE oracle_bridge_t (n int)"));

    QElapsedTimer timer;
    timer.start();
    // The query call blocks its own thread, so the cancel has to come from another one. The half
    // second gives the main thread time to get into the query first.
    std::thread canceller([handle] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        qbnx_oracle_free_cstring(qbnx_oracle_cancel_connection(handle));
    });
    const uintptr_t sleeping = qbnx_oracle_run_query_result_set(handle, "SELECT pg_sleep(30)");
    // Joined before any check, since destroying a thread that is still joinable ends the whole
    // program.
    canceller.join();
    EXPECT_EQ(sleeping, 0u);
    EXPECT_TRUE(bridgeLastError().startsWith(QStringLiteral("query error: ")));
    // The query would sleep for 30 seconds, so finishing in under 20 shows that it was cut short
    // and did not run to its end.
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_EQ(qbnx_oracle_get_transaction_status(handle), 0) << "the cancel rolled the transaction back";

    // The cancel ends the statement and the transaction but not the session: the same handle runs
    // a new query.
    const uintptr_t after = qbnx_oracle_run_query_result_set(handle, "SELECT 7");
    ASSERT_NE(after, 0u) << bridgeLastError().toStdString();
    ASSERT_EQ(qbnx_oracle_next(after), 1);
    EXPECT_EQ(bridgeTaken(qbnx_oracle_column_value(after, 0)), QStringLiteral("7"));
    qbnx_oracle_close_result_set(after);
    EXPECT_EQ(qbnx_oracle_run_query_result_set(handle, "SELECT * FROM oracle_bridge_t"), 0u)
        << "the table made inside the cancelled transaction is gone";
    qbnx_oracle_free_cstring(qbnx_oracle_disconnect(handle));
}

// Each handle is a session of its own: output written on one is never
// read on another.
TEST(OracleBridgePostgres, DBMSOutputBelongsToItsHandle)
{
    OracleTest::PostgresDriver driver;
    ORACLE_NEEDS_POSTGRES(driver);
    if (qEnvironmentVariable("MORROW_TEST_PG_ORAFCE_DATABASE").isEmpty()) {
        if (MorrowTest::runningInCI())
            FAIL() << "the orafce database is missing";
        GTEST_SKIP() << "no orafce database";
    }
    const uintptr_t a = qbnx_oracle_connect(driver.settings().constData(), nullptr);
    const uintptr_t b = qbnx_oracle_connect(driver.settings().constData(), nullptr);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Both contexts are created before anything is written, because creating one enables output
    // for its session, and Oracle drops lines that are put before that.
    const uintptr_t outputA = qbnx_oracle_create_dbms_output_context(a);
    const uintptr_t outputB = qbnx_oracle_create_dbms_output_context(b);
    ASSERT_NE(outputA, 0u) << bridgeLastError().toStdString();
    ASSERT_NE(outputB, 0u) << bridgeLastError().toStdString();
    qbnx_oracle_close_result_set(qbnx_oracle_run_query_result_set(a, "SELECT dbms_output.put_line('written on A')"));

    char buffer[64] = {};
    // B is read first, while A's line is still waiting, and answers 1 for no line. A then answers
    // 0 with the text, and 1 once the line has been taken.
    EXPECT_EQ(qbnx_oracle_get_dbms_output_line(outputB, buffer, sizeof buffer), 1);
    ASSERT_EQ(qbnx_oracle_get_dbms_output_line(outputA, buffer, sizeof buffer), 0) << bridgeLastError().toStdString();
    EXPECT_STREQ(buffer, "written on A");
    EXPECT_EQ(qbnx_oracle_get_dbms_output_line(outputA, buffer, sizeof buffer), 1);
    qbnx_oracle_free_dbms_output_context(outputA);
    qbnx_oracle_free_dbms_output_context(outputB);
    qbnx_oracle_free_cstring(qbnx_oracle_disconnect(a));
    qbnx_oracle_free_cstring(qbnx_oracle_disconnect(b));
}

TEST(OracleBridgeMariaDB, AWrongPasswordIsAPingErrorWithoutThePassword)
{
    const QString address = MorrowTest::serverAddress("MORROW_TEST_MYSQL");
    if (address.isEmpty() || !qEnvironmentVariableIsSet("ODBCSYSINI")) {
        if (MorrowTest::runningInCI())
            FAIL() << "MORROW_TEST_MYSQL and ODBCSYSINI are not set; scripts/test sets them up";
        GTEST_SKIP() << "no MariaDB test server through MariaDB Connector/ODBC";
    }
    OracleDriverProfile profile;
    profile.kind = OracleDriverProfile::Kind::MariaDB;
    profile.driverName = "MariaDB Unicode";
    OracleDriverProfile::setCurrent(profile);
    // The current time makes the password differ from the real one and gives a distinctive text to
    // search the error for.
    const QString password = QStringLiteral("p:@w-wrong-%1").arg(qint64(QDateTime::currentMSecsSinceEpoch()));
    // Split at the last colon, so that colons within the host stay in the host: "dbserver:3307"
    // gives "dbserver" and 3307.
    const QJsonObject settings{{QStringLiteral("host"), address.left(address.lastIndexOf(u':'))},
                               {QStringLiteral("port"), address.mid(address.lastIndexOf(u':') + 1).toInt()},
                               {QStringLiteral("serviceName"), qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE")},
                               {QStringLiteral("user"), qEnvironmentVariable("MORROW_TEST_MYSQL_USER")},
                               {QStringLiteral("password"), password}};
    EXPECT_EQ(qbnx_oracle_connect(bridgeSettings(settings).constData(), nullptr), 0u);
    const QString error = bridgeLastError();
    // The prefix tells the stage. A missing driver is an open error, while here the driver loads
    // and the server turns the login down, which is a ping error.
    EXPECT_TRUE(error.startsWith(QStringLiteral("ping error: "))) << error.toStdString();
    EXPECT_FALSE(error.contains(password));
    OracleDriverProfile::setCurrent(std::nullopt);
}
