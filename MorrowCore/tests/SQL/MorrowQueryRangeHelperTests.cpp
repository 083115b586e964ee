/*
 * Three helpers that read SQL text without running it are tested: one finds the statement, keyword
 * and tables around a caret, one renames a table throughout a script, and one reports what a
 * statement created, dropped or altered. They depend on a connection for quoting rules, default
 * schemas and temporary table names, so each test builds a TestConnectionDetails and adjusts it
 * before making calls. Ranges are a location and a length in characters, with QBNotFound for no
 * match. Results that may be missing are optionals, and the tests keep a missing result apart from
 * an empty one. Cancelling a helper stays in force for the calls that follow.
 */
#include "SQL/MorrowQueryDetailsDetector.h"
#include "SQL/MorrowQueryRangeHelper.h"
#include "SQL/MorrowReplaceTablePathInScriptHelper.h"
#include "SQLTestSupport.h"
#include "TestConnectionDetails.h"

#include <gtest/gtest.h>

using namespace SQLTest;

TEST(MorrowQueryRangeHelperTest, FindsTheStatementUnderTheCaret)
{
    auto dbc = std::make_shared<TestConnectionDetails>();
    MorrowQueryRangeHelper helper(dbc);
    const QString text = QStringLiteral("SELECT 1; SELECT 2");
    // The first statement covers 0 to 7 with its semicolon at 8, a space stands at 9, and the
    // second statement runs from 10 to 17. A caret at 12 thus gives location 10 and length 8.
    EXPECT_EQ(helper.findCurrentQueryRange(text, 12), QBMakeRange(10, 8));
    // The first range was stretched over the space after its ";".
    EXPECT_EQ(helper.findCurrentQueryRange(text, 9), QBMakeRange(0, 10));
    // The text has 18 characters, so 18 is the caret right behind the last one and still belongs
    // to the last statement, while 19 lies outside the text. An empty text gives an empty range at
    // 0 and not QBNotFound.
    EXPECT_EQ(helper.findCurrentQueryRange(text, 18), QBMakeRange(10, 8));
    EXPECT_EQ(helper.findCurrentQueryRange(text, 19), QBMakeRange(QBNotFound, QBNotFound));
    EXPECT_EQ(helper.findCurrentQueryRange(QString(), 0), QBMakeRange(0, 0));
    helper.cancel();
    EXPECT_EQ(helper.findCurrentQueryRange(text, 2), QBMakeRange(QBNotFound, QBNotFound));
}

TEST(MorrowQueryRangeHelperTest, LastKeywordBeforeTheCaret)
{
    auto dbc = std::make_shared<TestConnectionDetails>();
    MorrowQueryRangeHelper helper(dbc);
    // Puts the caret at the end of the text, so the last keyword of the whole text is expected. It
    // comes back spelled as in the text, which is why the expected values differ in case.
    const auto keyword = [&](const QString& text) {
        return helper.getLastKeywordWeCareAboutFromString(text, QBMakeRange(0, text.size()), text.size(), dbc.get());
    };
    EXPECT_EQ(keyword(QStringLiteral("select a from t where b = 1")), QStringLiteral("where"));
    // Keywords of two words are found as one; neither "group" nor "by" is returned alone.
    EXPECT_EQ(keyword(QStringLiteral("select a from t group by")), QStringLiteral("group by"));
    EXPECT_EQ(keyword(QStringLiteral("SELECT a FROM t ORDER BY")), QStringLiteral("order by"));
    EXPECT_EQ(keyword(QStringLiteral("SELECT a /* where */ FROM t")), QStringLiteral("FROM"));
    EXPECT_EQ(keyword(QStringLiteral("foo bar")), std::nullopt);
    const QString text = QStringLiteral("SELECT a FROM t WHERE");
    // FROM ends after the caret at 12: only SELECT lies before it.
    EXPECT_EQ(helper.getLastKeywordWeCareAboutFromString(text, QBMakeRange(0, text.size()), 12, dbc.get()),
              QStringLiteral("SELECT"));
}

