// The table and object scripts: their texts, and CREATE scripts that rebuild
// the same catalogue in an empty database.
#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"
#include "Designer/PostgresAlterTableLogic.h"
#include "Designer/PostgresAlterTableAlterColumnAction.h"
#include "Designer/PostgresAlterColumnsLogic.h"
#include "Designer/PostgresAlterIndexLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptDropViewQueryLoader.h"
#include "Scripts/PostgresScriptDropAndCreateViewQueryLoader.h"
#include "Scripts/PostgresScriptAlterViewQueryLoader.h"
#include "Scripts/PostgresScriptCreateViewQueryLoader.h"
#include "Scripts/PostgresScriptAlterMateralizedViewQueryLoader.h"
#include "Scripts/PostgresScriptAlterFunctionQueryLoader.h"
#include "Scripts/PostgresScriptDropFunctionQueryLoader.h"
#include "Scripts/PostgresScriptAlterTriggerQueryLoader.h"
#include "Scripts/PostgresScriptAlterTypeQueryLoader.h"
#include "Scripts/PostgresScriptAlterSequenceQueryLoader.h"
#include "Scripts/PostgresScriptAlterUserEnumerationQueryLoader.h"
#include "Scripts/PostgresScriptDropTypeQueryLoader.h"
#include "Scripts/PostgresScriptDropSequenceQueryLoader.h"
#include "Scripts/PostgresScriptDropIndexQueryLoader.h"
#include "Scripts/PostgresScriptDropDatabaseQueryLoader.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptCreateTableQueryLoader.h"
#include "Scripts/PostgresScriptDropTableQueryLoader.h"
#include "Scripts/PostgresScriptDropAndCreateTableQueryLoader.h"
#include "Scripts/PostgresScriptDropColumnInTableQueryLoader.h"
#include "Scripts/PostgresScriptSelectQueryLoader.h"
#include "Scripts/PostgresScriptInsertToTableQueryLoader.h"
#include "Scripts/PostgresScriptDeleteDataFromTableQueryLoader.h"

#include "Client/PostgresDatabaseClient.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

using namespace PostgresTest;

namespace {

// Turns Qt text into a std::string, so that gtest prints it readably when a check fails and it can
// be compared with a plain string literal.
std::string scriptsText(const QString& text)
{
    return text.toStdString();
}

// Loads a script and hands back its text. With no error pointer, a load that reports an error
// fails the current test but lets it run on; with one, the caller has to look at the error itself.
QString scriptsLoad(MorrowQueryLoader& loader, QBError* error = nullptr)
{
    QBError own;
    const auto text = loader.loadQuery(error ? error : &own);
    EXPECT_TRUE(error || own.isNull()) << scriptsText(own.localizedDescription());
    // A loader that yields no value gives a marker text instead of an access to an empty optional,
    // so the comparison that follows fails with something readable.
    return text.value_or(QStringLiteral("<none>"));
}

} // namespace

// Compares texts that follow from the constructor arguments alone. It stands outside the fixture
// below and so does not ask for a server. Mixed-case names such as Sales must come out in double
// quotes, lower-case ones such as public bare.
TEST(PostgresScriptTexts, BuildersWithoutCatalogue)
{
    const auto dbc = details();
    // Two rows make two statements, joined by CRLF with none after the last. The quote in it's is
    // doubled, and a null value has to become IS NULL, since a comparison with = NULL matches no
    // row in SQL.
    PostgresScriptDeleteDataFromTableQueryLoader remove({QStringLiteral("public"), QStringLiteral("notes")},
                                                        {QStringLiteral("id"), QStringLiteral("note")},
                                                        {{1, QStringLiteral("it's")}, {2, QBNull()}}, dbc);
    // The last argument is the row limit: 0 leaves the LIMIT clause out, 1000 writes it. With
    // false before it the list of columns is a star, so no column names have to be looked up.
    PostgresScriptSelectQueryLoader select0({QStringLiteral("Sales"), QStringLiteral("Orders")}, dbc, false, 0);
    PostgresScriptSelectQueryLoader select1000({QStringLiteral("public"), QStringLiteral("orders")}, dbc, false, 1000);
    // Takes the table first and the schema second, the reverse of the path lists used by most
    // neighbours here. Swapped arguments would still compile, as both are strings.
    PostgresScriptDropTableQueryLoader dropTable(QStringLiteral("Orders"), QStringLiteral("Sales"), dbc);
    PostgresScriptDropColumnInTableQueryLoader dropColumn(QStringLiteral("Note"), QStringLiteral("orders"),
                                                          QStringLiteral("public"), dbc);
    PostgresScriptDropTypeQueryLoader dropType({QStringLiteral("public"), QStringLiteral("mood")}, dbc);
    PostgresScriptDropSequenceQueryLoader dropSequence({QStringLiteral("public"), QStringLiteral("orders_id_seq")}, dbc);
    PostgresScriptDropIndexQueryLoader dropIndex({QStringLiteral("public"), QStringLiteral("Orders_Idx")}, dbc);
    PostgresScriptDropDatabaseQueryLoader dropDatabase(QStringLiteral("Sales"), dbc);
    PostgresScriptDropViewQueryLoader dropView({QStringLiteral("public"), QStringLiteral("v")}, false, dbc);
    PostgresScriptDropViewQueryLoader dropMaterialized({QStringLiteral("public"), QStringLiteral("m")}, true, dbc);
    // The letter picks the keyword: p gives DROP PROCEDURE and f gives DROP FUNCTION. The argument
    // types go into the parentheses as given, and a null list still leaves an empty pair, as in
    // public.f().
    PostgresScriptDropFunctionQueryLoader dropProcedure({QStringLiteral("public"), QStringLiteral("Tidy")},
                                                        QStringLiteral("integer, text"), QStringLiteral("p"), dbc);
    PostgresScriptDropFunctionQueryLoader dropFunction({QStringLiteral("public"), QStringLiteral("f")}, QString(),
                                                       QStringLiteral("f"), dbc);

    // Exact texts, line ends and final semicolons included. The scripts for a type, a sequence and
    // an index end without a semicolon while the others have one, so a change to either habit
    // shows up here.
    const std::pair<MorrowQueryLoader*, const char*> cases[] = {
        {&remove, "DELETE FROM public.notes WHERE id = 1 AND note = 'it''s';\r\n"
                  "DELETE FROM public.notes WHERE id = 2 AND note IS NULL;"},
        {&select0, "SELECT * FROM \"Sales\".\"Orders\";"},
        {&select1000, "SELECT * FROM public.orders LIMIT 1000;"},
        {&dropTable, "DROP TABLE IF EXISTS \"Sales\".\"Orders\" CASCADE;"},
        {&dropColumn, "ALTER TABLE public.orders DROP COLUMN \"Note\" CASCADE;"},
        {&dropType, "DROP TYPE public.mood"},
        {&dropSequence, "DROP SEQUENCE IF EXISTS public.orders_id_seq"},
        {&dropIndex, "DROP INDEX public.\"Orders_Idx\""},
        {&dropDatabase, "DROP DATABASE \"Sales\";"},
        {&dropView, "DROP VIEW public.v;"},
        {&dropMaterialized, "DROP MATERIALIZED VIEW public.m;"},
        {&dropProcedure, "DROP PROCEDURE public.\"Tidy\"(integer, text);"},
        {&dropFunction, "DROP FUNCTION public.f();"},
    };
    // The table holds pointers to the loaders declared above, which therefore have to outlive this
    // loop.
    for (const auto& [loader, expected] : cases)
        EXPECT_EQ(scriptsText(scriptsLoad(*loader)), expected);
    // The connection details make the table loaders from a path.
    const QStringList salesOrders{QStringLiteral("Sales"), QStringLiteral("Orders")};
    // The cast to a reference throws std::bad_cast if the factory returns another kind of loader,
    // which fails the test. The temporary pointer lives to the end of the full expression, so the
    // loader is still there when loadQuery runs.
    EXPECT_EQ(dynamic_cast<PostgresScriptSelectQueryLoader&>(*dbc->queryLoaderForSelectFrom(salesOrders, false, 1000))
                  .loadQuery(),
              QStringLiteral("SELECT * FROM \"Sales\".\"Orders\" LIMIT 1000;"));
    // The factory gets a schema-and-table path while the loader above was built from table and
    // schema, so equal texts show that the factory puts the two in the right places.
    EXPECT_EQ(dbc->queryLoaderForDropTable(salesOrders)->loadQuery(), scriptsLoad(dropTable));
    // For these two loaders just the type is checked. Their texts are compared in the fixture
    // tests below, against tables that exist.
    EXPECT_TRUE(std::dynamic_pointer_cast<PostgresScriptCreateTableQueryLoader>(dbc->queryLoaderForCreateTable(salesOrders)));
    EXPECT_TRUE(std::dynamic_pointer_cast<PostgresScriptDropAndCreateTableQueryLoader>(
        dbc->queryLoaderForDropAndCreateTable(salesOrders)));
    EXPECT_EQ(scriptsText(PostgresAlterTriggersLogic::queryForDropTrigger(
                  QStringLiteral("Audit"), {QStringLiteral("public"), QStringLiteral("orders")}, dbc)),
              "DROP TRIGGER \"Audit\" ON public.orders;");
}

