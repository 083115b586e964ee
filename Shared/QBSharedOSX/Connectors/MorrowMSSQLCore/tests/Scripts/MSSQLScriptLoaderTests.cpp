// The "Script as" texts, checked as exact texts against the fixture of the
// TDS test server (no SQL Server runs here).
#include "Designer/MSSQLDesignerTestSupport.h"
#include "Scripts/MSSQLScriptFixture.h"
#include "Scripts/MSSQLScriptQueryLoaders.h"
#include "Scripts/MSSQLScriptSupport.h"
#include "Scripts/MSSQLStoredProcedureParameter.h"
#include "Tree/MSSQLTreeLoaders.h"

#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

namespace {

// Object paths run from the outside in: schema, then object, then the index name where one is
// needed.
const QStringList kScriptOrders{QStringLiteral("dbo"), QStringLiteral("Orders")};

} // namespace

// The column list comes from the fixture's WHERE 1=2 reply, hence Id and Order Date. Only the name
// with a space is put in brackets.
TEST_F(MSSQLScriptServer, SelectScripts)
{
    QBError error;
    EXPECT_EQ(MSSQLScriptQueryLoaders::selectScript(kScriptOrders, m_details, true, 1000, &error).value_or(QString()),
              QStringLiteral("SELECT TOP 1000 Id, [Order Date] FROM dbo.Orders;"));
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // Without a column list and with a limit of 0 there is neither a TOP clause nor a list of
    // names.
    EXPECT_EQ(m_details->queryLoaderForSelectFrom(kScriptOrders, false, 0)->loadQuery(&error).value_or(QString()),
              QStringLiteral("SELECT * FROM dbo.Orders;"));
    // The server's error 208 must reach the caller as an empty optional plus the message, not as a
    // script with an error text in it.
    EXPECT_FALSE(MSSQLScriptQueryLoaders::selectScript({QStringLiteral("dbo"), QStringLiteral("Missing")}, m_details, true,
                                                       10, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Invalid object name")));

    // The failed call above left its error in the variable; without a reset, the message of the
    // next assertion could show the old one.
    error = QBError();
    const auto dropAndCreate = m_details->queryLoaderForDropAndCreateTable(kScriptOrders)->loadQuery(&error);
    ASSERT_TRUE(dropAndCreate) << error.localizedDescription().toStdString();
    // Only the start is compared, which fixes the order: DROP, a GO that ends the batch, then
    // CREATE.
    EXPECT_TRUE(dropAndCreate->startsWith(QStringLiteral("DROP TABLE dbo.Orders\r\nGO\r\n\r\nCREATE TABLE dbo.Orders (\r\n")))
        << dropAndCreate->toStdString();
    // No DROP of a table whose CREATE cannot be read.
    EXPECT_FALSE(m_details->queryLoaderForDropAndCreateTable({QStringLiteral("dbo"), QStringLiteral("Missing")})->loadQuery(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Columns denied")));
}

// These generators build their text from the path alone, so no test server is started. The line
// ends and terminators are part of the expected result and differ between the object kinds: some
// end in GO, some in a semicolon, some in nothing.
TEST(MSSQLScriptTexts, DropTextsAndIndexTidying)
{
    const auto details = MSSQLDesignerTest::details();
    // A quote in a name needs two treatments in one script: doubled inside the string literal,
    // N'dbo.[o''b]', but left single in the bracketed identifier, dbo.[o'b].
    const QStringList quoted{QStringLiteral("dbo"), QStringLiteral("o'b")};
    // The last two cases show that tidying is not a full collapse of spaces. Three spaces before a
    // comma disappear, but four leave one, so "b    ," becomes "b ,"; three spaces after a bracket
    // become two.
    const struct {
        QString actual;
        QString expected;
    } cases[] = {
        {MSSQLScriptQueryLoaders::dropTable(quoted, details),
         QStringLiteral("IF OBJECT_ID(N'dbo.[o''b]', 'U') IS NOT NULL\r\nDROP TABLE dbo.[o'b];\r\nGO\r\n\r\n")},
        {MSSQLScriptQueryLoaders::dropView({QStringLiteral("dbo"), QStringLiteral("v")}, details),
         QStringLiteral("IF OBJECT_ID(N'dbo.v', 'V') IS NOT NULL\r\n\tDROP VIEW dbo.v;\r\nGO\r\n\r\n")},
        {MSSQLScriptQueryLoaders::dropColumn(QStringLiteral("Order Date"), kScriptOrders, details),
         QStringLiteral("ALTER TABLE dbo.Orders DROP COLUMN [Order Date]")},
        {MSSQLScriptQueryLoaders::dropIndex({QStringLiteral("dbo"), QStringLiteral("Orders"), QStringLiteral("ix 1")}, details),
         QStringLiteral("DROP INDEX dbo.Orders.[ix 1]")},
        {MSSQLScriptQueryLoaders::dropType({QStringLiteral("dbo"), QStringLiteral("Code")}, details),
         QStringLiteral("DROP TYPE dbo.Code\r\nGO")},
        {MSSQLScriptQueryLoaders::dropTableType({QStringLiteral("dbo"), QStringLiteral("Pairs")}, details),
         QStringLiteral("DROP TYPE dbo.Pairs;")},
        {MSSQLScriptQueryLoaders::dropProcedure({QStringLiteral("dbo"), QStringLiteral("p'1")}, details),
         QStringLiteral("IF EXISTS ( SELECT * FROM sysobjects WHERE  id = object_id(N'dbo.[p''1]') AND "
                        "OBJECTPROPERTY(id, N'IsProcedure') = 1 )\r\n\tDROP PROCEDURE dbo.[p'1]\r\nGO\r\n")},
        {MSSQLScriptQueryLoaders::tidyIndexText(QStringLiteral("(a   , b    , c)")), QStringLiteral("(a, b , c)")},
        {MSSQLScriptQueryLoaders::tidyIndexText(QStringLiteral("(   a)  x")), QStringLiteral("(  a) x")},
    };
    for (const auto& check : cases) {
        // A mismatch does not stop the loop, so one run reports every failing case.
        EXPECT_EQ(check.actual, check.expected);
        MSSQLDesignerTest::expectLinted(check.actual);
    }
}

// Only the statement's own first keyword may change. A comment before it is skipped, even if it
// contains CREATE VIEW, and a string in the body keeps its text.
TEST(MSSQLScriptTexts, LeadingKeywordRewrite)
{
    // The object kinds for which the rewrite applies. TABLE is not among them, so the CREATE TABLE
    // case comes back unchanged.
    const QStringList view{QStringLiteral("VIEW")};
    // The match ignores case, and the spacing after the keyword is kept: "create  VIEW" becomes
    // "ALTER  VIEW". CREATE OR ALTER shrinks to a single ALTER. With toAlter false the rewrite
    // runs the other way, from ALTER to CREATE.
    const struct {
        QString definition;
        bool toAlter;
        QString expected;
    } cases[] = {
        {QStringLiteral("-- create view x\r\ncreate  VIEW v AS SELECT 'CREATE VIEW'"), true,
         QStringLiteral("-- create view x\r\nALTER  VIEW v AS SELECT 'CREATE VIEW'")},
        {QStringLiteral("/* CREATE VIEW */ CREATE OR ALTER VIEW v AS SELECT 1"), true,
         QStringLiteral("/* CREATE VIEW */ ALTER VIEW v AS SELECT 1")},
        {QStringLiteral("CREATE TABLE t (a int)"), true, QStringLiteral("CREATE TABLE t (a int)")},
        {QStringLiteral("ALTER VIEW v AS SELECT 'alter view'"), false, QStringLiteral("CREATE VIEW v AS SELECT 'alter view'")},
    };
    for (const auto& check : cases)
        EXPECT_EQ(MSSQLScript::rewriteLeadingKeyword(check.definition, view, check.toAlter), check.expected);
}

TEST_F(MSSQLScriptServer, Views)
{
    QBError error;
    // The stored text begins and ends with line breaks, which are trimmed, while its comment
    // stays. The keyword turns into ALTER, but the lower-case "view" after it is left as written.
    // With no index on the view, nothing follows the definition.
    EXPECT_EQ(MSSQLScriptQueryLoaders::alterView({QStringLiteral("dbo"), QStringLiteral("v_orders")}, m_details, &error),
              QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n/* create view notes */\r\n"
                             "ALTER view dbo.v_orders AS SELECT 1 AS one"));
    EXPECT_TRUE(error.isNull());
    // The index read returns one statement, so a GO, an explanation and the CREATE INDEX with an
    // added semicolon follow. Because ALTER VIEW drops the indexes, leaving these out would
    // silently lose them. The call also shows that the error argument may be omitted.
    EXPECT_EQ(MSSQLScriptQueryLoaders::alterView({QStringLiteral("dbo"), QStringLiteral("v_indexed")}, m_details),
              QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"
                             "ALTER VIEW dbo.v_indexed WITH SCHEMABINDING AS SELECT Id FROM dbo.Orders\r\nGO\r\n\r\n"
                             "-- For a view, we need to re-create all indexes, as they get dropped when an alter view "
                             "executes.\r\nCREATE UNIQUE CLUSTERED INDEX [ix_v] ON [dbo].[v_indexed] ([Id] ASC);"));
    // A CREATE script ends with GO and an empty line, unlike the ALTER script. The words CREATE
    // VIEW inside the selected string must survive.
    EXPECT_EQ(MSSQLScriptQueryLoaders::createView({QStringLiteral("Sales Data"), QStringLiteral("v")}, m_details),
              QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"
                             "CREATE VIEW [Sales Data].v AS SELECT 'CREATE VIEW' AS t\r\nGO\r\n\r\n"));
    // The schema has to be bracketed inside the literal given to OBJECT_ID as well, because the
    // server parses that string as a name.
    EXPECT_TRUE(sent(QStringLiteral("OBJECT_ID(N'[Sales Data].v')")));

    const auto dropAndCreate = MSSQLScriptQueryLoaders::dropAndCreateView({QStringLiteral("dbo"), QStringLiteral("v_orders")},
                                                                          m_details, &error);
    ASSERT_TRUE(dropAndCreate);
    // The DROP here is plain, without the IF OBJECT_ID check that dropView writes.
    EXPECT_TRUE(dropAndCreate->startsWith(QStringLiteral("DROP VIEW dbo.v_orders\r\nGO\r\n\r\nSET ANSI_NULLS ON")));
    // The definition is used unchanged, so the keyword keeps its lower case.
    EXPECT_TRUE(dropAndCreate->contains(QStringLiteral("create view dbo.v_orders")));

    // Unreadable: a comment in the ALTER text, no DROP without its CREATE.
    const QString failed = MSSQLScriptQueryLoaders::alterView({QStringLiteral("dbo"), QStringLiteral("v_broken")}, m_details, &error);
    // alterView reports a failure inside the text it returns, as an SQL comment, and names the
    // view without its schema.
    EXPECT_TRUE(failed.startsWith(QStringLiteral("/* Failed to load query for view v_broken. Error was:\r\n")));
    EXPECT_TRUE(failed.contains(QStringLiteral("permission was denied")));
    // Clears the error of the call before, so that the check below proves the drop-and-create call
    // sets one itself.
    error = QBError();
    EXPECT_FALSE(MSSQLScriptQueryLoaders::dropAndCreateView({QStringLiteral("dbo"), QStringLiteral("v_broken")}, m_details, &error));
    EXPECT_FALSE(error.isNull());
}

// Functions and procedures return an optional, so a failed read gives no text at all, where
// alterView would give a comment.
TEST_F(MSSQLScriptServer, FunctionsAndProcedures)
{
    QBError error;
    // The script ends right after GO, without a line break.
    EXPECT_EQ(MSSQLScriptQueryLoaders::alterFunction({QStringLiteral("dbo"), QStringLiteral("f_one")}, m_details, &error)
                  .value_or(QString()),
              QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"
                             "ALTER FUNCTION dbo.f_one() RETURNS int AS BEGIN RETURN 1 END\r\nGO"));
    EXPECT_FALSE(MSSQLScriptQueryLoaders::alterFunction({QStringLiteral("dbo"), QStringLiteral("f_broken")}, m_details, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("permission was denied")));

    error = QBError();
    // Here a single GO line separates the DROP from the SET statements, while the view script has
    // an empty line after it.
    EXPECT_EQ(MSSQLScriptQueryLoaders::dropAndCreateFunction({QStringLiteral("dbo"), QStringLiteral("f_one")}, m_details, &error)
                  .value_or(QString()),
              QStringLiteral("DROP FUNCTION dbo.f_one\r\nGO\r\nSET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"
                             "CREATE FUNCTION dbo.f_one() RETURNS int AS BEGIN RETURN 1 END\r\nGO"));
    // Dropping a function whose source cannot be read would lose it, so no script is returned.
    EXPECT_FALSE(MSSQLScriptQueryLoaders::dropAndCreateFunction({QStringLiteral("dbo"), QStringLiteral("f_broken")}, m_details,
                                                               &error));
    EXPECT_FALSE(error.isNull());

    // The leading keyword only; the body's text stays.
    EXPECT_EQ(MSSQLScriptQueryLoaders::alterProcedure({QStringLiteral("dbo"), QStringLiteral("p_plain")}, m_details, &error)
                  .value_or(QString())
                  .toStdString(),
              "SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"
              "ALTER  procedure dbo.p_plain AS SELECT 'create procedure'\r\nGO");

    error = QBError();
    // The module row has a null definition and the id 42. The follow-up encryption query passes
    // that id, the fixture answers "Encrypted", and the result is a comment naming the procedure
    // and the database. The error is set as well, so a caller can tell this text from a real
    // script.
    EXPECT_EQ(MSSQLScriptQueryLoaders::createProcedure({QStringLiteral("dbo"), QStringLiteral("p_secret")}, m_details, &error),
              QStringLiteral("-- The stored procedure dbo.p_secret in database shop is encrypted and could not be processed.\r\n"));
    EXPECT_FALSE(error.isNull());
    // Proves that the id from the module row was used for the encryption query.
    EXPECT_TRUE(sent(QStringLiteral("TRY_CAST(N'42' AS int)")));
    // The comment above is no replacement for the source, so drop-and-create refuses instead of
    // pairing a DROP with it.
    EXPECT_FALSE(MSSQLScriptQueryLoaders::dropAndCreateProcedure({QStringLiteral("dbo"), QStringLiteral("p_secret")}, m_details,
                                                                &error));
}

