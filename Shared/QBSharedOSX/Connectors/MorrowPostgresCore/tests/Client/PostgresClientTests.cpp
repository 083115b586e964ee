// A query tab's runs against the test server: values, counts, messages,
// result sets, errors and cancelling.
#include "Client/PostgresConnection.h"
#include "Client/PostgresDatabaseClient.h"
#include "Client/PostgresDatabaseResultSet.h"
#include "Escaping/PostgresEscaper.h"
#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QUuid>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <thread>

using namespace PostgresTest;

namespace {

// GoogleTest builds a new fixture object for every test, so each one connects through SetUp. A
// fatal failure in SetUp keeps the test's body from running, so the bodies use m_client without
// checking it.
class PostgresClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
        m_client = connectedClient(details());
        ASSERT_TRUE(m_client->isConnected());
    }
    std::shared_ptr<PostgresDatabaseClient> m_client;
};

} // namespace

TEST_F(PostgresClient, ValuesKeepTheirKindsAndDigits)
{
    // The text 'NULL' stands beside a real NULL, and the numeric has 22 digits, more than a double
    // can hold, so a detour through floating point would show.
    const TabRun result = run(*m_client, {QStringLiteral(
        "SELECT 1::int8, NULL, true, 1234567890123456789.123::numeric, '\\x01ab'::bytea, 'NULL', 'NaN'::numeric")});
    ASSERT_TRUE(result.error.isNull()) << result.error.localizedDescription().toStdString();
    const auto cells = result.holder->resultSets().first()->rows().first()->asArray();
    EXPECT_EQ(cells.at(0), QVariant(qint64(1)));
    EXPECT_TRUE(isQBNull(cells.at(1)));
    // Booleans arrive as the texts True and False, not as a bool variant.
    EXPECT_EQ(cells.at(2), QVariant(QStringLiteral("True")));
    EXPECT_EQ(QBVariant::numberKind(cells.at(3)), QBVariant::NumberKind::Decimal);
    EXPECT_EQ(QBVariant::numberText(cells.at(3)), QStringLiteral("1234567890123456789.123"));
    EXPECT_EQ(cells.at(4), QVariant(QStringLiteral("\\x01ab")));
    EXPECT_EQ(cells.at(5), QVariant(QStringLiteral("NULL")));
    // A numeric NaN has no decimal value and is passed on as text.
    EXPECT_EQ(cells.at(6), QVariant(QStringLiteral("NaN")));

    // The cursor road gives the same values.
    const auto cursor = m_client->executeQuery(QStringLiteral("SELECT 1::int8, NULL, false, 2.50::numeric"));
    ASSERT_TRUE(cursor && cursor->next());
    EXPECT_EQ(cursor->objectForColumnIndex(0), QVariant(qint64(1)));
    EXPECT_TRUE(isQBNull(cursor->objectForColumnIndex(1)));
    EXPECT_EQ(cursor->objectForColumnIndex(2), QVariant(QStringLiteral("False")));
    // NULL read as a boolean is false, though the same cell read as an object is still null.
    EXPECT_FALSE(cursor->boolForColumnIndex(1).toBool());
    // The scale is kept: 2.50 does not shrink to 2.5.
    EXPECT_EQ(QBVariant::numberText(cursor->objectForColumnIndex(3)), QStringLiteral("2.50"));
    // Reading past the last row ends the cursor, so nothing of the statement is left pending on
    // the session.
    EXPECT_FALSE(cursor->next());
}