// Covers the small text helpers. The escape doubles single quotes but adds none around the text,
// so whoever builds the statement has to write the enclosing pair.
TEST(PostgresScriptTexts, LiteralAndNextvalHelpers)
{
    EXPECT_EQ(scriptsText(QBEscapeSqlLiteral(QStringLiteral("it's 'x'"))), "it''s ''x''");
    EXPECT_EQ(scriptsText(QBEscapeSqlLiteral(QString())), "");
    // The match ignores case and keeps double quotes as part of the name, so "Sales"."Seq" comes
    // back still quoted. A name holding a doubled single quote gives no result, just like a
    // default that is no nextval call at all.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"nextval('orders_id_seq'::regclass)", QStringLiteral("orders_id_seq")},
        {"NEXTVAL('\"Sales\".\"Seq\"'::REGCLASS)", QStringLiteral("\"Sales\".\"Seq\"")},
        {"nextval('\"o''b_seq\"'::regclass)", std::nullopt},
        {"now()", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(QBExtractNextvalRegclassText(QString::fromUtf8(text)), expected) << text;
    // CRLF has to count as one line end. Replacing CR and LF separately would turn a, CRLF, b into
    // two lines apart instead of one.
    EXPECT_EQ(scriptsText(PostgresScript::withLineFeeds(QStringLiteral("a\r\nb\rc\n"))), "a\nb\nc\n");
}

// Joins numbered pieces of a function definition into one script. In the expected text the pieces
// numbered below 3000 run together without a break, and later ones end in CRLF, which is why
// RETURNS follows the closing parenthesis directly. The empty piece at 8000 adds nothing, not even
// a line end.
TEST(PostgresScriptTexts, RedshiftFunctionPieces)
{
    const QList<std::pair<qint64, QString>> plain = {
        {0, QStringLiteral("CREATE OR REPLACE {EXTERNAL_PLACEHOLDER}FUNCTION public.f(")},
        {1000, QStringLiteral("integer")},
        {2000, QStringLiteral(")")},
        {3000, QStringLiteral("RETURNS integer")},
        {4000, QStringLiteral("STABLE")},
        {4500, QStringLiteral("AS $$")},
        {5000, QStringLiteral("  select $1 + 1")},
        {6000, QStringLiteral("$$")},
        {7000, QStringLiteral("LANGUAGE sql")},
        {8000, QString()},
    };
    EXPECT_EQ(scriptsText(PostgresScriptAlterFunctionQueryLoader::assembleRedshiftPieces(plain)),
              "CREATE OR REPLACE FUNCTION public.f(integer)RETURNS integer\r\nSTABLE\r\nAS $$\r\n  select $1 + 1\r\n"
              "$$\r\nLANGUAGE sql\r\n");

    // The same ten pieces with four replaced, now giving an external function: the placeholder in
    // the first piece becomes EXTERNAL, whereas in the plain case it vanished.
    QList<std::pair<qint64, QString>> external = plain;
    // List positions, not piece numbers: 5 is the piece numbered 4500, 6 is 5000, 8 is 7000 and 9
    // is 8000. Neither LAMBDA nor the $$ left at position 7 may appear in the result.
    external[5].second = QStringLiteral("LAMBDA");
    external[6].second = QStringLiteral("body");
    // The JSON pair is rewritten as a clause, the key as a bare word and the value in single
    // quotes. The quote inside it's must be doubled there, as the value moves from a JSON string
    // to an SQL one.
    external[8].second = QStringLiteral(" {\"IAM_ROLE\": \"arn:aws:iam::1:role/it's\"} ");
    external[9].second = QStringLiteral(";");
    EXPECT_EQ(scriptsText(PostgresScriptAlterFunctionQueryLoader::assembleRedshiftPieces(external)),
              "CREATE OR REPLACE EXTERNAL FUNCTION public.f(integer)RETURNS integer\r\nSTABLE\r\n"
              "body\r\n\r\nIAM_ROLE 'arn:aws:iam::1:role/it''s'\r\n\r\n;\r\n");
}

namespace {

// Tables of every shape the CREATE script has to carry.
const char* const scriptsFixtureSql = R"sql(
CREATE SCHEMA "Sales";
CREATE SCHEMA lab;
CREATE TABLE public.orders (id serial PRIMARY KEY, note text, created timestamp DEFAULT now());
CREATE TABLE public.things (id integer GENERATED ALWAYS AS IDENTITY (START 1 INCREMENT 1), name text NOT NULL,
    extra bigint GENERATED BY DEFAULT AS IDENTITY);
CREATE TABLE public.wide (a int, b int, c int, d int, e int, f int, g int, h int, i int, j int,
    PRIMARY KEY (j, i, h, g, f, e, d, c, b, a));
CREATE TABLE public.events (id int, at date NOT NULL) PARTITION BY RANGE (at);
CREATE TABLE public.order_lines (id int PRIMARY KEY, order_id int REFERENCES public.orders (id) ON DELETE CASCADE);
CREATE TABLE "Sales"."Orders" ("Id" integer NOT NULL PRIMARY KEY, "Order" text DEFAULT 'it''s');
CREATE SEQUENCE public.pair_seq INCREMENT 5 MINVALUE 3 START 7 CACHE 2;
CREATE TABLE public.pair (a bigint DEFAULT nextval('pair_seq'), b bigint DEFAULT nextval('pair_seq'));
ALTER SEQUENCE public.pair_seq OWNED BY public.pair.a;
CREATE TABLE public."{ESCAPED_TABLE_PATH}' OR 1=1 --" (x int, y int DEFAULT 2);
CREATE TABLE public."o'b" ("it's" int);
CREATE UNIQUE INDEX "o'b ""i""" ON public."o'b" ("it's") WHERE "it's" > 0;
COMMENT ON COLUMN public."o'b"."it's" IS 'it''s \';
)sql";

// One line per column, constraint, index, column comment, partition key,
// sequence and ownership.
const char* const scriptsDescribeSql = R"sql(
SELECT line FROM (
  SELECT 'col ' || n.nspname || '.' || c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod)
         || ' ' || coalesce(pg_get_expr(d.adbin, d.adrelid), '-') || ' ' || a.attnotnull || ' ' || a.attidentity::text AS line
  FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace
  LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
  WHERE n.nspname IN ('public', 'Sales') AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped
  UNION ALL
  SELECT 'con ' || c.relname || ' ' || p.conname || ' ' || pg_get_constraintdef(p.oid)
  FROM pg_constraint p JOIN pg_class c ON c.oid = p.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace
  WHERE n.nspname IN ('public', 'Sales')
  UNION ALL
  SELECT 'idx ' || pg_get_indexdef(x.indexrelid) FROM pg_index x JOIN pg_class c ON c.oid = x.indrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname IN ('public', 'Sales')
  UNION ALL
  SELECT 'comment ' || c.relname || ' ' || a.attname || ' ' || col_description(c.oid, a.attnum)
  FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace
  WHERE n.nspname IN ('public', 'Sales') AND col_description(c.oid, a.attnum) IS NOT NULL
  UNION ALL
  SELECT 'part ' || c.relname || ' ' || pg_get_partkeydef(c.oid) FROM pg_class c WHERE c.relkind = 'p'
  UNION ALL
  SELECT 'seq ' || schemaname || '.' || sequencename || ' ' || start_value || ' ' || increment_by || ' ' || min_value
         || ' ' || max_value || ' ' || cache_size || ' ' || cycle
  FROM pg_sequences WHERE schemaname IN ('public', 'Sales')
  UNION ALL
  SELECT 'owned ' || s.relname || ' ' || t.relname || '.' || a.attname
  FROM pg_depend d JOIN pg_class s ON s.oid = d.objid AND s.relkind = 'S' JOIN pg_class t ON t.oid = d.refobjid
  JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = d.refobjsubid
  WHERE d.classid = 'pg_class'::regclass AND d.refclassid = 'pg_class'::regclass AND d.deptype IN ('a', 'i')
) lines ORDER BY line
)sql";

