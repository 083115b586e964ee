// Tables and views written as SQL scripts, and a whole database copied into
// an SQLite file.
#include "Export/PostgresExportSchemaCreationLogic.h"
#include "Export/PostgresExportSequenceLogic.h"
#include "Export/PostgresExportTableLogic.h"
#include "Export/PostgresExportViewLogic.h"
#include "Export/PostgresExportSnapshot.h"
#include "Export/PostgresSQLiteExporter.h"
#include "Scripts/PostgresScriptCreateTableQueryLoader.h"
#include "PostgresTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <QBCore/Platform/QBError.h>

#include <QBuffer>
#include <QStringDecoder>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace PostgresTest;

namespace {

// The values are picked to go wrong if handled loosely. "Orders" loses its capital unless quoted,
// 'it''s' carries an apostrophe, 3000000000 is too big for 32 bits, and the raw bytes begin with a
// zero. In lines, row 1 holds the word NULL as text and row 2 a real null, so a mix-up of the two
// shows. The sales schema has no table yet, which leaves public as the one schema with tables
// until a test adds another.
const char* const exportFixture = R"sql(
CREATE SCHEMA sales;
CREATE TABLE public."Orders" (id serial PRIMARY KEY, note text NOT NULL, big bigint, price numeric(10,2), raw bytea);
INSERT INTO public."Orders" (note, big, price, raw) VALUES ('it''s', 3000000000, 1.25, '\x00ff');
CREATE TABLE public.lines (id integer PRIMARY KEY, order_id integer REFERENCES public."Orders" (id), "odd ""name"" x" text);
INSERT INTO public.lines VALUES (1, 1, 'NULL'), (2, NULL, NULL);
CREATE VIEW public.order_notes AS SELECT note FROM public."Orders";
)sql";

// What one object's export left behind. postScript is kept apart from text because its statements,
// such as foreign keys, have to run after the tables they refer to exist.
struct Script {
    QString text;
    QStringList postScript;
    bool ok = true;
    QBError error;
};

// Exports into memory and decodes the bytes as UTF-8, the encoding asked of doExport. The result
// is stored in ok and not asserted, so that a test can also look at the script of an export that
// failed.
Script exportObject(const std::shared_ptr<MorrowExportObjectLogic>& logic)
{
    Script script;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    script.ok = logic->doExport(&buffer, QStringConverter::Utf8, script.postScript, &script.error);
    script.text = QString::fromUtf8(buffer.data());
    return script;
}

// Builds the export of one table without a snapshot in its settings. The flags choose the parts of
// the script: the DROP, the CREATE and the rows. With bulk the rows are gathered into batches,
// without it a row gets an INSERT of its own.
std::shared_ptr<MorrowExportObjectLogic> tableExport(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& path,
                                                     bool drop, bool create, bool inserts, bool bulk = false)
{
    return PostgresExportTableLogic::factory()(path, std::make_shared<MorrowExportObjectSettings>(drop, create, inserts, bulk),
                                               nullptr, dbc);
}

// Asks the sqlite3 command line tool, so the file is judged by a reader other than the exporter
// that wrote it. Error output is appended to the answer, which makes a failed query show up in the
// comparison. Trimming takes the last line break but leaves a closing separator, so a null in the
// last column still shows as a trailing bar.
QString sqlite(const QString& file, const QString& sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-separator"), QStringLiteral("|"), file, sql});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

} // namespace

// The steps share one database and build on each other: the fixture is exported in parts, a larger
// table is added for the batches, and at the end the fixture's script is run in a second, empty
// database.
TEST(PostgresObjectExport, TablesAndViewsAsScripts)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_export"));
    // The tests take an empty string from exec as success; on failure the comparison prints the
    // text that came back.
    ASSERT_EQ(database.exec(QString::fromUtf8(exportFixture)).toStdString(), "");
    const auto dbc = database.details();
    connectedClient(dbc);
    const QStringList orders{QStringLiteral("public"), QStringLiteral("Orders")};

    // Inserts only: the path bare in the frame, escaped in the rows' lines.
    const Script inserts = exportObject(tableExport(dbc, orders, false, false, true));
    ASSERT_TRUE(inserts.ok) << inserts.error.localizedDescription().toStdString();
    EXPECT_TRUE(inserts.text.startsWith(QStringLiteral("-- BEGIN TABLE public.Orders\r\n-- Inserting 1 row into public.\"Orders\"\r\n"
                                                       "INSERT INTO public.\"Orders\" ")))
        << inserts.text.toStdString();
    EXPECT_TRUE(inserts.text.endsWith(QStringLiteral("\r\n\r\n-- END TABLE public.Orders\r\n\r\n"))) << inserts.text.toStdString();
    EXPECT_TRUE(inserts.postScript.isEmpty());

    // Rows go out a thousand at a time; every statement keeps a line of its own.
    ASSERT_EQ(database.exec(QStringLiteral("CREATE TABLE many AS SELECT i FROM generate_series(1, 2001) AS i")), QString());
    for (const bool bulk : {false, true}) {
        const Script many = exportObject(tableExport(dbc, {QStringLiteral("public"), QStringLiteral("many")}, false, false, true, bulk));
        // 2001 rows make batches of 1000, 1000 and 1, hence 3 statements in bulk and 2001
        // otherwise. The line break in the pattern counts just those INSERTs that begin a line,
        // and the next check looks for one glued to the statement before it.
        EXPECT_EQ(many.text.count(QStringLiteral("\r\nINSERT INTO public.many")), bulk ? 3 : 2001);
        EXPECT_EQ(many.text.count(QStringLiteral(";INSERT")), 0);
    }

    // Foreign keys wait for the post-script, and only when the table is created.
    EXPECT_TRUE(exportObject(tableExport(dbc, {QStringLiteral("public"), QStringLiteral("lines")}, true, false, false))
                    .postScript.isEmpty());
    const Script created = exportObject(tableExport(dbc, {QStringLiteral("public"), QStringLiteral("lines")}, true, true, false));
    // Asserted, not just expected, because first() on the next line needs a list that is not
    // empty.
    ASSERT_EQ(created.postScript.size(), 1);
    EXPECT_TRUE(created.postScript.first().contains(QStringLiteral("FOREIGN KEY")));
    EXPECT_TRUE(created.text.contains(QStringLiteral("DROP TABLE IF EXISTS public.lines CASCADE")));

    // A view is always dropped and created, whatever the settings.
    const Script view = exportObject(PostgresExportViewLogic::factory()(
        {QStringLiteral("public"), QStringLiteral("order_notes")},
        std::make_shared<MorrowExportObjectSettings>(false, false, false, false), nullptr, dbc));
    EXPECT_TRUE(view.text.startsWith(QStringLiteral("DROP VIEW IF EXISTS public.order_notes;\r\n\r\n"))) << view.text.toStdString();
    EXPECT_TRUE(view.text.contains(QStringLiteral("CREATE OR REPLACE VIEW public.order_notes"))) << view.text.toStdString();

    // A table that cannot be read says so in the script and to the caller.
    const Script missing = exportObject(tableExport(dbc, {QStringLiteral("public"), QStringLiteral("gone")}, false, false, true));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.text.contains(QStringLiteral("-- Table public.gone could not be read"))) << missing.text.toStdString();
    // A failed read must not pass for an empty table: the reader of the script would take the
    // missing rows for rows that never were.
    EXPECT_FALSE(missing.text.contains(QStringLiteral("contains no data")));

    // The whole script builds the same tables and rows in an empty database.
    QString script;
    QStringList postScript;
    // The order matters when the script is run: the view comes after the table it selects from.
    // Orders goes out a row at a time and lines in bulk, so both forms are loaded below. The
    // view's logic is given no settings here, where the earlier call gave it some with nothing
    // switched on.
    for (const auto& logic : {tableExport(dbc, orders, true, true, true),
                              tableExport(dbc, {QStringLiteral("public"), QStringLiteral("lines")}, true, true, true, true),
                              PostgresExportViewLogic::factory()({QStringLiteral("public"), QStringLiteral("order_notes")},
                                                                 nullptr, nullptr, dbc)}) {
        Script part = exportObject(logic);
        ASSERT_TRUE(part.ok) << part.error.localizedDescription().toStdString();
        script += part.text;
        postScript += part.postScript;
    }
    ScratchDatabase copy(QStringLiteral("morrow_export_copy"));
    // The post-scripts go last, after both tables and their rows. The foreign key of lines points
    // to Orders, so it is added once the rows it checks are there.
    ASSERT_EQ(copy.exec(script + postScript.join(QStringLiteral("\r\n"))).toStdString(), "") << script.toStdString();
    const QString rows = QStringLiteral("SELECT concat_ws('|', o.id, note, big, price, raw, l.id, \"odd \"\"name\"\" x\") "
                                        "FROM \"Orders\" o FULL JOIN lines l ON l.order_id = o.id ORDER BY l.id");
    EXPECT_EQ(copy.column(rows), database.column(rows));
    EXPECT_EQ(copy.column(QStringLiteral("SELECT note FROM order_notes")), QStringList({QStringLiteral("it's")}));
}

