/*
 * Checks how SQL text is cut into statements at semicolons, at a delimiter set by the script, or
 * at lines that hold a batch word. Most tests are tables of text, dialect options and expected
 * pieces run through one helper; others check properties that hold beyond single examples, such as
 * pieces joining up to the text again. The hard part is what must not cut: strings, comments,
 * quoted names, dollar-quoted bodies and blocks, where the meaning of BEGIN depends on the
 * options. Further tests cover the pieces' storage and cancelling a running split.
 */
#include "SQL/SQLHighlighter.h"
#include "SQL/SQLSplitOptions.h"
#include "SQLTestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <atomic>
#include <thread>

using namespace SQLTest;

namespace {

// Lets a table row say nullptr for "no special dialect": it is turned into a new options object
// with the default settings before the splitter is called.
QStringList splitHighlighted(const QString& text, const SQLMetadataTokenizerOptionsPointer& options = nullptr)
{
    return SQLHighlighter::splitQueriesBySemiQuote(text, options ? options : std::make_shared<SQLMetadataTokenizerOptions>());
}

// One row of a table: the text, the dialect to read it in (null for the defaults) and the exact
// pieces, blanks included. The name only labels a failure.
struct SplittingCase {
    const char* name;
    QString text;
    SQLMetadataTokenizerOptionsPointer options;
    QStringList expected;
};

} // namespace