// Gives the tests one scratch database filled from the fixture SQL. It is shared, so whatever a
// test creates is still there for those that run later, and new objects need names that are not
// yet taken, such as lab.counter or lab.loaded.
class PostgresScripts : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Without a configured server address it leaves
    // source null and returns quietly, and SetUp then deals with the missing server for each test.
    static void SetUpTestSuite()
    {
        if (MorrowTest::serverAddress("MORROW_TEST_PG").isEmpty())
            return;
        source = std::make_unique<ScratchDatabase>(QStringLiteral("morrow_scripts"));
        // The whole fixture goes to the server in one call. Here and in the tests below exec
        // returns the error text, so an empty string means success.
        const QString error = source->exec(QString::fromUtf8(scriptsFixtureSql));
        ASSERT_TRUE(error.isEmpty()) << scriptsText(error);
    }
    // Lets go of the database when the suite ends. Left to the static pointer, that would wait
    // until the destructors at program exit.
    static void TearDownTestSuite() { source.reset(); }
    void SetUp() override
    {
        // Has to come before the check of source, which is null for a good reason when no server
        // is configured.
        MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
        ASSERT_TRUE(source);
        dbc = source->details();
    }

    // Declared inline so that the static member is defined inside the class, with no separate
    // definition outside it.
    static inline std::unique_ptr<ScratchDatabase> source;
    // Fetched anew for each test, as gtest builds a fresh fixture object every time, while the
    // database behind it stays the same.
    std::shared_ptr<PostgresDatabaseConnectionDetails> dbc;
};

} // namespace

