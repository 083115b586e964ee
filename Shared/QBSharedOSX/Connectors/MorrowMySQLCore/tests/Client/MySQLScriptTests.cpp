/*
 * Splits SQL scripts into statements, runs them on a MySQL client and checks what the result sets,
 * the statements and the error hold afterwards. A test fills the statements of a ScriptRun,
 * through split() or by hand where it sets the range itself, and run() executes them while
 * counting callbacks and rows. The cancel test calls the client directly, because it needs a
 * second thread. The delimiter test stands outside the fixture and needs no server.
 */
#include "Client/MySQLClient.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "MySQLTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>

#include <QMap>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <thread>

using MySQLTest::text;

namespace {

// Input and outcome of one run. The statements are set before run(); the holder and the counters
// keep adding up, so a second run in the same test takes a new object.
struct ScriptRun {
    std::shared_ptr<QBDatabaseResultSetHelper> holder = std::make_shared<QBDatabaseResultSetHelper>();
    MorrowQueryDetailsList statements;
    // Rows new in each hand-over, not running totals.
    QList<qint64> handOvers;
    int statementCalls = 0;
    QBError error;
};

// Splits with the splitter of the connection details. The statements' ranges count from the start
// of the script, which lets a test compare them with positions in its text.
MorrowQueryDetailsList split(const std::shared_ptr<MySQLDatabaseConnectionDetails>& details, const QString& script)
{
    const auto splitter = details->createQuerySplitter(true);
    splitter->setQueryToSplit(script);
    return splitter->splitQueries();
}

// Runs the statements and fills the rest of the result. The callbacks refer to the local counter
// and to the caller's object, so they may only be called before this returns.
void run(MySQLClient& client, ScriptRun& result)
{
    quint64 handed = 0;
    client.executeQueryDetails(result.statements, result.holder,
                               {[&] { ++result.statementCalls; },
                                [&] {
                                    // The holder counts the rows of all its result sets together,
                                    // so the difference to the last call is what is new: totals of
                                    // 99, 199 and 250 are stored as 99, 100 and 51.
                                    const quint64 total = result.holder->totalResultCount();
                                    result.handOvers.append(qint64(total - handed));
                                    handed = total;
                                },
                                nullptr},
                               &result.error);
}

QStringList messagesOf(const QBDatabaseResultSetPtr& set)
{
    QStringList texts;
    for (const auto& message : set->messages())
        texts << message.string();
    return texts;
}

class MySQLScript : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use the client without
    // checking it.
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        m_details = MySQLTest::serverDetails();
        QBError error;
        m_client = MySQLTest::connectedClient(m_details, &error);
        ASSERT_TRUE(m_client) << text(error.localizedDescription());
    }

    std::shared_ptr<MySQLDatabaseConnectionDetails> m_details;
    std::shared_ptr<MySQLClient> m_client;
};

TEST(MySQLDelimiters, DelimiterLinesChangeTheDelimiterOnlyInPlainSQL)
{
    const auto details = std::make_shared<MySQLDatabaseConnectionDetails>();
    // CRLF line ends, a DELIMITER line inside a quoted string and one behind a comment sign: only
    // the two real DELIMITER lines may count.
    const QString script = QStringLiteral("DELIMITER $$\r\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\r\nDELIMITER ;\r\n"
                                          "SELECT 'a\r\nDELIMITER x' AS quoted;\r\n-- DELIMITER //\r\nSELECT 2;");
    const auto statements = split(details, script);
    // Works on the statements in place, so the texts are collected after it.
    MySQLClient::applyDelimiters(statements, details->createPreParserOptions());
    QStringList texts;
    for (const auto& statement : statements) {
        // Entries without text are left out, so that the indexes below count real statements.
        if (!statement->targetQuery().isEmpty())
            texts << statement->targetQuery();
    }
    // Guards the at() and last() calls below, which need the entries to exist.
    ASSERT_GE(texts.size(), 3) << text(texts.join(u'|'));
    EXPECT_EQ(texts.at(0), QStringLiteral("CREATE PROCEDURE p() BEGIN SELECT 1; END"));
    EXPECT_EQ(texts.at(1), QStringLiteral("SELECT 'a\r\nDELIMITER x' AS quoted"));
    // Only the end is compared, because the comment line before the statement may still belong to
    // its text.
    EXPECT_TRUE(texts.last().endsWith(QStringLiteral("SELECT 2"))) << text(texts.last());
    // The procedure's range starts at CREATE, past the DELIMITER line.
    const auto& first = statements.first();
    EXPECT_EQ(script.mid(first->queryRange().location, 6), QStringLiteral("CREATE"));
}