TEST_F(MSSQLScriptServer, TypesAndIndexes)
{
    QBError error;
    // Built from single positions of the fixture's row: base type varchar, length 20 and the
    // nullable flag give varchar(20) NULL.
    EXPECT_EQ(MSSQLScriptQueryLoaders::createType({QStringLiteral("dbo"), QStringLiteral("Code")}, m_details, &error),
              QStringLiteral("CREATE TYPE dbo.Code FROM varchar(20) NULL;"));
    EXPECT_EQ(MSSQLScriptQueryLoaders::dropAndCreateType({QStringLiteral("dbo"), QStringLiteral("Code")}, m_details, true, &error)
                  .value_or(QString()),
              QStringLiteral("IF TYPE_ID(N'dbo.Code') IS NOT NULL\r\n\tDROP TYPE dbo.Code;\r\nGO\r\n\r\n"
                             "CREATE TYPE dbo.Code FROM varchar(20) NULL;\r\nGO\r\n\r\n"));
    EXPECT_TRUE(error.isNull());
    // Only dbo.Code is known, so this read succeeds with no rows. createType turns that into a
    // comment, whereas dropAndCreateType below returns nothing and so never offers the DROP alone.
    EXPECT_EQ(MSSQLScriptQueryLoaders::createType({QStringLiteral("dbo"), QStringLiteral("Gone")}, m_details, &error),
              QStringLiteral("/* Failed to get source with error:\r\n\r\nNo entries found */"));
    EXPECT_FALSE(MSSQLScriptQueryLoaders::dropAndCreateType({QStringLiteral("dbo"), QStringLiteral("Gone")}, m_details, false,
                                                           &error));

    error = QBError();
    // Only the column that is not nullable gets an explicit NOT NULL; the nullable one has no
    // suffix. Key is bracketed as a reserved word.
    EXPECT_EQ(MSSQLScriptQueryLoaders::createTableType({QStringLiteral("dbo"), QStringLiteral("Pairs")}, m_details, &error).toStdString(),
              ("CREATE TYPE dbo.Pairs AS TABLE (\r\n\t[Key] int NOT NULL,\r\n\tValue nvarchar(50)\r\n);"));
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(MSSQLScriptQueryLoaders::createTableType({QStringLiteral("dbo"), QStringLiteral("Empty")}, m_details, &error),
              QStringLiteral("/* Failed to get source with error:\r\n\r\nNo entries found */"));

    error = QBError();
    // Shows tidying applied to text read from the server: "(  Id   , Note    , x)  WHERE" becomes
    // "( Id, Note , x) WHERE".
    EXPECT_EQ(MSSQLScriptQueryLoaders::dropAndCreateIndex(
                  {QStringLiteral("dbo"), QStringLiteral("Orders"), QStringLiteral("ix_tidy")}, m_details, &error)
                  .value_or(QString()).toStdString(),
              ("DROP INDEX dbo.Orders.ix_tidy;\r\nGO\r\n\r\nCREATE INDEX ix_tidy ON dbo.Orders ( Id, Note , x) WHERE 1=1"));
    // The index read returns no rows for this name, so there is no CREATE and therefore no DROP
    // either.
    EXPECT_FALSE(MSSQLScriptQueryLoaders::dropAndCreateIndex(
        {QStringLiteral("dbo"), QStringLiteral("Orders"), QStringLiteral("ix_gone")}, m_details, &error));
}