// Runs the CREATE script of each fixture table in a second, nearly empty database, then asks both
// databases to describe themselves and compares the answers. Any column, key, index, comment or
// sequence a script loses or alters shows up as a differing line.
TEST_F(PostgresScripts, CreateScriptsRebuildTheSameCatalogue)
{
    // The order matters, because the scripts run one after another: orders has to exist before
    // order_lines, whose foreign key refers to it.
    const QList<QStringList> tables = {
        {QStringLiteral("public"), QStringLiteral("orders")},
        {QStringLiteral("public"), QStringLiteral("things")},
        {QStringLiteral("public"), QStringLiteral("wide")},
        {QStringLiteral("public"), QStringLiteral("events")},
        {QStringLiteral("public"), QStringLiteral("order_lines")},
        {QStringLiteral("Sales"), QStringLiteral("Orders")},
        {QStringLiteral("public"), QStringLiteral("pair")},
        {QStringLiteral("public"), QStringLiteral("{ESCAPED_TABLE_PATH}' OR 1=1 --")},
        {QStringLiteral("public"), QStringLiteral("o'b")},
    };
    ScratchDatabase copy(QStringLiteral("morrow_scripts_copy"));
    // The table scripts do not create their schema. A new database already has public, so Sales is
    // the one that must be made by hand.
    ASSERT_TRUE(copy.exec(QStringLiteral("CREATE SCHEMA \"Sales\"")).isEmpty());
    QHash<QString, QString> scripts;
    for (const QStringList& path : tables) {
        // The loader wants the table name first, hence last() before first().
        PostgresScriptCreateTableQueryLoader loader(path.last(), path.first(), dbc);
        const QString script = scriptsLoad(loader);
        // Keyed by table name without the schema. That works because QHash keys are
        // case-sensitive, so orders and Orders stay apart.
        scripts.insert(path.last(), script);
        const QString error = copy.exec(script);
        EXPECT_TRUE(error.isEmpty()) << scriptsText(error) << "\n" << scriptsText(script);
    }
    // The lines are sorted by their text and carry no column position, so a different order of
    // columns would not be noticed. The ownership lines are not limited to a schema either, so the
    // comparison relies on running before the tests that add serial or identity columns in lab, as
    // the order of declaration provides.
    EXPECT_EQ(scriptsText(source->column(QString::fromUtf8(scriptsDescribeSql)).join(u'\n')),
              scriptsText(copy.column(QString::fromUtf8(scriptsDescribeSql)).join(u'\n')));

    // The column default calls nextval on the sequence, so the sequence has to be created before
    // the table. A serial column is an integer, which is why the upper bound is 2147483647, or
    // 2^31 - 1.
    const QString orders = scripts.value(QStringLiteral("orders"));
    EXPECT_TRUE(orders.startsWith(QStringLiteral("BEGIN;\r\n\r\nCREATE SEQUENCE IF NOT EXISTS public.orders_id_seq "
                                                 "AS integer START WITH 1 INCREMENT BY 1 MINVALUE 1 MAXVALUE 2147483647 "
                                                 "CACHE 1 NO CYCLE;\r\n\r\nCREATE TABLE IF NOT EXISTS public.orders (\r\n")))
        << scriptsText(orders);
    // Ownership ties the sequence to a column and so can be set only once the table exists. It
    // still falls inside the transaction, ahead of COMMIT.
    EXPECT_TRUE(orders.endsWith(QStringLiteral(
        ";\r\n\r\nALTER SEQUENCE public.orders_id_seq OWNED BY public.orders.id;\r\n\r\nCOMMIT;")))
        << scriptsText(orders);
    // The key was declared backwards, from j to a. A script that took the key columns in table
    // order would write a first and build a different index.
    EXPECT_TRUE(scripts.value(QStringLiteral("wide")).contains(QStringLiteral("PRIMARY KEY(j,i,h,g,f,e,d,c,b,a)")));
    // The partition clause belongs after the parenthesis that closes the column list, not inside
    // it.
    EXPECT_TRUE(scripts.value(QStringLiteral("events")).contains(QStringLiteral("\r\n) PARTITION BY RANGE (at);\r\n")))
        << scriptsText(scripts.value(QStringLiteral("events")));
    const QString things = scripts.value(QStringLiteral("things"));
    // An identity's sequence is written whole, under its own name, within the column.
    EXPECT_TRUE(things.contains(QStringLiteral("id integer GENERATED ALWAYS AS IDENTITY (SEQUENCE NAME public.things_id_seq START WITH 1 "
                                               "INCREMENT BY 1 MINVALUE 1 MAXVALUE 2147483647 CACHE 1 NO CYCLE) NOT NULL")))
        << scriptsText(things);
    // This column was declared without any sequence options, so the values are the server's
    // defaults written out. For a bigint the upper bound is 9223372036854775807, or 2^63 - 1.
    EXPECT_TRUE(things.contains(QStringLiteral("extra bigint GENERATED BY DEFAULT AS IDENTITY (SEQUENCE NAME public.things_extra_seq "
                                               "START WITH 1 INCREMENT BY 1 MINVALUE 1 MAXVALUE 9223372036854775807 CACHE 1 NO CYCLE) NOT NULL")))
        << scriptsText(things);
    // The identity clause already makes the sequence under its own name. A separate statement
    // would create it first, and the column would then find that name taken.
    EXPECT_FALSE(things.contains(QStringLiteral("CREATE SEQUENCE")));
    // The foreign key is added by its own statement after COMMIT. The referenced table appears
    // without its schema because PostgreSQL leaves the schema out of a constraint's definition
    // when the table is found through the search path.
    EXPECT_TRUE(scripts.value(QStringLiteral("order_lines"))
                    .endsWith(QStringLiteral("COMMIT;\r\n\r\nALTER TABLE IF EXISTS public.order_lines\r\n\tADD CONSTRAINT "
                                             "order_lines_order_id_fkey FOREIGN KEY (order_id) REFERENCES orders(id) ON DELETE CASCADE;\r\n")))
        << scriptsText(scripts.value(QStringLiteral("order_lines")));
    // Both columns draw from pair_seq, yet the script may create it just once. The fixture gave it
    // to column a, so b must not show up as an owner although its default uses the same sequence.
    const QString pair = scripts.value(QStringLiteral("pair"));
    EXPECT_EQ(pair.count(QStringLiteral("CREATE SEQUENCE")), 1);
    EXPECT_EQ(pair.count(QStringLiteral("OWNED BY")), 1);
    EXPECT_TRUE(pair.contains(QStringLiteral("OWNED BY public.pair.a;")));

    // Here a single line end separates COMMIT from the foreign key, where the plain CREATE script
    // above has an empty line as well.
    PostgresScriptDropAndCreateTableQueryLoader dropAndCreate(QStringLiteral("order_lines"), QStringLiteral("public"), dbc);
    EXPECT_TRUE(scriptsLoad(dropAndCreate).contains(QStringLiteral("COMMIT;\r\nALTER TABLE IF EXISTS public.order_lines")));
}

// Covers the scripts that have to read column names from the catalogue, among them those of tables
// whose names hold quotes, a comment mark or the braces of a query placeholder.
TEST_F(PostgresScripts, ColumnListsAndTemplates)
{
    // With true the star gives way to the real column names. Order would need its quotes even in
    // lower case, being a reserved word.
    PostgresScriptSelectQueryLoader select({QStringLiteral("Sales"), QStringLiteral("Orders")}, dbc, true, 1000);
    EXPECT_EQ(scriptsText(scriptsLoad(select)), "SELECT \"Id\", \"Order\" FROM \"Sales\".\"Orders\" LIMIT 1000;");
    PostgresScriptInsertToTableQueryLoader insert({QStringLiteral("public"), QStringLiteral("orders")}, dbc);
    // The id column is left out, as its value comes from a sequence, while created stays in
    // although it has a default. The values are a note to the user, so the script is a template
    // and cannot run as it is.
    EXPECT_EQ(scriptsText(scriptsLoad(insert)), "INSERT INTO public.orders (note, created) VALUES(/* user required */);");
    // Names that would break a query they were pasted into are still found.
    PostgresScriptInsertToTableQueryLoader odd({QStringLiteral("public"), QStringLiteral("{ESCAPED_TABLE_PATH}' OR 1=1 --")},
                                               dbc);
    EXPECT_TRUE(scriptsLoad(odd).endsWith(QStringLiteral("(x, y) VALUES(/* user required */);")));
    for (const QString& name : {QStringLiteral("{ESCAPED_TABLE_PATH}' OR 1=1 --"), QStringLiteral("o'b")}) {
        const QStringList path{QStringLiteral("public"), name};
        QBError error;
        // A wrongly escaped name could simply match no table, which gives an empty list and no
        // error. Both tables have columns, so an empty result means the name was not found.
        EXPECT_FALSE(PostgresAlterColumnsLogic(path, dbc).loadColumns(&error).isEmpty()) << scriptsText(name);
        // From here on only the error counts, since an empty list is a valid answer: neither table
        // has a foreign key or a trigger, and one of them has no index.
        PostgresAlterIndexLogic(path, dbc).loadIndexes(&error);
        PostgresAlterForeignKeysLogic(path, dbc).loadForeignKeys(&error);
        PostgresAlterTriggersLogic(path, dbc).loadTriggers(&error);
        EXPECT_TRUE(error.isNull()) << scriptsText(error.localizedDescription());
    }
    PostgresScriptSelectQueryLoader quote({QStringLiteral("public"), QStringLiteral("o'b")}, dbc, true, 0);
    EXPECT_EQ(scriptsText(scriptsLoad(quote)), "SELECT \"it's\" FROM public.\"o'b\";");
}