TEST_F(MySQLScript, AProcedureScriptWithCRLFAndItsCallRun)
{
    const QString procedure = MySQLTest::uniqueName(QStringLiteral("proc"));
    ScriptRun result;
    result.statements = split(m_details, QStringLiteral("DROP PROCEDURE IF EXISTS %1;\r\nDELIMITER $$\r\n"
                                                        "CREATE PROCEDURE %1()\r\nBEGIN\r\n  SELECT 1 AS a;\r\n  SELECT 2 AS b;\r\nEND$$\r\n"
                                                        "DELIMITER ;\r\nCALL %1();\r\nSELECT 3;\r\n")
                                             .arg(procedure));
    run(*m_client, result);
    ASSERT_TRUE(result.error.isNull()) << text(result.error.localizedDescription());
    const auto sets = result.holder->resultSets();
    QStringList columns;
    for (const auto& set : sets)
        columns << set->columnNames();
    // One CALL gives two result sets, a and b. DROP and CREATE add no columns, and a SELECT
    // without an alias names its column after the expression, here 3.
    EXPECT_EQ(columns, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("3")}));
}

// "BEGIN;" starts a transaction as the mariadb client reads it: each
// statement after it runs on its own inside the transaction. A stored
// program's body, with its own transaction and loop, stays one statement.
TEST_F(MySQLScript, BeginStartsATransactionAndAStoredProgramsBodyStaysWhole)
{
    const QString table = MySQLTest::uniqueName(QStringLiteral("tx"));
    const QString procedure = MySQLTest::uniqueName(QStringLiteral("txproc"));
    const QString trigger = MySQLTest::uniqueName(QStringLiteral("txtrig"));
    // The CASE right after a parenthesis opens what its END closes: the
    // trigger's body reaches the server whole.
    const QString body = QStringLiteral("BEGIN SET NEW.a = (CASE WHEN NEW.a > 100 THEN 100 ELSE NEW.a END); "
                                        "SET NEW.a = NEW.a * 1; END");
    ScriptRun result;
    result.statements = split(m_details, QStringLiteral("CREATE TABLE %1 (a INT);\n"
                                                        "CREATE TRIGGER %3 BEFORE INSERT ON %1 FOR EACH ROW %4;\n"
                                                        "BEGIN;\n"
                                                        "INSERT INTO %1 VALUES (1);\n"
                                                        "SELECT @@in_transaction AS inside;\n"
                                                        "ROLLBACK;\n"
                                                        "BEGIN WORK;\n"
                                                        "INSERT INTO %1 VALUES (2);\n"
                                                        "COMMIT;\n"
                                                        "INSERT INTO %1 VALUES (500);\n"
                                                        "CREATE PROCEDURE %2(n INT)\nBEGIN\n  START TRANSACTION;\n"
                                                        "  WHILE n > 0 DO INSERT INTO %1 VALUES (10 + n); SET n = n - 1; END WHILE;\n"
                                                        "  COMMIT;\nEND;\n"
                                                        "CALL %2(2);\n"
                                                        "BEGIN NOT ATOMIC INSERT INTO %1 VALUES (20); INSERT INTO %1 VALUES (21); END;\n"
                                                        "SELECT GROUP_CONCAT(a ORDER BY a) AS kept, @@in_transaction AS still_inside FROM %1;\n"
                                                        "DROP PROCEDURE %2;")
                                             .arg(table, procedure, trigger, body));
    // Set up before the run, so the table goes even when an assertion leaves the test early. Its
    // trigger is dropped with it; the procedure is dropped by the script's last statement.
    const auto dropTable = qScopeGuard([&] { MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)}); });
    // The trigger, the procedure and the BEGIN NOT ATOMIC block count as one statement each
    // despite the semicolons inside them, while BEGIN and BEGIN WORK each count on their own.
    EXPECT_EQ(result.statements.size(), 15);
    run(*m_client, result);
    ASSERT_TRUE(result.error.isNull()) << text(result.error.localizedDescription());
    QMap<QString, QString> values;
    for (const auto& set : result.holder->resultSets()) {
        // Reads the first row of each set, keyed by column name; sets without rows are passed
        // over.
        for (qsizetype column = 0; column < set->columnNames().size() && set->numberOfRows() > 0; ++column)
            values.insert(set->columnNames().at(column), set->cellAt(0, quint64(column)).toString());
    }
    EXPECT_EQ(values.value(QStringLiteral("inside")), QStringLiteral("1"));
    // The 1 was rolled back and the 2 committed. The trigger cuts 500 down to 100, the call with n
    // = 2 inserts 12 and then 11, and the block adds 20 and 21. The order is numeric, so 100 comes
    // last.
    EXPECT_EQ(values.value(QStringLiteral("kept")), QStringLiteral("2,11,12,20,21,100"));
    EXPECT_EQ(values.value(QStringLiteral("still_inside")), QStringLiteral("0"));
    // The server's own client reads the body back as it was written.
    QString failure;
    const QString shown = MySQLTest::mariadb({m_details->database(), QStringLiteral("-e"),
                                              QStringLiteral("SHOW CREATE TRIGGER %1").arg(trigger)},
                                             QByteArray(), &failure);
    EXPECT_TRUE(failure.isEmpty()) << text(failure);
    EXPECT_TRUE(shown.contains(QStringLiteral("FOR EACH ROW ") + body)) << text(shown);
}

