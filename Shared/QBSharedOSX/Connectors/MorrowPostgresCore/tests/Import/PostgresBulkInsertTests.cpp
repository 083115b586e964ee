// Imported rows going into a PostgreSQL table: how each value is written,
// the batches, the upsert clause, the transaction and the statement file.
#include "Escaping/PostgresEscaper.h"
#include "Import/PostgresBulkInsertHelper.h"
#include "PostgresTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QBuffer>

#include <gtest/gtest.h>

using namespace PostgresTest;

namespace {

// Sees the SQL that goes through executeStatement and still runs it. Rows sent by COPY do not pass
// here, so an empty list after a successful import means that COPY took them all. The
// transaction's own statements do not show up either: three batches give exactly three entries.
class RecordingInserter : public PostgresBulkInsertHelper {
public:
    using PostgresBulkInsertHelper::PostgresBulkInsertHelper;
    bool executeStatement(const QString& sql, QBError* error = nullptr) override
    {
        // Noted before it runs, so a statement the server refuses is in the list too. The tests of
        // failing imports rely on that.
        statements.append(sql);
        return PostgresBulkInsertHelper::executeStatement(sql, error);
    }
    QStringList statements;
};

// The defaults describe an ordinary column: nullable and not part of the key. The last two fields
// set up the cases where an upsert needs a key or a NULL is not allowed.
struct Column {
    QString name;
    QString type;
    bool isKey = false;
    bool allowsNull = true;
};

QBImportColumnMappingPtr mappingFor(const Column& column)
{
    // Source field and target column share one name, and the inferred type below is the column's
    // own type, so no test depends on matching names or converting between types.
    auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(column.name), column.name,
                                                           column.type, column.allowsNull, std::nullopt);
    mapping->setInferredType(column.type);
    // The key flag is what the upsert builds its ON CONFLICT target from. Without a flagged column
    // there is no such clause.
    mapping->setIsPrimaryKey(column.isKey);
    return mapping;
}

// Mode 1 is a plain insert and mode 2 is insert or replace. Batch size 0 leaves the choice to the
// inserter, 500 rows a statement. With a file given, the statements are written there and not run.
ImportHelperSettings settingsFor(const QList<Column>& columns, qint64 mode = 1, quint64 batchSize = 0,
                                 bool truncate = false, std::shared_ptr<QIODevice> file = nullptr)
{
    QList<QBImportColumnMappingPtr> mappings;
    for (const Column& column : columns)
        mappings.append(mappingFor(column));
    // The settings hold this object by shared pointer. A test for another table changes the path
    // afterwards through targetTable(), as the copied and inserted tables below do.
    auto target = std::make_shared<QBImportTableModel>();
    target->setTablePath({QStringLiteral("public"), QStringLiteral("items")});
    return ImportHelperSettings(nullptr, truncate, mappings, target, mode, batchSize, std::move(file));
}

// Runs one import on a pooled connection and gives back bulkInsert's own answer. The statement
// list is replaced by each import, not added to, so a test can pass the same list again and again.
bool insert(const std::shared_ptr<MorrowDBC>& dbc, const ImportHelperSettings& settings, const QList<QVariantList>& rows,
            QBError* error, QStringList* statements = nullptr)
{
    // Stays false if the pool cannot get a connection and the block never runs.
    bool inserted = false;
    QBError poolError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            RecordingInserter inserter(client, settings);
            // Small source batches, so rows cross the inserter's own batches.
            inserted = inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(rows, 7), nullptr, blockError);
            if (statements)
                *statements = inserter.statements;
        },
        QStringLiteral("PostgresBulkInsertTests:insert"), dbc, &poolError);
    // The import's error goes to the pool through blockError and comes back in poolError. It is
    // passed on here once the connection has been given back.
    QBSetError(error, poolError);
    return inserted;
}

// The key column id is the only one that refuses NULL. The order of these columns is also the
// order of the values in each row passed to insert().
const QList<Column> itemColumns = {{QStringLiteral("id"), QStringLiteral("integer"), true, false},
                                   {QStringLiteral("a"), QStringLiteral("text")},
                                   {QStringLiteral("b"), QStringLiteral("numeric")}};

} // namespace

