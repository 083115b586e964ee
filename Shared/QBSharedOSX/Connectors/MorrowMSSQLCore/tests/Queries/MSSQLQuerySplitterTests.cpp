/*
 * Checks how a script is cut into the statements to run, and that the connector's built-in queries
 * can be found by title. The splitter is made through the connection details, as a full or a
 * partial one, then given the script and asked for its statements. GO lines, comments, strings and
 * variables all affect where a cut may fall, which is what the table of cases walks through.
 */
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Queries/MSSQLQuerySplitter.h"
#include "Queries/MSSQLSystemDatabaseQueries.h"

#include <MorrowCore/Client/QBQueryDetails.h>

#include <gtest/gtest.h>

namespace {

// Splits a script and returns the statement texts. They are trimmed, so the expected lists say
// nothing about the white space around a statement, while line breaks inside it still count.
QStringList splitTexts(const QString& script, bool full = true)
{
    auto details = std::make_shared<MSSQLDatabaseConnectionDetails>();
    auto splitter = details->createQuerySplitter(full);
    splitter->setQueryToSplit(script);
    QStringList texts;
    for (const QBQueryDetailsPointer& statement : splitter->splitQueries())
        texts.append(statement->targetQuery().trimmed());
    return texts;
}

struct MSSQLSplitCase {
    QString script;
    QStringList statements;
};

TEST(MSSQLQuerySplitter, BatchesAndStatements)
{
    const QList<MSSQLSplitCase> cases{
        {QStringLiteral("SELECT 1; SELECT 2;"), {QStringLiteral("SELECT 1;"), QStringLiteral("SELECT 2;")}},
        // An upper-case GO batch runs whole, GO included.
        {QStringLiteral("SELECT 1\nGO\nSELECT 2"), {QStringLiteral("SELECT 1\nGO"), QStringLiteral("SELECT 2")}},
        // A lower-case go ends the batch, which then splits into statements.
        {QStringLiteral("SELECT 1; SELECT 2\ngo\nSELECT 3"),
         {QStringLiteral("SELECT 1;"), QStringLiteral("SELECT 2\ngo"), QStringLiteral("SELECT 3")}},
        // An indented GO, GO; and GOTO end nothing.
        {QStringLiteral("SELECT 1\n  GO\nSELECT 2"), {QStringLiteral("SELECT 1\n  GO\nSELECT 2")}},
        // GO inside a comment or a string ends nothing.
        {QStringLiteral("SELECT 1 /*\nGO\n*/"), {QStringLiteral("SELECT 1 /*\nGO\n*/")}},
        {QStringLiteral("SELECT '\nGO\n'"), {QStringLiteral("SELECT '\nGO\n'")}},
        // A repeat count is not read: it heads the next batch.
        {QStringLiteral("SELECT 1\nGO 3\n"), {QStringLiteral("SELECT 1\nGO"), QStringLiteral("3")}},
        // Variables keep a batch whole.
        {QStringLiteral("DECLARE @x int; SET @x = 1; SELECT @x;"), {QStringLiteral("DECLARE @x int; SET @x = 1; SELECT @x;")}},
    };
    for (const MSSQLSplitCase& item : cases)
        EXPECT_EQ(splitTexts(item.script), item.statements) << item.script.toStdString();
}

TEST(MSSQLQuerySplitter, PartialSplitCutsLongScripts)
{
    // "SELECT 1;" has 9 characters, and the spaces fill the script up to kPartialSplitLength. The
    // X is therefore the first character past the limit.
    const QString script = QStringLiteral("SELECT 1;") + QString(MSSQLQuerySplitter::kPartialSplitLength - 9, u' ')
        + QStringLiteral("X");
    // Ties the test to a limit of 10000. If the constant changes, this line fails first and shows
    // why.
    ASSERT_EQ(script.size(), 10001);
    // The partial splitter doesn't get to the X and returns one statement; the full one reads on
    // and returns both.
    EXPECT_EQ(splitTexts(script, false), QStringList{QStringLiteral("SELECT 1;")});
    EXPECT_EQ(splitTexts(script, true), (QStringList{QStringLiteral("SELECT 1;"), QStringLiteral("X")}));
}

TEST(MSSQLSystemDatabaseQueries, SetUpAndCatalogueTextsAreThere)
{
    MSSQLSystemDatabaseQueries queries(std::make_shared<MSSQLDatabaseConnectionDetails>());
    // Looks up each title by its exact spelling. A title renamed on one side only would give an
    // empty optional and fail here, with the title in the message.
    for (const char* title : {"Session_SetTextSize", "Session_SetOptions", "Session_SetUpDataWarehouse",
                              "DatabaseTree_ServerVersion", "General_FindDefaultUserSchema", "General_ListDatabases",
                              "List_ExportableDatabaseEntries"}) {
        const auto text = queries.queryByTitle(QString::fromLatin1(title));
        ASSERT_TRUE(text) << title;
        EXPECT_FALSE(text->isEmpty()) << title;
    }
    // An unknown title gives no value, which callers can tell from an empty query text.
    EXPECT_FALSE(queries.queryByTitle(QStringLiteral("No_Such_Title")));
}

} // namespace
