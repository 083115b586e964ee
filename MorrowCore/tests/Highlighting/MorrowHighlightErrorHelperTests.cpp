/*
 * Runs the helper that finds a failing word, table path or range in SQL text and attaches the
 * matching positions to a QBError. The tests start from the error built by serverError, let the
 * helper change it in place through a pointer, and read the marks back with rangesOf. Positions
 * found in the query are shifted by the offset passed last, so expected values are editor
 * positions, not statement positions. The returned bool has to agree with the outcome: true when
 * ranges were attached, false when the error was left as it was.
 */
#include "Highlighting/MorrowHighlightErrorHelper.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBRange.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

SQLMetadataTokenizerOptionsPointer mysqlOptions()
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    // The comment test depends on this option: its query ends a line with "# x", and that x has to
    // be skipped as comment text.
    options->setHashMarksAreComments(true);
    options->setBackslashEscapesInStrings(true);
    return options;
}

// Builds an equal error on each call, so a test can compare a used error with a new one to prove
// that nothing changed. The extra "detail" entry shows whether attaching ranges drops other user
// info.
QBError serverError()
{
    return QBError(QStringLiteral("server"), 1054, {{QStringLiteral("detail"), QStringLiteral("kept")}});
}

// Folds an error without ranges into an empty vector, so a case expecting no marks simply lists
// {}. The copy into std::vector lets the result be compared directly with the expected lists.
std::vector<QBRange> rangesOf(const QBError& error)
{
    const QList<QBRange> ranges = MorrowQueryErrorRanges(error).value_or(QList<QBRange>());
    return std::vector<QBRange>(ranges.begin(), ranges.end());
}

TEST(MorrowHighlightErrorHelper, ColumnPlaceDecidesWhichOccurrenceIsMarked)
{
    // The word id stands at 7 in the select list and at 23 after WHERE. With the offset of 100
    // passed below, these become 107 and 123.
    const QString query = QStringLiteral("SELECT id FROM t WHERE id = 1");
    struct Case {
        const char* place;
        std::vector<QBRange> expected;
    };
    // A recognised place narrows the search to one clause. An empty or unknown place can't choose
    // between the two occurrences, so both are marked.
    const std::vector<Case> cases = {
        {"where clause", {QBMakeRange(123, 2)}},
        {"field list", {QBMakeRange(107, 2)}},
        {"", {QBMakeRange(107, 2), QBMakeRange(123, 2)}},
        {"somewhere else", {QBMakeRange(107, 2), QBMakeRange(123, 2)}},
    };
    for (const Case& c : cases) {
        QBError error = serverError();
        EXPECT_TRUE(MorrowHighlightErrorHelper::highlightError(&error, QStringLiteral("id"), QString::fromUtf8(c.place),
                                                               mysqlOptions(), query, 100))
            << c.place;
        EXPECT_EQ(rangesOf(error), c.expected) << c.place;
        // Domain, code and the extra entry must survive, since the ranges are added to the
        // server's error and don't replace it.
        EXPECT_EQ(error.domain(), QStringLiteral("server"));
        EXPECT_EQ(error.code(), 1054);
        EXPECT_EQ(error.userInfo().value(QStringLiteral("detail")).toString(), QStringLiteral("kept"));
    }

    // Both the word and the place differ in letter case from the text here, and the match still
    // succeeds. Only the id after ORDER BY, at 26, is marked, not the one at 7.
    QBError ordered = serverError();
    EXPECT_TRUE(MorrowHighlightErrorHelper::highlightError(&ordered, QStringLiteral("ID"), QStringLiteral("Order Clause"),
                                                           mysqlOptions(),
                                                           QStringLiteral("SELECT id FROM t ORDER BY id"), 0));
    EXPECT_EQ(rangesOf(ordered), (std::vector<QBRange>{QBMakeRange(26, 2)}));
}

TEST(MorrowHighlightErrorHelper, TablePathIsShortenedUntilFound)
{
    // The text holds no db.orders, so the path falls back to orders, found at 14 and reported as
    // 24 with the offset of 10. The longer name orders2 and the qualifier in orders.a are not in
    // the expected list.
    QBError error = serverError();
    EXPECT_TRUE(MorrowHighlightErrorHelper::highlightError(
        &error, QStringList{QStringLiteral("db"), QStringLiteral("orders")}, mysqlOptions(),
        QStringLiteral("SELECT * FROM orders JOIN orders2 ON orders.a = 1"), 10));
    EXPECT_EQ(rangesOf(error), (std::vector<QBRange>{QBMakeRange(24, 6)}));

    // The full path is present here, so it wins: db.orders covers 9 characters from 14, and the
    // bare orders after the comma stays unmarked.
    QBError full = serverError();
    EXPECT_TRUE(MorrowHighlightErrorHelper::highlightError(
        &full, QStringList{QStringLiteral("db"), QStringLiteral("orders")}, mysqlOptions(),
        QStringLiteral("SELECT * FROM db.orders, orders"), 0));
    EXPECT_EQ(rangesOf(full), (std::vector<QBRange>{QBMakeRange(14, 9)}));
}