TEST(MSSQLScriptTexts, ExecuteScript)
{
    const auto details = MSSQLDesignerTest::details();
    const QStringList path{QStringLiteral("dbo"), QStringLiteral("p")};
    // By default a parameter is an input that passes its value; the last two arguments make it an
    // output or force NULL.
    const auto parameter = [](const char* name, const char* type, const QString& value, bool output = false,
                              bool passNull = false) {
        MSSQLStoredProcedureParameter p;
        p.parameterName = QString::fromUtf8(name);
        p.parameterType = QString::fromUtf8(type);
        p.parameterValue = value;
        p.parameterIsOutput = output;
        p.passNull = passNull;
        return p;
    };
    // Even without parameters the return value is declared, received and selected. The two empty
    // lines before EXEC stand where output parameters are otherwise declared and set.
    EXPECT_EQ(MSSQLStoredProcedureParameter::generateQueryForProcedure(path, {}, details),
              QStringLiteral("DECLARE @return_value int\r\n\r\n\r\nEXEC @return_value =\r\n\tdbo.p\r\n\r\n"
                             "SELECT\r\n\t'Return Value' = @return_value"));
    // A shorter script with one quoted input and one output, used only for the lint check; the
    // exact text is compared in the call after it.
    const QString script = MSSQLStoredProcedureParameter::generateQueryForProcedure(
        path,
        {parameter("@name", "nvarchar(50)", QStringLiteral("O'Brien")), parameter("@out", "int", QStringLiteral("0"), true)},
        details);
    MSSQLDesignerTest::expectLinted(script);
    // An int value that is a number stays bare, but "5 OR 1=1" is not one and becomes a quoted
    // literal, so it cannot add SQL of its own. @skip has a null value and is left out, and @none
    // passes NULL even though it holds "x". @out is declared, given 0, passed with OUTPUT and
    // selected at the end.
    EXPECT_EQ(MSSQLStoredProcedureParameter::generateQueryForProcedure(
                  path,
                  {parameter("@id", "int", QStringLiteral("5")), parameter("@name", "nvarchar(50)", QStringLiteral("O'Brien")),
                   parameter("@n", "int", QStringLiteral("5 OR 1=1")), parameter("@skip", "int", QString()),
                   parameter("@none", "varchar", QStringLiteral("x"), false, true),
                   parameter("@out", "int", QStringLiteral("0"), true)},
                  details),
              QStringLiteral("DECLARE @return_value int\r\nDECLARE @out int\r\n\r\nSELECT @out = 0\r\n\r\n"
                             "EXEC @return_value =\r\n\tdbo.p\r\n\t\t@id = 5,\r\n\t\t@name = N'O''Brien',\r\n"
                             "\t\t@n = N'5 OR 1=1',\r\n\t\t@none = NULL,\r\n\t\t@out = @out OUTPUT\r\n\r\n"
                             "SELECT\r\n\t'Return Value' = @return_value,\r\n\t@out"));
}