// A piece keeps the delimiter that ends it, and the blanks after that delimiter open the next
// piece. A blank rest at the end of the text is dropped, a rest with text in it is a piece even
// without a delimiter. With these options BEGIN opens a block also when it starts a transaction,
// and COMMIT closes it as END does.
TEST(SQLHighlighterSplittingTest, CutsAtDelimitersOutsideCommentsStringsAndBlocks)
{
    // Example by depth, for the row with CASE inside a block: BEGIN makes 1, CASE 2, the first END
    // brings it back to 1, so the semicolons after it and after x do not cut; the last END brings
    // 0, and the semicolon after it does. In the dollar rows only the same tag closes a body: $x$
    // inside $body$ is plain text, and an unclosed body runs to the end of the text.
    const std::vector<SplittingCase> cases{
        {"empty", QString(), nullptr, {}},
        {"two statements", QStringLiteral("SELECT 1; SELECT 2"), nullptr,
         {QStringLiteral("SELECT 1;"), QStringLiteral(" SELECT 2")}},
        {"delimiter in a string", QStringLiteral("SELECT ';'; SELECT 2"), nullptr,
         {QStringLiteral("SELECT ';';"), QStringLiteral(" SELECT 2")}},
        {"delimiter in a comment", QStringLiteral("SELECT 1 /* ; */; -- ;\nSELECT 2"), nullptr,
         {QStringLiteral("SELECT 1 /* ; */;"), QStringLiteral(" -- ;\nSELECT 2")}},
        {"delimiter in a quoted name", QStringLiteral("SELECT [a;b], \"c;d\"; x"), nullptr,
         {QStringLiteral("SELECT [a;b], \"c;d\";"), QStringLiteral(" x")}},
        {"adjacent delimiters", QStringLiteral("a;;b"), nullptr, {QStringLiteral("a;"), QStringLiteral(";b")}},
        {"no blank last piece", QStringLiteral("SELECT 1;\r\n\t"), nullptr, {QStringLiteral("SELECT 1;")}},
        {"transaction block", QStringLiteral("BEGIN TRANSACTION; INSERT INTO t VALUES (1); COMMIT; SELECT 1;"), nullptr,
         {QStringLiteral("BEGIN TRANSACTION; INSERT INTO t VALUES (1); COMMIT;"), QStringLiteral(" SELECT 1;")}},
        {"procedure body",
         QStringLiteral("CREATE PROCEDURE p()\nBEGIN\n  IF x THEN y; END IF;\n  SELECT 2;\nEND;\nSELECT 3;"), nullptr,
         {QStringLiteral("CREATE PROCEDURE p()\nBEGIN\n  IF x THEN y; END IF;\n  SELECT 2;\nEND;"),
          QStringLiteral("\nSELECT 3;")}},
        {"statement before a block", QStringLiteral("SELECT a; BEGIN x; y; END; z"), nullptr,
         {QStringLiteral("SELECT a;"), QStringLiteral(" BEGIN x; y; END;"), QStringLiteral(" z")}},
        {"CASE inside a block", QStringLiteral("BEGIN SELECT CASE WHEN a THEN b END; x; END; y"), nullptr,
         {QStringLiteral("BEGIN SELECT CASE WHEN a THEN b END; x; END;"), QStringLiteral(" y")}},
        // ENDING is a word of its own, not the END of the block.
        {"ENDING inside a block", QStringLiteral("BEGIN SELECT ending FROM t; x; END; y"), nullptr,
         {QStringLiteral("BEGIN SELECT ending FROM t; x; END;"), QStringLiteral(" y")}},
        {"MySQL DELIMITER", QStringLiteral("DELIMITER //\nSELECT a; SELECT b//\nSELECT c//"), mySQLOptions(),
         {QStringLiteral("DELIMITER //\nSELECT a; SELECT b//"), QStringLiteral("\nSELECT c//")}},
        {"MySQL number before delimiter", QStringLiteral("DELIMITER //\nSELECT 1//\nSELECT c//"), mySQLOptions(),
         {QStringLiteral("DELIMITER //\nSELECT 1//"), QStringLiteral("\nSELECT c//")}},
        {"MySQL minus minus after number", QStringLiteral("SELECT 1--2; SELECT 3;"), mySQLOptions(),
         {QStringLiteral("SELECT 1--2;"), QStringLiteral(" SELECT 3;")}},
        {"MySQL delimiter back to semicolon",
         QStringLiteral("SELECT 0;\nDELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT x; END$$\nDELIMITER ;\nSELECT y;"),
         mySQLOptions(),
         {QStringLiteral("SELECT 0;"), QStringLiteral("\nDELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT x; END$$"),
          QStringLiteral("\nDELIMITER ;\nSELECT y;")}},
        {"dollar-quoted body",
         QStringLiteral("CREATE FUNCTION f() RETURNS int AS $$ BEGIN x; RETURN y; END; $$ LANGUAGE plpgsql; SELECT 2;"),
         postgresOptions(),
         {QStringLiteral("CREATE FUNCTION f() RETURNS int AS $$ BEGIN x; RETURN y; END; $$ LANGUAGE plpgsql;"),
          QStringLiteral(" SELECT 2;")}},
        {"named dollar tag", QStringLiteral("SELECT 0; DO $body$ a; $x$ b; $x$ c; $body$; SELECT 1;"), postgresOptions(),
         {QStringLiteral("SELECT 0;"), QStringLiteral(" DO $body$ a; $x$ b; $x$ c; $body$;"),
          QStringLiteral(" SELECT 1;")}},
        {"dollar body across tokens", QStringLiteral("DO $$ x := 'a;b'; y := 2; $$; SELECT 1;"), postgresOptions(),
         {QStringLiteral("DO $$ x := 'a;b'; y := 2; $$;"), QStringLiteral(" SELECT 1;")}},
        {"unterminated dollar body", QStringLiteral("SELECT 1; DO $$ a; b; c;"), postgresOptions(),
         {QStringLiteral("SELECT 1;"), QStringLiteral(" DO $$ a; b; c;")}},
        {"Oracle procedure",
         QStringLiteral("CREATE OR REPLACE PROCEDURE p IS x NUMBER; BEGIN x := 1; END;\nSELECT 1 FROM dual;"),
         oracleOptions(),
         {QStringLiteral("CREATE OR REPLACE PROCEDURE p IS x NUMBER; BEGIN x := 1; END;"),
          QStringLiteral("\nSELECT 1 FROM dual;")}},
        {"backslash before quote in PostgreSQL", QStringLiteral("SELECT 'a\\'; SELECT 2;"), postgresOptions(),
         {QStringLiteral("SELECT 'a\\';"), QStringLiteral(" SELECT 2;")}},
        {"backslash before quote in MySQL", QStringLiteral("SELECT 'a\\'; b'; SELECT 2;"), mySQLOptions(),
         {QStringLiteral("SELECT 'a\\'; b';"), QStringLiteral(" SELECT 2;")}},
        // What one statement holds never reaches into the next.
        {"parenthesis in a dollar body", QStringLiteral("SELECT $$ ( $$;\nSELECT $$ 1; $$;"), postgresOptions(),
         {QStringLiteral("SELECT $$ ( $$;"), QStringLiteral("\nSELECT $$ 1; $$;")}},
        {"parameter in a function body",
         QStringLiteral("CREATE FUNCTION g(int) RETURNS int AS $$ SELECT f($1) $$ LANGUAGE sql;\nSELECT $$ 1; $$;"),
         postgresOptions(),
         {QStringLiteral("CREATE FUNCTION g(int) RETURNS int AS $$ SELECT f($1) $$ LANGUAGE sql;"),
          QStringLiteral("\nSELECT $$ 1; $$;")}},
        // Two functions of PostgreSQL's citext extension script.
        {"extension functions",
         QStringLiteral("CREATE FUNCTION strpos( citext, citext ) RETURNS INT AS $$\n"
                        "    SELECT pg_catalog.strpos( pg_catalog.lower( $1::pg_catalog.text ), pg_catalog.lower( "
                        "$2::pg_catalog.text ) );\n"
                        "$$ LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE;\n\n"
                        "CREATE FUNCTION replace( citext, citext, citext ) RETURNS TEXT AS $$\n"
                        "    SELECT pg_catalog.regexp_replace( $1::pg_catalog.text, "
                        "pg_catalog.regexp_replace($2::pg_catalog.text, '([^a-zA-Z_0-9])', E'\\\\\\\\\\\\1', 'g'), "
                        "$3::pg_catalog.text, 'gi' );\n"
                        "$$ LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE;"),
         postgresOptions(),
         {QStringLiteral("CREATE FUNCTION strpos( citext, citext ) RETURNS INT AS $$\n"
                         "    SELECT pg_catalog.strpos( pg_catalog.lower( $1::pg_catalog.text ), pg_catalog.lower( "
                         "$2::pg_catalog.text ) );\n"
                         "$$ LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE;"),
          QStringLiteral("\n\nCREATE FUNCTION replace( citext, citext, citext ) RETURNS TEXT AS $$\n"
                         "    SELECT pg_catalog.regexp_replace( $1::pg_catalog.text, "
                         "pg_catalog.regexp_replace($2::pg_catalog.text, '([^a-zA-Z_0-9])', E'\\\\\\\\\\\\1', 'g'), "
                         "$3::pg_catalog.text, 'gi' );\n"
                         "$$ LANGUAGE SQL IMMUTABLE STRICT PARALLEL SAFE;")}},
        {"dollar bodies one after another", QStringLiteral("SELECT $$ x $$; SELECT $$ y; $$; SELECT z;"),
         postgresOptions(),
         {QStringLiteral("SELECT $$ x $$;"), QStringLiteral(" SELECT $$ y; $$;"), QStringLiteral(" SELECT z;")}},
        {"quote and comment mark in a dollar body", QStringLiteral("DO $$ it's -- ; $$; SELECT 'a;b'; SELECT 2;"),
         postgresOptions(),
         {QStringLiteral("DO $$ it's -- ; $$;"), QStringLiteral(" SELECT 'a;b';"), QStringLiteral(" SELECT 2;")}},
        {"parameters are no dollar tags", QStringLiteral("PREPARE q AS SELECT $1,$2; SELECT a$$b, 3;"),
         postgresOptions(), {QStringLiteral("PREPARE q AS SELECT $1,$2;"), QStringLiteral(" SELECT a$$b, 3;")}},
        {"block words in a dollar body",
         QStringLiteral("BEGIN;\nCREATE FUNCTION f() RETURNS int AS $$ BEGIN LOOP x; END LOOP; RETURN 1; END $$ "
                        "LANGUAGE plpgsql;\nCOMMIT;\nSELECT 2;"),
         postgresOptions(),
         {QStringLiteral("BEGIN;\nCREATE FUNCTION f() RETURNS int AS $$ BEGIN LOOP x; END LOOP; RETURN 1; END $$ "
                         "LANGUAGE plpgsql;\nCOMMIT;"),
          QStringLiteral("\nSELECT 2;")}},
        // A closing word outside every block closes nothing.
        {"commit without a block", QStringLiteral("START TRANSACTION; INSERT INTO t VALUES (1); COMMIT; SELECT 1;"),
         nullptr,
         {QStringLiteral("START TRANSACTION;"), QStringLiteral(" INSERT INTO t VALUES (1);"), QStringLiteral(" COMMIT;"),
          QStringLiteral(" SELECT 1;")}},
        {"CASE before a block", QStringLiteral("SELECT CASE WHEN a THEN 1 END; BEGIN; SELECT 2; COMMIT; SELECT 3;"),
         nullptr,
         {QStringLiteral("SELECT CASE WHEN a THEN 1 END;"), QStringLiteral(" BEGIN; SELECT 2; COMMIT;"),
          QStringLiteral(" SELECT 3;")}},
    };
    for (const SplittingCase& test : cases) {
        // Many rows share one expectation, so the trace is what tells which of them failed.
        SCOPED_TRACE(test.name);
        EXPECT_EQ(splitHighlighted(test.text, test.options), test.expected);
    }
}