TEST_F(PostgresClient, CountsMessagesAndResultSets)
{
    // Id128 writes the UUID as bare hex digits without braces or dashes, so the table name needs
    // no quoting.
    const QString table = QStringLiteral("counts_") + QUuid::createUuid().toString(QUuid::Id128);
    const TabRun made = run(*m_client, {QStringLiteral("CREATE TEMP TABLE %1 (i int)").arg(table),
                                     QStringLiteral("INSERT INTO %1 SELECT generate_series(1, 7)").arg(table),
                                     QStringLiteral("UPDATE %1 SET i = i + 1").arg(table),
                                     QStringLiteral("SELECT * FROM %1 WHERE false").arg(table),
                                     QStringLiteral("SELECT * FROM %1 LIMIT 3").arg(table),
                                     QStringLiteral("SELECT 1; SELECT 'a', 'b'"),
                                     QStringLiteral("SET search_path TO public; SELECT 1")});
    ASSERT_TRUE(made.error.isNull()) << made.error.localizedDescription().toStdString();
    const auto sets = made.holder->resultSets();
    // Seven texts give eight sets: one for each of the first five, two for the pair of SELECTs,
    // and one for the last text, whose SET adds no set of its own.
    ASSERT_EQ(sets.size(), 8);
    // The server's command tag comes first as its own message, then the client's summary line.
    EXPECT_EQ(messages(sets.at(0)), QStringList({QStringLiteral("CREATE TABLE\r\n"),
                                                 QStringLiteral("Statement completed successfully.")}));
    EXPECT_EQ(messages(sets.at(1)).last(), QStringLiteral("Statement completed successfully. (7 rows affected)."));
    EXPECT_EQ(sets.at(2)->numberOfRowsAffected(), 7);
    // A SELECT without rows is summed up as "0 rows affected", while one with rows counts
    // "results", as the next check shows.
    EXPECT_EQ(messages(sets.at(3)).last(), QStringLiteral("Statement completed successfully. (0 rows affected)."));
    EXPECT_EQ(messages(sets.at(4)), QStringList({QStringLiteral("SELECT 3\r\n"),
                                                 QStringLiteral("Statement completed successfully. (3 results).")}));
    EXPECT_EQ(sets.at(6)->columnNames().size(), 2);
    // Index 7 is the SELECT 1 that follows SET search_path in the same text.
    EXPECT_EQ(sets.at(7)->numberOfRows(), 1u);

    const TabRun one = run(*m_client, {QStringLiteral("INSERT INTO %1 VALUES (1)").arg(table)});
    EXPECT_EQ(messages(one.holder->resultSets().first()),
              QStringList({QStringLiteral("INSERT 0 1\r\n"),
                           QStringLiteral("Statement completed successfully. (1 rows affected).")}));

    // A transaction completes once, when it ends.
    const TabRun transaction = run(*m_client, {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO %1 VALUES (2)").arg(table),
                                            QStringLiteral("COMMIT")});
    EXPECT_TRUE(transaction.error.isNull());
    // Three statements, one completion: BEGIN and the INSERT don't report their own.
    EXPECT_EQ(transaction.completed, 1);
    // No transaction is open here, so the server answers COMMIT with a mere warning. It counts as
    // a statement by itself, and the SELECT makes two.
    EXPECT_EQ(run(*m_client, {QStringLiteral("COMMIT"), QStringLiteral("SELECT 1")}).completed, 2);

    // 250 rows reach the grid in hand-overs of 0, 100, 100 and 50.
    EXPECT_EQ(run(*m_client, {QStringLiteral("SELECT generate_series(1, 250)")}).handOvers,
              QList<qint64>({0, 100, 100, 50}));
}

namespace {

// Whether the "^" of the line after the server's "LINE n:" line stands under
// the word in that line.
bool postgresCaretPointsAt(const QString& description, const QString& word)
{
    // Works on a copy, because remove changes its string. Without the carriage returns, a column
    // in the LINE line and the same column in the caret line are comparable by index.
    const QStringList lines = QString(description).remove(u'\r').split(u'\n');
    // The bound leaves out the last line, since a LINE line needs a caret line after it. The first
    // LINE line found decides the answer.
    for (qsizetype index = 0; index + 1 < lines.size(); ++index) {
        if (!lines.at(index).startsWith(QStringLiteral("LINE ")))
            continue;
        const qsizetype caret = lines.at(index + 1).indexOf(u'^');
        if (caret < 0)
            return false;
        // The server shortens a long line, the word too, with "...".
        const QString shown = lines.at(index).mid(caret);
        // A word cut by the server still matches on what is left of it: "nosuchc..." loses its
        // three dots, and nosuchcolumn starts with the remaining "nosuchc".
        return shown.startsWith(word) || (shown.endsWith(QStringLiteral("...")) && word.startsWith(shown.chopped(3)));
    }
    return false;
}

} // namespace