TEST(MSSQLScriptTexts, DeleteRows)
{
    const auto details = MSSQLDesignerTest::details();
    // Null key values arrive as a QBNull wrapped in a variant, not as an empty QVariant.
    const QVariant null = QVariant::fromValue(QBNull());
    // One key column allows a single statement with an IN list. TOP equals the number of rows
    // chosen, here 3, so no more than that can go even if the key matches further rows.
    EXPECT_EQ(MSSQLScriptQueryLoaders::deleteRows(kScriptOrders, {QStringLiteral("Id")}, {{1}, {2}, {QStringLiteral("x'")}}, details),
              QStringLiteral("DELETE TOP (3) FROM dbo.Orders WHERE Id IN (1,2,N'x''');"));
    // IN never matches a null, so the null key becomes a separate IS NULL in brackets. It still
    // counts towards TOP, which is 2 for one value and one null.
    EXPECT_EQ(MSSQLScriptQueryLoaders::deleteRows(kScriptOrders, {QStringLiteral("Id")}, {{1}, {null}}, details),
              QStringLiteral("DELETE TOP (2) FROM dbo.Orders WHERE (Id IN (1) OR Id IS NULL);"));
    // Several key columns cannot share an IN list, so each row gets its own statement, limited to
    // one row, with IS NULL in place of an equals sign where the value is null.
    EXPECT_EQ(MSSQLScriptQueryLoaders::deleteRows(kScriptOrders, {QStringLiteral("Id"), QStringLiteral("Order Date")},
                                                  {{1, QStringLiteral("a")}, {2, null}, {3, QStringLiteral("c")}}, details),
              QStringLiteral("DELETE TOP (1) FROM dbo.Orders WHERE Id = 1 AND [Order Date] = N'a';\r\n"
                             "DELETE TOP (1) FROM dbo.Orders WHERE Id = 2 AND [Order Date] IS NULL;\r\n"
                             "DELETE TOP (1) FROM dbo.Orders WHERE Id = 3 AND [Order Date] = N'c';"));
}

