/*
 * Checks what running statements gives the user: result sets, messages, row counts, marked errors,
 * exact numbers and cancelling. The fixture connects a client and puts a script on the shared fake
 * server that looks statements up in m_answers, so a test first inserts its answers and then runs.
 * Some tests run a list as the query tab does, through MorrowTest::runInTab, and others call the
 * client directly. The cancel tests either cancel an open cursor or run the tab on a second thread
 * and cancel from the test's own, waiting first until the server has seen the right requests.
 */
#include "Client/SnowflakeClient.h"
#include "Client/SnowflakeDatabaseResultSet.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "SnowflakeTestSupport.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <Connectors/MorrowTabRun.h>
#include <MorrowLogCapture.h>
#include <QBCore/Platform/QBDecimal.h>
#include <Snowflake/FakeSnowflakeServer.h>

#include <QJsonArray>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using Answer = FakeSnowflakeServer::Answer;

// Answers the named statements; the fake's defaults answer the rest.
class SnowflakeRunTest : public ::testing::Test {
protected:
    // The script goes in before connecting and looks m_answers up anew for each statement, so
    // tests can add answers later. The map has no lock: fill it before a run starts, not during
    // one.
    void SetUp() override
    {
        SnowflakeTest::server().setScript([this](const QString& sql) -> std::optional<Answer> {
            // The service takes a statement with or without its closing ";".
            QString statement = sql.trimmed();
            // Keys are written without a closing ";", so "select 1" also answers "select 1;;".
            // Spaces before the semicolon are not trimmed again and would miss the key.
            while (statement.endsWith(u';'))
                statement.chop(1);
            const auto found = m_answers.constFind(statement);
            return found == m_answers.cend() ? std::nullopt : std::optional<Answer>(*found);
        });
        QBError error;
        m_client = SnowflakeTest::connectedClient(&error);
        ASSERT_TRUE(m_client) << error.localizedDescription().toStdString();
        // Connecting sends statements of its own, such as SELECT CURRENT_SESSION(). They are
        // dropped here so that statements() begins with the test's first one.
        SnowflakeTest::server().clearRequests();
    }
    // The script holds a pointer to this fixture and the server outlives it, so it must go before
    // the fixture does.
    void TearDown() override { SnowflakeTest::server().setScript({}); }

    QMap<QString, Answer> m_answers;
    std::shared_ptr<SnowflakeClient> m_client;
};

// Leaves the statement type at its default; tests for inserts and status rows set it on the
// returned answer.
Answer rowsAnswer(const QList<FakeSnowflakeServer::Column>& columns, const QList<QJsonArray>& rows)
{
    Answer answer;
    answer.columns = columns;
    answer.rows = rows;
    return answer;
}

} // namespace

