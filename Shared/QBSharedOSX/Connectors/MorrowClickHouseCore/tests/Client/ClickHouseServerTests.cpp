/*
 * Runs the ClickHouse client against a live server and checks what reaches the caller:
 * connections, cell values, messages, error ranges and cancellation. Server-bound tests begin with
 * MORROW_REQUIRE_SERVER and the environment variable they depend on; the SSH test has no such
 * line, as it expects a refusal. Single values are read through a cursor from executeQuery, while
 * whole scripts go through ClickHouseTest::run, which gives back a TabRun holding the result sets,
 * the error and the sizes of the row hand-overs. The cancel test is the one that uses a second
 * thread, and it joins that thread before reading the run.
 */
#include "ClickHouseTestSupport.h"

#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBNull.h>

#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace ClickHouseTest;

namespace {

// Reads the first cell of the first row as text. A failure comes back as "<failed: ...>" and a
// NULL as "<null>", so a comparison with the expected value fails and prints the reason in one
// step. A query that yields no row also takes the failed path, even if no error was set.
QString scalar(ClickHouseClient& client, const QString& sql)
{
    QBError error;
    const auto cursor = client.executeQuery(sql, &error);
    if (!cursor || !cursor->next())
        return QStringLiteral("<failed: %1>").arg(error.localizedDescription());
    return cursor->stringForColumnIndex(0).value_or(QStringLiteral("<null>"));
}

} // namespace

