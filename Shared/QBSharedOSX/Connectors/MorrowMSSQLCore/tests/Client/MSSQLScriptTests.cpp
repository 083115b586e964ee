// A query tab's runs on the TDS test server: hand-overs, counts, messages,
// errors, the database followed, values and cancelling.
#include "Client/MSSQLClient.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "MSSQLTestSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBNull.h>

#include <QElapsedTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <thread>

using namespace MSSQLTest;

namespace {

// The one-column shape shared by most scripted replies here; the rows that go with it hold a
// single integer cell.
const QList<TdsColumn> kNumberColumn{{QStringLiteral("n"), TdsType::Int}};

// Builds the rows for kNumberColumn with the values 1 to count, so numbered(3) gives 1, 2, 3 and a
// count of zero gives no rows. Tests lean on those values as well as on the number of rows: the
// sum and maximum scripted for COMPUTE are those of 1, 2, 3.
QList<QVariantList> numbered(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QVariantList{i});
    return rows;
}

// Each test gets its own server and one connected client. A test first scripts what the server
// answers to a given text, then runs that text through the client and checks both the client's
// results and what the server recorded.
class MSSQLScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests use m_server and
        // m_client without checking them again.
        m_server = startServer();
        ASSERT_TRUE(m_server);
        m_details = details(*m_server);
        QBError error;
        m_client = connectedClient(m_details, &error);
        ASSERT_TRUE(m_client) << error.localizedDescription().toStdString();
        // Drops whatever the server recorded while the client connected, because tests compare
        // batches() and attentions() with exact values.
        m_server->clearRecords();
    }
    // Members are destroyed in reverse order, so the fixture lets go of its client before the
    // server that client talks to. Keep the server declared first.
    std::unique_ptr<TdsTestServer> m_server;
    std::shared_ptr<MSSQLDatabaseConnectionDetails> m_details;
    std::shared_ptr<MSSQLClient> m_client;
};

TEST_F(MSSQLScript, RowsAreHandedOverAndCounted)
{
    // 250 rows are enough to show two full portions of 100 and a partial one; the single row and
    // the UPDATE that follow cover the other two forms of the closing message.
    m_server->script(QStringLiteral("SELECT 250"), TdsReply().rows(kNumberColumn, numbered(250)));
    m_server->script(QStringLiteral("SELECT 1"), TdsReply().rows(kNumberColumn, numbered(1)));
    m_server->script(QStringLiteral("UPDATE t SET n = 1"), TdsReply().count(1));
    const TabRun result = run(*m_client, {QStringLiteral("SELECT 250"), QStringLiteral("SELECT 1"), QStringLiteral("UPDATE t SET n = 1")});
    ASSERT_TRUE(result.error.isNull()) << result.error.localizedDescription().toStdString();
    const auto sets = result.holder->resultSets();
    ASSERT_EQ(sets.size(), 3);
    // The first hand-over carries no rows, then come 100, 100 and the remaining 50, which add up
    // to 250. Only the first four entries are compared because the later statements of the same
    // run may add their own.
    EXPECT_EQ(result.handOvers.mid(0, 4), (QList<qint64>{0, 100, 100, 50}));
    // The completion line has to be the last message of its set. Its wording differs by kind: rows
    // read are told as "result" or "results", while a change says "rows affected" even for one
    // row.
    EXPECT_EQ(messages(sets.at(0)).last(), QStringLiteral("Statement completed successfully. (250 results)."));
    EXPECT_EQ(messages(sets.at(1)).last(), QStringLiteral("Statement completed successfully. (1 result)."));
    EXPECT_EQ(messages(sets.at(2)).last(), QStringLiteral("Statement completed successfully. (1 rows affected)."));
    EXPECT_EQ(sets.at(0)->numberOfRows(), 250u);
}