// One path is exported to three times, from a database that gains tables in between. The later
// steps therefore also show that an export replaces the file of the one before, and their expected
// names include tables made further up.
TEST(PostgresSQLiteExport, CopiesEveryTableIntoAFile)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_sqlite_export"));
    ASSERT_EQ(database.exec(QString::fromUtf8(exportFixture)).toStdString(), "");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("copy.sqlite"));
    {
        // Puts a file that SQLite could not open where the export is to go, so the exporter has to
        // replace it instead of adding to it. The block closes the file, and so writes it out,
        // before the exporter starts.
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("not a database");
    }
    QList<double> progress;
    PostgresSQLiteExporter exporter(path, database.details());
    // The call returns an optional error: empty means the file was written. The block gets a
    // percentage and a text, of which the test keeps the percentage.
    const auto failure = exporter.exportWithProgressBlock([&](double percent, const QString&) { progress.append(percent); });
    ASSERT_FALSE(failure.has_value()) << failure->localizedDescription().toStdString();
    EXPECT_EQ(progress.value(0), 0);
    EXPECT_EQ(progress.last(), 100);

    // One schema: the tables keep their names, their types, NOT NULL and keys.
    EXPECT_EQ(sqlite(path, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    // The query does not filter by type, so it also shows that the fixture's view has no entry in
    // the file and that no index was made. Names sort by their bytes, which puts the capital O
    // before the small l.
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")), QStringLiteral("Orders\nlines"));
    // typeof tells how SQLite stored a value, which its printed form would hide: a price kept as
    // the text 1.25 would look the same as the number.
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT note, big, typeof(big), price, typeof(price), hex(raw), typeof(raw) FROM Orders")),
              QStringLiteral("it's|3000000000|integer|1.25|real|00FF|blob"));
    // The rows come in column order. id gives 1|1, not null and part of the key; note gives 1|0,
    // not null but outside it.
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT \"notnull\", pk FROM pragma_table_info('Orders') WHERE name = 'note' OR name = 'id'")),
              QStringLiteral("1|1\n1|0"));
    // quote() puts a string in apostrophes and leaves a null bare, so the text 'NULL' of row 1 can
    // be told from the null of row 2.
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT id, quote(\"odd \"\"name\"\" x\") FROM lines ORDER BY id")),
              QStringLiteral("1|'NULL'\n2|NULL"));

    // Every value arrives as the server sent it: numbers beyond a double's
    // digits (and so the others of their column), bit strings and text domains named like number types stay text,
    // numbers a real holds exactly are reals, truth is 1 and 0, floats are reals.
    ASSERT_EQ(database.exec(QStringLiteral(
                  "CREATE DOMAIN mint AS text; CREATE TABLE public.kinds (big numeric(40,10), bits bit(4), vary varbit, "
                  "yes boolean, ratio float8, code mint, doc json, tiny smallint); INSERT INTO public.kinds VALUES "
                  "(123456789012345678901234567890.0123456789, B'0101', B'001', true, 0.5, '007', '123', 7), "
                  "(-0.5, B'1000', B'', false, -2, '1e3', '[1]', NULL)")),
              QString());
    // The same path as before, now with kinds among the tables. Passing nullptr for the progress
    // block is allowed.
    PostgresSQLiteExporter kinds(path, database.details());
    ASSERT_FALSE(kinds.exportWithProgressBlock(nullptr).has_value());
    // mint is a trap for SQLite's type rules: a declared type with INT in its name gets integer
    // affinity, which would turn '007' into 7 and '1e3' into 1000. The bit strings would lose
    // their leading zeros in the same way. Sorting by yes downwards puts the row with true first.
    // In the second row the empty bit string shows as nothing between two bars, and the null in
    // tiny as nothing after the last one.
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT big, typeof(big), bits, typeof(bits), vary, yes, typeof(yes), ratio, "
                                          "typeof(ratio), code, typeof(code), doc, typeof(doc), tiny FROM kinds ORDER BY yes DESC")),
              QStringLiteral("123456789012345678901234567890.0123456789|text|0101|text|001|1|integer|0.5|real|007|text|123|text|7\n"
                             "-0.5000000000|text|1000|text||0|integer|-2.0|real|1e3|text|[1]|text|"));
    // The wide numeric is text in every row, as one value of it had to be,
    // each as the server writes it.
    EXPECT_EQ(kinds.textColumns(), QStringList{QStringLiteral("kinds.big")});

    // Two schemas: every table is named schema_table.
    ASSERT_EQ(database.exec(QStringLiteral("CREATE TABLE sales.\"my table\" (n integer)")), QString());
    // sales has been there since the fixture, but it counts as a second schema just now that it
    // holds a table. The prefix then applies to the tables of public too, so tables of one name in
    // two schemas would not collide.
    PostgresSQLiteExporter again(path, database.details());
    ASSERT_FALSE(again.exportWithProgressBlock(nullptr).has_value());
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")),
              QStringLiteral("public_Orders\npublic_kinds\npublic_lines\nsales_my table"));

    // A table list that cannot be read ends the export with its error.
    auto unreachable = database.details();
    // The port is changed to one where no server is expected to listen, so the connection fails
    // before a table can be listed.
    unreachable->setPort(1);
    PostgresSQLiteExporter failing(folder.filePath(QStringLiteral("none.sqlite")), unreachable);
    EXPECT_TRUE(failing.exportWithProgressBlock(nullptr).has_value());
}

