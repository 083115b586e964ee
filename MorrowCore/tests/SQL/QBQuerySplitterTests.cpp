/*
 * Splitting a script into statements is tested for text, range and line number, first from scratch
 * and then by reusing an earlier result after an edit. Splitters come from a connection, and the
 * script and mode are set before splitQueries is called. Results are copied into a plain Statement
 * so that whole lists can be compared at once. For execution a statement also takes in the white
 * space around it, so neighbouring ranges may overlap; otherwise it is trimmed. The batch splitter
 * breaks up a single batch, and gives no value if the batch must run whole.
 */
#include "SQL/QBBatchQuerySplitter.h"
#include "SQL/QBQuerySplitter.h"
#include "SQLTestSupport.h"
#include "TestConnectionDetails.h"

#include <gtest/gtest.h>

using namespace SQLTest;

namespace {

// The line is an offset counted from 0, so a statement on the first line has 0.
struct Statement {
    QString text;
    qint64 location;
    qint64 length;
    quint64 line;
    bool operator==(const Statement&) const = default;
};

// Lets the test library print readable statements when two lists differ.
std::ostream& operator<<(std::ostream& stream, const Statement& statement)
{
    return stream << '"' << statement.text.toStdString() << "\" {" << statement.location << ", " << statement.length
                  << "} line " << statement.line;
}

std::vector<Statement> statementsOf(const QList<QBQueryDetailsPointer>& details)
{
    std::vector<Statement> statements;
    for (const QBQueryDetailsPointer& detail : details)
        statements.push_back({detail->targetQuery(), detail->queryRange().location, detail->queryRange().length,
                              detail->lineNumberOffset()});
    return statements;
}

// Each call uses a new connection and splitter, so no earlier result can be reused. That makes it
// the reference for the results after an edit.
std::vector<Statement> split(const QString& script, bool forExecution, bool fullSplit = true)
{
    auto dbc = std::make_shared<TestConnectionDetails>();
    const auto splitter = dbc->createQuerySplitter(fullSplit);
    splitter->setProcessingForQueryExecution(forExecution);
    splitter->setQueryToSplit(script);
    return statementsOf(splitter->splitQueries());
}

} // namespace

TEST(QBQuerySplitterTest, StatementsCarryRangesAndLines)
{
    EXPECT_EQ(split(QStringLiteral("SELECT 1;\nSELECT 2;\n"), true),
              (std::vector<Statement>{{QStringLiteral("SELECT 1;\n"), 0, 10, 0},
                                      {QStringLiteral("\nSELECT 2;\n"), 9, 11, 1}}));
    EXPECT_EQ(split(QStringLiteral("  SELECT 1;"), false),
              (std::vector<Statement>{{QStringLiteral("SELECT 1;"), 2, 9, 0}}));
    EXPECT_TRUE(split(QStringLiteral(" \n\t "), false).empty());
    EXPECT_TRUE(split(QString(), true).empty());
    // Only line feeds count; the first statement takes the CR and one LF.
    EXPECT_EQ(split(QStringLiteral("SELECT 1;\r\n\nSELECT 2"), true),
              (std::vector<Statement>{{QStringLiteral("SELECT 1;\r\n"), 0, 11, 0},
                                      {QStringLiteral("\r\n\nSELECT 2"), 9, 11, 2}}));
    EXPECT_EQ(split(QStringLiteral("SELECT 1;\n\nSELECT 2"), true),
              (std::vector<Statement>{{QStringLiteral("SELECT 1;\n"), 0, 10, 0},
                                      {QStringLiteral("\n\nSELECT 2"), 9, 10, 2}}));
    EXPECT_EQ(split(QStringLiteral("SELECT 1;\n  \nSELECT 2"), true).back().line, 1u);
}

