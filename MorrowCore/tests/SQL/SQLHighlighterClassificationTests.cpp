/*
 * Checks how a statement is classified by its first word and how comments are taken out of SQL
 * text, both with tokenizer options of a dialect where the dialect changes the answer. The
 * classifying calls skip leading comments and blanks, compare the whole word without regard to
 * case, and can report EXPLAIN through an optional flag.
 */
#include "SQL/SQLHighlighter.h"
#include "SQLTestSupport.h"

#include <gtest/gtest.h>

using namespace SQLTest;

TEST(SQLHighlighterClassificationTest, ReadingStatementsAreKnownByTheirWholeFirstWord)
{
    struct Case {
        QString text;
        bool reading;
        bool explain;
        bool updateOrDelete;
    };
    const std::vector<Case> cases{
        {QStringLiteral("-- note\nselect 1"), true, false, false},
        {QStringLiteral("/* x */ WITH a AS (SELECT 1) SELECT * FROM a"), true, false, false},
        {QStringLiteral("EXPLAIN SELECT 1"), true, true, true},
        {QStringLiteral("  values (1)"), true, false, false},
        {QStringLiteral("PRAGMA table_info(t)"), true, false, true},
        {QStringLiteral("SELECT*FROM t"), true, false, false},
        {QStringLiteral("SELECTION"), false, false, false},
        {QStringLiteral("WITHDRAWAL"), false, false, false},
        {QStringLiteral("UPDATED"), false, false, false},
        {QStringLiteral("update t set a = 1"), false, false, true},
        {QStringLiteral("/* a */ -- b\n DELETE FROM t"), false, false, true},
        {QStringLiteral("'x'"), false, false, false},
        {QStringLiteral("(SELECT 1)"), false, false, false},
        {QStringLiteral("@v"), false, false, false},
        {QString(), false, false, false},
        {QStringLiteral("-- only a comment"), false, false, false},
    };
    const auto options = msSQLOptions();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        // Reset for each case, because the call leaves the flag alone when the statement is no
        // EXPLAIN.
        bool explain = false;
        EXPECT_EQ(SQLHighlighter::isQuerySelectStatement(test.text, options, &explain), test.reading);
        EXPECT_EQ(explain, test.explain);
        // Leaving the flag out must not change the answer.
        EXPECT_EQ(SQLHighlighter::isQuerySelectStatement(test.text, options), test.reading);
        EXPECT_EQ(SQLHighlighter::isQueryUpdateOrDeleteStatement(test.text, options), test.updateOrDelete);
    }
    // The flag is only ever set.
    bool explain = true;
    EXPECT_TRUE(SQLHighlighter::isQuerySelectStatement(QStringLiteral("SELECT 1"), options, &explain));
    EXPECT_TRUE(explain);
}

TEST(SQLHighlighterClassificationTest, CommentsBecomeLineBreaksAndTheRestStays)
{
    // Each comment becomes CR LF. A "--" comment takes its own line break with it, so "-- d\ne"
    // gives one break before the e, not two.
    EXPECT_EQ(SQLHighlighter::removeCommentsFromString(QStringLiteral("a /* b */ c -- d\ne"), nullptr),
              QStringLiteral("a \r\n c \r\ne"));
    // Comment marks inside quotes stay, and a comment that ends with the text still leaves a
    // break.
    EXPECT_EQ(SQLHighlighter::removeCommentsFromString(QStringLiteral("SELECT '-- x', \"/* y */\" -- z"), nullptr),
              QStringLiteral("SELECT '-- x', \"/* y */\" \r\n"));
    // MySQL needs a space after "--".
    EXPECT_EQ(SQLHighlighter::removeCommentsFromString(QStringLiteral("SELECT a--b, 1--2\n# c\nx"), mySQLOptions()),
              QStringLiteral("SELECT a--b, 1--2\n\r\nx"));
    // A REM line keeps its line break.
    EXPECT_EQ(SQLHighlighter::removeCommentsFromString(QStringLiteral("REM x\nSELECT 1"), oracleOptions()),
              QStringLiteral("\r\n\nSELECT 1"));
    EXPECT_EQ(SQLHighlighter::removeCommentsFromString(QString(), nullptr), QString());
}