// Each table holds its own rows once: a parent's file table has none of its
// children's, while a partitioned table holds all its partitions' rows and
// the partitions are no tables of the file.
TEST(PostgresSQLiteExport, InheritedRowsAreWrittenOnceAndPartitionsThroughTheirTable)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_sqlite_inherit"));
    // t3 inherits from t2 and t2 from t1, so a plain SELECT from t1 on the server also returns the
    // rows of the other two. paid is the opposite case: its two rows are stored in the partitions,
    // and a read of the parent alone would find none.
    ASSERT_EQ(database.exec(QStringLiteral(
                  "CREATE TABLE t1 (a int, b text); CREATE TABLE t2 (c float) INHERITS (t1); CREATE TABLE t3 () INHERITS (t2); "
                  "INSERT INTO t1 VALUES (1, 'p'); INSERT INTO t2 VALUES (2, 'c', 0.5); INSERT INTO t3 VALUES (3, 'g', 1.5); "
                  "CREATE TABLE paid (id int, at date) PARTITION BY RANGE (at); "
                  "CREATE TABLE paid_old PARTITION OF paid FOR VALUES FROM ('2000-01-01') TO ('2020-01-01'); "
                  "CREATE TABLE paid_new PARTITION OF paid FOR VALUES FROM ('2020-01-01') TO ('2040-01-01'); "
                  "INSERT INTO paid VALUES (1, '2010-01-01'), (2, '2030-01-01')"))
                  .toStdString(),
              "");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("family.sqlite"));
    QList<double> progress;
    PostgresSQLiteExporter exporter(path, database.details());
    const auto failure = exporter.exportWithProgressBlock([&](double percent, const QString&) { progress.append(percent); });
    ASSERT_FALSE(failure.has_value()) << failure->localizedDescription().toStdString();
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")),
              QStringLiteral("paid\nt1\nt2\nt3"));
    // The values of a are 1, 2 and 3, one in each table of the family. Had t1 been read with its
    // children, the first part would be 1,2,3 instead of 1. The last part, 1,2, is one row from
    // each partition of paid.
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT (SELECT group_concat(a) FROM t1) || ';' || (SELECT group_concat(a) FROM t2) || ';' || "
                                          "(SELECT group_concat(a) FROM t3) || ';' || (SELECT group_concat(id) FROM (SELECT id FROM paid ORDER BY id))")),
              QStringLiteral("1;2;3;1,2"));
    // The row count the progress goes by is that of the rows written.
    EXPECT_EQ(progress.last(), 100);
}

