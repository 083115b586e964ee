// A plain pg_dump runs in a query tab as psql -f runs it: its \restrict
// lines are passed over, its COPY … FROM stdin blocks are sent through COPY,
// from the editor's text and from the file read in pieces; any other psql
// meta-command stops the run before anything is sent, and a refused data
// line stops the run at its own line.
#include "Client/PostgresDatabaseClient.h"
#include "Connection/PostgresQuerySplitter.h"
#include "PostgresTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/QBScriptFileReader.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QList<QBQueryDetailsPointer> dumpScriptSplit(const QString& script)
{
    const auto splitter = PostgresTest::details()->createQuerySplitter(true);
    splitter->setQueryToSplit(script);
    splitter->setProcessingForQueryExecution(true);
    return splitter->splitQueries();
}

// Runs statements as a query tab hands them to the client.
QBError dumpScriptRun(PostgresDatabaseClient& client, const QList<QBQueryDetailsPointer>& statements,
                      QStringList* messages = nullptr)
{
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QBError error;
    client.executeQueryDetails(statements, holder, {nullptr, nullptr, nullptr}, &error);
    if (messages) {
        for (const auto& set : holder->resultSets())
            messages->append(PostgresTest::messages(set));
    }
    return error;
}

} // namespace

TEST(PostgresDumpScript, TheSplitterKeepsCopyDataWithItsStatementAndMetaCommandsOnTheirOwn)
{
    const struct {
        const char* script;
        QStringList statements;
    } cases[] = {
        {"\\restrict abc\nSET x = 1;\n\\unrestrict abc\n",
         {QStringLiteral("\\restrict abc"), QStringLiteral("SET x = 1;"), QStringLiteral("\\unrestrict abc")}},
        // Data lines hold quotes, semicolons, comment marks and backslashes,
        // none of which is SQL.
        {"COPY public.t (a, b) FROM stdin;\n1\tO'Brien; -- /*\n2\t\\N\n\\.\nSELECT 2;",
         {QStringLiteral("COPY public.t (a, b) FROM stdin;\n1\tO'Brien; -- /*\n2\t\\N\n\\."), QStringLiteral("SELECT 2;")}},
        {"copy t from STDIN with (format csv);\r\n\"a;b\",1\r\n\\.\r\nSELECT 3;",
         {QStringLiteral("copy t from STDIN with (format csv);\r\n\"a;b\",1\r\n\\."), QStringLiteral("SELECT 3;")}},
        // No "\." line after it: no data (a script this program writes names
        // stdin for copies it runs itself, statements after them).
        {"COPY t FROM stdin;\nSELECT 1;", {QStringLiteral("COPY t FROM stdin;"), QStringLiteral("SELECT 1;")}},
        // COPY to the client, a string naming stdin, a backslash inside a
        // statement: SQL for the server.
        {"COPY t TO stdout;\nSELECT 'from stdin;';\nSELECT E'\\\\';",
         {QStringLiteral("COPY t TO stdout;"), QStringLiteral("SELECT 'from stdin;';"), QStringLiteral("SELECT E'\\\\';")}},
        {"CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; -- \\x\n$$ LANGUAGE sql;\n\\connect other\nSELECT 4;",
         {QStringLiteral("CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; -- \\x\n$$ LANGUAGE sql;"), QStringLiteral("\\connect other"),
          QStringLiteral("SELECT 4;")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        QStringList texts;
        for (const auto& statement : dumpScriptSplit(QString::fromUtf8(c.script)))
            texts.append(statement->targetQuery().trimmed());
        EXPECT_EQ(texts, c.statements);
    }
    // A piece of a file that may go on: a block open at its end is data.
    const auto piece = PostgresTest::details()->createQuerySplitter(true);
    piece->setQueryToSplit(QStringLiteral("SELECT 1;\nCOPY t FROM stdin;\n1\t;x'\n2"));
    piece->setProcessingForQueryExecution(true);
    piece->setTextMayGoOn(true);
    const auto pieces = piece->splitQueries();
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces.at(1)->targetQuery().trimmed(), QStringLiteral("COPY t FROM stdin;\n1\t;x'\n2"));

    const auto statements = dumpScriptSplit(QStringLiteral("SELECT 1;\n\nCOPY t FROM stdin;\n1\n\\.\n\\connect x\nSELECT 2;\n"));
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements.at(1)->lineNumberOffset(), 2u);
    EXPECT_EQ(statements.at(2)->lineNumberOffset(), 5u);
    EXPECT_EQ(statements.at(3)->lineNumberOffset(), 6u);
    const auto block = PostgresQuerySplitter::copyBlock(statements.at(1)->targetQuery());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->command.trimmed().toString(), QStringLiteral("COPY t FROM stdin;"));
    EXPECT_EQ(block->data.toString(), QStringLiteral("1\n"));
}