TEST_F(SnowflakeRunTest, EmptyStatementsAreSkippedAndCountsAreReported)
{
    m_answers.insert(QStringLiteral("select 1"), rowsAnswer({{QStringLiteral("1"), QStringLiteral("fixed")}}, {{"1"}}));
    m_answers.insert(QStringLiteral("select three"),
                     rowsAnswer({{QStringLiteral("A")}}, {QJsonArray{"x"}, QJsonArray{"y"}, QJsonArray{"z"}}));
    // The single cell is the insert's count and not data, so its message names both: 1 result for
    // the row, 5 rows affected for what it says.
    Answer insert = rowsAnswer({{QStringLiteral("number of rows inserted"), QStringLiteral("fixed")}}, {{"5"}});
    insert.statementTypeId = 0x3100;
    m_answers.insert(QStringLiteral("insert into t select 5 rows"), insert);

    const auto run = MorrowTest::runInTab(*m_client, {QStringLiteral("select 1"), QStringLiteral(";"),
                                                    QStringLiteral("select three"),
                                                    QStringLiteral("insert into t select 5 rows")});
    EXPECT_TRUE(run.error.isNull()) << run.error.localizedDescription().toStdString();
    // The lone ";" is neither sent nor given a result set, so four entries make three sets and the
    // insert is sets[2].
    EXPECT_EQ(SnowflakeTest::server().statements(),
              QStringList({"select 1", "select three", "insert into t select 5 rows"}));
    const auto sets = run.holder->resultSets();
    ASSERT_EQ(sets.size(), 3);
    EXPECT_EQ(MorrowTest::messageTexts(sets[0]).value(0), QStringLiteral("Statement completed successfully. (1 result)."));
    EXPECT_EQ(MorrowTest::messageTexts(sets[1]).value(0), QStringLiteral("Statement completed successfully. (3 results)."));
    EXPECT_EQ(MorrowTest::messageTexts(sets[2]).value(0),
              QStringLiteral("Statement completed successfully. (1 result), (5 rows affected)."));
    EXPECT_EQ(sets[2]->numberOfRowsAffected(), std::optional<qint64>(5));
    // A select has no affected count at all, which is different from 0.
    EXPECT_EQ(sets[1]->numberOfRowsAffected(), std::nullopt);
    // Hand-overs by the rule: an empty one at the first row, then the rest.
    EXPECT_EQ(run.handOvers.mid(0, 2), QList<qint64>({0, 1}));

    // The text a user types, split as the query tab splits it.
    SnowflakeTest::server().clearRequests();
    const auto splitter = m_client->dbc()->createQuerySplitter(true);
    // The second ";" closes an empty statement. Whether the splitter or the run drops it, one
    // statement may reach the server and one set may come out.
    splitter->setQueryToSplit(QStringLiteral("select 1;;"));
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QBError error;
    m_client->executeQueryDetails(splitter->splitQueries(), holder, {}, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    EXPECT_EQ(SnowflakeTest::server().statements().size(), 1) << SnowflakeTest::server().statements().join(u'|').toStdString();
    EXPECT_EQ(holder->resultSets().size(), 1);
}

// The grid's edits check that each UPDATE and DELETE hit one row.
TEST_F(SnowflakeRunTest, AStatementTellsHowManyRowsItChanged)
{
    using SnowflakeTest::ScriptedAnswers;
    m_answers.insert(QStringLiteral("update one"), ScriptedAnswers::changed(1));
    m_answers.insert(QStringLiteral("update none"), ScriptedAnswers::changed(0));
    m_answers.insert(QStringLiteral("update bad"), ScriptedAnswers::failure(QStringLiteral("Numeric value 'x' is not recognized")));
    m_answers.insert(QStringLiteral("select 1"), rowsAnswer({{QStringLiteral("1"), QStringLiteral("fixed")}}, {{"1"}}));
    const struct {
        const char* statement;
        std::optional<qint64> changed;
    } cases[] = {{"update one", 1}, {"update none", 0}, {"update bad", std::nullopt}, {"select 1", std::nullopt}};
    // The order matters: the failure follows a statement that counted 0, so its missing count
    // shows that the earlier one was not kept. An update that hits no row still succeeds and
    // reports 0.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.statement);
        // The string_view makes this a comparison of text; two char pointers would compare
        // addresses.
        EXPECT_EQ(m_client->executeNonQuery(QString::fromLatin1(row.statement)), row.statement != std::string_view("update bad"));
        EXPECT_EQ(m_client->changedRowCount(), row.changed);
    }
}

TEST_F(SnowflakeRunTest, AStatusRowIsAMessageWithoutColumns)
{
    // The answer arrives as an ordinary row with one column. The client must turn that cell into
    // the message and show neither column nor row, or a CREATE would open a one-cell grid.
    Answer created = rowsAnswer({{QStringLiteral("status")}}, {{"Table T successfully created."}});
    created.statementTypeId = 0x6000;
    m_answers.insert(QStringLiteral("create table t (a int)"), created);
    const auto run = MorrowTest::runInTab(*m_client, {QStringLiteral("create table t (a int)")});
    EXPECT_TRUE(run.error.isNull());
    const auto sets = run.holder->resultSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_TRUE(sets[0]->columnNames().isEmpty());
    EXPECT_EQ(sets[0]->numberOfRows(), 0u);
    EXPECT_EQ(MorrowTest::messageTexts(sets[0]), QStringList({QStringLiteral("Table T successfully created.")}));
    EXPECT_TRUE(sets[0]->finished());

    QBError error;
    // The same rule on the cursor itself: no columns, nothing to step to although the service sent
    // a row, and -1 for no affected count.
    const auto cursor = std::dynamic_pointer_cast<SnowflakeDatabaseResultSet>(
        m_client->executeQuery(QStringLiteral("create table t (a int)"), &error));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->numberOfAffectedRows(), -1);
    EXPECT_EQ(cursor->columnCount(), 0u);
    EXPECT_FALSE(cursor->next());
}