namespace {

// The dialects where BEGIN starts a transaction, as their connections set them.
SQLMetadataTokenizerOptionsPointer transactionsOf(SQLMetadataTokenizerOptionsPointer options)
{
    // The flag is set on the object passed in, not on a copy. Options that are also used elsewhere
    // would change there too.
    options->setBeginStartsTransactions(true);
    return options;
}

} // namespace

// "BEGIN;" is a statement of its own in MySQL, PostgreSQL, SQLite and
// ClickHouse: it never takes the statements after it. A block opens only
// in a routine's, trigger's or event's body, after a label and as BEGIN NOT
// ATOMIC, and closes only at its END, whatever COMMIT or loop it holds.
TEST(SQLHighlighterSplittingTest, WhereBeginStartsTransactionsOnlyBodiesAreBlocks)
{
    // The rows of a dialect share one options object, so a split that left something behind in it
    // would show in the rows after.
    const auto mySQL = transactionsOf(mySQLOptions());
    const auto postgres = transactionsOf(postgresOptions());
    // SQLite's rows need nothing but the default options with the flag set.
    const auto sqlite = transactionsOf(std::make_shared<SQLMetadataTokenizerOptions>());
    // Depth shows why a CASE must be seen right after "(" or ",". In the first MySQL trigger row
    // BEGIN makes 1 and the CASE 2, and its END brings 1 again, three times over, until the last
    // END brings 0. A missed CASE would let its END close the trigger's body, and the next
    // semicolon would cut the trigger in two. In the same way t.end read as a keyword would close
    // the procedure early. The Oracle rows come without the transaction flag.
    const std::vector<SplittingCase> cases{
        {"MySQL BEGIN;", QStringLiteral("BEGIN;\nINSERT INTO t VALUES (1);\nSELECT 2;"), mySQL,
         {QStringLiteral("BEGIN;"), QStringLiteral("\nINSERT INTO t VALUES (1);"), QStringLiteral("\nSELECT 2;")}},
        {"MySQL BEGIN WORK", QStringLiteral("begin work;\nINSERT INTO t VALUES (1);\nROLLBACK;\nSELECT 2;"), mySQL,
         {QStringLiteral("begin work;"), QStringLiteral("\nINSERT INTO t VALUES (1);"), QStringLiteral("\nROLLBACK;"),
          QStringLiteral("\nSELECT 2;")}},
        {"MySQL BEGIN after a comment", QStringLiteral("# open\nBEGIN ;\nSELECT 1;"), mySQL,
         {QStringLiteral("# open\nBEGIN ;"), QStringLiteral("\nSELECT 1;")}},
        {"MySQL column named begin", QStringLiteral("SELECT begin FROM t; CREATE TABLE u (begin INT, b INT); SELECT 2;"),
         mySQL,
         {QStringLiteral("SELECT begin FROM t;"), QStringLiteral(" CREATE TABLE u (begin INT, b INT);"),
          QStringLiteral(" SELECT 2;")}},
        {"MySQL procedure with a transaction and loops",
         QStringLiteral("CREATE PROCEDURE p(n INT)\nBEGIN\n  START TRANSACTION;\n  WHILE n > 0 DO SET n = n - 1; END WHILE;\n"
                        "  l: LOOP LEAVE l; END LOOP l;\n  REPEAT SET n = n + 1; UNTIL n > 2 END REPEAT;\n"
                        "  FOR i IN 1..2 DO SELECT i; END FOR;\n  COMMIT;\nEND;\nSELECT 3;"),
         mySQL,
         {QStringLiteral("CREATE PROCEDURE p(n INT)\nBEGIN\n  START TRANSACTION;\n  WHILE n > 0 DO SET n = n - 1; END WHILE;\n"
                         "  l: LOOP LEAVE l; END LOOP l;\n  REPEAT SET n = n + 1; UNTIL n > 2 END REPEAT;\n"
                         "  FOR i IN 1..2 DO SELECT i; END FOR;\n  COMMIT;\nEND;"),
          QStringLiteral("\nSELECT 3;")}},
        {"MySQL definer function",
         QStringLiteral("CREATE DEFINER=`root`@`localhost` FUNCTION f() RETURNS INT BEGIN DECLARE x INT; RETURN 1; END; SELECT 2;"),
         mySQL,
         {QStringLiteral("CREATE DEFINER=`root`@`localhost` FUNCTION f() RETURNS INT BEGIN DECLARE x INT; RETURN 1; END;"),
          QStringLiteral(" SELECT 2;")}},
        {"MySQL trigger and event",
         QStringLiteral("CREATE OR REPLACE TRIGGER g BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = 1; SET NEW.b = 2; END;\n"
                        "CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO BEGIN DELETE FROM t; INSERT INTO t VALUES (1); END;\n"
                        "SELECT 3;"),
         mySQL,
         {QStringLiteral("CREATE OR REPLACE TRIGGER g BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = 1; SET NEW.b = 2; END;"),
          QStringLiteral("\nCREATE EVENT e ON SCHEDULE EVERY 1 DAY DO BEGIN DELETE FROM t; INSERT INTO t VALUES (1); END;"),
          QStringLiteral("\nSELECT 3;")}},
        {"MariaDB BEGIN NOT ATOMIC and a label",
         QStringLiteral("BEGIN NOT ATOMIC SELECT 1; SELECT 2; END; b: BEGIN NOT ATOMIC SELECT 3; END b; SELECT 4;"), mySQL,
         {QStringLiteral("BEGIN NOT ATOMIC SELECT 1; SELECT 2; END;"), QStringLiteral(" b: BEGIN NOT ATOMIC SELECT 3; END b;"),
          QStringLiteral(" SELECT 4;")}},
        {"MySQL BEGIN after a DELIMITER line",
         QStringLiteral("DELIMITER $$\nSELECT 1$$\nDELIMITER ;\nBEGIN;\nSELECT 2;"), mySQL,
         {QStringLiteral("DELIMITER $$\nSELECT 1$$"), QStringLiteral("\nDELIMITER ;\nBEGIN;"), QStringLiteral("\nSELECT 2;")}},
        {"PostgreSQL BEGIN; and a DO block",
         QStringLiteral("BEGIN;\nDO $$ BEGIN PERFORM 1; END $$;\nBEGIN ISOLATION LEVEL SERIALIZABLE;\nCOMMIT;\nSELECT 2;"), postgres,
         {QStringLiteral("BEGIN;"), QStringLiteral("\nDO $$ BEGIN PERFORM 1; END $$;"),
          QStringLiteral("\nBEGIN ISOLATION LEVEL SERIALIZABLE;"), QStringLiteral("\nCOMMIT;"), QStringLiteral("\nSELECT 2;")}},
        {"PostgreSQL BEGIN ATOMIC",
         QStringLiteral("CREATE FUNCTION f() RETURNS int LANGUAGE sql\nBEGIN ATOMIC\n  SELECT 1;\n  SELECT 2;\nEND;\nSELECT 3;"),
         postgres,
         {QStringLiteral("CREATE FUNCTION f() RETURNS int LANGUAGE sql\nBEGIN ATOMIC\n  SELECT 1;\n  SELECT 2;\nEND;"),
          QStringLiteral("\nSELECT 3;")}},
        {"SQLite transaction and trigger",
         QStringLiteral("BEGIN IMMEDIATE TRANSACTION;\nCREATE TEMP TRIGGER g AFTER INSERT ON t BEGIN UPDATE t SET a = "
                        "CASE WHEN a > 1 THEN 1 END; DELETE FROM u; END;\nCOMMIT;\nSELECT 1;"),
         sqlite,
         {QStringLiteral("BEGIN IMMEDIATE TRANSACTION;"),
          QStringLiteral("\nCREATE TEMP TRIGGER g AFTER INSERT ON t BEGIN UPDATE t SET a = CASE WHEN a > 1 THEN 1 END; DELETE FROM u; END;"),
          QStringLiteral("\nCOMMIT;"), QStringLiteral("\nSELECT 1;")}},
        // A CASE straight after an expression's punctuation opens what its
        // END closes; a word after a name's dot is a name.
        {"MySQL trigger with a CASE after a parenthesis",
         QStringLiteral("CREATE TRIGGER g BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = (CASE WHEN NEW.b > 1 THEN 1 "
                        "ELSE 0 END); INSERT INTO u VALUES (CASE WHEN NEW.b THEN 2 END,(CASE\nWHEN 1 THEN 3 END)); END;\nSELECT 1;"),
         mySQL,
         {QStringLiteral("CREATE TRIGGER g BEFORE INSERT ON t FOR EACH ROW BEGIN SET NEW.a = (CASE WHEN NEW.b > 1 THEN 1 "
                         "ELSE 0 END); INSERT INTO u VALUES (CASE WHEN NEW.b THEN 2 END,(CASE\nWHEN 1 THEN 3 END)); END;"),
          QStringLiteral("\nSELECT 1;")}},
        {"MySQL procedure with a CASE after a comma and an equals sign",
         QStringLiteral("CREATE PROCEDURE p(n INT) BEGIN SET n=CASE WHEN n > 0 THEN 1 END; SELECT 1,CASE n WHEN 1 THEN 'a' END; "
                        "SELECT t.end, t.case FROM t; END; SELECT 2;"),
         mySQL,
         {QStringLiteral("CREATE PROCEDURE p(n INT) BEGIN SET n=CASE WHEN n > 0 THEN 1 END; SELECT 1,CASE n WHEN 1 THEN 'a' END; "
                         "SELECT t.end, t.case FROM t; END;"),
          QStringLiteral(" SELECT 2;")}},
        {"PostgreSQL BEGIN ATOMIC with a CASE after a parenthesis",
         QStringLiteral("CREATE FUNCTION f(x int) RETURNS int LANGUAGE sql\nBEGIN ATOMIC\n  SELECT (CASE WHEN x > 0 THEN 1 END);\n"
                        "  SELECT 2;\nEND;\nSELECT 3;"),
         postgres,
         {QStringLiteral("CREATE FUNCTION f(x int) RETURNS int LANGUAGE sql\nBEGIN ATOMIC\n  SELECT (CASE WHEN x > 0 THEN 1 END);\n"
                         "  SELECT 2;\nEND;"),
          QStringLiteral("\nSELECT 3;")}},
        {"SQLite trigger with a CASE after a parenthesis",
         QStringLiteral("CREATE TRIGGER g AFTER INSERT ON t BEGIN UPDATE t SET a = (CASE WHEN a > 1 THEN 1 END); DELETE FROM u; "
                        "END;\nSELECT 1;"),
         sqlite,
         {QStringLiteral("CREATE TRIGGER g AFTER INSERT ON t BEGIN UPDATE t SET a = (CASE WHEN a > 1 THEN 1 END); DELETE FROM u; "
                         "END;"),
          QStringLiteral("\nSELECT 1;")}},
        {"Oracle block with a CASE after an assignment and a parenthesis",
         QStringLiteral("BEGIN x :=CASE WHEN y = 1 THEN 1 END; z := (CASE y WHEN 2 THEN 2 END); END;\nSELECT 1 FROM dual;"),
         oracleOptions(),
         {QStringLiteral("BEGIN x :=CASE WHEN y = 1 THEN 1 END; z := (CASE y WHEN 2 THEN 2 END); END;"),
          QStringLiteral("\nSELECT 1 FROM dual;")}},
        // Elsewhere a transaction is still a block, and a loop's end closes
        // no block.
        {"Oracle loop", QStringLiteral("BEGIN FOR i IN 1..2 LOOP x(i); END LOOP; y; END;\nSELECT 1 FROM dual;"),
         oracleOptions(),
         {QStringLiteral("BEGIN FOR i IN 1..2 LOOP x(i); END LOOP; y; END;"), QStringLiteral("\nSELECT 1 FROM dual;")}},
    };
    for (const SplittingCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(splitHighlighted(test.text, test.options), test.expected);
    }
}