TEST(PostgresBulkInsert, ValuesAreWrittenAsRead)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = PostgresDatabaseConnectionDetails::sharedEscaper();
    // Both locales are spelt out so that the results do not change with the settings of the
    // machine running the tests.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // A case without the last two fields is a nullable column read in the English locale.
    struct Case {
        const char* type;
        QVariant value;
        const char* literal;
        bool allowsNull = true;
        const QLocale* locale = nullptr;
    };
    // The placeholder carries a text of its own. In a nullable column it stands for NULL; in one
    // that refuses NULL its text is written, quoted and escaped as 'it''s'.
    const QVariant placeholder = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("it's")));
    // A text for a numeric column is written bare only if all of it reads as a number once spaces,
    // group separators and a currency sign are gone: " 1,234 " becomes 1234, and in German
    // "1.234,5" becomes 1234.5. Otherwise it is quoted, so "5;DROP TABLE x" stays data and cannot
    // become SQL. An empty text depends on the type: NULL for integer, DEFAULT for a timestamp, ''
    // for text. A blank one in an integer column without NULL becomes ''.
    const QList<Case> cases = {
        {"integer", QStringLiteral(" 1,234 "), "1234"},
        {"integer", QStringLiteral("$5"), "5"},
        {"integer", QStringLiteral("-7.5e3"), "-7.5e3"},
        {"integer[]", QStringLiteral("{1,2}"), "('{1,2}'::integer[])"},
        {"integer", QStringLiteral("5;DROP TABLE x"), "'5;DROP TABLE x'"},
        {"integer", QStringLiteral("12 apples"), "'12 apples'"},
        {"numeric", QStringLiteral("1,5"), "1.5", true, &german},
        {"numeric", QStringLiteral("1.234,5"), "1234.5", true, &german},
        {"numeric", QStringLiteral("NaN"), "'NaN'"},
        {"double precision", QStringLiteral("NaN"), "'NaN'"},
        {"text", QStringLiteral("NaN"), "'NaN'"},
        {"integer", QString(), "NULL"},
        {"integer", QStringLiteral("  "), "''", false},
        {"boolean", QStringLiteral("yes"), "true"},
        {"boolean", QStringLiteral("true"), "true"},
        {"bool", QStringLiteral("1"), "true"},
        {"boolean", QStringLiteral("no"), "false"},
        {"boolean", QStringLiteral("0"), "false"},
        // A JSON file's true and false.
        {"boolean", true, "true"},
        {"bool", false, "false"},
        {"integer", true, "1"},
        {"text", false, "'false'"},
        {"text", QStringLiteral("NULL"), "'NULL'"},
        {"text", QStringLiteral("it's"), "'it''s'"},
        {"text", QBNull(), "NULL"},
        {"text", placeholder, "NULL"},
        {"text", placeholder, "'it''s'", false},
        {"timestamp without time zone", QString(), "DEFAULT"},
        {"text", QString(), "''"},
    };
    for (const Case& entry : cases) {
        const QString type = QString::fromUtf8(entry.type);
        const auto mapping = mappingFor({QStringLiteral("c"), type, false, entry.allowsNull});
        // Whether the type is numeric is worked out by the caller and passed in, so the test asks
        // isNumericType for each case as well and covers both functions.
        EXPECT_EQ(PostgresBulkInsertHelper::literalForValue(entry.value, *mapping,
                                                            PostgresBulkInsertHelper::isNumericType(type), *escaper,
                                                            entry.locale ? *entry.locale : english)
                      .toStdString(),
                  entry.literal)
            << entry.type << " " << entry.value.toString().toStdString();
    }
}