// The copy in SQLite answers as the server does: amounts compare, sort and
// add up as numbers, as does an unbounded numeric whose values all fit; a
// numeric holding a value of 30 digits keeps every digit, as text in all its
// rows (one way for the whole column), and is named after the run; times
// with a time zone are read by SQLite's date functions.
TEST(PostgresSQLiteExport, TheFileAnswersQueriesAsTheServerDoes)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_sqlite_answers"));
    // The amounts are chosen so that text order and number order differ: as text 9.99 is the
    // largest, as numbers 11.99 is. exact and plain each contain one value of 30 digits, while
    // fits has the same unbounded type as plain but values that are all short. The second payment
    // is dated 1999 in its own zone and falls in 2000 in UTC, so a comparison that ignored the
    // zone would miss it.
    ASSERT_EQ(database.exec(QStringLiteral(
                  "CREATE TABLE payment (id integer PRIMARY KEY, amount numeric(5,2), exact numeric(30,10), plain numeric, paid timestamptz, "
                  "fits numeric); "
                  "INSERT INTO payment VALUES (1, 4.99, 12345678901234567890.0123456789, 2.5, '2024-03-01 12:00:00+05', 5000), "
                  "(2, 9.99, -0.5, 10, '1999-12-31 23:59:59.5-08', 0.1428571428571), (3, 11.99, 3, 123456789012345678901234567890, NULL, 2), "
                  "(4, 0.99, 0.1, NULL, 'infinity', NULL), (5, 5.00, 0, 0.25, '2025-06-30 23:00:00.123456+00', -7.5)"))
                  .toStdString(),
              "");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("answers.sqlite"));
    PostgresSQLiteExporter exporter(path, database.details());
    const auto failure = exporter.exportWithProgressBlock(nullptr);
    ASSERT_FALSE(failure.has_value()) << failure->localizedDescription().toStdString();

    // Each question, as the server answers it and as the file does.
    const struct {
        const char* server;
        const char* file;
    } questions[] = {
        {"SELECT max(amount)::text FROM payment", "SELECT max(amount) FROM payment"},
        {"SELECT count(*)::text FROM payment WHERE amount > 5", "SELECT count(*) FROM payment WHERE amount > 5"},
        {"SELECT sum(amount)::text FROM payment", "SELECT printf('%.2f', sum(amount)) FROM payment"},
        {"SELECT string_agg(id::text, ',' ORDER BY amount) FROM payment", "SELECT group_concat(id, ',') FROM (SELECT id FROM payment ORDER BY amount)"},
        {"SELECT string_agg(id::text, ',' ORDER BY fits NULLS FIRST) FROM payment",
         "SELECT group_concat(id, ',') FROM (SELECT id FROM payment ORDER BY fits)"},
        {"SELECT count(*)::text FROM payment WHERE fits > 1000", "SELECT count(*) FROM payment WHERE fits > 1000"},
        {"SELECT max(fits)::text FROM payment", "SELECT max(fits) FROM payment"},
        {"SELECT string_agg(exact::text, '|' ORDER BY id) FROM payment",
         "SELECT group_concat(CAST(exact AS TEXT), '|') FROM (SELECT exact FROM payment ORDER BY id)"},
        {"SELECT string_agg(plain::text, '|' ORDER BY id) FROM payment",
         "SELECT group_concat(CAST(plain AS TEXT), '|') FROM (SELECT plain FROM payment ORDER BY id)"},
        {"SELECT string_agg(to_char(paid AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS'), '|' ORDER BY id) FROM payment WHERE isfinite(paid)",
         "SELECT group_concat(datetime(paid), '|') FROM (SELECT paid FROM payment WHERE datetime(paid) IS NOT NULL ORDER BY id)"},
        {"SELECT count(*)::text FROM payment WHERE paid > '2000-01-01 00:00:00+00' AND isfinite(paid)",
         "SELECT count(*) FROM payment WHERE julianday(paid) > julianday('2000-01-01 00:00:00Z')"},
    };
    for (const auto& question : questions) {
        const QStringList server = database.column(QString::fromUtf8(question.server));
        // A question has to give a single row on the server, or first() would compare just part of
        // the answer.
        ASSERT_EQ(server.size(), 1) << question.server;
        EXPECT_EQ(sqlite(path, QString::fromUtf8(question.file)).toStdString(), server.first().toStdString()) << question.file;
    }
    // The file says what it holds: numbers where they are exact, the wide
    // numeric's declared type takes no affinity that would round it.
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT typeof(amount), typeof(exact), typeof(plain), typeof(fits) FROM payment WHERE id = 3")),
              QStringLiteral("real|text|text|integer"));
    // One distinct storage class per column means no mixture of numbers and text, which SQLite
    // would sort with the numbers ahead of the texts whatever their values. Row 4 is left out, as
    // plain is null there.
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT count(DISTINCT typeof(exact)), count(DISTINCT typeof(plain)) FROM payment "
                                          "WHERE exact IS NOT NULL AND plain IS NOT NULL")),
              QStringLiteral("1|1"));
    EXPECT_EQ(exporter.textColumns(), (QStringList{QStringLiteral("payment.exact"), QStringLiteral("payment.plain")}));
    EXPECT_TRUE(PostgresSQLiteExporter::textColumnsNotice(exporter.textColumns()).contains(QLatin1String("payment.exact, payment.plain")));
    // SQLite derives a column's affinity from words in its declared type. BLOB in the name means
    // values are stored as they are given, whereas plain numeric(5,2) would turn a text that looks
    // like a number into one. The precision and scale of the server's type stay readable in both.
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT name, type FROM pragma_table_info('payment') WHERE name IN ('amount', 'exact', 'plain')")),
              QStringLiteral("amount|numeric(5,2)\nexact|numeric blob(30,10)\nplain|numeric blob"));
    EXPECT_TRUE(PostgresSQLiteExporter::limitations().contains(QLatin1String("compare and sort as text")));
    // Times are moved to UTC and marked with Z: noon at +05 becomes 07:00:00Z. The six decimals of
    // row 5 are kept, and infinity stays a word, as SQLite has no date for it.
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT paid FROM payment WHERE id IN (1, 4, 5) ORDER BY id")),
              QStringLiteral("2024-03-01 07:00:00Z\ninfinity\n2025-06-30 23:00:00.123456Z"));
    EXPECT_TRUE(PostgresSQLiteExporter::limitations().contains(QLatin1String("foreign keys")));
}

// A numeric column the file keeps as text holds each value as the server
// writes it, also those that went in as numbers before a wider one came.
TEST(PostgresSQLiteExport, ANumericColumnKeptAsTextHoldsTheServersDigits)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_sqlite_digits"));
    // In scaled the first three rows fit a number and the fourth, with 30 digits, does not, so the
    // values before it have to end up as text after the fact. The server writes row 1 of that
    // column as 1.0000000000, a form that cannot be got back from the number 1. In v the same
    // holds for 0.0000001, which SQLite would print with an exponent if it were stored as a real,
    // and for the last zero of 100.50.
    ASSERT_EQ(database.exec(QStringLiteral(
                  "CREATE TABLE reading (id integer PRIMARY KEY, v numeric, scaled numeric(40,10)); "
                  "INSERT INTO reading VALUES (1, 0.0000001, 1), (2, 100000000000000000000, 2.5), (3, 100.50, 0.0000001), "
                  "(4, 3.000, 12345678901234567890.0123456789), (5, 7, NULL), (6, NULL, 0), (7, 'NaN', -0.5), "
                  "(8, 123456789012345678901234567890, 100), (9, -0.5e-3, 1e20)"))
                  .toStdString(),
              "");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("digits.sqlite"));
    PostgresSQLiteExporter exporter(path, database.details());
    const auto failure = exporter.exportWithProgressBlock(nullptr);
    ASSERT_FALSE(failure.has_value()) << failure->localizedDescription().toStdString();
    ASSERT_EQ(exporter.textColumns(), (QStringList{QStringLiteral("reading.v"), QStringLiteral("reading.scaled")}));
    for (const char* column : {"v", "scaled"}) {
        // Both sides are folded into one string in order of id, with nulls spelled out, because
        // the aggregates would otherwise skip them and a value could move to another row unseen.
        // One arg() call fills in both places of %1 in the file's query.
        const QStringList server = database.column(
            QStringLiteral("SELECT string_agg(coalesce(%1::text, 'NULL'), '|' ORDER BY id) FROM reading").arg(QLatin1String(column)));
        ASSERT_EQ(server.size(), 1);
        EXPECT_EQ(sqlite(path, QStringLiteral("SELECT group_concat(coalesce(%1, 'NULL'), '|') FROM (SELECT %1 FROM reading ORDER BY id)")
                                   .arg(QLatin1String(column)))
                      .toStdString(),
                  server.first().toStdString());
        // Equal digits are not enough, since a number can print just like its text. This counts
        // the rows stored as something else, with nulls allowed.
        EXPECT_EQ(sqlite(path, QStringLiteral("SELECT count(*) FROM reading WHERE typeof(%1) NOT IN ('text', 'null')").arg(QLatin1String(column))),
                  QStringLiteral("0"));
    }
}