// The grid's edits check that each UPDATE and DELETE hit one row: the
// statement's own count ends its answer, after any a trigger sent.
TEST_F(MSSQLScript, AStatementTellsHowManyRowsItChanged)
{
    m_server->script(QStringLiteral("UPDATE t SET n = 1"), TdsReply().count(1));
    // Two counts in one answer: 5 stands for a trigger's rows and 1 for the statement's own.
    // Taking the first, or the sum of 6, would make a correct one-row edit look wrong.
    m_server->script(QStringLiteral("UPDATE audited SET n = 1"), TdsReply().count(5).count(1));
    m_server->script(QStringLiteral("DELETE FROM t WHERE n = 9"), TdsReply().count(0));
    m_server->script(QStringLiteral("UPDATE gone SET n = 1"), TdsReply().error(208, QStringLiteral("Invalid object name 'gone'.")));
    const struct {
        const char* statement;
        // No value means the statement failed, which differs from 0, a statement that ran and
        // matched nothing.
        std::optional<qint64> changed;
    } cases[] = {{"UPDATE t SET n = 1", 1}, {"UPDATE audited SET n = 1", 1}, {"DELETE FROM t WHERE n = 9", 0},
                 {"UPDATE gone SET n = 1", std::nullopt}};
    // The cases share one client and their order matters: the refused UPDATE follows a DELETE that
    // left 0, so a count carried over from the statement before would show up as 0 instead of no
    // value.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.statement);
        EXPECT_EQ(m_client->executeNonQuery(QString::fromLatin1(row.statement)), row.changed.has_value());
        EXPECT_EQ(m_client->changedRowCount(), row.changed);
    }
}

TEST_F(MSSQLScript, MessagesBelongToTheResultTheyFollow)
{
    // One batch that answers with two row sets and a message between them. Together with the USE
    // statement this makes three sets from two statements.
    m_server->script(QStringLiteral("SELECT 1 PRINT 'between' SELECT 2"),
                     TdsReply()
                         .rows(kNumberColumn, numbered(1))
                         .info(0, QStringLiteral("between"), 1)
                         .rows(kNumberColumn, numbered(2)));
    m_server->script(QStringLiteral("USE otherdb"), TdsReply().use(QStringLiteral("otherdb")).info(5702, QStringLiteral("kept"), 1));
    const TabRun result = run(*m_client, {QStringLiteral("SELECT 1 PRINT 'between' SELECT 2"), QStringLiteral("USE otherdb")});
    ASSERT_TRUE(result.error.isNull()) << result.error.localizedDescription().toStdString();
    const auto sets = result.holder->resultSets();
    ASSERT_EQ(sets.size(), 3);
    // The message arrives after the first set's rows and before the second set, so it belongs to
    // the first, and the second must stay without server messages.
    EXPECT_EQ(serverMessages(sets.at(0)), QStringList{QStringLiteral("Msg 0, Level 0, State 1, Line 1\r\nbetween")});
    EXPECT_TRUE(serverMessages(sets.at(1)).isEmpty());
    // The change of database (5701) is dropped, 5702 kept.
    EXPECT_EQ(serverMessages(sets.at(2)), QStringList{QStringLiteral("Msg 5702, Level 0, State 1, Line 1\r\nkept")});

    // The details follow USE; a login without a database sitting in master moves nothing.
    auto tab = std::static_pointer_cast<MSSQLDatabaseConnectionDetails>(m_details->copyWithZone());
    // The session is on otherdb after the USE above, and the details handed to prepareForPool must
    // name that database afterwards.
    m_client->prepareForPool(tab, true);
    EXPECT_EQ(tab->database(), QStringLiteral("otherdb"));
    // The counterpart: these details name no database and no USE is run, so the name must stay
    // empty rather than be filled with the database the login happened to land in.
    auto fresh = details(*m_server);
    auto other = connectedClient(fresh);
    ASSERT_TRUE(other);
    other->prepareForPool(fresh, true);
    EXPECT_TRUE(fresh->database().isEmpty());
}

