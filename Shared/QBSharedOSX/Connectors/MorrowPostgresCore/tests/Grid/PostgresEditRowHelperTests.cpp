// The edit-row helper: the columns it loads and the INSERT and UPDATE it
// writes and runs for one row.
#include "Client/PostgresDatabaseClient.h"
#include "Grid/PostgresEditRowHelper.h"
#include "PostgresTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

using namespace PostgresTest;

namespace {

// Each table stands for one shape of row: `orders` has a serial key and a default, `loose` has no
// key and holds two identical rows, `"Mixed"` needs quoted names and has an always-generated
// identity, and `priced` has a stored computed column. The tests compare exact SQL and row
// contents, so a change to a column or a seed row here changes their expected strings.
const char* const editRowFixture = R"sql(
CREATE TABLE public.orders (id serial PRIMARY KEY, note text, qty integer, made timestamp DEFAULT now());
CREATE TABLE public.loose (a integer, b text);
INSERT INTO public.loose VALUES (1, 'twin'), (1, 'twin'), (2, NULL);
CREATE TABLE public."Mixed" (id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "Label" text);
CREATE TABLE public.priced (id serial PRIMARY KEY, price numeric, qty integer,
                            total numeric GENERATED ALWAYS AS (price * qty) STORED);
)sql";

// Builds a helper for one table with all of its columns loaded. The path and the initial values
// are set before the load, and `std::nullopt` as the filter asks for every column. Inserts leave
// `initialValues` out; updates pass the row as it was read, which the WHERE clause is built from.
// A load error is recorded as a failure but does not stop the calling test.
std::shared_ptr<PostgresEditRowHelper> helperFor(const ScratchDatabase& database, const QStringList& path,
                                                 const std::optional<QVariantMap>& initialValues = std::nullopt)
{
    auto helper = std::dynamic_pointer_cast<PostgresEditRowHelper>(database.details()->createEditRowHelper());
    helper->setTablePath(path);
    helper->setInitialColumnValues(initialValues);
    QBError error;
    helper->loadTableColumns(std::nullopt, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    return helper;
}

// Imitates a user's edit, which takes both the new value and the modified flag. The name must
// match the loaded column name exactly, including case; an unknown name fails the test instead of
// silently leaving the SQL unchanged.
void setValue(PostgresEditRowHelper& helper, const QString& column, const QVariant& value)
{
    for (const QBEditRowColumnPtr& candidate : helper.tableColumns()) {
        if (candidate->columnName() == column) {
            candidate->setColumnCurrentValue(value);
            candidate->setHasBeenModified(true);
            return;
        }
    }
    ADD_FAILURE() << "no column " << column.toStdString();
}

} // namespace