// A role whose policies hide rows gets no file of the rows it sees passed
// off as the table: the server refuses the read, in its own words.
TEST(PostgresSQLiteExport, RowsAPolicyHidesStopTheExportWithTheServersMessage)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_sqlite_policy"));
    // Roles belong to the whole server and not to one database, so the name is built from that of
    // the scratch database.
    const QString role = database.name() + QStringLiteral("_tenant");
    // %1 stands for the role both as a quoted name and as a value in owner, which is what the
    // policy compares with current_user. Of the 30 rows of secret the role owns 10 and would see
    // just those. open_rows has no policy, so the role can read one of the two tables in full.
    ASSERT_EQ(database.exec(QStringLiteral(
                  "CREATE ROLE \"%1\" LOGIN; "
                  "CREATE TABLE open_rows (id integer PRIMARY KEY); INSERT INTO open_rows SELECT generate_series(1, 5); "
                  "CREATE TABLE secret (id integer PRIMARY KEY, owner text); "
                  "INSERT INTO secret SELECT i, CASE WHEN i <= 10 THEN '%1' ELSE 'someone' END FROM generate_series(1, 30) AS i; "
                  "ALTER TABLE secret ENABLE ROW LEVEL SECURITY; "
                  "CREATE POLICY mine ON secret USING (owner = current_user); "
                  "GRANT SELECT ON open_rows, secret TO \"%1\";")
                                .arg(role))
                  .toStdString(),
              "");
    // Declared after database, so it runs while that can still execute statements, also when an
    // assertion leaves the test early. DROP OWNED comes first because it takes back the grants on
    // the two tables: PostgreSQL refuses to drop a role that still holds privileges.
    const auto dropRole = qScopeGuard([&] {
        MorrowDatabaseConnectionPool::releaseAllConnections();
        database.exec(QStringLiteral("DROP OWNED BY \"%1\"; DROP ROLE \"%1\"").arg(role));
    });
    const std::shared_ptr<PostgresDatabaseConnectionDetails> tenant = database.details();
    tenant->setUsername(role);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("policy.sqlite"));
    PostgresSQLiteExporter exporter(path, tenant);
    const auto failure = exporter.exportWithProgressBlock(nullptr);
    // If the export went through, the message shows how many rows of secret got into the file; 10
    // would mean the policy had cut the table short without a word.
    ASSERT_TRUE(failure.has_value()) << sqlite(path, QStringLiteral("SELECT count(*) FROM secret")).toStdString();
    // PostgreSQL uses these words when row_security is off for a session and a policy would limit
    // its query: it raises an error instead of filtering.
    EXPECT_TRUE(failure->localizedDescription().contains(QLatin1String("row-level security")))
        << failure->localizedDescription().toStdString();
    // The owner, whom no policy limits, gets every row.
    PostgresSQLiteExporter owner(path, database.details());
    const auto ownerFailure = owner.exportWithProgressBlock(nullptr);
    ASSERT_FALSE(ownerFailure.has_value()) << ownerFailure->localizedDescription().toStdString();
    EXPECT_EQ(sqlite(path, QStringLiteral("SELECT count(*) FROM secret")), QStringLiteral("30"));
}

// Covers the rule for single values without a server. The exporter's choice for a whole column is
// tested above.
TEST(PostgresSQLiteExport, NumbersGoInAsNumbersOnlyWhereSQLiteKeepsTheirDigits)
{
    using Binding = PostgresSQLiteExporter::NumericBinding;
    // A value whose worth is whole becomes an integer if it fits 64 bits, however it is written:
    // 3.0000000000 and -1.5e3 both do. 9223372036854775807 is the last that fits; one more has 19
    // digits, too many for a real, and is text. Fractions are real up to 15 significant digits:
    // 1234567890.12345 has 15, 1234567890.123456 has 16 and stays text. Leading zeros do not
    // count, so the tiny value with a single 1 is real, as is 1e20.
    const std::pair<const char*, Binding> cases[] = {
        {"0", Binding::Integer},
        {"-42", Binding::Integer},
        {"9223372036854775807", Binding::Integer},
        {"9223372036854775808", Binding::Text},
        {"123456789012345678901234567890", Binding::Text},
        {"1e20", Binding::Real},
        {"9.99", Binding::Real},
        {"-0.5000000000", Binding::Real},
        {"0.1", Binding::Real},
        {"123456789012345", Binding::Integer},
        {"3.0000000000", Binding::Integer},
        {"-1.5e3", Binding::Integer},
        {"0.000", Binding::Integer},
        {"1234567890.12345", Binding::Real},
        {"1234567890.123456", Binding::Text},
        {"0.000000000000000000001", Binding::Real},
        {"12345678901234567890.0123456789", Binding::Text},
        {"NaN", Binding::Text},
        {"Infinity", Binding::Text},
        {"", Binding::Text},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PostgresSQLiteExporter::numericBinding(QString::fromLatin1(text)), expected) << text;
}