TEST_F(MSSQLScript, RefusedStatementMarksTheNameItNamesOnce)
{
    // The pattern is anchored at the start and matches both statements used below, so the same
    // error is answered once for a text with one "Foo" and once for a text with two.
    m_server->scriptPattern(QRegularExpression(QStringLiteral("^SELECT Foo")),
                            TdsReply().error(207, QStringLiteral("Invalid column name 'Foo'."), 1));
    const QString once = QStringLiteral("SELECT Foo FROM t");
    const TabRun result = run(*m_client, {once, QStringLiteral("SELECT 1")});
    ASSERT_FALSE(result.error.isNull());
    EXPECT_TRUE(result.error.localizedDescription().contains(QStringLiteral("Msg 207, Level 16, State 1, Line 1\r\nInvalid column name 'Foo'.")))
        << result.error.localizedDescription().toStdString();
    // The server's error gives a line and a name but no column, so the mark has to come from
    // finding the name in the text. In "SELECT Foo FROM t" the name starts after the seven
    // characters of "SELECT ", hence location 7 and length 3.
    const auto ranges = MorrowQueryErrorRanges(result.error);
    // Has to be an ASSERT, since first() below needs a list that is present and not empty.
    ASSERT_TRUE(ranges && ranges->size() == 1);
    EXPECT_EQ(ranges->first().location, 7);
    EXPECT_EQ(ranges->first().length, 3);
    // The script stopped at the failure.
    EXPECT_EQ(m_server->batches(), QStringList{once});

    // With "Foo" in the text twice, nothing tells which one the server meant, so no range is
    // marked. A missing list and an empty one are both accepted.
    const TabRun twice = run(*m_client, {QStringLiteral("SELECT Foo, Foo FROM t")});
    ASSERT_FALSE(twice.error.isNull());
    const auto none = MorrowQueryErrorRanges(twice.error);
    EXPECT_TRUE(!none || none->isEmpty());
}

// The server's line counts the blank lines the batch begins with; the line
// told is the editor's, counted once.
TEST_F(MSSQLScript, AnErrorAfterBlankLinesNamesItsEditorLine)
{
    const QString editor = QStringLiteral("SELECT 1\nGO\n\n\nSELECT Foo FROM t");
    const auto splitter = m_details->createQuerySplitter(true);
    splitter->setQueryToSplit(editor);
    splitter->setProcessingForQueryExecution(true);
    const auto statements = splitter->splitQueries();
    ASSERT_EQ(statements.size(), 2);
    // As SQL Server does: the line of "Foo" within the batch sent.
    const QString sent = MSSQLClient::textToSend(statements.at(1)->targetQuery());
    const qint64 serverLine = sent.left(sent.indexOf(QStringLiteral("Foo"))).count(u'\n') + 1;
    m_server->scriptPattern(QRegularExpression(QStringLiteral("SELECT Foo")),
                            TdsReply().error(207, QStringLiteral("Invalid column name 'Foo'."), int(serverLine)));
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QBError error;
    // The splitter's own statement objects are passed on instead of plain texts as in the other
    // tests, because the editor line can't be told from the batch text alone.
    m_client->executeQueryDetails(statements, holder, {nullptr, nullptr, nullptr}, &error);
    ASSERT_FALSE(error.isNull());
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Line 5\r\nInvalid column name 'Foo'.")))
        << error.localizedDescription().toStdString();
}

TEST_F(MSSQLScript, TrailingGoIsNotSentAndEmptyTextsRunNothing)
{
    // Three edges: a lower-case "go" on its own line is cut off, "cargo" keeps its ending because
    // the separator must be a whole line, and a text of white space alone is never sent and raises
    // no error.
    const TabRun result = run(*m_client, {QStringLiteral("SELECT 1\ngo\n"), QStringLiteral("SELECT cargo"), QStringLiteral("  \n")});
    EXPECT_TRUE(result.error.isNull());
    EXPECT_EQ(m_server->batches(), (QStringList{QStringLiteral("SELECT 1"), QStringLiteral("SELECT cargo")}));
    // Spaces around GO don't stop it from being recognised, and the line break before it goes too.
    EXPECT_EQ(MSSQLClient::textToSend(QStringLiteral("SELECT 1\n  GO  \n")), QStringLiteral("SELECT 1"));
}