TEST(PostgresEditRowHelper, LoadsColumnsAndWritesInserts)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_edit_row"));
    // `exec` hands back error text, so an empty string means success. This is an ASSERT because
    // everything after it needs the tables.
    ASSERT_EQ(database.exec(QString::fromUtf8(editRowFixture)).toStdString(), "");

    // A one-part path takes the session's default schema.
    const auto orders = helperFor(database, {QStringLiteral("orders")});
    EXPECT_EQ(orders->tablePath(), QStringList({QStringLiteral("public"), QStringLiteral("orders")}));
    // The size has to be certain before `first()` and `at(1)` index into the list.
    ASSERT_EQ(orders->tableColumns().size(), 4);
    const QBEditRowColumnPtr id = orders->tableColumns().first();
    EXPECT_TRUE(id->isPrimaryKey());
    EXPECT_TRUE(id->isIdentity());
    EXPECT_FALSE(orders->tableColumns().at(1)->isIdentity());
    // No column has been modified yet. PostgreSQL does not accept an INSERT with an empty column
    // list, so the statement falls back to DEFAULT VALUES.
    EXPECT_EQ(orders->generateInsert().toStdString(), "INSERT INTO public.orders DEFAULT VALUES;");

    struct Case {
        QVariant id;
        QVariant note;
        QVariant qty;
        const char* insert;
    };
    // The variant's type decides the literal. The integer 7 is written bare, while the string "5"
    // is quoted and left for the server to convert. `QBNull` in `qty` becomes the keyword NULL,
    // but the strings "NULL" and "null" stay quoted text. For the serial `id`, both an empty
    // string and `QBNull` drop the column so that the sequence fills it, and 42 is written as
    // given.
    const QList<Case> cases = {
        {QString(), QStringLiteral("it's"), 7, "INSERT INTO public.orders (note, qty) VALUES ('it''s', 7);"},
        {42, QStringLiteral("NULL"), QBNull(), "INSERT INTO public.orders (id, note, qty) VALUES (42, 'NULL', NULL);"},
        {QBNull(), QStringLiteral("null"), QStringLiteral("5"), "INSERT INTO public.orders (note, qty) VALUES ('null', '5');"},
    };
    // A fresh helper for each case keeps values and modified flags from carrying over into the
    // next INSERT.
    for (const Case& row : cases) {
        const auto helper = helperFor(database, {QStringLiteral("public"), QStringLiteral("orders")});
        setValue(*helper, QStringLiteral("id"), row.id);
        setValue(*helper, QStringLiteral("note"), row.note);
        setValue(*helper, QStringLiteral("qty"), row.qty);
        EXPECT_EQ(helper->generateInsert().toStdString(), row.insert);
        QBError error;
        EXPECT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
    }
    // The third case sorts second: an explicit id of 42 does not advance the sequence, so the ids
    // are 1, 42 and 2. The coalesce marks real nulls with '-', which shows that the note 'NULL'
    // was stored as text while its `qty` is truly null.
    EXPECT_EQ(database.column(QStringLiteral("SELECT coalesce(note, '-') || ':' || coalesce(qty::text, '-') FROM orders ORDER BY id")),
              QStringList({QStringLiteral("it's:7"), QStringLiteral("null:5"), QStringLiteral("NULL:-")}));

    // Identity columns are the server's to fill; names keep their case.
    const auto mixed = helperFor(database, {QStringLiteral("public"), QStringLiteral("Mixed")});
    ASSERT_EQ(mixed->tableColumns().size(), 2);
    EXPECT_TRUE(mixed->tableColumns().first()->isIdentity());
    // The empty id is flagged as modified and must still be left out, since a GENERATED ALWAYS
    // identity rejects an ordinary explicit value. `Label` needs its quotes because PostgreSQL
    // folds unquoted names to lower case.
    setValue(*mixed, QStringLiteral("id"), QString());
    setValue(*mixed, QStringLiteral("Label"), QStringLiteral("x"));
    EXPECT_EQ(mixed->generateInsert().toStdString(), "INSERT INTO public.\"Mixed\" (\"Label\") VALUES ('x');");

    // A duplicated row carries the generated column's value; the server
    // computes it and refuses any other.
    const auto priced = helperFor(database, {QStringLiteral("public"), QStringLiteral("priced")});
    ASSERT_EQ(priced->tableColumns().size(), 4);
    EXPECT_TRUE(priced->tableColumns().at(3)->isGenerated());
    EXPECT_FALSE(priced->tableColumns().at(1)->isGenerated());
    setValue(*priced, QStringLiteral("price"), QStringLiteral("2.5"));
    setValue(*priced, QStringLiteral("qty"), 4);
    // 99 disagrees with 2.5 * 4 on purpose: the read-back of 10.0 shows that the server's own
    // result was stored.
    setValue(*priced, QStringLiteral("total"), QStringLiteral("99"));
    EXPECT_EQ(priced->generateInsert().toStdString(), "INSERT INTO public.priced (price, qty) VALUES ('2.5', 4);");
    QBError pricedError;
    EXPECT_TRUE(priced->applyChanges(&pricedError)) << pricedError.localizedDescription().toStdString();
    EXPECT_EQ(database.column(QStringLiteral("SELECT total FROM priced")), QStringList({QStringLiteral("10.0")}));
}