TEST_F(MSSQLScriptServer, TreeTablesAndTypes)
{
    QBError error;
    // A null schema takes the default passed in, so Loose lands in dbo. An empty schema gives a
    // path with the table name alone, and the row without a table name is dropped: four rows in,
    // three paths out.
    EXPECT_EQ(MSSQLTreeLoaders::loadTables(m_details, QStringLiteral("dbo"), &error),
              (QList<QStringList>{{QStringLiteral("Sales"), QStringLiteral("Orders")},
                                  {QStringLiteral("dbo"), QStringLiteral("Loose")},
                                  {QStringLiteral("Bare")}}));
    EXPECT_TRUE(error.isNull());
    const auto types = MSSQLTreeLoaders::loadUserTypes(m_details, &error);
    // Fatal on purpose, because the lines below index into the list.
    ASSERT_EQ(types.size(), 3);
    // The length appears only where the type takes one: nvarchar with 50 shows it, while the "4"
    // sent for int is left out.
    EXPECT_EQ(types.at(0).details, QStringLiteral("nvarchar(50), nullable"));
    EXPECT_EQ(types.at(1).details, QStringLiteral("int, not null"));
    // As with the tables, an empty schema is left out of the path instead of becoming an empty
    // first element.
    EXPECT_EQ(types.at(2).objectPath, QStringList{QStringLiteral("Loose")});
}