TEST_F(MSSQLScript, ValuesAreExact)
{
    // The cells below follow the order of these columns, and the checks read them by position, so
    // a new column needs its value and its check at the same index. For the decimal columns the
    // two numbers are precision and scale.
    m_server->script(QStringLiteral("SELECT typed"),
                     TdsReply().rows({{QStringLiteral("m"), TdsType::Money},
                                      {QStringLiteral("sm"), TdsType::SmallMoney},
                                      {QStringLiteral("t"), TdsType::Time, 18, 3},
                                      {QStringLiteral("o"), TdsType::DateTimeOffset, 18, 7},
                                      {QStringLiteral("sd"), TdsType::SmallDateTime},
                                      {QStringLiteral("d"), TdsType::Decimal, 20, 4},
                                      {QStringLiteral("g"), TdsType::Guid},
                                      {QStringLiteral("b"), TdsType::VarBinary},
                                      {QStringLiteral("s"), TdsType::NVarChar},
                                      {QStringLiteral("x"), TdsType::BigInt},
                                      {QStringLiteral("small"), TdsType::Decimal, 10, 3},
                                      {QStringLiteral("fraction"), TdsType::Decimal, 5, 5}},
                                     {{qint64(123456), qint64(-50000), qint64((13 * 3600 + 45 * 60 + 10) * 10000000LL + 1234567),
                                       QVariantList{43830, qint64((4 * 3600 + 34 * 60 + 5) * 10000000LL + 1234567), -90},
                                       QVariantList{1, 90}, QStringLiteral("1234567890123456.7890"),
                                       QUuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}")),
                                       QByteArray("\x0a\xff", 2), QStringLiteral("Gr\u00f6\u00dfe"), QVariant(),
                                       QStringLiteral("-12.345"), QStringLiteral("0.00042")}}));
    const TabRun result = run(*m_client, {QStringLiteral("SELECT typed")});
    ASSERT_TRUE(result.error.isNull()) << result.error.localizedDescription().toStdString();
    const auto cells = result.holder->resultSets().first()->rows().first()->asArray();
    // Money is scripted in ten-thousandths: 123456 becomes 12.3456, and -50000 becomes -5 without
    // trailing zeros.
    EXPECT_EQ(QBVariant::numberText(cells.at(0)), QStringLiteral("12.3456"));
    EXPECT_EQ(QBVariant::numberText(cells.at(1)), QStringLiteral("-5"));
    // The scripted time has seven decimals, .1234567, but the column has scale 3, so .123 is
    // shown.
    EXPECT_EQ(cells.at(2).toString(), QStringLiteral("13:45:10.123"));
    // Day 43830 counted from 1900-01-01 is 2020-01-02. The time is scripted in UTC as
    // 04:34:05.1234567, and the offset of -90 minutes turns it into the local 03:04:05.1234567.
    EXPECT_EQ(cells.at(3).toString(), QStringLiteral("2020-01-02 03:04:05.1234567 -01:30"));
    // One day after 1900-01-01, and 90 minutes after midnight.
    EXPECT_EQ(cells.at(4).toString(), QStringLiteral("1900-01-02 01:30:00"));
    // Twenty digits are more than a double can hold, so a detour through floating point would
    // change the last ones. Unlike money, the decimal keeps the trailing zero its scale calls for.
    EXPECT_EQ(QBVariant::numberText(cells.at(5)), QStringLiteral("1234567890123456.7890"));
    EXPECT_EQ(cells.at(6).toString(), QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(cells.at(7).toByteArray(), QByteArray("\x0a\xff", 2));
    EXPECT_EQ(cells.at(8).toString(), QStringLiteral("Gr\u00f6\u00dfe"));
    // A NULL from the server must arrive as the QBNull value, which is what isQBNull tests for.
    EXPECT_TRUE(isQBNull(cells.at(9)));
    EXPECT_EQ(QBVariant::numberText(cells.at(10)), QStringLiteral("-12.345"));
    // Precision and scale are both 5, so the leading zeros after the point have to be put back
    // from the scale.
    EXPECT_EQ(QBVariant::numberText(cells.at(11)), QStringLiteral("0.00042"));
}