TEST(PostgresBulkInsert, BatchesUpsertsAndOneTransaction)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_bulk"));
    // Row 1 lies outside the ids imported next, 2 to 1002, so the import adds 1001 rows and the
    // table then holds 1002.
    ASSERT_EQ(database.exec(QStringLiteral("CREATE TABLE items (id integer PRIMARY KEY, a text, b numeric);"
                                           "INSERT INTO items VALUES (1, 'old', 1)")),
              QString());
    const auto dbc = database.details();

    // Plain inserts go through COPY: no INSERT is run.
    QList<QVariantList> rows;
    for (int i = 2; i <= 1002; ++i)
        rows.append({QString::number(i), QStringLiteral("r"), QStringLiteral("2")});
    QStringList statements;
    QBError error;
    ASSERT_TRUE(insert(dbc, settingsFor(itemColumns), rows, &error, &statements)) << error.localizedDescription().toStdString();
    EXPECT_TRUE(statements.isEmpty()) << statements.value(0).left(200).toStdString();
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM items")).value(0), QStringLiteral("1002"));

    // Insert or replace writes INSERTs; batch size 0 means 500 rows a statement.
    for (QVariantList& row : rows)
        row[1] = QStringLiteral("u");
    ASSERT_TRUE(insert(dbc, settingsFor(itemColumns, 2), rows, &error, &statements)) << error.localizedDescription().toStdString();
    // 1001 rows at 500 a statement make 500, 500 and 1, which leaves id 1002 alone in the last
    // statement and lets it be compared in full.
    ASSERT_EQ(statements.size(), 3);
    // Each row's values start on a new line with a bracket, so this counts rows. The bracket in ON
    // CONFLICT (id) follows a space and is not counted.
    EXPECT_EQ(statements.at(0).count(QStringLiteral("\n(")), 500);
    EXPECT_EQ(statements.at(1).count(QStringLiteral("\n(")), 500);
    // The key column appears as the conflict target but not in the SET list. EXCLUDED is
    // PostgreSQL's name for the row that could not be inserted.
    EXPECT_EQ(statements.at(2).toStdString(), "INSERT INTO public.items (id,a,b) VALUES\n(1002,'u',2)\n"
                                              "ON CONFLICT (id) DO UPDATE SET a = EXCLUDED.a, b = EXCLUDED.b;");
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM items WHERE a = 'u'")).value(0), QStringLiteral("1001"));

    // Insert or replace updates the row of the key.
    ASSERT_TRUE(insert(dbc, settingsFor(itemColumns, 2), {{QStringLiteral("1"), QStringLiteral("new"), QStringLiteral("3")}},
                       &error, &statements));
    EXPECT_TRUE(statements.value(0).endsWith(
        QStringLiteral("\nON CONFLICT (id) DO UPDATE SET a = EXCLUDED.a, b = EXCLUDED.b;")));
    EXPECT_EQ(database.column(QStringLiteral("SELECT a || b FROM items WHERE id = 1")).value(0), QStringLiteral("new3"));
    QList<Column> noKey = itemColumns;
    // With no key to name, the upsert falls back to a plain INSERT, and that fails because id 1
    // already exists. The statement can be read below although it was refused.
    noKey[0].isKey = false;
    ASSERT_FALSE(insert(dbc, settingsFor(noKey, 2), {{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("1")}},
                        &error, &statements));
    EXPECT_FALSE(statements.value(0).contains(QStringLiteral("ON CONFLICT")));

    // A text that is no number reaches the server as data and is refused there.
    EXPECT_FALSE(insert(dbc, settingsFor(itemColumns),
                        {{QStringLiteral("5;DROP TABLE items"), QStringLiteral("x"), QStringLiteral("1")}}, &error));
    EXPECT_NE(error.localizedDescription().indexOf(QStringLiteral("invalid input syntax for type integer")), -1)
        << error.localizedDescription().toStdString();

    // Emptying the table belongs to the import's transaction: a failing batch keeps the old rows.
    EXPECT_FALSE(insert(dbc, settingsFor(itemColumns, 1, 1, true),
                        {{QStringLiteral("7000"), QStringLiteral("ok"), QStringLiteral("1")},
                         {QStringLiteral("x"), QStringLiteral("bad"), QStringLiteral("1")}},
                        &error));
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM items")).value(0), QStringLiteral("1002"));
    // The same emptying with a valid row is kept, leaving 7000 as the only row.
    ASSERT_TRUE(insert(dbc, settingsFor(itemColumns, 1, 0, true),
                       {{QStringLiteral("7000"), QStringLiteral("ok"), QStringLiteral("1")}}, &error));
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM items")).value(0), QStringLiteral("1"));

    // The statement file gets the INSERTs alone; the server nothing.
    auto file = std::make_shared<QBuffer>();
    // The device has to be open for writing before it is handed over with the settings.
    file->open(QIODevice::WriteOnly);
    ASSERT_TRUE(insert(dbc, settingsFor(itemColumns, 1, 1, false, file),
                       {{QStringLiteral("8"), QStringLiteral("f"), QStringLiteral("1")},
                        {QStringLiteral("9"), QStringLiteral("g"), QStringLiteral("1")}},
                       &error));
    // A batch size of 1 gives one statement a row, each closed by a semicolon and a line break,
    // with no BEGIN or COMMIT around them. The table still holds only row 7000 afterwards.
    EXPECT_EQ(file->data().toStdString(), "INSERT INTO public.items (id,a,b) VALUES\n(8,'f',1);\n"
                                          "INSERT INTO public.items (id,a,b) VALUES\n(9,'g',1);\n");
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM items")).value(0), QStringLiteral("1"));
}