TEST(PostgresEditRowHelper, UpdatesChangeExactlyOneRow)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_edit_update"));
    ASSERT_EQ(database.exec(QString::fromUtf8(editRowFixture)).toStdString(), "");
    // The serial key numbers these rows 1 and 2, so 'b' is the row with id 2 that the initial
    // values below describe.
    ASSERT_EQ(database.exec(QStringLiteral("INSERT INTO orders (note, qty) VALUES ('a', 1), ('b', 2)")), QString());

    // The grid's filter matches names ignoring case.
    auto keyed = std::dynamic_pointer_cast<PostgresEditRowHelper>(database.details()->createEditRowHelper());
    keyed->setTablePath({QStringLiteral("public"), QStringLiteral("orders")});
    keyed->setInitialColumnValues(QVariantMap{{QStringLiteral("id"), 2}, {QStringLiteral("note"), QStringLiteral("b")}});
    // Only two of the four columns are loaded, and `ID` has to find `id`. `helperFor` always loads
    // every column, so this helper is set up by hand.
    keyed->loadTableColumns(QStringList{QStringLiteral("ID"), QStringLiteral("note")});
    ASSERT_EQ(keyed->tableColumns().size(), 2);
    setValue(*keyed, QStringLiteral("note"), QStringLiteral("it's"));
    // SET holds only the edited column, and WHERE uses the primary key alone: the old note 'b' is
    // not part of the match. The CRLF breaks and tabs belong to the expected text.
    EXPECT_EQ(keyed->generateUpdate().toStdString(), "UPDATE\r\n\tpublic.orders\r\nSET\r\n\tnote = 'it''s'\r\nWHERE\r\n\tid = 2;");
    QBError error;
    EXPECT_TRUE(keyed->applyChanges(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(database.column(QStringLiteral("SELECT note FROM orders ORDER BY id")),
              QStringList({QStringLiteral("a"), QStringLiteral("it's")}));

    // Without a key every loaded column matches; a NULL one with IS NULL.
    const auto single = helperFor(database, {QStringLiteral("public"), QStringLiteral("loose")},
                                  QVariantMap{{QStringLiteral("a"), 2}, {QStringLiteral("b"), QBNull()}});
    // Here the edited column is also part of the match. WHERE must keep the initial value 2 while
    // SET takes 3, or the row would not be found. `b = NULL` is never true in SQL, hence IS NULL.
    setValue(*single, QStringLiteral("a"), 3);
    EXPECT_EQ(single->generateUpdate().toStdString(), "UPDATE\r\n\tpublic.loose\r\nSET\r\n\ta = 3\r\nWHERE\r\n\ta = 2 AND b IS NULL;");
    EXPECT_TRUE(single->applyChanges(&error)) << error.localizedDescription().toStdString();

    // A row with a twin cannot be told apart: refused, both rows stay.
    const auto twin = helperFor(database, {QStringLiteral("public"), QStringLiteral("loose")},
                                QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("twin")}});
    // Both seeded rows have a = 1 and b = 'twin', so the condition matches two rows, and the error
    // has to report that count.
    setValue(*twin, QStringLiteral("b"), QStringLiteral("changed"));
    EXPECT_FALSE(twin->applyChanges(&error));
    EXPECT_NE(error.localizedDescription().indexOf(QStringLiteral("2 rows")), -1)
        << error.localizedDescription().toStdString();
    EXPECT_EQ(database.column(QStringLiteral("SELECT b FROM loose WHERE a = 1")),
              QStringList({QStringLiteral("twin"), QStringLiteral("twin")}));
}

