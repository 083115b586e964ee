/*
 * Checks where the splitter cuts a script, using the one that the connection details create. In
 * each table row the expected pieces joined together give the input again: a terminator stays with
 * its statement, and the white space after it opens the next piece. A semicolon cuts plain SQL but
 * not a PL/SQL block, which runs on to a slash line; the word test behind that choice is also
 * checked directly. A partial split is measured by its total length.
 */
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Queries/OracleQuerySplitter.h"

#include <MorrowCore/Client/QBQueryDetails.h>

#include <gtest/gtest.h>

namespace {

// Gives the pieces in script order, untrimmed. With full set to false the split covers only the
// start of a long text.
QStringList splitterStatements(const QString& text, bool full = true)
{
    auto details = std::make_shared<OracleDatabaseConnectionDetails>();
    const auto splitter = details->createQuerySplitter(full);
    QStringList statements;
    for (const auto& statement : splitter->doSplitQuery(text))
        statements.append(statement->targetQuery());
    return statements;
}

} // namespace

TEST(OracleQuerySplitter, CutsAtSemicolonsAndSlashLines)
{
    // The slash is expected as part of the statement: the splitter cuts after it and leaves it in
    // the text.
    const QString procedure = QStringLiteral("CREATE OR REPLACE PROCEDURE p AS BEGIN NULL; END;\n/");
    struct Case {
        const char* name;
        QString text;
        QStringList statements;
    };
    // A slash cuts only at the very start of its line, so "\n  /\n" leaves the block whole, while
    // blanks after the slash are allowed and go to the next piece. LF and CR LF both end a line; a
    // bare CR does not, so that text stays in one piece. A PROMPT line ahead of CREATE PROCEDURE
    // must not hide the block words, or the semicolon after NULL would cut the procedure.
    const QList<Case> cases = {
        {"two queries", QStringLiteral("SELECT 1 FROM dual; SELECT 2 FROM dual;"),
         {QStringLiteral("SELECT 1 FROM dual;"), QStringLiteral(" SELECT 2 FROM dual;")}},
        {"trailing line feed", QStringLiteral("SELECT 1 FROM dual;\n"),
         {QStringLiteral("SELECT 1 FROM dual;"), QStringLiteral("\n")}},
        {"procedure and query", procedure + QStringLiteral("\nSELECT 1 FROM dual;"),
         {procedure, QStringLiteral("\nSELECT 1 FROM dual;")}},
        {"indented slash", QStringLiteral("BEGIN NULL;\n  /\nEND;"), {QStringLiteral("BEGIN NULL;\n  /\nEND;")}},
        {"slash with trailing blanks", QStringLiteral("BEGIN NULL; END;\n/  \nSELECT 1 FROM dual;"),
         {QStringLiteral("BEGIN NULL; END;\n/"), QStringLiteral("  \nSELECT 1 FROM dual;")}},
        {"CR LF lines", QStringLiteral("BEGIN NULL; END;\r\n/\r\nSELECT 1 FROM dual;"),
         {QStringLiteral("BEGIN NULL; END;\r\n/"), QStringLiteral("\r\nSELECT 1 FROM dual;")}},
        {"bare CR lines", QStringLiteral("BEGIN NULL; END;\r/\rSELECT 1"), {QStringLiteral("BEGIN NULL; END;\r/\rSELECT 1")}},
        // DECLARE opens a block: its semicolons do not end it.
        {"declare block", QStringLiteral("DECLARE x NUMBER; BEGIN x := 1; END;\n/\nSELECT 1 FROM dual;"),
         {QStringLiteral("DECLARE x NUMBER; BEGIN x := 1; END;\n/"), QStringLiteral("\nSELECT 1 FROM dual;")}},
        {"editionable unit", QStringLiteral("CREATE OR REPLACE EDITIONABLE PROCEDURE p AS BEGIN NULL; END;\n/"),
         {QStringLiteral("CREATE OR REPLACE EDITIONABLE PROCEDURE p AS BEGIN NULL; END;\n/")}},
        // Oracle's alternative quote: its inner quote and ";" end nothing.
        {"alternative quote", QStringLiteral("SELECT q'[it's; x]' FROM dual; SELECT 2"),
         {QStringLiteral("SELECT q'[it's; x]' FROM dual;"), QStringLiteral(" SELECT 2")}},
        {"quoted semicolons", QStringLiteral("SELECT ';' AS \"a;b\" FROM dual -- ;\n; SELECT 2"),
         {QStringLiteral("SELECT ';' AS \"a;b\" FROM dual -- ;\n;"), QStringLiteral(" SELECT 2")}},
        {"words over lines", QStringLiteral("CREATE OR REPLACE\nPACKAGE BODY pkg AS x NUMBER; END;\n/"),
         {QStringLiteral("CREATE OR REPLACE\nPACKAGE BODY pkg AS x NUMBER; END;\n/")}},
        {"prompt then procedure",
         QStringLiteral("PROMPT Creating p\nCREATE PROCEDURE p AS BEGIN NULL; END;\n/"),
         {QStringLiteral("PROMPT Creating p\nCREATE PROCEDURE p AS BEGIN NULL; END;\n/")}},
        {"no terminator", QStringLiteral("SELECT 1 FROM dual"), {QStringLiteral("SELECT 1 FROM dual")}},
        // "#" belongs to Oracle names and REM only as a whole word starts a remark.
        {"hash in a name", QStringLiteral("SELECT EMP# FROM emp; SELECT 2 FROM dual;"),
         {QStringLiteral("SELECT EMP# FROM emp;"), QStringLiteral(" SELECT 2 FROM dual;")}},
        {"REMAINING_QTY at a line start", QStringLiteral("SELECT\nREMAINING_QTY FROM t; SELECT 2 FROM dual;"),
         {QStringLiteral("SELECT\nREMAINING_QTY FROM t;"), QStringLiteral(" SELECT 2 FROM dual;")}},
        // A directive line of one statement does not hide the next one's words.
        {"directive flag per statement", QStringLiteral("SET x;BEGIN NULL; END;\n/"),
         {QStringLiteral("SET x;"), QStringLiteral("BEGIN NULL; END;\n/")}},
    };
    for (const Case& test : cases) {
        // Names the row in a failure message, since all rows share one check.
        SCOPED_TRACE(test.name);
        EXPECT_EQ(splitterStatements(test.text), test.statements);
    }
}