// The broken statement has no entry in m_answers, so the error comes from the fake's own answer.
// It must end the run, with the third statement not sent.
TEST_F(SnowflakeRunTest, ErrorsMarkWhereTheServiceSaysAndEndTheRun)
{
    const QString first = QStringLiteral("select 1");
    m_answers.insert(first, rowsAnswer({{QStringLiteral("1"), QStringLiteral("fixed")}}, {{"1"}}));
    const QString broken = QStringLiteral("select FROM t");
    const auto run = MorrowTest::runInTab(*m_client, {first, broken, first});
    EXPECT_EQ(run.error.code(), 1003);
    EXPECT_TRUE(run.error.localizedDescription().contains(QStringLiteral("unexpected 'FROM'")));
    const QVariantList ranges = run.error.userInfo().value(MorrowQueryErrorRangesKey()).toList();
    ASSERT_EQ(ranges.size(), 1);
    // The word at position 7 of line 1, in the editor: the statement starts after "select 1" and a break.
    const QBRange range = ranges.first().value<QBRange>();
    // "select 1" has 8 characters, so the mark starts at 8 + 1 + 7 = 16 and covers the four
    // letters of FROM.
    EXPECT_EQ(range.location, qint64(first.size() + 1 + 7));
    EXPECT_EQ(range.length, 4);
    EXPECT_EQ(SnowflakeTest::server().statements(), QStringList({first, broken}));

    // On a later line, the position counts within that line.
    QBError error;
    const QString multi = QStringLiteral("select a,\n FROM FROM t");
    // The last argument is where the statement starts in the editor. "select a," and its break
    // take 10 characters, so the mark is at 100 + 10 + 6 = 116, the second FROM. A search for the
    // word would have stopped at the first one, at 111.
    const QBError marked = m_client->processErrorDetails(
        SnowflakeClient::makeError(QStringLiteral("SQL compilation error:\nsyntax error line 2 at position 6 unexpected 'FROM'.")),
        multi, 100);
    const QVariantList later = marked.userInfo().value(MorrowQueryErrorRangesKey()).toList();
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later.first().value<QBRange>().location, 100 + 10 + 6);
}

// The type is chosen by cell, not by column: in BIG the 30-digit number becomes a QBDecimal and 42
// a 64-bit integer. AMOUNT has a scale and stays decimal with its last zero, while a real is a
// double.
TEST_F(SnowflakeRunTest, NumbersWithAScaleAndBeyond64BitsStayExact)
{
    m_answers.insert(QStringLiteral("select amounts"),
                     rowsAnswer({{QStringLiteral("AMOUNT"), QStringLiteral("fixed"), 2},
                                 {QStringLiteral("BIG"), QStringLiteral("fixed"), 0},
                                 {QStringLiteral("R"), QStringLiteral("real")}},
                                {QJsonArray{"12345678901234567890123456789012345.10", "123456789012345678901234567890", "1.5"},
                                 QJsonArray{"-0.01", "42", QJsonValue()}}));
    const auto run = MorrowTest::runInTab(*m_client, {QStringLiteral("select amounts")});
    ASSERT_TRUE(run.error.isNull());
    const auto set = run.holder->resultSets().value(0);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->numberOfRows(), 2u);
    const QVariant amount = set->cellAt(0, 0);
    // The type is tested by itself because value<QBDecimal>() could also convert from another
    // type, and the text alone would not show that.
    ASSERT_EQ(amount.metaType(), QMetaType::fromType<QBDecimal>());
    EXPECT_EQ(amount.value<QBDecimal>().toString(), QStringLiteral("12345678901234567890123456789012345.10"));
    EXPECT_EQ(set->cellAt(0, 1).value<QBDecimal>().toString(), QStringLiteral("123456789012345678901234567890"));
    EXPECT_EQ(set->cellAt(0, 2), QVariant(1.5));
    EXPECT_EQ(set->cellAt(1, 0).value<QBDecimal>().toString(), QStringLiteral("-0.01"));
    EXPECT_EQ(set->cellAt(1, 1), QVariant(qint64(42)));
}

