/*
 * Checks how names, values and column types are turned into Oracle text. Names are compared
 * through the shared escaper in both directions, values as literals, types as display texts. The
 * last test runs awkward names through the escaper, the shared builders and the DROP TABLE loader.
 */
#include "Client/OracleHelper.h"
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Escaping/MorrowCraftedNames.h"
#include "Escaping/OracleEscaper.h"
#include "Scripts/OracleScriptDropTableQueryLoader.h"

#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

// Oracle folds an unquoted name to upper case, so a name may stay bare only if that folding, the
// allowed characters and the reserved words all leave it as it is.
TEST(OracleEscaper, OnlyNamesOracleReadsBackUnchangedStayBare)
{
    const auto escaper = OracleDatabaseConnectionDetails::sharedEscaper();
    struct Case {
        QString name;
        QString escaped;
    };
    // Bare names start with an upper-case letter and go on with letters, digits, _, $ or #. Lower
    // case, a leading digit or underscore, a blank, a reserved word such as ORDER and a non-ASCII
    // letter all bring quotes. A quote inside is doubled, so a"b becomes "a""b", and an empty name
    // stays empty.
    const QList<Case> cases = {
        {QStringLiteral("EMPLOYEES"), QStringLiteral("EMPLOYEES")},
        {QStringLiteral("EMP#"), QStringLiteral("EMP#")},
        {QStringLiteral("ABC$"), QStringLiteral("ABC$")},
        {QStringLiteral("REMAINING_QTY"), QStringLiteral("REMAINING_QTY")},
        {QStringLiteral("employees"), QStringLiteral("\"employees\"")},
        {QStringLiteral("ORDER"), QStringLiteral("\"ORDER\"")},
        {QStringLiteral("My Table"), QStringLiteral("\"My Table\"")},
        {QStringLiteral("a\"b"), QStringLiteral("\"a\"\"b\"")},
        {QStringLiteral("_TMP"), QStringLiteral("\"_TMP\"")},
        {QStringLiteral("1ABC"), QStringLiteral("\"1ABC\"")},
        {QStringLiteral(u"ÄRGER"), QStringLiteral(u"\"ÄRGER\"")},
        // A name that looks quoted is a name: quoted again, so nothing escapes.
        {QStringLiteral("\"Quoted\""), QStringLiteral("\"\"\"Quoted\"\"\"")},
        {QStringLiteral("\"a\" x \""), QStringLiteral("\"\"\"a\"\" x \"\"\"")},
        {QString(), QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name.toStdString());
        EXPECT_EQ(escaper->escapeObject(test.name), test.escaped);
    }
    // Each part is judged by itself before the dot joins them, so HR stays bare beside a quoted
    // table.
    EXPECT_EQ(escaper->escapeObjectPath({QStringLiteral("HR"), QStringLiteral("My Table")}), QStringLiteral("HR.\"My Table\""));
    // The way back folds the bare hr to HR, keeps the case of the quoted part and turns its
    // doubled quotes into single ones.
    EXPECT_EQ(escaper->unescapeObject(QStringLiteral("hr.\"My \"\"T\"\"\"")), QStringLiteral("HR.My \"T\""));
}

TEST(OracleEscaper, TextsBecomeLiterals)
{
    const auto escaper = OracleDatabaseConnectionDetails::sharedEscaper();
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(escaper->escapeColumnValue(QString(QLatin1String(""))), QStringLiteral("''"));
    // The word NULL typed as text stays text; only a QBNull value becomes the keyword, as the last
    // line shows.
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("NULL")), QStringLiteral("'NULL'"));
    EXPECT_EQ(escaper->escapeColumnValueSpecial(QVariant(12)), std::nullopt);
    EXPECT_EQ(escaper->escapeColumnValue(QBNull()), QStringLiteral("NULL"));
}

TEST(OracleHelper, ColumnTypeDisplay)
{
    EXPECT_EQ(OracleHelper::columnDataTypeDisplay(QStringLiteral("VARCHAR2"), 50), QStringLiteral("VARCHAR2(50)"));
    // NVARCHAR2's length is halved for display, 200 giving 100, and an odd 201 rounds down to 100
    // as well. The other types with a length show it unchanged.
    EXPECT_EQ(OracleHelper::columnDataTypeDisplay(QStringLiteral("NVARCHAR2"), 200), QStringLiteral("NVARCHAR2(100)"));
    EXPECT_EQ(OracleHelper::columnDataTypeDisplay(QStringLiteral("NVARCHAR2"), 201), QStringLiteral("NVARCHAR2(100)"));
    EXPECT_EQ(OracleHelper::columnDataTypeDisplay(QStringLiteral("nchar"), 10), QStringLiteral("nchar(10)"));
    EXPECT_EQ(OracleHelper::columnDataTypeDisplay(QStringLiteral("NUMBER"), 22), QStringLiteral("NUMBER"));
}

TEST(OracleCraftedNames, EveryEscaperAndBuilderNamesExactlyTheNameGiven)
{
    const auto dbc = std::make_shared<OracleDatabaseConnectionDetails>();
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::oracle();
    MorrowCraftedNames::expectEscaperKeepsNames(dialect, *OracleDatabaseConnectionDetails::sharedEscaper());
    MorrowCraftedNames::expectSharedBuildersKeepNames(dialect, dbc, {QStringLiteral("HR")});
    // The loader may yield no query; that becomes an empty text here, which the check receives
    // like any other statement.
    MorrowCraftedNames::expectStatementKeepsNames(dialect, QStringLiteral("DROP TABLE"), [&](const QString& name) -> QString {
        return OracleScriptDropTableQueryLoader({QStringLiteral("HR"), name}, dbc).loadQuery().value_or(QString());
    });
}