TEST_F(PostgresClient, AnErrorMarksItsWordAndStopsTheRun)
{
    // In the first case FRMO is read as an alias of 2, so the error falls on pg_class. The second
    // has two-byte letters before the word, and a position counted in bytes would land two too
    // far. The third is long enough for the server to shorten its line. The first two fail on the
    // statement's second line, hence 11, the third on its first, hence 10.
    const struct {
        QString statement;
        QString word;
        QString lineText;
    } cases[] = {
        {QStringLiteral("SELECT 1,\n  2 FRMO pg_class"), QStringLiteral("pg_class"), QStringLiteral("LINE 11:")},
        {QStringLiteral("SELECT 'é', 'ü' AS x,\n  nosuchcolumn"), QStringLiteral("nosuchcolumn"), QStringLiteral("LINE 11:")},
        {QStringLiteral("SELECT ") + QString(200, u'1') + QStringLiteral(" + 1 ") + QString(200, u' ')
             + QStringLiteral("+ nosuchcolumn"),
         QStringLiteral("nosuchcolumn"), QStringLiteral("LINE 10:")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        // The 9 is the zero-based editor line the statement starts on.
        const TabRun failed = run(*m_client, {c.statement, QStringLiteral("SELECT 1")}, 9);
        ASSERT_FALSE(failed.error.isNull());
        // The server's LINE text with the editor's line (the statement starts
        // on the tenth), its caret still under the failing word.
        EXPECT_TRUE(failed.error.localizedDescription().contains(c.lineText))
            << failed.error.localizedDescription().toStdString();
        EXPECT_TRUE(postgresCaretPointsAt(failed.error.localizedDescription(), c.word))
            << failed.error.localizedDescription().toStdString();
        const auto ranges = MorrowQueryErrorRanges(failed.error);
        ASSERT_TRUE(ranges && ranges->size() == 1);
        // The range is an index into the text as Qt holds it, so cutting the statement with it
        // must give exactly the failing word.
        EXPECT_EQ(c.statement.mid(ranges->first().location, ranges->first().length), c.word);
        // The next statement was not sent.
        EXPECT_EQ(failed.holder->resultSets().size(), 1);
    }
}

// The server counts the blank lines in front of a statement as lines of it;
// its LINE is told as the editor's, and the link names the statement's line.
TEST_F(PostgresClient, AnErrorAfterBlankLinesNamesItsEditorLine)
{
    // By editor line: SELECT 1 on the first, two blank lines, SELECT on the fourth, nosuchcolumn
    // on the fifth, SELECT 3 on the sixth. The blank lines are what separates the line of the
    // statement from the line of the error.
    const QString editor = QStringLiteral("SELECT 1;\n\n\nSELECT\n  nosuchcolumn;\nSELECT 3;");
    const auto splitter = details()->createQuerySplitter(true);
    splitter->setQueryToSplit(editor);
    // Set before splitQueries, so that the statements come out as a run of the editor would send
    // them.
    splitter->setProcessingForQueryExecution(true);
    const auto statements = splitter->splitQueries();
    ASSERT_GE(statements.size(), 2);
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QBError error;
    // All three callbacks are left empty; a run has to work without them.
    m_client->executeQueryDetails(statements, holder, {nullptr, nullptr, nullptr}, &error);
    ASSERT_FALSE(error.isNull());
    // The server's text stays as written, its caret under the word.
    EXPECT_TRUE(postgresCaretPointsAt(error.localizedDescription(), QStringLiteral("nosuchcolumn")))
        << error.localizedDescription().toStdString();
    EXPECT_FALSE(error.localizedDescription().contains(QStringLiteral("LINE: ")));
    // Its LINE is the editor's, the fifth, as psql names the file's line.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("LINE 5:"))) << error.localizedDescription().toStdString();
    // The message's link names the statement's first line in the editor, the fourth.
    ASSERT_FALSE(holder->resultSets().isEmpty());
    // calculatedLineNumber counts from zero, so the fourth line is stored as 3.
    EXPECT_EQ(holder->resultSets().last()->calculatedLineNumber() + 1, 4u);
    const auto ranges = MorrowQueryErrorRanges(error);
    ASSERT_TRUE(ranges && ranges->size() == 1);
    // The statement doesn't start the editor's text here, so the range has to be counted from the
    // beginning of the editor and not of the statement.
    EXPECT_EQ(editor.mid(ranges->first().location, ranges->first().length), QStringLiteral("nosuchcolumn"));
}

TEST_F(PostgresClient, ACancelStopsTheStatementAndKeepsTheSession)
{
    // Early, and after many hand-overs.
    for (const quint64 rowsBeforeCancel : {quint64(1), quint64(20000)}) {
        SCOPED_TRACE(rowsBeforeCancel);
        // The id of the server process identifies the session. Finding the same one after the
        // cancel shows that the client did not quietly reconnect.
        const int pid = m_client->serverProcessId();
        // The cancelled statement leaves this transaction aborted, and only the same session can
        // roll it back below.
        ASSERT_TRUE(m_client->executeNonQuery(QStringLiteral("BEGIN")));
        // Written by the worker's callback and read by the waiting loop, hence atomic.
        std::atomic<quint64> rowsArrived{0};
        TabRun cancelled;
        cancelled.holder = std::make_shared<QBDatabaseResultSetHelper>();
        // executeQueryDetails blocks until the run ends, so it needs its own thread for the cancel
        // to come from outside.
        std::thread worker([&] {
            const auto statement = QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT generate_series(1, 1000000000000)"), 0,
                                                                    QBRange{0, 10});
            // The first hand-over can be empty, so it is counted as at least 1. That lets the
            // round waiting for one row go on at the first sign of life, while the other waits for
            // 20000.
            m_client->executeQueryDetails(
                {statement}, cancelled.holder,
                {nullptr, [&] { rowsArrived = std::max<quint64>(1, cancelled.holder->totalResultCount()); }, nullptr},
                &cancelled.error);
        });
        while (rowsArrived < rowsBeforeCancel)
            std::this_thread::yield();
        EXPECT_TRUE(m_client->cancelCurrentQuery());
        // The holder and its error are filled by the worker, so they are read only after the join.
        worker.join();
        const quint64 rows = cancelled.holder->totalResultCount();
        EXPECT_GE(rows, rowsBeforeCancel);
        // Rows are handed over in batches of 100, and a batch still being filled at the cancel is
        // not kept.
        EXPECT_EQ(rows % 100, 0u);
        m_client->prepareForPool(nullptr, true);
        ASSERT_TRUE(m_client->isConnected());
        EXPECT_EQ(m_client->serverProcessId(), pid);
        QBError error;
        EXPECT_TRUE(m_client->executeNonQuery(QStringLiteral("ROLLBACK"), &error)) << error.localizedDescription().toStdString();
        const TabRun after = run(*m_client, {QStringLiteral("SELECT 1")});
        EXPECT_TRUE(after.error.isNull());
    }
}