// The split of two scripts, the first ending a statement, is the split of
// each: nothing the first leaves behind (a tag, a block level, where a token
// ended) changes how the second is read.
TEST(SQLHighlighterSplittingTest, TwoScriptsSplitAsEachAlone)
{
    // Hides the type of the same name above within this test. There is no list of expected pieces:
    // the splitter's own answers for the two halves take that place.
    struct SplittingCase {
        const char* name;
        QString first;
        QString second;
        SQLMetadataTokenizerOptionsPointer options;
    };
    // The first script has to end with its delimiter, or its last piece would run on into the
    // second. It must also leave the semicolon in force: after "DELIMITER //" the joined text is
    // read on with "//", while the second script alone starts with ";". That is why the row with a
    // delimiter line has it in the second script.
    const std::vector<SplittingCase> cases{
        {"parenthesis in a dollar body", QStringLiteral("SELECT $$ ( $$;"), QStringLiteral("\nSELECT $$ 1; $$;"),
         postgresOptions()},
        {"parameter in a function body", QStringLiteral("CREATE FUNCTION g(int) RETURNS int AS $$ SELECT f($1) $$ LANGUAGE sql;"),
         QStringLiteral("\nSELECT $$ 1; $$; SELECT 'x';"), postgresOptions()},
        {"string in a dollar body", QStringLiteral("DO $b$ it's $b$;"), QStringLiteral("\nSELECT ';'; SELECT 2;"),
         postgresOptions()},
        {"dollar body before a block", QStringLiteral("DO $$ x $$;"), QStringLiteral("\nBEGIN; SELECT x; COMMIT;"),
         postgresOptions()},
        {"number before a block", QStringLiteral("SELECT 1;"), QStringLiteral("\nBEGIN; SELECT x; COMMIT;"), nullptr},
        {"closing word before a block", QStringLiteral("SELECT CASE WHEN a THEN 1 END;"),
         QStringLiteral("\nBEGIN; SELECT 2; COMMIT; SELECT 3;"), nullptr},
        {"delimiter line", QStringLiteral("SELECT 0;"), QStringLiteral("\nDELIMITER //\nSELECT a; SELECT b//"),
         mySQLOptions()},
        {"Oracle procedure", QStringLiteral("CREATE PROCEDURE p IS BEGIN NULL; END;"),
         QStringLiteral("\nCREATE OR REPLACE PROCEDURE q IS x NUMBER; BEGIN x := 1; END;"), oracleOptions()},
        {"transaction start", QStringLiteral("BEGIN;"), QStringLiteral("\nCREATE PROCEDURE p() BEGIN SELECT 1; END; SELECT 2;"),
         transactionsOf(mySQLOptions())},
        {"procedure before a transaction", QStringLiteral("CREATE PROCEDURE p() BEGIN SELECT 1; END;"),
         QStringLiteral("\nBEGIN; SELECT 2; COMMIT;"), transactionsOf(mySQLOptions())},
    };
    for (const SplittingCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Made once for each row, so the three splits below read with the same options.
        const auto options = test.options ? test.options : std::make_shared<SQLMetadataTokenizerOptions>();
        // Take "DO $b$ it's $b$;" as the first script: if its lone quote were remembered, the ';'
        // string of the second would be read inside out and cut in the wrong place. This compares
        // the splitter with itself, so it shows that the halves are independent, not that the cuts
        // are right; the tables above do that.
        EXPECT_EQ(splitHighlighted(test.first + test.second, options), splitHighlighted(test.first, options) + splitHighlighted(test.second, options));
    }
}