namespace {

// Mappings of the awkward-values table, each aimed at its column.
const QList<Column> awkwardColumns = {{QStringLiteral("id"), QStringLiteral("integer"), false, false},
                                      {QStringLiteral("t"), QStringLiteral("text")},
                                      {QStringLiteral("n"), QStringLiteral("numeric")},
                                      {QStringLiteral("i"), QStringLiteral("integer")},
                                      {QStringLiteral("f"), QStringLiteral("boolean")},
                                      {QStringLiteral("at"), QStringLiteral("timestamp without time zone")},
                                      {QStringLiteral("arr"), QStringLiteral("integer[]")},
                                      {QStringLiteral("k"), QStringLiteral("text"), false, false}};

// Made twice, with %1 as the table name. The default of the timestamp column makes a written
// DEFAULT visible as the year 2000, and k refuses NULL so that a null placeholder has to be stored
// there as its text.
const char* const awkwardTable =
    "CREATE TABLE %1 (id integer, t text, n numeric, i integer, f boolean, "
    "at timestamp DEFAULT '2000-01-01 00:00:00', arr integer[], k text NOT NULL)";

// Every row as one line of text, NULLs spelt out, in id order.
QString awkwardRows(const ScratchDatabase& database, const QString& table)
{
    // concat_ws leaves out NULL arguments, which would shift the later fields, hence the coalesce
    // around the nullable ones. quote_literal keeps a stored text apart from a missing one: the
    // word comes out as 'NULL' in quotes, a real NULL without them. The rows are joined into one
    // value, so a single comparison covers a table.
    return database
        .column(QStringLiteral("SELECT string_agg(concat_ws('|', id, coalesce(quote_literal(t), 'NULL'), coalesce(n::text, 'NULL'), "
                               "coalesce(i::text, 'NULL'), coalesce(f::text, 'NULL'), coalesce(at::text, 'NULL'), "
                               "coalesce(arr::text, 'NULL'), quote_literal(k)), E'\\n' ORDER BY id) FROM %1")
                    .arg(table))
        .value(0);
}

} // namespace