TEST(OracleQuerySplitter, PartialSplitsStopAtTenThousandCharacters)
{
    QString text;
    // Each line has 20 characters, so the loop ends at exactly 15000, well past the limit.
    while (text.size() < 15000)
        text += QStringLiteral("SELECT 1 FROM dual;\n");
    const QStringList statements = splitterStatements(text, false);
    // Characters are summed rather than statements counted, because a lone line feed after the
    // last semicolon is a piece too. The limit of 10000 falls after 500 whole lines.
    qsizetype total = 0;
    for (const QString& statement : statements)
        total += statement.size();
    EXPECT_EQ(total, 10000);
}

TEST(OracleQuerySplitter, BlockWords)
{
    // Turns "CREATE PACKAGE BODY" into the list of three upper-case words that the block test
    // takes.
    const auto words = [](const char* text) { return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts); };
    EXPECT_TRUE(OracleQuerySplitter::isPLSQLBlockStartWithTokens(words("CREATE PACKAGE BODY")));
    EXPECT_TRUE(OracleQuerySplitter::isPLSQLBlockStartWithTokens(words("CREATE OR REPLACE TRIGGER")));
    EXPECT_TRUE(OracleQuerySplitter::isPLSQLBlockStartWithTokens(words("DECLARE")));
    EXPECT_FALSE(OracleQuerySplitter::isPLSQLBlockStartWithTokens(words("CREATE TABLE")));
    EXPECT_FALSE(OracleQuerySplitter::isPLSQLBlockStartWithTokens(words("CREATE OR REPLACE VIEW")));
    // No words at all must give false, as a text without any word opens no block.
    EXPECT_FALSE(OracleQuerySplitter::isPLSQLBlockStartWithTokens({}));
    auto details = std::make_shared<OracleDatabaseConnectionDetails>();
    OracleQuerySplitter splitter(details->createPreParserOptions(), details);
    EXPECT_EQ(splitter.batchDelimiter(), QStringLiteral("/"));
    // The delimiter changes after the splitter was built, and the splitter must still report the
    // new one, so it cannot be fixed at construction.
    details->setUserSpecifiedDelimiter(QStringLiteral("GO"));
    EXPECT_EQ(splitter.batchDelimiter(), QStringLiteral("GO"));
}