TEST(MorrowHighlightErrorHelper, CommentsStringsAndQuotedNamesAreNotMarked)
{
    // Each x sits in a string, a backtick or bracket name, or one of three comment styles, so no
    // candidate is left and the error must equal a new one.
    const QString query = QStringLiteral("SELECT 'x', `x`, [x] /* x */ FROM t # x\n-- x\n");
    QBError error = serverError();
    EXPECT_FALSE(MorrowHighlightErrorHelper::highlightError(&error, QStringLiteral("x"), QString(), mysqlOptions(),
                                                            query, 0));
    EXPECT_EQ(error, serverError());
}

TEST(MorrowHighlightErrorHelper, NothingToSearchOrNoError)
{
    QBError error = serverError();
    EXPECT_FALSE(MorrowHighlightErrorHelper::highlightError(&error, QStringList(), mysqlOptions(),
                                                            QStringLiteral("SELECT 1"), 0));
    // A default-built QBError stands for "no error". Even though the word is found in the text,
    // the helper must not turn it into a real error by attaching ranges.
    QBError none;
    EXPECT_FALSE(MorrowHighlightErrorHelper::highlightError(&none, QStringLiteral("a"), QString(), mysqlOptions(),
                                                            QStringLiteral("SELECT a"), 0));
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(MorrowHighlightErrorHelper::highlightError(nullptr, QStringLiteral("a"), QString(), mysqlOptions(),
                                                            QStringLiteral("SELECT a"), 0));
}

TEST(MorrowHighlightErrorHelper, WordInStatementIsMarkedOnlyWhereItStandsOnce)
{
    struct Case {
        const char* statement;
        const char* word;
        std::vector<QBRange> expected;
    };
    // With the offset of 50, missing at 14 becomes 64. In the row with three bad words only the
    // bare one counts, at 26, which gives 76; the quoted and commented ones don't make it
    // ambiguous.
    const std::vector<Case> cases = {
        // Mapped from the statement onto the editor's text.
        {"SELECT * FROM missing", "missing", {QBMakeRange(64, 7)}},
        // Letter case counts; a word inside a longer one counts too.
        {"SELECT Price FROM items", "price", {}},
        {"SELECT t.a FROM t", "t.a", {QBMakeRange(57, 3)}},
        // Twice: the server's word says nothing about which.
        {"SELECT a FROM a", "a", {}},
        // Strings, quoted names and comments are not where a word failed.
        {"SELECT 'bad' FROM t WHERE bad = 1 -- bad", "bad", {QBMakeRange(76, 3)}},
        {"SELECT 1", "", {}},
        {"SELECT 1", "absent", {}},
    };
    for (const Case& c : cases) {
        QBError error = serverError();
        const bool marked = MorrowHighlightErrorHelper::highlightWordInStatement(
            &error, QString::fromUtf8(c.word), mysqlOptions(), QString::fromUtf8(c.statement), 50);
        EXPECT_EQ(marked, !c.expected.empty()) << c.statement;
        EXPECT_EQ(rangesOf(error), c.expected) << c.statement;
        // A failed search must leave no trace, not even an empty range list that rangesOf would
        // hide.
        if (!marked) {
            EXPECT_EQ(error, serverError()) << c.statement;
        }
    }
    EXPECT_FALSE(MorrowHighlightErrorHelper::highlightWordInStatement(nullptr, QStringLiteral("a"), mysqlOptions(),
                                                                      QStringLiteral("SELECT a"), 0));
}

TEST(MorrowHighlightErrorHelper, RangeInStatementIsCutToTheStatement)
{
    const QString statement = QStringLiteral("SELECT nope FROM t");
    struct Case {
        QBRange inStatement;
        std::vector<QBRange> expected;
    };
    // The statement has 18 characters and starts at 20 in the editor. A range of 10 from 14 is cut
    // to the 4 that remain and lands at 34. A start at the end (18), a negative start or a zero
    // length gives no mark at all; the negative one is not clipped to 0.
    const std::vector<Case> cases = {
        {QBMakeRange(7, 4), {QBMakeRange(27, 4)}},
        {QBMakeRange(14, 10), {QBMakeRange(34, 4)}},
        {QBMakeRange(18, 1), {}},
        {QBMakeRange(-1, 3), {}},
        {QBMakeRange(3, 0), {}},
    };
    for (const Case& c : cases) {
        QBError error = serverError();
        EXPECT_EQ(MorrowHighlightErrorHelper::highlightRangeInStatement(&error, c.inStatement, statement, 20),
                  !c.expected.empty());
        EXPECT_EQ(rangesOf(error), c.expected);
    }

    // Attaching replaces earlier ranges and keeps the rest of the error.
    QBError error = serverError();
    ASSERT_TRUE(MorrowHighlightErrorHelper::attachRanges(&error, {QBMakeRange(1, 1)}));
    ASSERT_TRUE(MorrowHighlightErrorHelper::attachRanges(&error, {QBMakeRange(5, 2), QBMakeRange(9, 1)}));
    EXPECT_EQ(rangesOf(error), (std::vector<QBRange>{QBMakeRange(5, 2), QBMakeRange(9, 1)}));
    EXPECT_EQ(error.userInfo().value(QStringLiteral("detail")).toString(), QStringLiteral("kept"));
    // An empty list is refused with false, so callers can't use it to report success without a
    // mark.
    EXPECT_FALSE(MorrowHighlightErrorHelper::attachRanges(&error, {}));
    QBError none;
    EXPECT_FALSE(MorrowHighlightErrorHelper::attachRanges(&none, {QBMakeRange(1, 1)}));
    EXPECT_TRUE(none.isNull());
}

} // namespace