TEST_F(PostgresClient, LongResultsKeepEveryValueAndAnErrorKeepsTheRowsBeforeIt)
{
    // arg fills %1 and leaves the doubled percent signs alone; the replace after it turns them
    // into SQL's modulo operator. The columns cover an integer, a boolean with NULLs, a numeric, a
    // text and an empty text.
    const QString rows = QStringLiteral(
        "SELECT i, CASE WHEN i %% 7 = 0 THEN NULL ELSE i %% 2 = 0 END, i * 0.25, 'row ' || i, ''"
        " FROM generate_series(1, %1) AS i");
    const TabRun read = run(*m_client, {rows.arg(5000).replace(QStringLiteral("%%"), QStringLiteral("%"))});
    ASSERT_TRUE(read.error.isNull()) << read.error.localizedDescription().toStdString();
    const auto set = read.holder->resultSets().first();
    ASSERT_EQ(set->numberOfRows(), 5000u);
    // Picks the first and last rows, both sides of 1000, and some from further on. 1001, 2800 and
    // 4998 are multiples of 7, so their boolean is NULL.
    for (const qint64 i : {qint64(1), qint64(999), qint64(1001), qint64(2800), qint64(4998), qint64(5000)}) {
        SCOPED_TRACE(i);
        const auto cells = set->rows().at(qsizetype(i - 1))->asArray();
        EXPECT_EQ(cells.at(0), QVariant(i));
        if (i % 7 == 0)
            EXPECT_TRUE(isQBNull(cells.at(1)));
        else
            EXPECT_EQ(cells.at(1), QVariant(i % 2 == 0 ? QStringLiteral("True") : QStringLiteral("False")));
        // Quarters are exact in a double, so the expected text has no rounding: row 1 gives 0.25,
        // row 5000 gives 1250.00.
        EXPECT_EQ(QBVariant::numberText(cells.at(2)), QString::number(double(i) * 0.25, 'f', 2));
        EXPECT_EQ(cells.at(3), QVariant(QStringLiteral("row %1").arg(i)));
        EXPECT_EQ(cells.at(4), QVariant(QString()));
    }
    // Every hand-over but the last is made of whole batches, so its size is a multiple of 100.
    for (qsizetype index = 0; index + 1 < read.handOvers.size(); ++index)
        EXPECT_EQ(read.handOvers.at(index) % 100, 0) << index;

    // The cursor road; then a statement left unread is stopped and the
    // session goes on.
    {
        // The block ends with 500 of the 3000 rows unread, and the cursor's destruction has to
        // free the session for the next statement.
        const auto cursor = m_client->executeQuery(rows.arg(3000).replace(QStringLiteral("%%"), QStringLiteral("%")));
        ASSERT_TRUE(cursor);
        for (int i = 1; i <= 2500; ++i)
            ASSERT_TRUE(cursor->next()) << i;
        EXPECT_EQ(cursor->objectForColumnIndex(0), QVariant(qint64(2500)));
        EXPECT_EQ(cursor->objectForColumnIndex(3), QVariant(QStringLiteral("row 2500")));
        // 2500 is even and leaves 1 when divided by 7, so the value is True and not NULL.
        EXPECT_EQ(cursor->objectForColumnIndex(1), QVariant(QStringLiteral("True")));
    }
    {
        // This result would never run out in practice. The cursor goes at the end of the block,
        // before the next run uses the same session, so it can't simply read the rest.
        const auto endless = m_client->executeQuery(QStringLiteral("SELECT generate_series(1, 1000000000000)"));
        ASSERT_TRUE(endless);
        for (int i = 1; i <= 5000; ++i)
            ASSERT_TRUE(endless->next()) << i;
    }
    // One text with two long results: the rows of the second must not be added to the first set.
    const TabRun two = run(*m_client, {QStringLiteral("SELECT generate_series(1, 1500); SELECT generate_series(1, 2500)")});
    ASSERT_TRUE(two.error.isNull()) << two.error.localizedDescription().toStdString();
    ASSERT_EQ(two.holder->resultSets().size(), 2);
    EXPECT_EQ(two.holder->resultSets().at(0)->numberOfRows(), 1500u);
    EXPECT_EQ(two.holder->resultSets().at(1)->numberOfRows(), 2500u);

    // An error in the middle keeps the rows before it.
    const TabRun failed = run(*m_client, {QStringLiteral("SELECT 1 / (2500 - i) FROM generate_series(1, 3000) AS i"),
                                          QStringLiteral("SELECT 1")});
    ASSERT_FALSE(failed.error.isNull());
    EXPECT_TRUE(failed.error.localizedDescription().contains(QStringLiteral("division by zero")));
    ASSERT_EQ(failed.holder->resultSets().size(), 1);
    // Row 2500 divides by zero, so 2499 rows came before it. The last 99 don't fill a batch of
    // 100, and an error, unlike a cancel, still hands them over.
    EXPECT_EQ(failed.holder->resultSets().first()->numberOfRows(), 2499u);
    EXPECT_TRUE(run(*m_client, {QStringLiteral("SELECT 1")}).error.isNull());
}