// The rows COPY writes hold what the INSERTs of the same rows store, read
// back through the server: quotes, line breaks, tabs, backslashes, COPY's
// own markers, empty texts beside NULLs, non-ASCII, numbers read in the
// locale, defaults for empty timestamps and a fraction an integer rounds.
TEST(PostgresBulkInsert, CopiedRowsHoldWhatTheInsertsStore)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_bulk_copy"));
    ASSERT_EQ(database.exec(QString::fromUtf8(awkwardTable).arg(QStringLiteral("copied")) + u';'
                            + QString::fromUtf8(awkwardTable).arg(QStringLiteral("inserted"))),
              QString());
    const auto dbc = database.details();
    // The same placeholder is used in both kinds of column: as t of row 6, which may be NULL, and
    // as k of row 5, which may not and gets the word itself.
    const QVariant nullText = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("NULL")));
    const QString ts = QStringLiteral("2024-02-29 13:45:01.5");
    // The values follow the order of awkwardColumns: id, t, n, i, f, at, arr, k. Rows 3 and 6 put
    // the marks of COPY's text format, \N for a null and \. for the end of the data, into k, where
    // they must arrive as ordinary text.
    const QList<QVariantList> rows = {
        {QStringLiteral("1"), QStringLiteral("it's \"q\""), QStringLiteral("1.5"), QStringLiteral(" 1,234 "), QStringLiteral("yes"), ts,
         QStringLiteral("{1,2}"), QStringLiteral("a")},
        {QStringLiteral("2"), QStringLiteral("two\nlines\r\nand\ttab"), QStringLiteral("-7.5e3"), QStringLiteral("$5"),
         QStringLiteral("0"), QString(), QString(), QStringLiteral("b")},
        {QStringLiteral("3"), QStringLiteral("back\\slash \\N \\. \\t"), QString(), QStringLiteral("7.5"), QString(), ts,
         QStringLiteral("{}"), QStringLiteral("\\N")},
        {QStringLiteral("4"), QString(), QStringLiteral("0"), QString(), QStringLiteral("true"), QString(), QString(),
         QString()},
        {QStringLiteral("5"), QBNull(), QStringLiteral("12"), QStringLiteral("-3"), QStringLiteral("no"), ts, QString(), nullText},
        {QStringLiteral("6"), nullText, QStringLiteral("3"), QStringLiteral("8"), QStringLiteral("1"), QString(), QString(),
         QString::fromUtf8("\\.")},
        {QStringLiteral("7"), QString::fromUtf8("ü café 日本 😀 \x01"), QStringLiteral("$1,000.25"), QStringLiteral("9"),
         QStringLiteral("false"), ts, QStringLiteral("{3}"), QString::fromUtf8("ß")},
    };
    QList<Column> intoCopied = awkwardColumns;
    QBError error;
    QStringList statements;
    auto copied = settingsFor(intoCopied);
    // Sends the rows to the copied table in place of the items table that settingsFor names.
    copied.targetTable()->setTablePath({QStringLiteral("public"), QStringLiteral("copied")});
    ASSERT_TRUE(insert(dbc, copied, rows, &error, &statements)) << error.localizedDescription().toStdString();
    // The fraction for the integer column goes as the one INSERT.
    ASSERT_EQ(statements.size(), 1);
    EXPECT_TRUE(statements.at(0).startsWith(QStringLiteral("INSERT INTO public.copied"))) << statements.at(0).toStdString();

    // The same rows as the statement file's INSERTs, run by psql.
    auto file = std::make_shared<QBuffer>();
    file->open(QIODevice::WriteOnly);
    auto script = settingsFor(awkwardColumns, 1, 0, false, file);
    script.targetTable()->setTablePath({QStringLiteral("public"), QStringLiteral("inserted")});
    ASSERT_TRUE(insert(dbc, script, rows, &error)) << error.localizedDescription().toStdString();
    QString failure;
    // Run outside the inserter, so the second table is filled by nothing but the text of the file.
    // It has to succeed before the two tables can be compared.
    psql(database.name(), {QStringLiteral("-c"), QString::fromUtf8(file->data())}, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const QString stored = awkwardRows(database, QStringLiteral("copied"));
    // Compared as standard strings so that a failure prints the differing rows.
    EXPECT_EQ(stored.toStdString(), awkwardRows(database, QStringLiteral("inserted")).toStdString());
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM copied")).value(0), QStringLiteral("7"));
    // A few values spelt out, so that two equal wrong tables cannot pass.
    EXPECT_EQ(database.column(QStringLiteral("SELECT t FROM copied WHERE id = 2")).value(0),
              QStringLiteral("two\nlines\r\nand\ttab"));
    EXPECT_EQ(database.column(QStringLiteral("SELECT t || '|' || k FROM copied WHERE id = 3")).value(0),
              QStringLiteral("back\\slash \\N \\. \\t|\\N"));
    // Row 4 had empty texts for t, at and i. The text column stores an empty text, the timestamp
    // takes its default, and the integer is NULL, which concat_ws leaves out, so nothing follows
    // the date.
    EXPECT_EQ(database.column(QStringLiteral("SELECT concat_ws('|', t IS NULL, t = '', at, i) FROM copied WHERE id = 4")).value(0),
              QStringLiteral("f|t|2000-01-01 00:00:00"));
    // Row 5 has a true NULL in t and the four-letter word in k, so the two have not been confused.
    EXPECT_EQ(database.column(QStringLiteral("SELECT concat_ws('|', t IS NULL, k) FROM copied WHERE id = 5")).value(0),
              QStringLiteral("t|NULL"));
    // The fraction 7.5 of row 3, rounded by the server.
    EXPECT_EQ(database.column(QStringLiteral("SELECT i FROM copied WHERE id = 3")).value(0), QStringLiteral("8"));
    // "$1,000.25" has lost its currency sign and its group separator on the way in, and the
    // control character in the text has survived.
    EXPECT_EQ(database.column(QStringLiteral("SELECT t || n FROM copied WHERE id = 7")).value(0),
              QString::fromUtf8("ü café 日本 😀 \x01") + QStringLiteral("1000.25"));
}

