/*
 * Checks which statement QBQueryDetails::queryDetailsFromArray picks for a cursor offset, and the
 * plain fields of a QBQueryDetails. Each test builds statements by hand with detailsWithQuery,
 * giving offset and length ranges that must match the text passed beside them. The result is
 * compared as a pointer, so a test passes only when the very object from the list comes back, not
 * an equal one.
 */
#include "Client/QBQueryDetails.h"

#include <gtest/gtest.h>

namespace {

// The ranges cover offsets 0 to 8 and 10 to 18, so offset 9 belongs to neither. The test varies
// the character at that gap.
QList<QBQueryDetailsPointer> twoStatements()
{
    return {QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT 1;"), 0, QBMakeRange(0, 9)),
            QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT 2;"), 1, QBMakeRange(10, 9))};
}

} // namespace

TEST(QBQueryDetailsTests, StatementUnderTheCursor)
{
    const auto statements = twoStatements();
    // The three texts differ only at offset 9. A cursor there gives the first statement when the
    // character is a line feed or carriage return, and the second when it is a space.
    const QString withLineFeed = QStringLiteral("SELECT 1;\nSELECT 2;");
    const QString withSpace = QStringLiteral("SELECT 1; SELECT 2;");
    const QString withCarriageReturn = QStringLiteral("SELECT 1;\rSELECT 2;");
    const struct {
        const QString* text;
        qint64 cursor;
        // Index into statements. Cursor 50 lies past the 19 characters of the text and still
        // expects index 1, the last statement.
        int expected;
    } cases[] = {
        {&withLineFeed, 0, 0},  {&withLineFeed, 4, 0},  {&withLineFeed, 9, 0},         {&withLineFeed, 10, 1},
        {&withLineFeed, 19, 1}, {&withLineFeed, 50, 1}, {&withSpace, 9, 1},            {&withSpace, 4, 0},
        {&withCarriageReturn, 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QBQueryDetails::queryDetailsFromArray(statements, c.cursor, *c.text), statements[c.expected])
            << c.cursor;
    // With a null text the cursor is not matched to a range: offset 3 lies inside the first
    // statement, yet the last one is expected.
    EXPECT_EQ(QBQueryDetails::queryDetailsFromArray(statements, 3, QString()), statements[1]);
    // An empty list gives a null pointer, so callers must check the result before using it.
    EXPECT_EQ(QBQueryDetails::queryDetailsFromArray({}, 3, withLineFeed), nullptr);
    EXPECT_EQ(QBQueryDetails::queryDetailsFromArray({}, 0, QString()), nullptr);
}

// The splitter gives a statement the line break after its semicolon: a caret
// at the end of a statement's line, after its ";", is inside it and is its own,
// never the statement above's.
TEST(QBQueryDetailsTests, ACaretAfterAStatementsSemicolonOnItsLineIsThatStatements)
{
    const QString text = QStringLiteral("select 2;\nselect 3;\nselect 4;");
    const QList<QBQueryDetailsPointer> statements = {
        QBQueryDetails::detailsWithQuery(QStringLiteral("select 2;\n"), 0, QBMakeRange(0, 10)),
        QBQueryDetails::detailsWithQuery(QStringLiteral("select 3;\n"), 1, QBMakeRange(10, 10)),
        QBQueryDetails::detailsWithQuery(QStringLiteral("select 4;"), 2, QBMakeRange(20, 9)),
    };
    const struct {
        qint64 cursor;
        // Offset 9 sits between the semicolon and the line break of statement 0, whose range runs
        // from 0 to 9. Offset 29 is the end of the text (10 + 10 + 9) and still gives statement 2.
        int expected;
    } cases[] = {{9, 0}, {10, 1}, {19, 1}, {20, 2}, {29, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(QBQueryDetails::queryDetailsFromArray(statements, c.cursor, text), statements[c.expected]) << c.cursor;
    // The last statement followed by a line break keeps the caret after its ";".
    const QString trailing = QStringLiteral("select 2;\nselect 3;\n");
    const QList<QBQueryDetailsPointer> two = {statements[0],
                                              QBQueryDetails::detailsWithQuery(QStringLiteral("select 3;\n"), 1, QBMakeRange(10, 10))};
    EXPECT_EQ(QBQueryDetails::queryDetailsFromArray(two, 19, trailing), two[1]);
}

TEST(QBQueryDetailsTests, EmptyStatementAtTheCursorGivesThePreviousOne)
{
    // Offsets here: the semicolons are at 8 and 9, the spaces at 10 and 11, and x at 12. The empty
    // statement has length 0 at offset 11, exactly where the cursor is put.
    const QString text = QStringLiteral("SELECT 1;;  x");
    const QList<QBQueryDetailsPointer> statements = {
        QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT 1;"), 0, QBMakeRange(0, 9)),
        QBQueryDetails::detailsWithQuery(QString(), 0, QBMakeRange(11, 0)),
        QBQueryDetails::detailsWithQuery(QStringLiteral("x"), 0, QBMakeRange(12, 1)),
    };
    EXPECT_EQ(QBQueryDetails::queryDetailsFromArray(statements, 11, text), statements[0]);
    // An empty first statement at the cursor falls back to the last one.
    const QList<QBQueryDetailsPointer> emptyFirst = {
        QBQueryDetails::detailsWithQuery(QString(), 0, QBMakeRange(0, 0)),
        QBQueryDetails::detailsWithQuery(QStringLiteral("x"), 0, QBMakeRange(3, 1)),
    };
    EXPECT_EQ(QBQueryDetails::queryDetailsFromArray(emptyFirst, 0, QStringLiteral("   x")), emptyFirst[1]);
}

TEST(QBQueryDetailsTests, FieldsAndDescription)
{
    QBQueryDetails details;
    EXPECT_EQ(details.targetQuery(), QStringLiteral(""));
    // QString compares null and empty as equal, so the check above would also pass for a null
    // string; this one pins down that the default is empty but not null.
    EXPECT_FALSE(details.targetQuery().isNull());
    EXPECT_EQ(details.description(), QStringLiteral("{0, 0}"));
    const auto made = QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT 1"), 3, QBMakeRange(12, 8));
    EXPECT_EQ(made->lineNumberOffset(), 3u);
    EXPECT_EQ(made->description(), QStringLiteral("{12, 8}"));
    EXPECT_FALSE(made->hasQueryExecutedSuccessfully());
    made->setHasQueryExecutedSuccessfully(true);
    EXPECT_TRUE(made->hasQueryExecutedSuccessfully());
}