TEST_F(MySQLScript, RowsArriveInTheHandOversOfTheRule)
{
    ScriptRun result;
    const QString select = QStringLiteral("SELECT seq FROM seq_1_to_250");
    result.statements = {QBQueryDetails::detailsWithQuery(select, 0, QBRange{0, select.size()})};
    run(*m_client, result);
    ASSERT_TRUE(result.error.isNull()) << text(result.error.localizedDescription());
    // The parts add up to the 250 rows: the 51 left at the end must be handed over too, although
    // they fill no part of 100.
    EXPECT_EQ(result.handOvers, (QList<qint64>{99, 100, 51}));
    const auto set = result.holder->resultSets().first();
    EXPECT_EQ(messagesOf(set), QStringList{QStringLiteral("Statement completed successfully. (250 results).")});

    ScriptRun update;
    const QString table = MySQLTest::uniqueName(QStringLiteral("one"));
    // The update changes the value from 1 to 2, so one row is affected whether matched or changed
    // rows are counted.
    update.statements = split(m_details, QStringLiteral("CREATE TABLE %1 (a INT); INSERT INTO %1 VALUES (1); UPDATE %1 SET a = 2;").arg(table));
    run(*m_client, update);
    ASSERT_TRUE(update.error.isNull()) << text(update.error.localizedDescription());
    EXPECT_EQ(messagesOf(update.holder->resultSets().last()),
              QStringList{QStringLiteral("Statement completed successfully. (1 row affected).")});
}

// A statement after the failing one was never sent: it is not shown as
// failed with the error of another.
TEST_F(MySQLScript, AFailureStopsTheRunAndTheStatementsAfterItAreNotShown)
{
    ScriptRun result;
    result.statements = split(m_details, QStringLiteral("SELECT 1;\nSELECT * FROM no_such_table_here;\nSELECT 3;"));
    ASSERT_EQ(result.statements.size(), 3);
    run(*m_client, result);
    EXPECT_TRUE(result.error.localizedDescription().endsWith(QStringLiteral("(Error #1146)")))
        << text(result.error.localizedDescription());
    const auto sets = result.holder->resultSets();
    // One set for SELECT 1 and one for the failed statement, which carries the error as its
    // message. The third statement leaves none.
    ASSERT_EQ(sets.size(), 2);
    EXPECT_TRUE(messagesOf(sets.at(1)).join(u' ').contains(QStringLiteral("no_such_table_here")));
    EXPECT_TRUE(result.statements.at(0)->hasQueryExecutedSuccessfully());
    EXPECT_FALSE(result.statements.at(1)->hasQueryExecutedSuccessfully());
    EXPECT_FALSE(result.statements.at(2)->hasQueryExecutedSuccessfully());
    // The failed statement is counted as well, the one that was not sent is not.
    EXPECT_EQ(result.statementCalls, 2);
    // The unknown table is marked where it stands in the editor.
    const auto ranges = MorrowQueryErrorRanges(result.error);
    ASSERT_TRUE(ranges && ranges->size() == 1);
    // The first line takes 10 characters with its line break and "SELECT * FROM " another 14, so
    // the name starts at 24 in the script.
    EXPECT_EQ(ranges->first().location, 10 + 14);
}