// Covers the scripts for types, views and functions. Most are compared as text and then run on the
// same server, which shows that the text is also valid SQL.
TEST_F(PostgresScripts, ObjectScripts)
{
    ASSERT_EQ(scriptsText(source->exec(QStringLiteral(
                  "CREATE TYPE public.mood AS ENUM ('new', 'it''s done');"
                  "CREATE TYPE public.pt AS (id integer, \"Name\" text);"
                  "CREATE VIEW public.recent AS SELECT id FROM public.orders WHERE id > 1;"
                  "CREATE MATERIALIZED VIEW public.totals AS SELECT count(*) AS n FROM public.orders;"
                  "CREATE FUNCTION public.twice(integer, text) RETURNS integer LANGUAGE sql AS 'SELECT $1 * 2';"))),
              "");
    const QStringList mood{QStringLiteral("public"), QStringLiteral("mood")};
    // The labels keep their declared order, each on a tabbed line, with no comma after the last.
    // The stored label it's done has one quote, which is doubled again in the script.
    PostgresScriptAlterUserEnumerationQueryLoader enumeration(mood, dbc);
    EXPECT_EQ(scriptsText(scriptsLoad(enumeration)), "CREATE TYPE public.mood AS ENUM\r\n(\r\n\t'new',\r\n\t'it''s done'\r\n);");
    PostgresScriptAlterTypeQueryLoader composite({QStringLiteral("public"), QStringLiteral("pt")}, false, dbc);
    EXPECT_EQ(scriptsText(scriptsLoad(composite)), "CREATE TYPE public.pt AS\r\n(\r\n\tid integer,\r\n\t\"Name\" text\r\n);");

    // The server reformats a view's query when storing it, so the expected body is read back from
    // the server rather than spelled out. What gets checked is the header placed in front of it.
    const QString viewBody = source->column(QStringLiteral("SELECT pg_get_viewdef('public.recent'::regclass, true)")).value(0);
    PostgresScriptAlterViewQueryLoader view({QStringLiteral("public"), QStringLiteral("recent")}, dbc);
    EXPECT_EQ(scriptsLoad(view), QStringLiteral("CREATE OR REPLACE VIEW public.recent AS\r\n") + viewBody);
    // The query needs no filter, because totals is the only materialized view created in this
    // database.
    const QString totalsBody = source->column(QStringLiteral("SELECT definition FROM pg_matviews")).value(0);
    PostgresScriptAlterMateralizedViewQueryLoader materialized({QStringLiteral("public"), QStringLiteral("totals")}, dbc);
    EXPECT_EQ(scriptsLoad(materialized),
              QStringLiteral("-- The structure of a materialized view cannot directly be modified, so we must first "
                             "drop\r\n-- the existing view, then create a new one.\r\nDROP MATERIALIZED VIEW "
                             "public.totals;\r\n\r\nCREATE MATERIALIZED VIEW public.totals AS\r\n") +
                  totalsBody);
    // PostgreSQL has no CREATE OR REPLACE for a materialized view, so the script drops it first.
    // Running it where totals already exists exercises both halves.
    EXPECT_EQ(source->exec(scriptsLoad(materialized)), QString());
    PostgresScriptDropAndCreateViewQueryLoader recreate({QStringLiteral("public"), QStringLiteral("recent")}, false, dbc);
    EXPECT_EQ(source->exec(scriptsLoad(recreate)), QString());

    // Functions can share a name and differ in their arguments, so the argument types are passed
    // along with the path. They appear again in the header of the script.
    PostgresScriptAlterFunctionQueryLoader function({QStringLiteral("public"), QStringLiteral("twice")},
                                                    QStringLiteral("integer, text"), QString(), dbc);
    const QString functionScript = scriptsLoad(function);
    EXPECT_TRUE(functionScript.startsWith(QStringLiteral("CREATE OR REPLACE FUNCTION public.twice(integer, text)")))
        << scriptsText(functionScript);
    // The function already exists, so this succeeds because the script says OR REPLACE.
    EXPECT_EQ(source->exec(functionScript), QString());

    // The options and the check option pg_get_viewdef leaves out survive a
    // CREATE OR REPLACE of the script, from either loader.
    ASSERT_EQ(scriptsText(source->exec(QStringLiteral(
                  "CREATE VIEW public.checked WITH (security_barrier) AS SELECT id FROM public.orders WHERE id > 1 "
                  "WITH LOCAL CHECK OPTION;"))),
              "");
    // The server keeps both the view's options and its check option in reloptions, so this one
    // query sees either of them get lost.
    const QString checkedOptions = QStringLiteral("SELECT array_to_string(reloptions, ',') FROM pg_class WHERE relname = 'checked'");
    // Has to be read before any script runs, as the scripts below replace the view.
    const QString optionsBefore = source->column(checkedOptions).value(0);
    PostgresScriptAlterViewQueryLoader checked({QStringLiteral("public"), QStringLiteral("checked")}, dbc);
    const QString checkedScript = scriptsLoad(checked);
    // The fixture gave security_barrier without a value, which the server stores as true. The
    // script writes that value out.
    EXPECT_TRUE(checkedScript.startsWith(QStringLiteral("CREATE OR REPLACE VIEW public.checked WITH (security_barrier='true') AS")))
        << scriptsText(checkedScript);
    // The view text from the server ends in a semicolon. It has to go before this clause is
    // appended, or the clause would fall outside the statement.
    EXPECT_TRUE(checkedScript.endsWith(QStringLiteral("\r\n  WITH LOCAL CHECK OPTION;"))) << scriptsText(checkedScript);
    EXPECT_EQ(source->exec(checkedScript), QString());
    // The second loader runs against the view that the first has just replaced. CREATE OR REPLACE
    // VIEW sets the options to those it names, so a loss in either script would still be visible
    // in the comparison below.
    EXPECT_EQ(source->exec(PostgresScriptCreateViewQueryLoader::createQueryForView(
                  {QStringLiteral("public"), QStringLiteral("checked")}, false, dbc)),
              QString());
    EXPECT_EQ(source->column(checkedOptions).value(0), optionsBefore);
    // Pins the actual value, so that the comparison above cannot pass on two empty strings.
    EXPECT_EQ(optionsBefore, QStringLiteral("security_barrier=true,check_option=local"));

    // A view that does not exist is not reported as an error: scriptsLoad would fail the test on
    // one. The result is the bare header with no query after it.
    PostgresScriptAlterViewQueryLoader missing({QStringLiteral("public"), QStringLiteral("absent")}, dbc);
    EXPECT_EQ(scriptsText(scriptsLoad(missing)), "CREATE OR REPLACE VIEW public.absent AS\r\n");
}