// Cutting may only divide the text. A character lost, doubled or changed at a cut would move
// whatever a caller places by adding up the lengths of pieces.
TEST(SQLHighlighterSplittingTest, PiecesMakeUpTheText)
{
    // Four statements: the comment goes with the CREATE TABLE after it, the INSERT shares its
    // line, the trigger's inner semicolon does not cut, and the last statement has a semicolon in
    // a string and one in a comment.
    const QString script = QStringLiteral(
        "-- setup\nCREATE TABLE t (a int); INSERT INTO t VALUES (1), (2);\n"
        "CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET a = a + 1; END;\n"
        "SELECT 'x;y' /* ; */ FROM t;\n");
    const QStringList pieces = splitHighlighted(script);
    ASSERT_EQ(pieces.size(), 4);
    // Only the blank rest after the last statement is dropped.
    EXPECT_EQ(pieces.join(QString()), script.chopped(1));
}

// Short statements share storage: each must still behave as a string of its
// own, null-terminated, outliving the script and the other pieces.
TEST(SQLHighlighterSplittingTest, PiecesAreIndependentStrings)
{
    // Declared outside the block below, so that the pieces are still there when the script they
    // were cut from is gone.
    QStringList pieces;
    {
        QString script;
        // Statements of 9 to 12 characters each, from "SELECT 0;" to "SELECT 2999;".
        for (int i = 0; i < 3000; ++i)
            script += QStringLiteral("SELECT %1;").arg(i);
        // One piece far longer than the others, so that both short and long pieces are looked at.
        script += QStringLiteral("SELECT '%1';").arg(QString(5000, u'x'));
        pieces = splitHighlighted(script);
    }
    ASSERT_EQ(pieces.size(), 3001);
    // Steps of 997 take samples at 0, 997, 1994 and 2991, spread over the list.
    for (qsizetype i = 0; i < 3000; i += 997) {
        EXPECT_EQ(pieces[i], QStringLiteral("SELECT %1;").arg(i));
        // Reads the place just after the last character, which has to be the terminator. A piece
        // that only pointed into the shared text could have the first letter of the next statement
        // there.
        EXPECT_EQ(pieces[i].utf16()[pieces[i].size()], u'\0');
    }
    // "SELECT '" has 8 characters, the x's 5000 and "';" 2, which makes 5010.
    EXPECT_EQ(pieces.last().size(), 5010);

    // Two neighbours are taken out of the list, the most likely pair to lie side by side in the
    // same storage.
    QString first = pieces.takeFirst();
    QString second = pieces.takeFirst();
    // With the list gone, the two strings alone have to keep alive whatever storage they share.
    pieces.clear();
    // An append written in place would run over the text of the second string, which is compared
    // below.
    first.append(QStringLiteral(" -- more"));
    // Changes the second string at its front and then in the middle: "SELECT 1;" becomes "(SELECT
    // 1;" and then "(sELECT 1;". Neither may show in the first.
    second.prepend(u'(');
    second[1] = u's';
    EXPECT_EQ(first, QStringLiteral("SELECT 0; -- more"));
    EXPECT_EQ(second, QStringLiteral("(sELECT 1;"));
    // Gives up one user of the shared storage while the other still needs its text.
    second = QString();
    // Growth this large needs new storage, and the old text has to be carried over whole.
    first.append(QString(100000, u'y'));
    // 17 is the length of "SELECT 0; -- more": 9 for the statement and 8 for what was appended.
    EXPECT_EQ(first.size(), 17 + 100000);
    EXPECT_TRUE(first.startsWith(QStringLiteral("SELECT 0; -- more")));
}