TEST_F(SnowflakeRunTest, ACancelThatTheServiceRefusesAbortsTheStatementHere)
{
    // Set up before the query so that it catches the messages of both cancels below.
    MorrowTest::LogCapture log;
    // The query has run; its chunks are still coming.
    QBError error;
    const auto cursor = m_client->executeQuery(QStringLiteral("SELECT n FROM TABLE(GENERATOR(TIMELIMIT => 60))"), &error);
    ASSERT_TRUE(cursor);
    ASSERT_TRUE(cursor->next(&error));
    // The service refuses, as the statement has already run, but the client then ends it on its
    // own side. That still counts as a successful cancel.
    EXPECT_TRUE(m_client->cancelCurrentQuery(&error));
    EXPECT_TRUE(log.messages().contains(
        QStringLiteral("Snowflake:cancelCurrentQuery cancel_query cmd failed. statement is not currently executing (%1).")
            .arg(SnowflakeTest::server().queryIds().value(0))))
        << log.messages().join(u'\n').toStdString();
    EXPECT_TRUE(log.messages().contains(
        QStringLiteral("SnowflakeDatabaseResultSet:cancelExecution - calling snowflake_stmt_term")));
    // After the cancel the cursor just ends: no further row and no error to show the user.
    EXPECT_FALSE(cursor->next(&error));
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // A repeated cancel succeeds too and does nothing but log. The count of 1 shows that the first
    // cancel did not take this path.
    EXPECT_TRUE(m_client->cancelCurrentQuery(&error));
    EXPECT_EQ(log.count(QStringLiteral("Snowflake::cancelCurrentQuery already cancelled.")), 1);
}

TEST_F(SnowflakeRunTest, ACancelWhileRowsArriveEndsTheRun)
{
    // The run blocks its thread until it ends, so it gets one of its own and the cancel comes from
    // the test's thread, as it would from a user.
    auto result = std::async(std::launch::async, [this] {
        return MorrowTest::runInTab(*m_client, {QStringLiteral("SELECT n FROM TABLE(GENERATOR(TIMELIMIT => 60))"),
                                              QStringLiteral("select after")});
    });
    // Waits up to 200 x 20 ms, 4 seconds, for the first chunk request. A cancel sent earlier would
    // hit the statement while it is still executing, which is the case of the next test.
    for (int i = 0; i < 200 && SnowflakeTest::server().requests("/chunks/").isEmpty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QBError error;
    EXPECT_TRUE(m_client->cancelCurrentQuery(&error));
    // A cancel that did not work shows up here as a timeout and not as a wrong result.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto run = result.get();
    EXPECT_LT(run.holder->totalResultCount(), 2000u * 500u);
    // The statement after the cancelled one did not run.
    EXPECT_EQ(run.holder->resultSets().size(), 1);
    EXPECT_FALSE(SnowflakeTest::server().statements().contains(QStringLiteral("select after")));
}

TEST_F(SnowflakeRunTest, ACancelOfARunningQueryGoesThroughTheService)
{
    auto result = std::async(std::launch::async, [this] {
        return MorrowTest::runInTab(*m_client, {QStringLiteral("CALL SYSTEM$WAIT(60)")});
    });
    // Two requests with /queries/ in their path show that the statement has reached the server and
    // is still being waited for when the cancel goes out.
    for (int i = 0; i < 200 && SnowflakeTest::server().requests("/queries/").size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QBError error;
    EXPECT_TRUE(m_client->cancelCurrentQuery(&error));
    ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto run = result.get();
    // Here the service itself stops the statement, so the run ends with the service's error and
    // code, unlike a cursor cancelled on the client's side, which ends without one.
    EXPECT_EQ(run.error.localizedDescription(), QStringLiteral("SQL execution canceled"));
    EXPECT_EQ(run.error.code(), 604);
    // No query id came back yet: the session's last query was looked up.
    const QStringList statements = SnowflakeTest::server().statements();
    // Exactly one look-up in the query history and one cancel call with the id it gave: the cancel
    // must name the waiting statement and not be sent twice.
    EXPECT_TRUE(statements.filter(QStringLiteral("query_history")).size() == 1) << statements.join(u'\n').toStdString();
    EXPECT_TRUE(statements.filter(QStringLiteral("system$cancel_query('01b0c0d0")).size() == 1)
        << statements.join(u'\n').toStdString();
}