// Reads a key through the client, gives that same variant to the helper as the initial value, and
// expects the resulting WHERE to find the row again. This fails for any type whose value loses
// precision or formatting between being read and being written as a literal.
TEST(PostgresEditRowHelper, ARowIsFoundByAKeyOfEveryTypeAsTheGridReadIt)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_edit_typed"));
    ASSERT_EQ(database.exec(QStringLiteral("CREATE TYPE mood AS ENUM ('ok', 'it''s fine')")), QString());
    const auto client = connectedClient(database.details());
    ASSERT_TRUE(client);
    // `first` is the key of the row to edit and `second` that of a row which must stay untouched.
    // Several pairs are close neighbours, such as .25 and .251 seconds, so a rounded key would
    // miss or hit the wrong row. The bigint is the largest 64-bit value, which a double cannot
    // hold exactly. The enum label contains a quote that needs escaping, and the bytea starts with
    // a zero byte.
    const struct {
        const char* type;
        const char* first;
        const char* second;
    } cases[] = {
        {"date", "'2024-01-01'", "'2024-01-02'"},
        {"timestamp(3)", "'2024-01-01 10:00:00.25'", "'2024-01-01 10:00:00.251'"},
        {"timestamptz", "'2024-01-01 10:00:00+02'", "'2024-01-01 10:00:01+02'"},
        {"time", "'10:00:00.5'", "'10:00:00'"},
        {"interval", "'1 day 02:00:00'", "'1 day'"},
        {"numeric(10,2)", "12.50", "12.51"},
        {"bigint", "9223372036854775807", "1"},
        {"boolean", "true", "false"},
        {"uuid", "'65a1b2c3-d4e5-f607-1829-3a4b5c6d7e8f'", "'65a1b2c3-d4e5-f607-1829-3a4b5c6d7e80'"},
        {"mood", "'it''s fine'", "'ok'"},
        {"inet", "'10.0.0.1/8'", "'10.0.0.2'"},
        {"bytea", "'\\x00ff'", "'\\x0001'"},
        {"char(3)", "'ab'", "'abc'"},
        {"integer[]", "'{1,2}'", "'{1}'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The table is rebuilt for each type under the same name. A failed ASSERT ends the whole
        // test, so the remaining types are not tried; the trace above names the one that failed.
        ASSERT_EQ(database.exec(QStringLiteral("DROP TABLE IF EXISTS typed; CREATE TABLE typed (k %1 PRIMARY KEY, note text); "
                                               "INSERT INTO typed VALUES (%2, 'one'), (%3, 'two')")
                                    .arg(QString::fromLatin1(c.type), QString::fromLatin1(c.first), QString::fromLatin1(c.second)))
                      .toStdString(),
                  "");
        QBError error;
        // The row is looked up by its note, so the key's literal form plays no part until the
        // helper writes it.
        const auto cursor = client->executeQuery(QStringLiteral("SELECT k FROM typed WHERE note = 'one'"), &error);
        ASSERT_TRUE(cursor && cursor->next()) << error.localizedDescription().toStdString();
        const QVariant key = cursor->objectForColumnIndex(0);
        // Reads the cursor to its end before the update runs and before the next case queries
        // through the same client.
        while (cursor->next()) {
        }
        const auto helper = helperFor(database, {QStringLiteral("public"), QStringLiteral("typed")},
                                      QVariantMap{{QStringLiteral("k"), key}, {QStringLiteral("note"), QStringLiteral("one")}});
        setValue(*helper, QStringLiteral("note"), QStringLiteral("edited"));
        QBError applyError;
        EXPECT_TRUE(helper->applyChanges(&applyError))
            << helper->generateUpdate().toStdString() << " " << applyError.localizedDescription().toStdString();
        // A key that matched nothing would leave 'one' in place, and one that matched the other
        // row would give 'edited' and 'one'. Only the right match gives this pair.
        EXPECT_EQ(database.column(QStringLiteral("SELECT note FROM typed ORDER BY note")),
                  QStringList({QStringLiteral("edited"), QStringLiteral("two")}));
    }
}