TEST(SQLHighlighterSplittingTest, CancelledSplitAnswersThePiecesCutSoFar)
{
    // 20,000 statements of one line each: long enough to give the second thread a chance to cancel
    // while the split is at work. An uncancelled run cuts 20,000 pieces, as only a line break is
    // left after the last semicolon.
    QString script;
    for (int i = 0; i < 20000; ++i)
        script += QStringLiteral("SELECT %1 FROM t;\n").arg(i);
    SQLSplitOptions splitOptions;
    // Cancelled before the split starts, so there is nothing cut yet to answer with.
    splitOptions.setCancelled(true);
    EXPECT_TRUE(SQLHighlighter::splitQueriesBySemiQuote(script, nullptr, &splitOptions).isEmpty());

    // Cancelled from another thread while running.
    SQLSplitOptions running;
    // Holds the other thread back until the split is about to begin, so that the cancelling does
    // not come as soon as the thread is created.
    std::atomic<bool> started{false};
    // The lambda uses the flag and the split options by reference, so the thread has to be joined
    // before either goes out of scope.
    std::thread canceller([&] {
        while (!started.load())
            std::this_thread::yield();
        running.setCancelled(true);
    });
    // From here the order is open: the cancelling can land before, during or after the split. The
    // checks below have to hold in each case.
    started.store(true);
    const QStringList pieces = SQLHighlighter::splitQueriesBySemiQuote(script, nullptr, &running);
    canceller.join();
    // Any count from none to the full 20,000 is right, depending on when the cancelling was
    // noticed. A tighter bound would make the test depend on timing.
    EXPECT_LE(pieces.size(), 20000);
    // What the checks do insist on is whole statements: the text not yet cut when the split stops
    // must not be handed out as a last piece, since a caller could take it for a statement.
    for (const QString& piece : pieces)
        EXPECT_TRUE(piece.endsWith(u';'));

    // Cancelling also works through the tokenizer options, with no split options passed at all.
    auto cancelledOptions = std::make_shared<SQLMetadataTokenizerOptions>();
    cancelledOptions->setCancelled(true);
    EXPECT_TRUE(SQLHighlighter::splitQueriesBySemiQuote(script, cancelledOptions).isEmpty());
}