TEST(QBQuerySplitterTest, PartialSplitStopsAtTwentyThousandCharacters)
{
    QString script;
    while (script.size() < 30000)
        script += QStringLiteral("SELECT 12345;\n");
    const std::vector<Statement> partial = split(script, true, false);
    const std::vector<Statement> full = split(script, true, true);
    // Each round adds 14 characters, and the loop stops at 2143 rounds with 30002 characters,
    // which gives 2143 statements.
    EXPECT_EQ(full.size(), size_t(30002 / 14));
    EXPECT_LT(partial.size(), full.size());
    // A partial split ends with a whole statement. It may not pass the limit, and it stops no more
    // than one line of 14 characters short of it.
    EXPECT_LE(partial.back().location + partial.back().length, QBQuerySplitter::PartialSplitLength);
    EXPECT_GE(partial.back().location + partial.back().length, QBQuerySplitter::PartialSplitLength - 14);
}

TEST(QBQuerySplitterTest, CancelledSplitterAnswersNothing)
{
    auto dbc = std::make_shared<TestConnectionDetails>();
    const auto splitter = dbc->createQuerySplitter(true);
    splitter->setQueryToSplit(QStringLiteral("SELECT 1; SELECT 2;"));
    splitter->cancel();
    EXPECT_TRUE(splitter->cancelled());
    EXPECT_TRUE(splitter->splitQueries().isEmpty());
    bool called = false;
    // The completion block is called even after a cancel, with an empty list and before
    // beginSplitQueries returns.
    splitter->setCompletionBlock([&](const QList<QBQueryDetailsPointer>& details) {
        called = true;
        EXPECT_TRUE(details.isEmpty());
    });
    splitter->beginSplitQueries();
    EXPECT_TRUE(called);
}

TEST(QBQuerySplitterTest, ReusesThePreviousResultAfterAnEdit)
{
    auto dbc = std::make_shared<TestConnectionDetails>();
    const auto splitter = dbc->createQuerySplitter(true);
    const QString script = QStringLiteral("SELECT 1;\nSELECT 2;\nSELECT 3;");
    splitter->setQueryToSplit(script);
    const QList<QBQueryDetailsPointer> first = splitter->splitQueries();
    ASSERT_EQ(first.size(), 3);

    // No edit recorded: the previous result, whatever the script.
    splitter->setPreviousMetadata(first);
    // QBNotFound as the location stands for no edit. The new script is then not looked at, and the
    // earlier list comes back unchanged.
    splitter->setEditedRange(QBMakeRange(QBNotFound, 0));
    splitter->setQueryToSplit(QStringLiteral("something else"));
    EXPECT_EQ(splitter->splitQueries(5), first);

    // The last statement reaches the end: it is cut to it, nothing is split.
    splitter->setEditedRange(QBMakeRange(28, 1));
    splitter->setQueryToSplit(script.chopped(1));
    const QList<QBQueryDetailsPointer> cut = splitter->splitQueries(27);
    ASSERT_EQ(cut.size(), 3);
    EXPECT_EQ(cut[2]->targetQuery(), QStringLiteral("SELECT 3"));
    EXPECT_EQ(cut[2]->queryRange(), QBMakeRange(20, 8));

    // The edit inside the second statement: the first is kept, the rest split again.
    const QString edited = QStringLiteral("SELECT 1;\nSELECT 22; SELECT 4;\nSELECT 3;");
    splitter->setPreviousMetadata(first);
    splitter->setQueryToSplit(edited);
    const std::vector<Statement> again = statementsOf(splitter->splitQueries(edited.size()));
    // Comparing with a fresh split shows that the statements kept and those split again fit
    // together in text, range and line.
    EXPECT_EQ(again, split(edited, false));
    EXPECT_EQ(again.size(), 4u);
    EXPECT_EQ(again[1].line, 1u);
    EXPECT_EQ(again[3].line, 2u);

    // Past every statement: the whole script is split.
    splitter->setPreviousMetadata(first);
    const QString longer = script + QStringLiteral("\nSELECT 4; SELECT 5;");
    splitter->setQueryToSplit(longer);
    EXPECT_EQ(statementsOf(splitter->splitQueries(longer.size())), split(longer, false));

    // A script shorter than where the statements start keeps only the
    // first, made the whole script.
    splitter->setQueryToSplit(QStringLiteral("  SELECT 1; SELECT 2"));
    // Clears the earlier result, so the next call splits the whole script.
    splitter->setPreviousMetadata(std::nullopt);
    const QList<QBQueryDetailsPointer> indented = splitter->splitQueries();
    ASSERT_EQ(indented.size(), 2);
    splitter->setPreviousMetadata(indented);
    // The earlier statements start at 2 and 12, both beyond the end of a script of one character.
    splitter->setQueryToSplit(QStringLiteral("X"));
    const QList<QBQueryDetailsPointer> shrunk = splitter->splitQueries(1);
    ASSERT_EQ(shrunk.size(), 1);
    EXPECT_EQ(shrunk[0]->targetQuery(), QStringLiteral("X"));
    EXPECT_EQ(shrunk[0]->queryRange(), QBMakeRange(0, 1));
    // Splitting also updates the stored result, which held two statements before the call.
    EXPECT_EQ(splitter->previousMetadata()->size(), 1);
}