TEST(ClickHouseServer, HttpsPortConnectsOnlyWithTheTrustedCA)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE_HTTPS");
    auto details = ClickHouseTest::details();
    const QString https = qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_HTTPS");
    // The variable holds host:port, and everything after the first colon is the port:
    // "localhost:8443" gives 8443. The host still comes from the shared test details.
    details->setPort(https.section(u':', 1).toULongLong());
    details->setUseTLS(true);
    ClickHouseClient untrusted(details);
    QBError error;
    EXPECT_FALSE(untrusted.connect(&error));
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("ping error: ")))
        << error.localizedDescription().toStdString();

    // This setting is static, so it reaches clients beyond this one. It is cleared right after the
    // connect and before the ASSERT, because a failing ASSERT leaves the test at once and would
    // otherwise carry the CA into later tests. Clearing it also means the last client below has
    // just the CA file named in its own details.
    ClickHouseClient::setTrustedCAFileForTests(qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_CA"));
    ClickHouseClient trusted(details);
    const bool connected = trusted.connect(&error);
    ClickHouseClient::setTrustedCAFileForTests({});
    ASSERT_TRUE(connected) << error.localizedDescription().toStdString();
    EXPECT_EQ(scalar(trusted, QStringLiteral("SELECT 40 + 2")), QStringLiteral("42"));
    EXPECT_FALSE(trusted.serverVersion().isEmpty());

    // The CA file the connection names, as the connection window offers it.
    details->setTrustedCAFile(qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_CA"));
    ClickHouseClient named(details);
    EXPECT_TRUE(named.connect(&error)) << error.localizedDescription().toStdString();
}

TEST(ClickHouseServer, PasswordsTravelOnlyInTheirHeader)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    auto details = ClickHouseTest::details();
    details->setUsername(qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_ODD_USER"));
    const QString odd = qEnvironmentVariable("MORROW_TEST_CLICKHOUSE_ODD_PASSWORD");
    // Both characters have a meaning inside a URL, so a password without them would let this test
    // pass without proving anything about escaping.
    ASSERT_TRUE(odd.contains(u'@') && odd.contains(u'%'));
    details->setPassword(odd);
    ClickHouseClient client(details);
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(scalar(client, QStringLiteral("SELECT 'in'")), QStringLiteral("in"));

    // One added letter makes the password wrong while keeping the odd characters. The error text
    // is then searched for both spellings, plain and percent-encoded: "a@b%x" would also show up
    // as "a%40b%25x".
    const QString wrong = odd + QStringLiteral("x");
    details->setPassword(wrong);
    ClickHouseClient refused(details);
    EXPECT_FALSE(refused.connect(&error));
    const QString message = error.localizedDescription();
    EXPECT_TRUE(message.startsWith(QStringLiteral("ping error: "))) << message.toStdString();
    EXPECT_FALSE(message.contains(wrong));
    EXPECT_FALSE(message.contains(QString::fromLatin1(QUrl::toPercentEncoding(wrong))));
}

// As with every connector, a script stops at its first failing statement,
// with the failing name marked; each statement's time is its own.
TEST(ClickHouseServer, ScriptStopsAtAFailedStatementWithItsNameMarked)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    QBError error;
    const auto client = connectedClient(&error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    const QString failing = QStringLiteral("\nSELECT * FROM no_such_table_here");
    // Four statements go in and three result sets come out: the rows, the sleep and the failure.
    // The fourth never gets a set because the run ends at the third.
    const TabRun run = ClickHouseTest::run(
        *client, {QStringLiteral("SELECT number FROM system.numbers LIMIT 250"), QStringLiteral("\nSELECT sleep(0.2)"),
                  failing, QStringLiteral("\nSELECT 'third'")});
    const auto sets = run.holder->resultSets();
    ASSERT_EQ(sets.size(), 3);
    EXPECT_EQ(sets[0]->numberOfRows(), 250u);
    EXPECT_EQ(messages(sets[0]), QStringList{QStringLiteral("Statement completed successfully. (250 results).")});
    // The 250 rows arrive in portions, and the first two must hold 100 each. How the remaining 50
    // are handed over is left open, hence the lower bound on the count.
    ASSERT_GE(run.handOvers.size(), 2);
    EXPECT_EQ(run.handOvers[0], 100);
    EXPECT_EQ(run.handOvers[1], 100);
    // The server's time belongs to the statement, not to the connection.
    EXPECT_GE(sets[1]->elapsedSeconds(), 0.19);
    // The sleep takes 0.2 seconds on the server. If that wait were booked as connecting time, the
    // connecting timer would reach at least the statement's own time and this would fail.
    EXPECT_LT(run.holder->connectingTimerElapsedSeconds(), sets[1]->elapsedSeconds());
    const QStringList failure = messages(sets[2]);
    ASSERT_EQ(failure.size(), 1);
    EXPECT_TRUE(failure[0].contains(QStringLiteral("no_such_table_here"))) << failure[0].toStdString();
    EXPECT_TRUE(failure[0].endsWith(u'.'));
    EXPECT_TRUE(run.error.localizedDescription().contains(QStringLiteral("no_such_table_here")));
    const auto ranges = MorrowQueryErrorRanges(run.error);
    ASSERT_TRUE(ranges && ranges->size() == 1) << run.error.localizedDescription().toStdString();
    // The statements stand one after the other, a line break between.
    const qint64 start = QStringLiteral("SELECT number FROM system.numbers LIMIT 250").size() + 1
                         + QStringLiteral("\nSELECT sleep(0.2)").size() + 1 + failing.indexOf(QStringLiteral("no_such"));
    // The range counts from the start of the whole script, not of the failing statement. The first
    // statement has 43 characters and the second 18, each followed by one separator, which makes
    // 63; the name sits 15 characters into the third, so it starts at 78. Its length is 18.
    EXPECT_EQ(ranges->first(), (QBRange{start, 18}));

    // A statement without a result reports no row count in its message. IF NOT EXISTS lets the
    // test run again on a server that still has the table.
    const TabRun create = ClickHouseTest::run(
        *client, {QStringLiteral("CREATE TABLE IF NOT EXISTS ch86_empty (a UInt8) ENGINE = Memory")});
    EXPECT_EQ(messages(create.holder->resultSets().value(0)),
              QStringList{QStringLiteral("Statement completed successfully.")});
}

TEST(ClickHouseServer, NullEmptyTextAndBadUtf8AreToldApart)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    QBError error;
    const auto client = connectedClient(&error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    // One row carries every case, and the checks below go by column position, so a new column
    // belongs at the end. unhex('FF') yields a single byte that is not valid UTF-8.
    const auto cursor = client->executeQuery(
        QStringLiteral("SELECT CAST(NULL AS Nullable(String)) AS n, '' AS e, unhex('FF') AS bad, "
                       "toFloat64(1234567) AS f, toDecimal32(12.50, 2) AS d, ['a,b', 'c\"d'] AS arr, 1.5 AS x"),
        &error);
    ASSERT_TRUE(cursor) << error.localizedDescription().toStdString();
    ASSERT_TRUE(cursor->next());
    EXPECT_TRUE(isQBNull(cursor->objectForColumnIndex(0)));
    EXPECT_EQ(cursor->objectForColumnIndex(1).toString(), QString());
    // This check is what separates empty text from NULL: a null QString compares equal to an empty
    // one, so the line above would accept either.
    EXPECT_FALSE(isQBNull(cursor->objectForColumnIndex(1)));
    // Bytes that cannot be decoded are expected as null, not as replacement characters or empty
    // text.
    EXPECT_TRUE(isQBNull(cursor->objectForColumnIndex(2)));
    EXPECT_EQ(cursor->stringForColumnIndex(3), QStringLiteral("1.234567e+06"));
    // The scale the server wrote stays.
    EXPECT_EQ(cursor->stringForColumnIndex(4), QStringLiteral("12.50"));
    EXPECT_EQ(cursor->stringForColumnIndex(5), QStringLiteral("['a,b','c\"d']"));
    EXPECT_EQ(cursor->numberForColumnIndex(6).toDouble(), 1.5);
    EXPECT_FALSE(cursor->next());
}

// Arrays and tuples come as their literals with the literal's own escapes
// (an apostrophe as \', a backslash as \\, a tab as \t): every row reads,
// and the cell is the literal the server wrote, which reads back the same.
TEST(ClickHouseServer, ArraysAndTuplesWithEveryEscapeReadWholeAsTheServerWritesThem)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    QBError error;
    const auto client = connectedClient(&error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    // This is the form expected in the cell, and the next string is the SQL that produces it. They
    // differ on purpose: 'it''s' comes back as 'it\'s', '\x41' comes back as 'A', and the spaces
    // after the commas are gone.
    const QString literal = QStringLiteral("['Janie\\'s Got A Gun','it\\'s','a\\\\b','t\\tb','n\\nl','z\\0z','A']");
    const QString elements = QStringLiteral("['Janie\\'s Got A Gun', 'it''s', 'a\\\\b', 't\\tb', 'n\\nl', 'z\\0z', '\\x41']");
    const auto cursor = client->executeQuery(
        QStringLiteral("SELECT number, %1 AS a, ('t''', [1, 2]) AS t FROM system.numbers LIMIT 412").arg(elements), &error);
    ASSERT_TRUE(cursor) << error.localizedDescription().toStdString();
    int rows = 0;
    // next() returns false both at the end and on a failure, so the error and the row count are
    // checked after the loop. ASSERT inside it stops at the first bad row instead of reporting up
    // to 412 of them.
    while (cursor->next(&error)) {
        ++rows;
        ASSERT_EQ(cursor->stringForColumnIndex(1), literal);
        ASSERT_EQ(cursor->stringForColumnIndex(2), QStringLiteral("('t\\'',[1,2])"));
    }
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    EXPECT_EQ(rows, 412);
    // The literal as the cell holds it is what the server reads back.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT %1 = %2").arg(literal, elements)), QStringLiteral("1"));
}

TEST(ClickHouseServer, CancelStopsTheQueryOnTheServerAndEndsTheRun)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    QBError error;
    const auto client = connectedClient(&error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    TabRun run;
    // The first query has no end, so the worker returns only once the cancel works. No ASSERT may
    // stand between here and the join: returning early would destroy a joinable std::thread, which
    // terminates the whole test program.
    std::thread worker([&] {
        run = ClickHouseTest::run(*client, {QStringLiteral("SELECT number FROM system.numbers"),
                                            QStringLiteral("SELECT 'after'")});
    });
    // Wait for rows to stream, then cancel from this thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::shared_ptr<QBDatabaseResultSetHelper> holder;
    while (std::chrono::steady_clock::now() < deadline) {
        if (client->startedStatementCount() > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A started statement may not have delivered rows yet. The pause gives it time to, since the
    // check below wants a partial result with more than zero rows.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client->cancelCurrentQuery();
    // run is written by the worker, so it must not be read before this join.
    worker.join();
    const auto sets = run.holder->resultSets();
    ASSERT_EQ(sets.size(), 1) << "a cancel ends the run";
    EXPECT_GT(sets[0]->numberOfRows(), 0u);
    for (const QString& message : messages(sets[0]))
        EXPECT_FALSE(message.startsWith(QStringLiteral("Statement completed successfully")));

    // A separate connection watches the server's process list. The watching query begins with
    // "SELECT count()", so its own entry does not match the LIKE pattern and the count can fall to
    // 0.
    const auto other = connectedClient(&error);
    ASSERT_TRUE(other);
    const QString running = QStringLiteral(
        "SELECT count() FROM system.processes WHERE query LIKE 'SELECT number FROM system.numbers%'");
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return scalar(*other, running) == QStringLiteral("0"); },
                                      std::chrono::seconds(10)));
    // The cancelled client must be usable again after this step, with nothing of the cancel left
    // to stop the next statement.
    client->prepareForPool(client->dbc(), true);
    EXPECT_EQ(scalar(*client, QStringLiteral("SELECT 'next'")), QStringLiteral("next"));
}

TEST(ClickHouseServer, SshSettingsRefuseToConnect)
{
    auto details = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    details->setHost(QStringLiteral("127.0.0.1"));
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    // Setting an SSH host is enough to make connect fail, with a message that names SSH, and the
    // client must not count as connected afterwards.
    tunnel->setSshHost(QStringLiteral("jump.example.com"));
    details->setSshTunnelModel(tunnel);
    ClickHouseClient client(details);
    QBError error;
    EXPECT_FALSE(client.connect(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("SSH")));
    EXPECT_FALSE(client.isConnected());
}