TEST_F(MSSQLScript, CancelSendsOneAttentionAndKeepsTheSession)
{
    // The reply never ends by itself, so the run returns in time only if the cancel works. The
    // modulo keeps the row number within an int however long it streams.
    m_server->script(QStringLiteral("SELECT endless"),
                     TdsReply().endless(kNumberColumn, [](qint64 row) { return QVariantList{int(row % 1000000)}; }));
    // run() blocks this thread, so the cancel has to come from another one. The pause gives the
    // query time to start and to deliver rows, and the captured shared_ptr keeps the client alive
    // for the thread.
    std::thread canceller([client = m_client] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client->cancelCurrentQuery();
    });
    QElapsedTimer timer;
    timer.start();
    const TabRun result = run(*m_client, {QStringLiteral("SELECT endless"), QStringLiteral("SELECT 1")});
    // Join before any ASSERT: a failing ASSERT returns from the test, and destroying a std::thread
    // that is still joinable ends the whole process.
    canceller.join();
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(m_server->attentions(), 1);
    // Cancelling stops the rest of the script as well, so the second statement never reaches the
    // server.
    EXPECT_FALSE(m_server->batches().contains(QStringLiteral("SELECT 1")));
    // The query is stopped by the attention within its own session, not by a KILL, which would end
    // that session.
    EXPECT_FALSE(m_server->batches().join(u' ').contains(QStringLiteral("KILL")));
    // Rows received before the cancel stay in the result.
    EXPECT_GT(result.holder->resultSets().first()->numberOfRows(), 0u);

    // After a cancel the client is made ready for reuse, here without any details to update. The
    // next query then has to get its own answer and not what was left of the endless one.
    m_client->prepareForPool(nullptr, false);
    m_server->script(QStringLiteral("SELECT 1"), TdsReply().rows(kNumberColumn, numbered(1)));
    QBError error;
    const auto cursor = m_client->executeQuery(QStringLiteral("SELECT 1"), &error);
    ASSERT_TRUE(cursor && cursor->next()) << error.localizedDescription().toStdString();
    EXPECT_EQ(cursor->objectForColumnIndex(0), QVariant(qint64(1)));
}

TEST_F(MSSQLScript, ExecuteNonQueryAnswersFalseWithTheError)
{
    m_server->script(QStringLiteral("DROP TABLE missing"), TdsReply().error(3701, QStringLiteral("Cannot drop the table 'missing'.")));
    QBError error;
    // The false return and the error's text are checked together, since callers may look at
    // either. The call below leaves the error pointer out and shows that the refused statement did
    // not make the connection unusable.
    EXPECT_FALSE(m_client->executeNonQuery(QStringLiteral("DROP TABLE missing"), &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Cannot drop the table 'missing'.")));
    EXPECT_TRUE(m_client->executeNonQuery(QStringLiteral("SET NOCOUNT ON")));
}

} // namespace

namespace {

TEST_F(MSSQLScript, ADroppedConnectionIsToldAsLost)
{
    // The server closes the connection in place of an answer. The error has to be one that
    // shouldReconnectFromError recognises, and the client must report itself as disconnected, so
    // that a caller can tell a lost connection from a refused statement.
    m_server->script(QStringLiteral("SELECT lose"), TdsReply().drop());
    QBError error;
    EXPECT_FALSE(m_client->executeNonQuery(QStringLiteral("SELECT lose"), &error));
    EXPECT_TRUE(MorrowDatabaseClient::shouldReconnectFromError(error)) << error.localizedDescription().toStdString();
    EXPECT_FALSE(m_client->isConnected());
}

} // namespace

namespace {

TEST_F(MSSQLScript, IdentityColumnsLeadLastRowsAndCopies)
{
    // The later pattern is asked first.
    m_server->scriptPattern(QRegularExpression(QStringLiteral("identity_columns")),
                            TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar}}, {}));
    // Matches the identity lookup for this one table, by its name inside a Unicode literal with
    // brackets around the part that contains a space. Other tables fall to the general pattern
    // above and get no identity column.
    m_server->scriptPattern(QRegularExpression(QStringLiteral("identity_columns.*N'dbo\\.\\[Order Details\\]'")),
                            TdsReply().rows({{QStringLiteral("name"), TdsType::NVarChar}}, {{QStringLiteral("line id")}}));
    m_server->script(QStringLiteral("SELECT * FROM dbo.[Order Details] WHERE [line id] = @@IDENTITY"),
                     TdsReply().rows({{QStringLiteral("line id"), TdsType::Int}, {QStringLiteral("qty"), TdsType::Int}},
                                     {{7, 3}}));
    // This local hides the details() helper for the rest of the test.
    const QStringList details{QStringLiteral("dbo"), QStringLiteral("Order Details")};
    const auto row = m_client->getLastInsertedRowForTable(details);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("line id")), QVariant(qint64(7)));
    EXPECT_EQ(row->value(QStringLiteral("qty")), QVariant(qint64(3)));
    // Without an identity column there is nothing to compare with @@IDENTITY, so no row is
    // returned.
    EXPECT_FALSE(m_client->getLastInsertedRowForTable({QStringLiteral("dbo"), QStringLiteral("plain")}));

    const QStringList source{QStringLiteral("dbo"), QStringLiteral("old")};
    // The target has an identity column, so the INSERT is placed between switching IDENTITY_INSERT
    // on and off. Only the name with a space gets brackets; dbo, old and qty stay bare.
    EXPECT_EQ(m_client->queryForCopyDataFromTablePath(source, details, {QStringLiteral("qty")}),
              QStringLiteral("SET IDENTITY_INSERT dbo.[Order Details] ON;\r\n"
                             "INSERT INTO dbo.[Order Details] (qty) SELECT qty FROM dbo.old;\r\n"
                             "SET IDENTITY_INSERT dbo.[Order Details] OFF;\r\n"));
    // With no identity column the SET lines are left out, and an empty column list copies
    // everything with SELECT *.
    EXPECT_EQ(m_client->queryForCopyDataFromTablePath(source, {QStringLiteral("dbo"), QStringLiteral("plain")}, {}),
              QStringLiteral("INSERT INTO dbo.plain SELECT * FROM dbo.old;\r\n"));
    // Copy as INSERT: every piece of a Unicode literal stays Unicode.
    EXPECT_EQ(MSSQLClient::replaceNewlineWithSQL(QStringLiteral("N'é\nü\r\nx'")),
              QStringLiteral("N'é' + NCHAR(10) + N'ü' + NCHAR(13) + NCHAR(10) + N'x'"));
}

} // namespace