TEST(MorrowQueryRangeHelperTest, TablesOfAStatement)
{
    auto dbc = std::make_shared<TestConnectionDetails>();
    // Fills the gap in a path that leaves out its schema: "db..t" becomes db, dbo, t.
    dbc->m_defaultSchemas = {QStringLiteral("dbo")};
    MorrowQueryRangeHelper helper(dbc);
    const auto tables = [&](const QString& text) -> std::optional<std::vector<QStringList>> {
        // No value means that the text is not a statement whose tables are looked up, as with
        // DELETE or an empty text. A SELECT that names no table gives an empty list.
        const auto found = helper.getTablesFromString(text, QBMakeRange(0, text.size()), dbc.get());
        if (!found)
            return std::nullopt;
        std::vector<QStringList> paths;
        for (const MorrowQueryRangeTableResult& table : *found) {
            EXPECT_TRUE(table.alias().isEmpty());
            paths.push_back(table.tablePath());
        }
        return paths;
    };
    using Paths = std::vector<QStringList>;
    // Tables are collected across commas and JOIN, while the words after ON and WHERE, here x and
    // y, are not taken for tables.
    EXPECT_EQ(tables(QStringLiteral("SELECT * FROM s.t1, t2 JOIN t3 ON x WHERE y")),
              (Paths{{QStringLiteral("s"), QStringLiteral("t1")}, {QStringLiteral("t2")}, {QStringLiteral("t3")}}));
    // The inside of a subquery is passed over, and the name behind its closing bracket stands for
    // it.
    EXPECT_EQ(tables(QStringLiteral("SELECT * FROM (SELECT 1) q")), (Paths{{QStringLiteral("q")}}));
    EXPECT_EQ(tables(QStringLiteral("UPDATE db..t SET a = 1")),
              (Paths{{QStringLiteral("db"), QStringLiteral("dbo"), QStringLiteral("t")}}));
    EXPECT_EQ(tables(QStringLiteral("select * from users u")), (Paths{{QStringLiteral("u")}}));
    EXPECT_EQ(tables(QStringLiteral("SELECT * FROM [my t] jo")), (Paths{{QStringLiteral("[my t]")}}));
    // A quote doubled inside a quoted name keeps it one name.
    EXPECT_EQ(tables(QStringLiteral("SELECT * FROM \"q\"\"t\" WHERE a = 1")), (Paths{{QStringLiteral("\"q\"\"t\"")}}));
    // A closing square bracket does not end a name opened with a double quote. Of the three quotes
    // at the end, the first two are one doubled quote and the third closes the name. The quotes
    // stay in the returned part.
    EXPECT_EQ(tables(QStringLiteral("SELECT * FROM main.\"a]b\"\"c\"\"\"")),
              (Paths{{QStringLiteral("main"), QStringLiteral("\"a]b\"\"c\"\"\"")}}));
    EXPECT_EQ(tables(QStringLiteral("SELECT * FROM `x``y`")), (Paths{{QStringLiteral("`x``y`")}}));
    EXPECT_EQ(tables(QStringLiteral("SELECT 1")), Paths{});
    EXPECT_EQ(tables(QStringLiteral("DELETE FROM t")), std::nullopt);
    EXPECT_EQ(tables(QString()), std::nullopt);
}