TEST(PostgresCursor, ACursorLeftUnreadCancelsOnlyWhileRowsAreStillComing)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 dbname=postgres")
                                    .arg(host())
                                    .arg(port())
                                    .arg(qEnvironmentVariable("MORROW_TEST_PG_USER"))
                                    .toUtf8();
    // PQconnectdb gives back a handle even when connecting fails, so the status is checked before
    // use. The wrapper keeps a count of cancel requests, which this test reads.
    const auto connection = std::make_shared<PostgresConnection>(PQconnectdb(conninfo.constData()));
    ASSERT_EQ(PQstatus(connection->handle()), CONNECTION_OK) << PQerrorMessage(connection->handle());
    // rowsRead is how many rows are taken before the cursor is dropped, cancels how many requests
    // that drop may send.
    const struct {
        const char* sql;
        int rowsRead;
        quint64 cancels;
    } cases[] = {
        // A catalogue read taken by its first row: the rest is here already.
        {"SELECT 1 UNION ALL SELECT 2", 1, 0},
        {"SELECT 1; SELECT generate_series(1, 3)", 1, 0},
        {"SELECT 'x' FROM generate_series(1, 50)", 0, 0},
        // Rows without end are stopped.
        {"SELECT generate_series(1, 1000000000000)", 3, 1},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.sql);
        // The count runs on over all cases, so each compares against its own starting value.
        const quint64 before = connection->cancelRequestCount();
        // libpq accepts single-row mode only straight after the query is sent and before any
        // result is fetched, so the two calls must stay together and come before the cursor is
        // made.
        ASSERT_TRUE(PQsendQuery(connection->handle(), item.sql));
        ASSERT_TRUE(PQsetSingleRowMode(connection->handle()));
        {
            QBError error;
            // The cursor takes over a statement already sent. Its destructor, at the end of this
            // inner block, either reads off what is left or cancels, so the count is compared
            // after the block.
            PostgresDatabaseResultSet cursor(connection, {}, &error);
            ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
            for (int row = 0; row < item.rowsRead; ++row)
                ASSERT_TRUE(cursor.next(&error)) << row;
        }
        EXPECT_EQ(connection->cancelRequestCount() - before, item.cancels);
        // The session takes the next statement and answers it.
        PGresult* next = PQexec(connection->handle(), "SELECT 42");
        ASSERT_EQ(PQresultStatus(next), PGRES_TUPLES_OK) << PQerrorMessage(connection->handle());
        EXPECT_STREQ(PQgetvalue(next, 0, 0), "42");
        // The result of PQexec belongs to the caller and has to be freed by hand.
        PQclear(next);
    }
}