// Runs each trigger's script, which drops and recreates the trigger, and compares the server's own
// definition before and after. One trigger fires per statement on two events; the other fires per
// row, has a condition and needs a quoted name.
TEST_F(PostgresScripts, TriggersKeepTheirDefinition)
{
    ASSERT_EQ(scriptsText(source->exec(QStringLiteral(
                  "CREATE FUNCTION public.touch() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; END$$;"
                  "CREATE TRIGGER per_statement AFTER INSERT OR DELETE ON public.orders "
                  "FOR EACH STATEMENT EXECUTE FUNCTION public.touch();"
                  "CREATE TRIGGER \"Checked\" BEFORE UPDATE ON public.orders FOR EACH ROW "
                  "WHEN (OLD.note IS DISTINCT FROM NEW.note) EXECUTE FUNCTION public.touch();"))),
              "");
    for (const char* name : {"per_statement", "Checked"}) {
        // The name is compared as a string value here, so Checked stands in single quotes with its
        // capital letter and takes no double quotes. The names come from the list above and hold
        // no quote of their own.
        const QString definitionQuery =
            QStringLiteral("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgname = '%1'").arg(QString::fromUtf8(name));
        const QString before = source->column(definitionQuery).value(0);
        PostgresScriptAlterTriggerQueryLoader trigger(QString::fromUtf8(name),
                                                      {QStringLiteral("public"), QStringLiteral("orders")}, dbc);
        const QString script = scriptsLoad(trigger);
        EXPECT_TRUE(script.startsWith(QStringLiteral("DROP TRIGGER "))) << scriptsText(script);
        EXPECT_EQ(source->exec(script), QString()) << scriptsText(script);
        // A trigger that was dropped but not created again would give an empty text here, and the
        // comparison would fail.
        EXPECT_EQ(source->column(definitionQuery).value(0), before) << name;
    }
}

// The script states the value the sequence would give next. Working that out must not use the
// value up, so a plain call to nextval would be the wrong way to find it.
TEST_F(PostgresScripts, AlterSequenceLeavesTheSequenceAlone)
{
    ASSERT_EQ(source->exec(QStringLiteral("CREATE SEQUENCE lab.counter INCREMENT 3 START 10;")), QString());
    const QStringList path{QStringLiteral("lab"), QStringLiteral("counter")};
    // Builds a new loader at each call, so every script is made from the state of the sequence at
    // that moment.
    const auto script = [&] {
        PostgresScriptAlterSequenceQueryLoader loader(path, source->details());
        return scriptsLoad(loader);
    };
    // Not yet called: the next value is the start itself.
    EXPECT_EQ(scriptsText(script()), "ALTER SEQUENCE lab.counter\r\n\tSTART 10");
    // The first call returns the start value itself and marks the sequence as used. From then on
    // the next value is the last one plus the increment: 10 + 3 = 13.
    ASSERT_EQ(source->column(QStringLiteral("SELECT nextval('lab.counter')")), QStringList{QStringLiteral("10")});
    EXPECT_EQ(scriptsText(script()), "ALTER SEQUENCE lab.counter\r\n\tSTART 13");
    // The same text a second time shows that loading changed nothing. Had the first load drawn a
    // value, this one would say 16.
    EXPECT_EQ(scriptsText(script()), "ALTER SEQUENCE lab.counter\r\n\tSTART 13");
    // Confirms it on the sequence itself: the last value handed out is still the 10 from above.
    EXPECT_EQ(source->column(QStringLiteral("SELECT last_value FROM lab.counter")), QStringList{QStringLiteral("10")});

    // A read-only session can make it too.
    ScratchDatabase readOnly(QStringLiteral("morrow_scripts_ro"));
    // The order inside this batch matters. The sequence has to be made and advanced while writing
    // is allowed, and the database setting applies to sessions that start after it.
    ASSERT_EQ(readOnly.exec(QStringLiteral("CREATE SCHEMA lab; CREATE SEQUENCE lab.counter START 4;"
                                           "SELECT nextval('lab.counter');"
                                           "ALTER DATABASE %1 SET default_transaction_read_only = on;")
                                .arg(readOnly.name())),
              QString());
    // PostgreSQL refuses nextval in a read-only transaction, so the loader has to get by with
    // reading. One call has returned 4 and the increment is the default 1, which gives 5.
    PostgresScriptAlterSequenceQueryLoader loader(path, readOnly.details());
    EXPECT_EQ(scriptsText(scriptsLoad(loader)), "ALTER SEQUENCE lab.counter\r\n\tSTART 5");
    EXPECT_EQ(readOnly.column(QStringLiteral("SELECT last_value FROM lab.counter")), QStringList{QStringLiteral("4")});
}