TEST(MorrowReplaceTablePathInScriptHelperTest, ReplacesNamesInCodeOnly)
{
    auto dbc = std::make_shared<TestConnectionDetails>();
    const MorrowReplaceTablePathInScriptHelper helper;
    const auto replace = [&](const QStringList& from, const QStringList& to, const QString& script) {
        return helper.replaceTablePath(from, to, script, dbc.get());
    };
    // Only the name in the code changes. The t in the comment stays, and so do the letters t
    // inside other words such as "int".
    EXPECT_EQ(replace({QStringLiteral("t")}, {QStringLiteral("t_copy")},
                      QStringLiteral("CREATE TABLE t (id int); -- t")),
              QStringLiteral("CREATE TABLE t_copy (id int); -- t"));
    // The path is also replaced where it is the start of a longer one, so s.t.a becomes s.u.a. The
    // string, the comment and the quoted name "x s.t" merely contain the same characters and are
    // kept.
    EXPECT_EQ(replace({QStringLiteral("s"), QStringLiteral("t")}, {QStringLiteral("s"), QStringLiteral("u")},
                      QStringLiteral("CREATE TABLE s.t (a int); INSERT INTO s.t VALUES ('s.t'); -- s.t\n"
                                     "SELECT s.t.a, \"x s.t\" FROM s.t")),
              QStringLiteral("CREATE TABLE s.u (a int); INSERT INTO s.u VALUES ('s.t'); -- s.t\n"
                             "SELECT s.u.a, \"x s.t\" FROM s.u"));
    // Quoted names: the whole token is replaced.
    EXPECT_EQ(replace({QStringLiteral("My T")}, {QStringLiteral("My T2")},
                      QStringLiteral("DROP TABLE \"My T\"; SELECT 'My T'")),
              QStringLiteral("DROP TABLE \"My T2\"; SELECT 'My T'"));
    // Quotes depend on the new name and not on the old one: "My T2" above contains a space and is
    // written with quotes, while n is written without.
    EXPECT_EQ(replace({QStringLiteral("s"), QStringLiteral("My T")}, {QStringLiteral("s"), QStringLiteral("n")},
                      QStringLiteral("SELECT * FROM s.\"My T\", s.\"My T\"x")),
              QStringLiteral("SELECT * FROM s.n, s.nx"));
    // A longer name that starts or ends with the path is another name.
    EXPECT_EQ(replace({QStringLiteral("public"), QStringLiteral("logs")}, {QStringLiteral("public"), QStringLiteral("logs_copy")},
                      QStringLiteral("CREATE SEQUENCE public.logs_n_seq; CREATE TABLE public.logs (n int);\n"
                                     "ALTER SEQUENCE public.logs_n_seq OWNED BY public.logs.n; SELECT * FROM my_public.logs")),
              QStringLiteral("CREATE SEQUENCE public.logs_n_seq; CREATE TABLE public.logs_copy (n int);\n"
                             "ALTER SEQUENCE public.logs_n_seq OWNED BY public.logs_copy.n; SELECT * FROM my_public.logs"));
}