namespace {

TEST_F(MSSQLScript, ComputeRowsGetASetAndALineEach)
{
    // Two COMPUTE rows follow the three detail rows: 6 and 3 are the sum and maximum of 1, 2, 3,
    // and the second row has a NULL sum to show that it survives.
    m_server->script(QStringLiteral("SELECT n FROM t COMPUTE SUM(n), MAX(n)"),
                     TdsReply()
                         .rows(kNumberColumn, numbered(3))
                         .compute({{QStringLiteral("sum"), TdsType::Int}, {QStringLiteral("max"), TdsType::Int}},
                                  {{6, 3}, {QVariant(), 3}}));
    const TabRun result = run(*m_client, {QStringLiteral("SELECT n FROM t COMPUTE SUM(n), MAX(n)")});
    ASSERT_TRUE(result.error.isNull()) << result.error.localizedDescription().toStdString();
    const auto sets = result.holder->resultSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets.at(0)->numberOfRows(), 3u);
    EXPECT_EQ(sets.at(1)->numberOfRows(), 2u);
    EXPECT_EQ(sets.at(1)->rows().first()->asArray().first().toString(), QStringLiteral("6"));
    EXPECT_TRUE(isQBNull(sets.at(1)->rows().last()->asArray().first()));
    // Both COMPUTE rows land in one set, but each adds its own line with the count so far, so the
    // second says 2 results.
    EXPECT_EQ(messages(sets.at(1)), (QStringList{QStringLiteral("Calculated statement completed successfully. (1 result)."),
                                                 QStringLiteral("Calculated statement completed successfully. (2 results).")}));
    // The total takes in COMPUTE rows too: 3 + 2 = 5.
    EXPECT_EQ(result.holder->totalResultCount(), 5u);
}

} // namespace

namespace {

TEST_F(MSSQLScript, CancelWhileTheServerIsStillWorkingKeepsTheSession)
{
    // Nothing is sent for 60 seconds, so unlike the endless reply there are no rows between which
    // a cancel could be noticed; it has to interrupt a client that is waiting for the first
    // answer.
    m_server->script(QStringLiteral("WAITFOR DELAY '00:01:00'"), TdsReply().delay(60000).count(0));
    std::thread canceller([client = m_client] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client->cancelCurrentQuery();
    });
    QElapsedTimer timer;
    timer.start();
    const TabRun result = run(*m_client, {QStringLiteral("WAITFOR DELAY '00:01:00'")});
    canceller.join();
    // Far below the scripted minute, so passing means the wait was really cut short.
    EXPECT_LT(timer.elapsed(), 5000);
    // A cancel the user asked for is not reported as an error.
    EXPECT_TRUE(result.error.isNull()) << result.error.localizedDescription().toStdString();
    EXPECT_EQ(m_server->attentions(), 1);
    m_client->prepareForPool(nullptr, false);
    // The connection must still take statements after the interrupted wait.
    EXPECT_TRUE(m_client->executeNonQuery(QStringLiteral("SET NOCOUNT ON")));
}

} // namespace