TEST_F(MySQLScript, ASyntaxErrorMarksOneRange)
{
    struct Case {
        QString statement;
        // Counted from the start of the statement; empty where no mark is expected.
        std::optional<QBRange> range;
    };
    // FORM is read as an alias for the column, so the server stumbles over the word after it:
    // "dual" starts at 14 and is 4 long.
    const QList<Case> cases{
        {QStringLiteral("SELECT 1 FORM dual"), QBRange{14, 4}},
        // The quoted text stands twice: no place to mark.
        {QStringLiteral("SELECT 1 AS x x"), std::nullopt},
    };
    for (const Case& item : cases) {
        ScriptRun result;
        // The statement is placed at 100 rather than 0, so a mark that ignores its place in the
        // editor fails: "dual" has to be found at 114.
        result.statements = {QBQueryDetails::detailsWithQuery(item.statement, 0, QBRange{100, item.statement.size()})};
        run(*m_client, result);
        ASSERT_TRUE(result.error.localizedDescription().contains(QStringLiteral("#1064"))) << text(result.error.localizedDescription());
        const auto ranges = MorrowQueryErrorRanges(result.error);
        if (!item.range) {
            EXPECT_FALSE(ranges) << text(item.statement);
            continue;
        }
        ASSERT_TRUE(ranges && ranges->size() == 1) << text(item.statement);
        EXPECT_EQ(ranges->first().location, 100 + item.range->location) << text(item.statement);
        EXPECT_EQ(ranges->first().length, item.range->length) << text(item.statement);
    }
}

TEST_F(MySQLScript, ACancelKeepsTheStreamedRowsAndGivesNoSuccess)
{
    ScriptRun result;
    // A billion rows, so that the statement is still streaming when the cancel comes.
    const QString endless = QStringLiteral("SELECT a.seq FROM seq_1_to_1000000000 a");
    result.statements = {QBQueryDetails::detailsWithQuery(endless, 0, QBRange{0, endless.size()}),
                         QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT 2"), 0, QBRange{0, 8})};
    // Shared by both threads, hence atomic. The result itself is read here only after the join.
    std::atomic<bool> rowsArrived{false};
    // The call blocks until the run ends, so it gets its own thread and the cancel comes from this
    // one.
    std::thread worker([&] {
        quint64 handed = 0;
        m_client->executeQueryDetails(result.statements, result.holder,
                                      {nullptr,
                                       [&] {
                                           handed = result.holder->totalResultCount();
                                           rowsArrived.store(true);
                                       },
                                       nullptr},
                                      &result.error);
    });
    // Waits up to 30 seconds (600 times 50 ms) for the first rows; a cancel before them would
    // leave no streamed rows to check.
    for (int wait = 0; wait < 600 && !rowsArrived.load(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QBError cancelError;
    // Not an assertion that returns: leaving the test before the join would destroy a running
    // thread and end the whole program.
    EXPECT_TRUE(m_client->cancelCurrentQuery(&cancelError)) << text(cancelError.localizedDescription());
    worker.join();
    const auto sets = result.holder->resultSets();
    // The cancel ends the whole list, not just the current statement: SELECT 2 leaves no set.
    ASSERT_EQ(sets.size(), 1);
    EXPECT_GT(sets.first()->numberOfRows(), 0u);
    // Rows already counted by the holder must all still be in the set after the cancel.
    EXPECT_EQ(sets.first()->numberOfRows(), result.holder->totalResultCount());
    const QString messages = messagesOf(sets.first()).join(u' ');
    EXPECT_FALSE(messages.contains(QStringLiteral("successfully"))) << text(messages);
    EXPECT_FALSE(result.statements.at(1)->hasQueryExecutedSuccessfully());
    // Back in the pool the client runs again.
    m_client->prepareForPool(m_details, true);
    QBError error;
    // A cancel that still clung to the connection would make this query or its first row fail.
    const auto cursor = m_client->executeQuery(QStringLiteral("SELECT 5"), &error);
    ASSERT_TRUE(cursor && cursor->next(&error)) << text(error.localizedDescription());
}

} // namespace