TEST(MorrowQueryDetailsDetectorTest, DetectsWhatAStatementCreatedDroppedOrAltered)
{
    auto dbc = std::make_shared<TestConnectionDetails>();
    // The second argument limits the kinds of object the detector reports, here tables and views.
    MorrowQueryDetailsDetector detector(dbc, SQLObjectTypeTable | SQLObjectTypeView);
    // The first argument selects the kinds of statement. With 1 a created object is reported but a
    // drop or an alteration is not; with 3 those are reported too. The queryType of a result is 1
    // for created, 2 for dropped and 3 for altered.
    const auto detect = [&](quint32 types, const QString& query) { return detector.detectTypes(types, query, nullptr); };

    // The words between CREATE and the name are skipped, and TEMPORARY is remembered. Quotes are
    // removed from the path, so "T" comes back as T with its case kept, unlike the table paths of
    // the range helper.
    auto created = detect(1, QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS s.\"T\" (a int)"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->queryType(), 1);
    EXPECT_EQ(created->targetObjectType(), 2u);
    EXPECT_EQ(created->targetObjectPath(), (QStringList{QStringLiteral("s"), QStringLiteral("T")}));
    EXPECT_TRUE(created->isTemporary());
    EXPECT_FALSE(created->isSelect());

    auto view = detect(1, QStringLiteral("CREATE OR REPLACE VIEW v AS SELECT 1"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->targetObjectType(), 4u);
    EXPECT_EQ(view->targetObjectPath(), QStringList{QStringLiteral("v")});

    auto dropped = detect(3, QStringLiteral("DROP TABLE t;"));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->queryType(), 2);
    EXPECT_EQ(dropped->targetObjectPath(), QStringList{QStringLiteral("t")});
    EXPECT_FALSE(detect(1, QStringLiteral("DROP TABLE t;")));

    // SELECT INTO creates its target, so it has the same query type as CREATE TABLE. Only isSelect
    // tells the two apart, and the path is that of t2, not of the table read from.
    auto selected = detect(1, QStringLiteral("SELECT a INTO t2 FROM t1"));
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->isSelect());
    EXPECT_EQ(selected->queryType(), 1);
    EXPECT_EQ(selected->targetObjectPath(), QStringList{QStringLiteral("t2")});

    auto altered = detect(3, QStringLiteral("ALTER TABLE \"a\".\"b\".c ADD x int"));
    ASSERT_TRUE(altered);
    EXPECT_EQ(altered->queryType(), 3);
    EXPECT_EQ(altered->targetObjectPath(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_FALSE(detect(1, QStringLiteral("ALTER TABLE t ADD x int")));

    // Statements that only read or change rows, or that touch other kinds of object, give no
    // result, and neither does an empty text.
    for (const char* nothing : {"SELECT * FROM t", "CREATE INDEX i ON t (a)", "INSERT INTO t VALUES (1)",
                                "DROP PROCEDURE p", ""}) {
        // Adds the query to the failure message, as the check has the same source position for
        // each of them.
        SCOPED_TRACE(nothing);
        EXPECT_FALSE(detect(3, QString::fromLatin1(nothing)));
    }

    // The last statement's result.
    auto last = detect(3, QStringLiteral("CREATE TABLE a (x int); DROP VIEW b;"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->queryType(), 2);
    EXPECT_EQ(last->targetObjectType(), 4u);
    // An earlier hit is not kept: the SELECT at the end detects nothing, so the whole script gives
    // no result.
    EXPECT_FALSE(detect(3, QStringLiteral("DROP VIEW b; SELECT 1;")));
    // Without a name there is no target to report, even though the statement begins as one that
    // creates a table.
    EXPECT_FALSE(detect(1, QStringLiteral("CREATE TABLE")));
    auto quotedFirst = detect(1, QStringLiteral("CREATE TABLE \"my s\".t (a int)"));
    ASSERT_TRUE(quotedFirst);
    EXPECT_EQ(quotedFirst->targetObjectPath(), (QStringList{QStringLiteral("my s"), QStringLiteral("t")}));
}

TEST(MorrowQueryDetailsDetectorTest, HashTemporaryTablesAndCancelling)
{
    auto dbc = std::make_shared<TestConnectionDetails>(&msSQLOptions);
    // With this set, the leading # alone makes a table temporary, without the word TEMPORARY.
    dbc->m_hashTemporaryTables = true;
    MorrowQueryDetailsDetector detector(dbc, SQLObjectTypeTable);
    // Starts as true so that the false found afterwards proves that the detector wrote it.
    bool cancelled = true;
    auto temporary = detector.detectTypes(1, QStringLiteral("CREATE TABLE #tmp (a int)"), &cancelled);
    ASSERT_TRUE(temporary);
    EXPECT_TRUE(temporary->isTemporary());
    EXPECT_FALSE(cancelled);
    // Views are not looked for.
    EXPECT_FALSE(detector.detectTypes(1, QStringLiteral("CREATE VIEW v AS SELECT 1"), nullptr));

    std::vector<bool> reports;
    // The block is called for each of the two statements, with a value for CREATE TABLE and
    // without one for SELECT. Both calls happen before the function returns, so the reports can be
    // compared without waiting.
    detector.beginDetectingTypes(3, QStringLiteral("CREATE TABLE a (x int); SELECT 1;"),
                                 [&](bool isCancelled, const std::optional<MorrowQueryDetailsDetected>& detected) {
                                     reports.push_back(detected.has_value());
                                     EXPECT_FALSE(isCancelled);
                                 });
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    // The detector stays cancelled, so the next call reports it through the flag.
    detector.cancel();
    detector.detectTypes(1, QStringLiteral("CREATE TABLE b (x int)"), &cancelled);
    EXPECT_TRUE(cancelled);

    // With no kind of object to look for, the block must still be called, or a caller waiting for
    // the answer would never get one.
    MorrowQueryDetailsDetector none(dbc, 0);
    bool called = false;
    none.doBeginDetectingTypes(3, QStringLiteral("DROP TABLE t"),
                               [&](bool isCancelled, const std::optional<MorrowQueryDetailsDetected>& detected) {
                                   called = true;
                                   EXPECT_FALSE(isCancelled);
                                   EXPECT_FALSE(detected);
                               });
    EXPECT_TRUE(called);
}