TEST(PostgresDumpScript, APlainDumpLoadsAsPsqlLoadsItFromTheEditorAndFromItsFileInPieces)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    PostgresTest::ScratchDatabase source(QStringLiteral("dump_source"));
    ASSERT_EQ(source.exec(QStringLiteral(
                  "CREATE TABLE public.people (id integer PRIMARY KEY, name text, note text);"
                  "INSERT INTO public.people VALUES (1, 'O''Brien; -- not a comment', E'tab\\there\\nnew line \\\\ back'),"
                  " (2, NULL, '\\.'), (3, 'Zoë ✓', '');"
                  "INSERT INTO public.people SELECT g, 'n' || g, repeat('x', g % 50) FROM generate_series(4, 3000) g;"
                  "CREATE TABLE public.child (id integer REFERENCES public.people (id), body jsonb);"
                  "INSERT INTO public.child VALUES (1, '{\"a\": \"b;c\"}'), (2, NULL);")),
              QString());
    QString failure;
    const QString dump = PostgresTest::pgDump(source.name(), {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges")}, &failure);
    ASSERT_FALSE(dump.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(dump.contains(QLatin1String("FROM stdin;")));
    // Today's pg_dump guards its meta-commands.
    EXPECT_TRUE(dump.contains(QLatin1String("\n\\restrict "))) << dump.left(400).toStdString();
    const QString expected = PostgresTest::withoutRestrictLines(dump);

    {
        SCOPED_TRACE("the editor's run");
        PostgresTest::ScratchDatabase target(QStringLiteral("dump_editor"));
        auto client = PostgresTest::connectedClient(PostgresTest::details(target.name()));
        const QBError error = dumpScriptRun(*client, dumpScriptSplit(dump));
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        client->disconnect();
        EXPECT_EQ(PostgresTest::withoutRestrictLines(PostgresTest::pgDump(target.name(), {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges")}))
                      .toStdString(),
                  expected.toStdString());
    }
    {
        SCOPED_TRACE("the file read in pieces");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("dump.sql")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(dump.toUtf8());
        file.close();
        PostgresTest::ScratchDatabase target(QStringLiteral("dump_file"));
        const auto details = PostgresTest::details(target.name());
        auto client = PostgresTest::connectedClient(details);
        // Pieces far smaller than a COPY block: each block spans many.
        QBScriptFileReader reader(file.fileName(), details, 4096);
        reader.setSplitForExecution(true);
        QList<QBQueryDetailsPointer> piece;
        QBError error;
        while (error.isNull() && reader.next(&piece, &error) && !piece.isEmpty())
            error = dumpScriptRun(*client, piece);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        client->disconnect();
        EXPECT_EQ(PostgresTest::withoutRestrictLines(PostgresTest::pgDump(target.name(), {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges")}))
                      .toStdString(),
                  expected.toStdString());
    }
}

TEST(PostgresDumpScript, AnotherMetaCommandStopsTheRunBeforeAnythingIsSent)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    PostgresTest::ScratchDatabase target(QStringLiteral("dump_meta"));
    auto client = PostgresTest::connectedClient(PostgresTest::details(target.name()));
    QStringList messages;
    const QBError error = dumpScriptRun(
        *client, dumpScriptSplit(QStringLiteral("\\restrict k\nCREATE TABLE before_meta (a int);\n\n\\connect elsewhere\nCREATE TABLE after_meta (a int);\n")),
        &messages);
    const QString said = error.localizedDescription();
    EXPECT_TRUE(said.contains(QLatin1String("Line 4"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("\\connect elsewhere"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("psql"))) << said.toStdString();
    EXPECT_TRUE(messages.join(u'\n').contains(QLatin1String("Line 4"))) << messages.join(u'\n').toStdString();
    client->disconnect();
    EXPECT_EQ(target.column(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")),
              QStringList{QStringLiteral("0")});
}

TEST(PostgresDumpScript, ARefusedDataLineStopsTheRunAtItsOwnLine)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    PostgresTest::ScratchDatabase target(QStringLiteral("dump_refused"));
    auto client = PostgresTest::connectedClient(PostgresTest::details(target.name()));
    const QString script = QStringLiteral("CREATE TABLE t (a int);\n"
                                          "COPY t (a) FROM stdin;\n"
                                          "1\n"
                                          "not a number\n"
                                          "3\n"
                                          "\\.\n"
                                          "CREATE TABLE after_copy (a int);\n");
    QStringList messages;
    const QBError error = dumpScriptRun(*client, dumpScriptSplit(script), &messages);
    const QString said = error.localizedDescription();
    EXPECT_TRUE(said.contains(QLatin1String("invalid input syntax"))) << said.toStdString();
    // The editor's line of the refused data line.
    EXPECT_TRUE(said.contains(QLatin1String("LINE 4: not a number"))) << said.toStdString();
    // The session takes the next run.
    EXPECT_TRUE(dumpScriptRun(*client, dumpScriptSplit(QStringLiteral("SELECT 1;"))).isNull());
    client->disconnect();
    EXPECT_EQ(target.column(QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(target.column(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'after_copy'")),
              QStringList{QStringLiteral("0")});
}

// "BEGIN;" is a statement of its own, as psql sends it: the statements after
// it run one by one inside the transaction, and the one that fails is the
// one the run stops at. DO bodies and BEGIN ATOMIC bodies stay whole.
TEST(PostgresDumpScript, BeginStartsATransactionAndEachStatementAfterItRunsOnItsOwn)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    PostgresTest::ScratchDatabase target(QStringLiteral("begin_script"));
    auto client = PostgresTest::connectedClient(PostgresTest::details(target.name()));
    const auto statements = dumpScriptSplit(QStringLiteral("BEGIN;\n"
                                                           "CREATE TABLE t (a int);\n"
                                                           "DO $$ BEGIN INSERT INTO t VALUES (1); END $$;\n"
                                                           "CREATE FUNCTION f() RETURNS int LANGUAGE sql\n"
                                                           "BEGIN ATOMIC\n  SELECT count(*)::int FROM t;\nEND;\n"
                                                           "COMMIT;\n"
                                                           "BEGIN;\n"
                                                           "INSERT INTO t VALUES (2);\n"
                                                           "SELECT 1 / 0;\n"
                                                           "COMMIT;\n"));
    ASSERT_EQ(statements.size(), 9);
    const QBError error = dumpScriptRun(*client, statements);
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("division by zero")))
        << error.localizedDescription().toStdString();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(statements.at(i)->hasQueryExecutedSuccessfully(), i < 7) << i;
    // The failed transaction is the session's until it ends, as in psql.
    EXPECT_TRUE(dumpScriptRun(*client, dumpScriptSplit(QStringLiteral("ROLLBACK;"))).isNull());
    client->disconnect();
    EXPECT_EQ(target.column(QStringLiteral("SELECT f()")), QStringList{QStringLiteral("1")});
}