TEST_F(PostgresClient, ExecuteNonQueryAnswersFalseWithTheError)
{
    QBError error;
    // The first statement of the text succeeds; one failing later is enough to make the whole call
    // false.
    EXPECT_FALSE(m_client->executeNonQuery(QStringLiteral("SELECT 1; SELECT * FROM no_such_table"), &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no_such_table")));
    EXPECT_TRUE(m_client->executeNonQuery(QStringLiteral("SELECT 1")));
    m_client->disconnect();
    // A second disconnect on a closed client has to do no harm.
    m_client->disconnect();
    EXPECT_FALSE(m_client->isConnected());
    // A disconnected client answers false and does not connect again by itself.
    EXPECT_FALSE(m_client->executeNonQuery(QStringLiteral("SELECT 1")));
}

// The grid's edits check that each UPDATE hit one row.
TEST_F(PostgresClient, AStatementTellsHowManyRowsItChanged)
{
    ASSERT_TRUE(m_client->executeNonQuery(
        QStringLiteral("CREATE TEMP TABLE changed_rows (id int); INSERT INTO changed_rows VALUES (1), (2), (2)")));
    // The text holds two statements; the count is that of the last, the INSERT of three rows.
    EXPECT_EQ(m_client->changedRowCount(), 3);
    ASSERT_TRUE(m_client->executeNonQuery(QStringLiteral("UPDATE changed_rows SET id = 5 WHERE id = 2")));
    // Two rows hold id 2, so one UPDATE can hit more than one row, which is what a caller
    // expecting a single hit needs to see.
    EXPECT_EQ(m_client->changedRowCount(), 2);
    ASSERT_TRUE(m_client->executeNonQuery(QStringLiteral("DELETE FROM changed_rows WHERE id = 9")));
    // A statement that ran and matched nothing gives 0, which is a value.
    EXPECT_EQ(m_client->changedRowCount(), 0);
    EXPECT_FALSE(m_client->executeNonQuery(QStringLiteral("UPDATE no_such_table SET x = 1")));
    // After a failure the optional is empty, so neither 0 nor the count of the statement before it
    // can be mistaken for a result.
    EXPECT_FALSE(m_client->changedRowCount());
}

// A column the completion list offers is quoted only where the server would
// not read it bare: every keyword the server does not count as unreserved
// is one of the escaper's reserved words, and every keyword it does (name,
// type, value) is written bare and read back as that column.
TEST_F(PostgresClient, CompletedColumnsAreQuotedOnlyWhereTheServerNeedsIt)
{
    const auto escaper = PostgresDatabaseConnectionDetails::sharedEscaper();
    QStringList reserved;
    QStringList unreserved;
    {
        // catcode U marks the unreserved keywords. The other list takes all remaining classes,
        // including words the server would allow as a column name but not as a function or type
        // name. The cursor's block ends before the session is used again.
        const auto keywords = m_client->executeQuery(QStringLiteral("SELECT word, catcode FROM pg_get_keywords() ORDER BY word"));
        ASSERT_TRUE(keywords);
        while (keywords->next()) {
            const QString word = keywords->objectForColumnIndex(0).toString();
            (keywords->objectForColumnIndex(1).toString() == QStringLiteral("U") ? unreserved : reserved).append(word);
        }
    }
    // Guards the loops below, which would pass without checking anything if the keyword read came
    // back short.
    ASSERT_GT(unreserved.size(), 300);
    for (const QString& word : std::as_const(reserved)) {
        EXPECT_TRUE(PostgresEscaper::reservedWords().contains(word)) << word.toStdString();
        EXPECT_EQ(escaper->escapeObjectWhereNeeded(word), u'"' + word + u'"') << word.toStdString();
    }
    QStringList columns;
    for (const QString& word : std::as_const(unreserved)) {
        ASSERT_EQ(escaper->escapeObjectWhereNeeded(word), word);
        columns.append(word + QStringLiteral(" int"));
    }
    QBError error;
    // One table gets a column for every unreserved keyword, so a single word the server refuses
    // bare makes the whole CREATE fail.
    ASSERT_TRUE(m_client->executeNonQuery(QStringLiteral("CREATE TEMP TABLE completed_words (%1)").arg(columns.join(u',')), &error))
        << error.localizedDescription().toStdString();
    for (const QString& word : std::as_const(unreserved)) {
        const QString bare = escaper->escapeObjectWhereNeeded(word);
        // Tries the bare word in each place a completion may put it: after an alias, alone in the
        // select list, in WHERE and in ORDER BY. A word may be accepted in one place and refused
        // in another.
        EXPECT_TRUE(m_client->executeNonQuery(
            QStringLiteral("SELECT c.%1, %1 FROM completed_words c WHERE %1 = 1 ORDER BY %1").arg(bare), &error))
            << word.toStdString() << ": " << error.localizedDescription().toStdString();
    }
    // Names the server folds or cannot read bare stay quoted.
    EXPECT_EQ(escaper->escapeObjectWhereNeeded(QStringLiteral("Name")), QStringLiteral("\"Name\""));
    // Written bare, user is not a column at all: the server reads it as the current user's name.
    EXPECT_EQ(escaper->escapeObjectWhereNeeded(QStringLiteral("user")), QStringLiteral("\"user\""));
    EXPECT_EQ(escaper->escapeObjectWhereNeeded(QStringLiteral("my col")), QStringLiteral("\"my col\""));
}