// A value the column refuses at row N fails the import with the server's
// message, as the INSERT's, naming the row; nothing of it stays, the old
// rows do, and a cancel part-way leaves the session idle, holding no lock.
TEST(PostgresBulkInsert, ARefusedValueOrACancelKeepsTheTableAsItWas)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_bulk_refused"));
    ASSERT_EQ(database.exec(QStringLiteral("CREATE TABLE items (id integer PRIMARY KEY, a text, b numeric);"
                                           "INSERT INTO items VALUES (1, 'old', 1)")),
              QString());
    const auto dbc = database.details();
    QList<QVariantList> rows;
    // 2999 rows with the ids 2 to 3000. Index 2499 is the 2500th row and would have had id 2501.
    // The error message counts rows from 1, hence its "Row 2500".
    for (int i = 2; i <= 3000; ++i)
        rows.append({QString::number(i), QStringLiteral("r"), QStringLiteral("2")});
    rows[2499][0] = QStringLiteral("x7");

    QBError copyError;
    // Truncate is on, so the old row can only be found again if the emptying is undone along with
    // the copied rows.
    EXPECT_FALSE(insert(dbc, settingsFor(itemColumns, 1, 0, true), rows, &copyError));
    const QString copyText = copyError.localizedDescription();
    // The INSERT path of the same rows (an upsert) for its message.
    QBError insertError;
    EXPECT_FALSE(insert(dbc, settingsFor(itemColumns, 2), rows, &insertError));
    const QString insertText = insertError.localizedDescription();
    // Only the first line has to agree, because the COPY error goes on to name the refused row at
    // its end.
    EXPECT_EQ(copyText.section(u'\n', 0, 0).toStdString(), insertText.section(u'\n', 0, 0).toStdString());
    EXPECT_TRUE(copyText.startsWith(QStringLiteral("ERROR:  invalid input syntax for type integer: \"x7\"")))
        << copyText.toStdString();
    EXPECT_TRUE(copyText.endsWith(QStringLiteral("Row 2500 of the import was refused."))) << copyText.toStdString();
    EXPECT_EQ(copyError.domain(), insertError.domain());
    // One string for the whole table: the id and text of the old row and nothing after it.
    EXPECT_EQ(database.column(QStringLiteral("SELECT string_agg(id || a, ',') FROM items")).value(0), QStringLiteral("1old"));

    // A cancel after some batches were sent.
    rows[2499][0] = QStringLiteral("2501");
    auto source = MorrowBulkInsertProtocol::batchesOf(rows, 500);
    // Counts the requests for a batch. The fourth is refused, after three batches of 500, so 1500
    // of the 2999 rows have been handed over when the import stops.
    int given = 0;
    const QBError cancelled = QBError::withDescription(QStringLiteral("test"), 0, QStringLiteral("The import was cancelled."));
    const MorrowBulkInsertProtocol::BatchSource cancelling = [&](QBError* sourceError) -> std::optional<MorrowBulkInsertProtocol::Batch> {
        if (++given == 4) {
            // The source reports a cancel by setting an error and returning no batch. The import
            // must pass on exactly this error, which is compared below.
            QBSetError(sourceError, cancelled);
            return std::nullopt;
        }
        return source(sourceError);
    };
    // Starts as true so that the EXPECT_FALSE below also fails if the block never ran.
    bool inserted = true;
    QBError error;
    QString state;
    // The pool is used directly and not through insert(), because the session's state has to be
    // read inside the block, before the client goes back to the pool.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            PostgresBulkInsertHelper inserter(client, settingsFor(itemColumns, 1, 0, true));
            inserted = inserter.bulkInsert(cancelling, nullptr, blockError);
            // Asked by another session while this one still holds the client.
            state = database.column(QStringLiteral("SELECT string_agg(state, ',') FROM pg_stat_activity WHERE datname = "
                                                   "current_database() AND pid <> pg_backend_pid() AND backend_type = 'client backend'"))
                        .value(0);
        },
        QStringLiteral("PostgresBulkInsertTests:cancel"), dbc, &error);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(error.localizedDescription(), cancelled.localizedDescription());
    // An empty answer would mean that no session was found, and the check on the next line would
    // then pass without having tested anything.
    EXPECT_FALSE(state.isEmpty());
    // A COPY still running shows as "active" and an open transaction as "idle in transaction".
    // Plain "idle" contains neither word.
    EXPECT_FALSE(state.contains(QStringLiteral("active")) || state.contains(QStringLiteral("transaction"))) << state.toStdString();
    // Counted before the table is read: an exclusive lock left behind would make the SELECT below
    // wait instead of fail.
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                             "WHERE c.relname = 'items'"))
                  .value(0),
              QStringLiteral("0"));
    EXPECT_EQ(database.column(QStringLiteral("SELECT string_agg(id || a, ',') FROM items")).value(0), QStringLiteral("1old"));
}