namespace {

// Supplies the delimiter that the base class leaves empty.
class GoSplitter : public QBBatchQuerySplitter {
public:
    using QBBatchQuerySplitter::QBBatchQuerySplitter;
    QString batchDelimiter() const override { return QStringLiteral("GO"); }
};

} // namespace

TEST(QBBatchQuerySplitterTest, BatchesSplitIntoStatementsUnlessTheyMustRunWhole)
{
    auto dbc = std::make_shared<TestConnectionDetails>(&msSQLOptions);
    GoSplitter splitter(dbc->createPreParserOptions(), dbc);

    // The second argument is where the batch starts in the whole script and is added to each
    // location. The space at 9 belongs to both statements, so the second starts at 109.
    const auto statements = splitter.processIndividualSelects(QStringLiteral("SELECT 1; SELECT 2;"), 100);
    ASSERT_TRUE(statements);
    EXPECT_EQ(statementsOf(*statements),
              (std::vector<Statement>{{QStringLiteral("SELECT 1; "), 100, 10, 0},
                                      {QStringLiteral(" SELECT 2;"), 109, 10, 0}}));

    // A declared variable lives only as long as its batch, so running the two statements
    // separately would lose @x.
    EXPECT_FALSE(splitter.processIndividualSelects(QStringLiteral("DECLARE @x int; SELECT @x;"), 0));
    // The delimiter shows that the text is more than one batch, so it is not split into statements
    // here.
    EXPECT_FALSE(splitter.processIndividualSelects(QStringLiteral("SELECT 1;\nGO\nSELECT 2;"), 0));
    // Inside a comment or a string neither counts.
    EXPECT_TRUE(splitter.processIndividualSelects(QStringLiteral("SELECT 'declare'; -- declare\nSELECT 2;"), 0));
    EXPECT_FALSE(splitter.processIndividualSelects(QString(), 0));

    QBBatchQuerySplitter plain(dbc->createPreParserOptions(), dbc);
    EXPECT_TRUE(plain.batchDelimiter().isEmpty());
    // Without a delimiter a line with GO is ordinary text and does not stop the split.
    EXPECT_TRUE(plain.processIndividualSelects(QStringLiteral("SELECT 1;\nGO\nSELECT 2;"), 0));
}

TEST(QBQueryDetailsTest, DescriptionIsTheRange)
{
    // The range is passed in and not derived from the text. The description shows it as location
    // and length, and a new object does not count as executed.
    const auto details = QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT 1"), 3, QBMakeRange(4, 8));
    EXPECT_EQ(details->description(), QStringLiteral("{4, 8}"));
    EXPECT_FALSE(details->hasQueryExecutedSuccessfully());
    EXPECT_EQ(details->lineNumberOffset(), 3u);
}