// A snapshot that could not be opened reads nothing: each table says why, and
// no table is read in a transaction of its own.
// A UTF-8 script copies the server's bytes of a cell where it can; a script
// in another encoding writes each value through its object: both say the same.
TEST(PostgresObjectExport, CellsCopiedAsTheServerSentThemAreWrittenAsTheirValues)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_export_cells"));
    // Kept in a variable because it is run twice: the export below writes rows without a CREATE,
    // so the second database needs the table made for it.
    const QString table = QStringLiteral(
        "CREATE TABLE cells (i2 smallint, i4 integer, i8 bigint, o oid, n numeric, b boolean, t text, v varchar(20), c char(3), "
        "y bytea, j jsonb, d date, ts timestamptz, f double precision, a integer[], iv interval);\n");
    // The rows gather values whose written form is easy to get wrong: the lowest integer of each
    // width, an oid above the signed 32-bit range, NaN, infinities and negative zero, empty
    // strings beside nulls, and the word NULL as text. The string with 𝄞 needs two units in
    // UTF-16. '\x5c27' is a backslash and an apostrophe as bytes. The SQL is a C++ raw string, so
    // the backslashes reach the server as they stand here.
    ASSERT_EQ(database.exec(table + QStringLiteral(R"sql(
INSERT INTO cells VALUES
    (-32768, -2147483648, -9223372036854775808, 4294967295, -0.5, true, 'it''s', E'a\\b', 'x', '\x00ff', '{"k": "it''s \\"}',
     '2024-02-29', '2024-01-02 03:04:05+02', 'Infinity', '{1,NULL,3}', '1 day 02:00'),
    (0, 7, 9223372036854775807, 0, 'NaN', false, '', 'NULL', 'ab', '', '[]', 'infinity', '-infinity', '-0', '{}', '-1 mons'),
    (NULL, NULL, NULL, NULL, 100000000000000000000.000, NULL, 'Grüße ☃ 𝄞', E'tab\tnew\nline', NULL, NULL, 'null', NULL, NULL,
     1.5e-300, NULL, NULL),
    (1, 1, 1, 1, 0.00, true, E'\\', '''', '''''''', '\x5c27', '"\u00e9"', '0001-01-01 BC', '2000-01-01 00:00:00.123456+00', 'NaN',
     '{-1}', '0');
)sql")).toStdString(), "");
    const auto dbc = database.details();
    // Exports the rows in the given encoding and decodes them with the same one, so that two
    // exports can be compared as text although their bytes differ.
    const auto written = [&](QStringConverter::Encoding encoding) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QStringList postScript;
        QBError error;
        EXPECT_TRUE(tableExport(dbc, {QStringLiteral("public"), QStringLiteral("cells")}, false, false, true)
                        ->doExport(&buffer, encoding, postScript, &error))
            << error.localizedDescription().toStdString();
        QStringDecoder decode(encoding);
        return QString(decode(buffer.data()));
    };
    const QString utf8 = written(QStringConverter::Utf8);
    EXPECT_EQ(utf8.count(QStringLiteral("INSERT INTO public.cells")), 4) << utf8.toStdString();
    // The two encodings take different ways through the export, copied bytes and values turned
    // into objects, so equal text shows that the faster way changes nothing. The count above makes
    // sure that it is not two empty scripts that agree.
    EXPECT_EQ(utf8, written(QStringConverter::Utf16LE));
    // And the rows load back as they were.
    ScratchDatabase copy(QStringLiteral("morrow_export_cells_copy"));
    ASSERT_EQ(copy.exec(table + utf8).toStdString(), "");
    // Casting the row itself to text covers its 16 columns at once. The table has no key, so the
    // same text also serves as the order.
    const QString rows = QStringLiteral("SELECT c::text FROM cells c ORDER BY c::text");
    EXPECT_EQ(copy.column(rows), database.column(rows));
}

// Needs no server: the snapshot is made straight from an error. A read has to return false, leave
// its block uncalled and pass that error on, so that a table's export can report why it has no
// rows.
TEST(PostgresExportSnapshot, OneThatCouldNotBeOpenedFailsEveryRead)
{
    const auto snapshot = PostgresExportSnapshot::failed(QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("too many connections")));
    bool ran = false;
    QBError error;
    EXPECT_FALSE(snapshot->read([&](const std::shared_ptr<MorrowDatabaseClient>&, QBError*) { ran = true; }, QStringLiteral("test"), &error));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("too many connections"))) << error.localizedDescription().toStdString();
}

// A read that fails inside the snapshot leaves it to the next read, which
// still sees the database as of the moment it was opened.
TEST(PostgresExportSnapshot, AFailedReadLeavesTheSnapshotToTheNext)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_snapshot_reads"));
    ASSERT_EQ(database.exec(QStringLiteral("CREATE TABLE t (v integer); INSERT INTO t VALUES (1)")).toStdString(), "");
    QBError error;
    const auto snapshot = PostgresExportSnapshot::open(database.details(), &error);
    ASSERT_TRUE(snapshot) << error.localizedDescription().toStdString();
    // Added from outside the snapshot after it was opened. The reads below must not see this row,
    // though it is in the table by then.
    ASSERT_EQ(database.exec(QStringLiteral("INSERT INTO t VALUES (2)")).toStdString(), "");
    // Runs one query through the snapshot and returns its first cell. The block has no return
    // value, so blockError is its way to tell read() that the query failed; without it a failure
    // would look like an empty answer.
    const auto count = [&](const QString& sql, QBError* readError) {
        QString seen;
        snapshot->read(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                QBError runError;
                const auto rows = client->executeQuery(sql, &runError);
                if (rows && runError.isNull() && rows->next(&runError))
                    seen = rows->stringForColumnIndex(0).value_or(QString());
                QBSetError(blockError, runError);
            },
            QStringLiteral("test"), readError);
        return seen;
    };
    QBError failed;
    // An error aborts the transaction it happens in, and PostgreSQL then refuses further
    // statements until that is rolled back. The snapshot has to undo the failed part without
    // ending the transaction, or it would lose its view of the data.
    count(QStringLiteral("SELECT 1 / 0"), &failed);
    EXPECT_FALSE(failed.isNull());
    // The answer is 1 although the table has two rows by now, which shows that the old view
    // survived the failure. The second round checks that a read that went well leaves the snapshot
    // usable too. The table is named with its schema because the snapshot's search path does not
    // include public.
    for (int read = 0; read < 2; ++read) {
        QBError readError;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM public.t"), &readError).toStdString(), "1");
        EXPECT_TRUE(readError.isNull()) << readError.localizedDescription().toStdString();
    }
}

// The export reads the CREATE TABLE script's catalogue once for every table
// in its snapshot, and writes what the Script menu's per-table reads write.
TEST(PostgresExportSnapshot, TablesReadTogetherAreWrittenAsTheScriptMenuWritesEach)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_snapshot_catalogue"));
    // The tables cover cases a shared catalogue read could mix up. Two are called Mixed Case and
    // differ just in their schema, shared_ids is a default in two tables, and the key (v, k) runs
    // against the column order. parent counts 7, 10, which is why child refers to those. The two
    // rows of child draw 100 and 105 from shared_ids, while other_ids is left unused for the
    // sequence checks at the end.
    ASSERT_EQ(database.exec(QStringLiteral(R"sql(
CREATE SCHEMA "odd ""schema""";
CREATE SEQUENCE shared_ids START 100 INCREMENT 5;
CREATE SEQUENCE other_ids AS integer CYCLE;
CREATE TABLE parent (id int GENERATED ALWAYS AS IDENTITY (START WITH 7 INCREMENT BY 3) CONSTRAINT parent_named_pk PRIMARY KEY,
    code text COLLATE "C" NOT NULL UNIQUE, twice int GENERATED ALWAYS AS (id * 2) STORED) WITH (fillfactor = 70);
CREATE UNLOGGED TABLE child (id serial PRIMARY KEY, parent_id int, other bigint DEFAULT nextval('shared_ids'), note text DEFAULT 'x');
ALTER TABLE child ADD CONSTRAINT child_parent FOREIGN KEY (parent_id) REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED NOT VALID;
ALTER TABLE child ADD CONSTRAINT child_parent_full FOREIGN KEY (parent_id) REFERENCES parent (id) MATCH FULL;
CREATE TABLE "odd ""schema"""."Mixed Case" (k int, v text, PRIMARY KEY (v, k));
CREATE TABLE public."Mixed Case" (a int DEFAULT nextval('shared_ids'));
CREATE TABLE no_columns ();
CREATE TABLE events (id bigserial, at date NOT NULL, PRIMARY KEY (id, at)) PARTITION BY RANGE (at);
CREATE TABLE events_2024 PARTITION OF events FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');
INSERT INTO parent (code) VALUES ('a'), ('b');
INSERT INTO child (parent_id) VALUES (7), (10);
INSERT INTO "odd ""schema"""."Mixed Case" VALUES (1, 'one');
INSERT INTO events (at) VALUES ('2024-05-01');
)sql")).toStdString(), "");
    const auto dbc = database.details();
    // The snapshot reads with an empty search path, as the script loads: the
    // reads of each table on its own are made in the same, so both name
    // every object by its schema.
    dbc->setConnectionSessionPreferences({{QStringLiteral("searchpath"), QStringLiteral("pg_catalog")}});
    // The position in this list counts below, where the number of statements is checked from the
    // third table on.
    const QList<QStringList> tables{{QStringLiteral("public"), QStringLiteral("parent")},
                                    {QStringLiteral("public"), QStringLiteral("child")},
                                    {QStringLiteral("odd \"schema\""), QStringLiteral("Mixed Case")},
                                    {QStringLiteral("public"), QStringLiteral("Mixed Case")},
                                    {QStringLiteral("public"), QStringLiteral("no_columns")},
                                    {QStringLiteral("public"), QStringLiteral("events")}};
    // Each table on its own, outside a snapshot: its CREATE is the Script menu's.
    QList<Script> alone;
    // Builds the yardstick: each table is exported without a snapshot and checked against the
    // script loader's CREATE, and the result is kept for the comparison with the shared reads.
    for (const QStringList& table : tables) {
        QStringList foreignKeys;
        QBError error;
        const QString create = PostgresScriptCreateTableQueryLoader::creationQueryForTable(table, dbc, &foreignKeys, &error);
        ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        alone.append(exportObject(tableExport(dbc, table, true, true, true)));
        ASSERT_TRUE(alone.last().ok) << alone.last().error.localizedDescription().toStdString();
        EXPECT_TRUE(alone.last().text.contains(create)) << alone.last().text.toStdString() << "\n----\n" << create.toStdString();
        // Just the start of the post-script is compared, as further statements may follow the
        // foreign keys.
        EXPECT_EQ(alone.last().postScript.mid(0, foreignKeys.size()), foreignKeys);
    }

    QBError error;
    const auto snapshot = PostgresExportSnapshot::open(dbc, &error);
    ASSERT_TRUE(snapshot) << error.localizedDescription().toStdString();
    // The statements the snapshot's session has run (its reads go to it while it lives).
    const auto statements = [&] {
        quint64 count = 0;
        QBError readError;
        // Borrows the session to look at its counter and runs no SQL, so taking the number does
        // not raise it. That is what lets a difference of 0 be expected further down.
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) { count = client->startedStatementCount(); },
            QStringLiteral("test"), dbc, &readError);
        return count;
    };
    // The same settings object, and with it the same snapshot, serves every export in the loop;
    // that is how the later tables can use what was read for the earlier ones.
    const auto settings = std::make_shared<MorrowExportObjectSettings>(true, true, true, false, snapshot);
    for (qsizetype index = 0; index < tables.size(); ++index) {
        SCOPED_TRACE(tables.at(index).join(u'.').toStdString());
        const quint64 before = statements();
        const Script exported = exportObject(PostgresExportTableLogic::factory()(tables.at(index), settings, nullptr, dbc));
        ASSERT_TRUE(exported.ok) << exported.error.localizedDescription().toStdString();
        EXPECT_EQ(exported.text, alone.at(index).text);
        EXPECT_EQ(exported.postScript, alone.at(index).postScript);
        // The first table reads its own catalogue; once the second has read
        // that of every table and sequence, the others read only their rows.
        if (index > 1) {
            // The one statement left is the read of the rows. This holds for the table without
            // columns and for the partitioned one as well.
            EXPECT_EQ(statements() - before, 1u);
        }
    }
    // Sequences of their own: one that handed out values reads nothing of
    // its own; one that never did reads where it stands.
    for (const char* name : {"other_ids", "shared_ids"}) {
        SCOPED_TRACE(name);
        const QStringList sequence{QStringLiteral("public"), QString::fromLatin1(name)};
        const auto sequenceExport = [&](const std::shared_ptr<MorrowExportObjectSettings>& with) {
            return exportObject(PostgresExportSequenceLogic::factory()(sequence, with, nullptr, dbc));
        };
        const quint64 before = statements();
        const Script exported = sequenceExport(settings);
        // shared_ids has given out values, so the snapshot already knows where it stands and no
        // statement is needed. For other_ids the extra read is allowed, and the count is not
        // checked.
        if (sequence.last() == QStringLiteral("shared_ids")) {
            EXPECT_EQ(statements() - before, 0u);
            EXPECT_TRUE(exported.text.contains(
                QStringLiteral("CREATE SEQUENCE IF NOT EXISTS public.shared_ids AS bigint START WITH 100 INCREMENT BY 5")))
                << exported.text.toStdString();
        }
        ASSERT_TRUE(exported.ok) << exported.error.localizedDescription().toStdString();
        // The closing true says that the current value has been handed out, so the next one drawn
        // is the value after it. For other_ids, from which nothing was drawn, it must be missing,
        // or the copy would skip its first value.
        EXPECT_EQ(exported.text.contains(QStringLiteral(", true);")), sequence.last() == QStringLiteral("shared_ids"))
            << exported.text.toStdString();
        EXPECT_EQ(exported.text, sequenceExport(std::make_shared<MorrowExportObjectSettings>(true, true, true, false)).text);
    }
}

// A table's rows exported by a session whose styles write values their own
// way (a connection's DateStyle, IntervalStyle and extra_float_digits, or a
// role's defaults) and loaded by psql into a session of other styles, with
// standard_conforming_strings off: each value comes back the same, texts
// with a backslash, both quotes and a line break among them.
TEST(PostgresObjectExport, RowsFromASessionOfAnyStylesLoadIntoOneOfAnyStyles)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase source(QStringLiteral("morrow_styles"));
    // After C++ and the E string have taken their share of backslashes, the text is: it's "q", a
    // backslash, a line break, end, and a final backslash. That last one is the hard case, since a
    // session that reads backslash escapes would take it together with the closing quote. Row 2
    // mixes signs in its interval, -1 day but plus one hour, and has a very large float.
    ASSERT_EQ(source.exec(QStringLiteral(
                  "CREATE TABLE public.styled (id integer PRIMARY KEY, t text, d date, ts timestamp, tz timestamptz, "
                  "iv interval, f float8, r real, b bytea);"
                  "INSERT INTO public.styled VALUES (1, E'it''s \"q\" \\\\ \\n end\\\\', '2024-02-01', '2024-02-01 13:14:15.5', "
                  "'2024-02-01 13:14:15+02', '1 year 2 mons 3 days 04:05:06.7', 0.1, 0.1, '\\x00ff5c27'),"
                  "(2, NULL, NULL, NULL, NULL, '-1 day 01:00:00', 1e300, -0, NULL)"))
                  .toStdString(),
              "");
    // The text is compared by its md5 because its line break would otherwise split a row of psql's
    // output in two.
    const QString rowsQuery = QStringLiteral(
        "SELECT id, md5(t), d::text, ts::text, tz::text, iv::text, f::text, r::text, encode(b, 'hex') FROM public.styled ORDER BY id");
    // The styles are fixed for this query, so that source and copy are printed alike and a
    // difference can come just from the stored values.
    const QString picture = psql(source.name(), {QStringLiteral("-c"), QStringLiteral("SET datestyle = ISO; SET intervalstyle = postgres; "
                                                                                    "SET extra_float_digits = 3; SET TimeZone = UTC; ") + rowsQuery});
    // Two rows, two line ends. This also catches an empty picture, which would equal an empty copy
    // later on.
    ASSERT_EQ(picture.count(u'\n'), 2) << picture.toStdString();
    const auto dbc = source.details();
    // These styles write values that another session can misread. With SQL, DMY the first of
    // February becomes 01/02/2024, which a session set to MDY takes for the second of January.
    // With extra_float_digits at -3 floats are printed with fewer digits than they hold.
    dbc->setConnectionSessionPreferences({{QStringLiteral("DateStyle"), QStringLiteral("SQL, DMY")},
                                          {QStringLiteral("IntervalStyle"), QStringLiteral("sql_standard")},
                                          {QStringLiteral("extra_float_digits"), QStringLiteral("-3")},
                                          {QStringLiteral("TIMEZONE"), QStringLiteral("Asia/Kolkata")}});
    // Declared after source, so it closes the connections made with these details before the
    // scratch database object goes away, even if an assertion ends the test early.
    const auto released = qScopeGuard([&] { MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc); });
    // One a row, in batches, and in a run's snapshot.
    for (const int form : {0, 1, 2}) {
        SCOPED_TRACE(form);
        QBError opened;
        // Forms 0 and 1 leave the snapshot null, which the settings accept, and opened then stays
        // without an error. Form 1 differs from 0 by the bulk flag.
        const auto snapshot = form == 2 ? PostgresExportSnapshot::open(dbc, &opened) : nullptr;
        ASSERT_TRUE(opened.isNull()) << opened.localizedDescription().toStdString();
        const Script exported = exportObject(PostgresExportTableLogic::factory()(
            {QStringLiteral("public"), QStringLiteral("styled")},
            std::make_shared<MorrowExportObjectSettings>(true, true, true, form == 1, snapshot), nullptr, dbc));
        ASSERT_TRUE(exported.ok) << exported.error.localizedDescription().toStdString();
        // A fresh database for each form, so that no rows of the form before can stand in for ones
        // that failed to load.
        ScratchDatabase copy(QStringLiteral("morrow_styles_copy"));
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("styled.sql")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The prologue has to come before the first value, as the script cannot count on the
        // styles of the session that loads it. The foreign keys and the like follow the rows, and
        // the epilogue closes the script.
        file.write((PostgresExportSchemaCreationLogic(dbc).scriptPrologue() + exported.text + exported.postScript.join(QStringLiteral("\r\n"))
                    + PostgresExportSchemaCreationLogic(dbc).scriptEpilogue())
                       .toUtf8());
        // Closing writes out what is still buffered; psql opens the file by name in its own
        // process.
        file.close();
        QString failure;
        // The loading session is set against the exporting one in each style, and with
        // standard_conforming_strings off a backslash inside plain quotes is read as an escape.
        // The script therefore has to bring its own settings or write its values so that these do
        // not matter.
        psql(copy.name(), {QStringLiteral("-f"), file.fileName()}, &failure,
             {QStringLiteral("PGOPTIONS=-c datestyle=German,MDY -c intervalstyle=iso_8601 -c standard_conforming_strings=off "
                             "-c TimeZone=America/Anchorage -c extra_float_digits=0")});
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString() << exported.text.toStdString();
        // The copy is printed under the same fixed styles as the source was, so equal output means
        // equal values, whatever styles the script passed through on its way.
        EXPECT_EQ(psql(copy.name(), {QStringLiteral("-c"), QStringLiteral("SET datestyle = ISO; SET intervalstyle = postgres; "
                                                                          "SET extra_float_digits = 3; SET TimeZone = UTC; ") + rowsQuery})
                      .toStdString(),
                  picture.toStdString())
            << exported.text.toStdString();
    }
}