// Creates one table with a serial, a sized text, a numeric and an identity column, two indexes and
// two triggers, then checks the models that the designer's loaders build from it. The end looks at
// the foreign keys of the fixture tables.
TEST_F(PostgresScripts, DesignerLoadersReadTheCatalogue)
{
    ASSERT_EQ(source->exec(QStringLiteral(
                  "CREATE TABLE lab.loaded (id serial PRIMARY KEY, code character varying(12) NOT NULL, "
                  "amount numeric(10,2), ident bigint GENERATED ALWAYS AS IDENTITY (START 1 INCREMENT 1));"
                  "COMMENT ON COLUMN lab.loaded.code IS 'the code';"
                  "CREATE UNIQUE INDEX loaded_code ON lab.loaded (code, amount);"
                  "CREATE INDEX loaded_expr ON lab.loaded ((code || 'x'));"
                  "CREATE FUNCTION public.noop() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NULL; END$$;"
                  "CREATE TRIGGER each_statement AFTER INSERT OR UPDATE OR DELETE ON lab.loaded "
                  "FOR EACH STATEMENT EXECUTE FUNCTION public.noop();"
                  "CREATE TRIGGER guarded BEFORE UPDATE ON lab.loaded FOR EACH ROW "
                  "WHEN (OLD.code IS DISTINCT FROM NEW.code) EXECUTE FUNCTION public.noop();")),
              QString());
    const QStringList path{QStringLiteral("lab"), QStringLiteral("loaded")};
    QBError error;
    const auto columns = PostgresAlterColumnsLogic(path, dbc).loadColumns(&error);
    ASSERT_TRUE(error.isNull()) << scriptsText(error.localizedDescription());
    // The columns arrive in table order, which the positions below rely on: id, code, amount,
    // ident.
    ASSERT_EQ(columns.size(), 4);
    // The table says serial, which the server stores as an integer with a nextval default. The
    // loader has to recognise that as auto-increment.
    EXPECT_TRUE(columns[0]->isAutoIncrement());
    // The key was declared without a name, so this is the one PostgreSQL forms from the table
    // name.
    EXPECT_EQ(columns[0]->primaryKeyConstraintName(), QStringLiteral("loaded_pkey"));
    EXPECT_EQ(columns[1]->columnType(), QStringLiteral("character varying(12)"));
    EXPECT_EQ(columns[1]->comment(), QStringLiteral("the code"));
    EXPECT_FALSE(columns[1]->isNullable());
    EXPECT_EQ(columns[2]->displayForColumnType(), QStringLiteral("numeric(10,2)"));
    // The identity comes back as a clause with its start and increment, in the same form as in the
    // CREATE TABLE above.
    EXPECT_EQ(columns[3]->columnIdentity(), QStringLiteral("GENERATED ALWAYS AS IDENTITY (START 1 INCREMENT 1)"));

    const auto indexes = PostgresAlterIndexLogic(path, dbc).loadIndexes(&error);
    // The table has three indexes. The one behind the primary key is left out, so two remain,
    // sorted here as loaded_code and loaded_expr.
    ASSERT_EQ(indexes.size(), 2);
    EXPECT_EQ(indexes[0]->indexName, QStringLiteral("loaded_code"));
    EXPECT_TRUE(indexes[0]->isUnique);
    ASSERT_EQ(indexes[0]->columns.size(), 2);
    EXPECT_EQ(indexes[0]->columns[1]->name, QStringLiteral("amount"));
    ASSERT_EQ(indexes[1]->columns.size(), 1);
    // An indexed expression takes the place of a column name, in the server's spelling: the
    // varchar column gains a cast to text, and so does the literal.
    EXPECT_EQ(indexes[1]->columns[0]->name, QStringLiteral("(code::text || 'x'::text)"));

    const auto triggers = PostgresAlterTriggersLogic(path, dbc).loadTriggers(&error);
    ASSERT_EQ(triggers.size(), 2);
    // The trigger was declared as INSERT OR UPDATE OR DELETE, yet DELETE is expected before
    // UPDATE. The list does not follow the CREATE statement.
    EXPECT_EQ(triggers[0]->events, (QStringList{QStringLiteral("INSERT"), QStringLiteral("DELETE"), QStringLiteral("UPDATE")}));
    EXPECT_EQ(triggers[0]->level, QStringLiteral("STATEMENT"));
    EXPECT_TRUE(triggers[1]->condition.contains(QStringLiteral("IS DISTINCT FROM"))) << scriptsText(triggers[1]->condition);
    // Written back, the loaded triggers come out as they were.
    for (const auto& trigger : triggers) {
        const QString definitionQuery = QStringLiteral("SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE tgname = '%1'")
                                            .arg(trigger->triggerName);
        const QString before = source->column(definitionQuery).value(0);
        // A copy that differs from the loaded trigger in its comment alone needs a single
        // statement. It is counted here but not run.
        auto edited = trigger->copy();
        edited->comment = QStringLiteral("x");
        const QStringList statements =
            edited->creationQuery(path, trigger.get(), dbc);
        ASSERT_EQ(statements.size(), 1);
        auto recreated = trigger->copy();
        // The added space changes the text without changing its meaning. It makes the copy count
        // as edited, so the trigger is written again, and the definition on the server must still
        // come out the same.
        recreated->statement = trigger->statement + QStringLiteral(" ");
        EXPECT_EQ(source->exec(recreated->creationQuery(path, trigger.get(), dbc)
                                   .join(u'\n')),
                  QString());
        EXPECT_EQ(source->column(definitionQuery).value(0), before);
    }

    // A one-element path is a table of the search path's first schema.
    const auto keys = PostgresAlterForeignKeysLogic({QStringLiteral("order_lines")}, dbc).loadForeignKeys(&error);
    ASSERT_EQ(keys.size(), 1);
    // The constraint's text names orders without a schema, but the model has to carry the full
    // path.
    EXPECT_EQ(keys[0]->targetTablePath(), (QStringList{QStringLiteral("public"), QStringLiteral("orders")}));
    EXPECT_EQ(keys[0]->onDelete, QStringLiteral("CASCADE"));
    ASSERT_EQ(keys[0]->columnMapping().size(), 1);
    EXPECT_EQ(keys[0]->columnMapping()[0]->localColumn(), QStringLiteral("order_id"));
    const auto allKeys = PostgresAlterForeignKeysLogic::loadAllForeignKeys(dbc, &error);
    EXPECT_TRUE(error.isNull()) << scriptsText(error.localizedDescription());
    // The call covers the whole database, so the list may hold keys of other tables too. It is
    // enough that the one from order_lines is among them.
    EXPECT_TRUE(std::any_of(allKeys.cbegin(), allKeys.cend(), [](const auto& key) {
        return key->parentTablePath() == QStringList{QStringLiteral("public"), QStringLiteral("order_lines")};
    }));
}