TEST(SQLHighlighterSplittingTest, BatchesSplitAtLinesHoldingTheBatchWord)
{
    // The batch word cuts only when it stands alone on a line outside strings, comments and quoted
    // names. Semicolons play no part in these splits.
    const auto options = msSQLOptions();
    // The word stays at the end of the batch it closes, and the line break after it opens the next
    // one.
    EXPECT_EQ(SQLHighlighter::splitMSSQLQueries2(QStringLiteral("SELECT 1\nGO\nSELECT 2"), options),
              (QStringList{QStringLiteral("SELECT 1\nGO"), QStringLiteral("\nSELECT 2")}));
    // Lower case counts too, and a batch word on the first line gives a piece that holds nothing
    // else.
    EXPECT_EQ(SQLHighlighter::splitMSSQLQueries2(QStringLiteral("go\nSELECT 1\ngo"), options),
              (QStringList{QStringLiteral("go"), QStringLiteral("\nSELECT 1\ngo")}));
    // One text with every near miss: GOTO only begins with the word, and the three GO lines are
    // inside a string, a block comment and a quoted name. It has to come back as a single,
    // unchanged piece.
    const QStringList whole{QStringLiteral("SELECT 1\nGOTO x\n'a\nGO\n' /*\nGO\n*/ \"\nGO\n\" c")};
    EXPECT_EQ(SQLHighlighter::splitMSSQLQueries2(whole.first(), options), whole);
    // Empty text gives an empty list, not a list with one empty string.
    EXPECT_TRUE(SQLHighlighter::splitMSSQLQueries2(QString(), options).isEmpty());

    // The blank rest after the last "/" is kept as a piece here, unlike in the split at
    // semicolons, so a caller has to expect a piece with nothing to run. The semicolons in the
    // first block do not cut.
    EXPECT_EQ(SQLHighlighter::splitQuery(QStringLiteral("BEGIN x; END;\n/\nSELECT 1 FROM dual\n/\n"),
                                         QStringLiteral("/"), oracleOptions()),
              (QStringList{QStringLiteral("BEGIN x; END;\n/"), QStringLiteral("\nSELECT 1 FROM dual\n/"),
                           QStringLiteral("\n")}));
    // The word is literal: "." is no wildcard and "(" breaks no expression.
    EXPECT_EQ(SQLHighlighter::splitQuery(QStringLiteral("a\nx\nb\n.\nc"), QStringLiteral("."), nullptr),
              (QStringList{QStringLiteral("a\nx\nb\n."), QStringLiteral("\nc")}));
    // Taken as a pattern, a lone "(" would be an invalid expression that matches nothing, and the
    // text would come back in one piece instead of two.
    EXPECT_EQ(SQLHighlighter::splitQuery(QStringLiteral("a\n(\nb"), QStringLiteral("("), nullptr),
              (QStringList{QStringLiteral("a\n("), QStringLiteral("\nb")}));
}