// Where COPY would not do what the INSERTs do (a view, a rule, a statement
// trigger, a column the server generates), the rows go as the INSERTs.
TEST(PostgresBulkInsert, ATableCopyWouldTreatOtherwiseGetsTheInserts)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_bulk_inserts"));
    // In each table after plain, COPY and INSERT part ways: COPY cannot write to a simple view,
    // passes over rules, and stores a given value in a GENERATED ALWAYS identity column where
    // INSERT refuses it. The trigger notes one row a statement, so it shows how many statements
    // reached its table.
    ASSERT_EQ(database.exec(QStringLiteral(
                  "CREATE TABLE plain (id integer, a text, b numeric);"
                  "CREATE TABLE base (id integer, a text, b numeric); CREATE VIEW items_view AS SELECT * FROM base;"
                  "CREATE TABLE ruled (id integer, a text, b numeric); CREATE TABLE diverted (id integer, a text, b numeric);"
                  "CREATE RULE divert AS ON INSERT TO ruled DO INSTEAD INSERT INTO diverted VALUES (NEW.*);"
                  "CREATE TABLE counted (id integer, a text, b numeric); CREATE TABLE statements (n integer);"
                  "CREATE FUNCTION count_statement() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$BEGIN INSERT INTO statements VALUES (1); RETURN NULL; END$$;"
                  "CREATE TRIGGER counting AFTER INSERT ON counted FOR EACH STATEMENT EXECUTE FUNCTION count_statement();"
                  "CREATE TABLE made (id integer GENERATED ALWAYS AS IDENTITY, a text, b numeric)")),
              QString());
    const auto dbc = database.details();
    // copies means that no INSERT was recorded, and inserts that the import succeeded. The check
    // query then shows where the rows ended up.
    struct Case {
        const char* table;
        bool copies;
        bool inserts;
        const char* check;
        const char* expected;
    };
    // The ruled table expects "0|2": the rule sends both rows to diverted and leaves ruled empty.
    // counted expects 1, because both rows travel in one statement and the trigger fires once for
    // it. made expects 0, since the server refuses the given ids.
    const QList<Case> cases = {
        {"plain", true, true, "SELECT count(*) FROM plain", "2"},
        {"items_view", false, true, "SELECT count(*) FROM base", "2"},
        {"ruled", false, true, "SELECT (SELECT count(*) FROM ruled) || '|' || (SELECT count(*) FROM diverted)", "0|2"},
        {"counted", false, true, "SELECT count(*) FROM statements", "1"},
        {"made", false, false, "SELECT count(*) FROM made", "0"},
    };
    for (const Case& entry : cases) {
        // Adds the table's name to a failure, which would otherwise not tell the five cases apart.
        SCOPED_TRACE(entry.table);
        // Made anew for each table, since the path in its target object is changed on the next
        // line. id counts as a key here, but in mode 1 that adds no ON CONFLICT clause.
        auto settings = settingsFor(itemColumns);
        settings.targetTable()->setTablePath({QStringLiteral("public"), QString::fromUtf8(entry.table)});
        QStringList statements;
        QBError error;
        const bool inserted = insert(dbc, settings,
                                     {{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("1")},
                                      {QStringLiteral("2"), QStringLiteral("y"), QStringLiteral("2")}},
                                     &error, &statements);
        EXPECT_EQ(inserted, entry.inserts) << error.localizedDescription().toStdString();
        // Holds for the refused import into made as well: its INSERT was noted before the server
        // turned it down, so the list is not empty.
        EXPECT_EQ(statements.isEmpty(), entry.copies);
        if (!entry.inserts) {
            // The wording is the server's answer to an INSERT, so the failure comes from the
            // statement having been tried and not from an earlier step.
            EXPECT_NE(error.localizedDescription().indexOf(QStringLiteral("cannot insert a non-DEFAULT value into column")), -1)
                << error.localizedDescription().toStdString();
        }
        EXPECT_EQ(database.column(QString::fromUtf8(entry.check)).value(0).toStdString(), entry.expected);
    }
}