// Feeds the row readers with hand-written VALUES lists instead of the catalogue, so odd
// combinations can be tried without building tables for them. The server is still needed to turn
// the lists into a result set.
TEST_F(PostgresScripts, DesignerLoadersReadRowsAsGiven)
{
    const auto client = connectedClient(dbc);
    QBError error;
    // Idx and idx differ only in case and count as one index, so three rows give two indexes and
    // the first has two columns. The fields are PostgreSQL array texts, whose double quotes around
    // B c must not end up in the name.
    auto rows = client->executeQuery(QStringLiteral(
        "SELECT * FROM (VALUES ('Idx', 'btree', true, '{a}'), ('idx', 'btree', true, '{\"B c\"}'), "
        "('other', 'hash', false, '{\"(a || b)\"}')) AS v(index_name, index_type, index_is_unique, index_fields)"),
                                     &error);
    ASSERT_TRUE(rows) << scriptsText(error.localizedDescription());
    const auto indexes = PostgresAlterIndexLogic::indexesFromRows(*rows, dbc, &error);
    // The models are already built and do not need the rows, so the result set is released before
    // the client runs its next query.
    rows.reset();
    ASSERT_EQ(indexes.size(), 2);
    ASSERT_EQ(indexes[0]->columns.size(), 2);
    EXPECT_EQ(indexes[0]->columns[1]->name, QStringLiteral("B c"));
    EXPECT_EQ(indexes[1]->columns[0]->name, QStringLiteral("(a || b)"));

    // Three rows for three cases: a target without a schema, a target with one whose column counts
    // do not match, and a row without a constraint name, which is skipped. Two keys remain.
    rows = client->executeQuery(QStringLiteral(
        "SELECT * FROM (VALUES ('k1', 'Sales', 'lines', 'FOREIGN KEY (order_id) REFERENCES \"Orders\"(id)', '', 'CASCADE'), "
        "('k2', 'public', 'lines', 'FOREIGN KEY (a, b) REFERENCES other.t(id)', 'SET NULL', ''), "
        "('', 'public', 'x', 'FOREIGN KEY (a) REFERENCES t(a)', '', '')) "
        "AS v(conname, parentschema, parenttable, condef, update_rule, delete_rule)"),
                                &error);
    ASSERT_TRUE(rows);
    QHash<QString, std::shared_ptr<PostgresForeignKeyModel>> keys;
    // Adds the keys to the map under their constraint names, which is how they are looked up
    // below.
    PostgresAlterForeignKeysLogic::populateResults(keys, *rows, dbc, &error);
    rows.reset();
    ASSERT_EQ(keys.size(), 2);
    // The definition says just "Orders", so the schema is taken from the table that holds the key,
    // here Sales. The quotes are not part of the name.
    EXPECT_EQ(keys[QStringLiteral("k1")]->targetTablePath(), (QStringList{QStringLiteral("Sales"), QStringLiteral("Orders")}));
    // The update rule was an empty string, which reads as the default action.
    EXPECT_EQ(keys[QStringLiteral("k1")]->onUpdate, QStringLiteral("No action"));
    EXPECT_EQ(keys[QStringLiteral("k1")]->columnMapping().size(), 1);
    // Here the definition names the schema other itself, and that wins over the parent's public.
    EXPECT_EQ(keys[QStringLiteral("k2")]->targetTablePath(), (QStringList{QStringLiteral("other"), QStringLiteral("t")}));
    // Two local columns face one referenced column. They cannot be paired, so the mapping stays
    // empty while the key itself is kept.
    EXPECT_TRUE(keys[QStringLiteral("k2")]->columnMapping().isEmpty());

    // A trigger comes as one row per event. The three rows named t have to merge into one trigger,
    // although just the first carries a definition, and u makes the second.
    rows = client->executeQuery(QStringLiteral(
        "SELECT * FROM (VALUES ('t', 'INSERT', 'AFTER', 'EXECUTE FUNCTION f()'), ('t', 'UPDATE', 'AFTER', ''), "
        "('t', 'DELETE', 'AFTER', ''), ('u', 'INSERT', 'BEFORE', 'EXECUTE FUNCTION g()')) "
        "AS v(trigger_name, event_manipulation, action_timing, trigger_definition)"),
                                &error);
    ASSERT_TRUE(rows);
    const auto triggers = PostgresAlterTriggersLogic::triggersFromRows(*rows, &error);
    ASSERT_EQ(triggers.size(), 2);
    // The events keep the order of the rows.
    EXPECT_EQ(triggers[0]->events, (QStringList{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")}));
    // The rows hold no column for the level, so this is the value used when nothing is given.
    EXPECT_EQ(triggers[0]->level, QStringLiteral("ROW"));
}

// Edits loaded columns the way a designer would, generates the ALTER script and runs it. The first
// part expects the server to refuse, the second expects success and looks at the effects, and the
// last expects no script at all.
TEST_F(PostgresScripts, AlterScriptsRunOnTheServer)
{
    // The child table is there for its foreign key, which depends on the primary key of parent.
    ASSERT_EQ(source->exec(QStringLiteral(
                  "CREATE TABLE lab.parent (id serial PRIMARY KEY, code text, stamp timestamp, plain integer);"
                  "CREATE TABLE lab.child (id int, parent_id int REFERENCES lab.parent (id));")),
              QString());
    const QStringList path{QStringLiteral("lab"), QStringLiteral("parent")};
    QBError error;
    // Reads the columns afresh, so that each round starts from what the server holds and not from
    // models edited earlier.
    const auto columnsOf = [&] { return PostgresAlterColumnsLogic(path, dbc).loadColumns(&error); };
    // Adds one action for each edited column, but also passes the full list of columns to the
    // generator.
    const auto alterScript = [&](const QList<std::shared_ptr<PostgresColumnModel>>& columns,
                                 const QList<std::shared_ptr<PostgresColumnModel>>& edited) {
        PostgresAlterTableLogic logic(dbc);
        for (const auto& column : edited)
            logic.addAction(std::make_shared<PostgresAlterTableAlterColumnAction>(path, column, dbc));
        return logic.generateAlterQuery(path, columns, std::nullopt);
    };

    // A key another table references is not dropped: the script fails whole.
    auto columns = columnsOf();
    ASSERT_EQ(columns.size(), 4);
    // An edit is a changed copy attached to the loaded column. The loaded values stay beside it,
    // so the script can be made from the difference.
    columns[1]->setModifiedColumn(columns[1]->copy());
    columns[1]->modifiedColumn()->setIsPrimaryKey(true);
    columns[1]->modifiedColumn()->setIsNullable(false);
    const QString keyScript = alterScript(columns, {columns[1]});
    // Adding code to the key means dropping the old constraint and making a new one. The drop has
    // no CASCADE, so the server rejects it while the child table refers to the key.
    EXPECT_TRUE(keyScript.contains(QStringLiteral("DROP CONSTRAINT parent_pkey;"))) << scriptsText(keyScript);
    EXPECT_FALSE(source->exec(keyScript).isEmpty());
    // The old key is still in place after the failure.
    EXPECT_EQ(source->column(QStringLiteral("SELECT conname FROM pg_constraint WHERE conrelid = 'lab.parent'::regclass "
                                            "AND contype = 'p'")),
              QStringList{QStringLiteral("parent_pkey")});
    // The same script was to make code NOT NULL. That is not there either, so no part of the
    // script was kept.
    EXPECT_EQ(source->column(QStringLiteral("SELECT attnotnull::text FROM pg_attribute WHERE attrelid = "
                                            "'lab.parent'::regclass AND attname = 'code'")),
              QStringList{QStringLiteral("false")});

    // now() stays a call; auto-increment on and off.
    columns = columnsOf();
    columns[2]->setModifiedColumn(columns[2]->copy());
    // The default must reach the server as an expression. Written as a quoted text it would be
    // turned into a fixed time when the script runs, and later rows would all get that time.
    columns[2]->modifiedColumn()->setColumnDefault(QStringLiteral("now()"));
    columns[3]->setModifiedColumn(columns[3]->copy());
    columns[3]->modifiedColumn()->setIsAutoIncrement(true);
    columns[0]->setModifiedColumn(columns[0]->copy());
    columns[0]->modifiedColumn()->setIsAutoIncrement(false);
    // Switching auto-increment off goes together with clearing the default, which so far draws
    // from the sequence.
    columns[0]->modifiedColumn()->setColumnDefault(QBNull());
    const QString script = alterScript(columns, {columns[2], columns[3], columns[0]});
    ASSERT_EQ(source->exec(script), QString()) << scriptsText(script);
    // The id is given by hand because the column no longer has a default. The two inserts are
    // separate calls, since now() returns the start of the transaction and stays the same within
    // one.
    ASSERT_EQ(source->exec(QStringLiteral("INSERT INTO lab.parent (id) VALUES (1)")), QString());
    ASSERT_EQ(source->exec(QStringLiteral("SELECT pg_sleep(0.01); INSERT INTO lab.parent (id) VALUES (2)")), QString());
    // Two different times prove that the default is evaluated for each insert. A fixed time would
    // give a count of 1.
    EXPECT_EQ(source->column(QStringLiteral("SELECT count(DISTINCT stamp)::text FROM lab.parent")), QStringList{QStringLiteral("2")});
    // The column was not named in the inserts, so 1 and 2 come from its new sequence.
    EXPECT_EQ(source->column(QStringLiteral("SELECT plain::text FROM lab.parent ORDER BY id")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Turning auto-increment off has to remove the sequence as well, not merely the default that
    // used it.
    EXPECT_EQ(source->column(QStringLiteral("SELECT count(*)::text FROM pg_class WHERE relname = 'parent_id_seq'")),
              QStringList{QStringLiteral("0")});
    // Reloaded, nothing is left to change.
    columns = columnsOf();
    for (const auto& column : columns)
        column->setModifiedColumn(column->copy());
    // Each column gets an unchanged copy as its edit and an action of its own. With no difference
    // to write, the result must be empty, without even a BEGIN and COMMIT around nothing.
    EXPECT_EQ(scriptsText(alterScript(columns, columns)), "");
}
