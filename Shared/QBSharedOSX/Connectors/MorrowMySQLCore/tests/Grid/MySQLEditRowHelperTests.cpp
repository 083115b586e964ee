/*
 * Checks how edited grid rows become SQL and whether the server accepts the result. The first test
 * compares clause and INSERT text built in memory; the other two create tables, give a helper the
 * row as it was read, load the columns, mark the edits on them and apply. Edits have to follow the
 * load because they are set on the column objects it produces. A helper that received initial
 * values updates a row, one without them inserts a new one, and an update that finds no row must
 * come back as a failure.
 */
#include "Client/MySQLClient.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Grid/MySQLEditRowHelper.h"
#include "MySQLTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

using MySQLTest::text;

namespace {

// Builds a column by hand so that SQL text can be tested without loading a table. The current
// value and the modified flag are left for the caller to set.
QBEditRowColumnPtr mySQLEditColumn(const QString& name, const QString& type, bool nullable = true, bool identity = false)
{
    auto column = std::make_shared<QBEditRowColumn>();
    column->setColumnName(name);
    column->setColumnType(type);
    column->setIsNullable(nullable);
    column->setIsIdentity(identity);
    return column;
}

std::shared_ptr<MySQLEditRowHelper> mySQLEditHelper(const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc,
                                                    const QStringList& path)
{
    // The cast is unchecked: it relies on MySQL connection details creating a MySQLEditRowHelper,
    // and another type would be undefined behaviour, not a null pointer.
    auto helper = std::static_pointer_cast<MySQLEditRowHelper>(dbc->createEditRowHelper());
    // The path is either the table alone or the database followed by the table.
    helper->setTablePath(path);
    return helper;
}

} // namespace

TEST(MySQLEditRow, ClausesAndInserts)
{
    auto helper = mySQLEditHelper(MySQLTest::serverDetails(false), {QStringLiteral("t")});
    // The value decides the quoting together with the type. For bit, "101" becomes the binary
    // literal 0b101, "true" stays a keyword, and "1x" is neither, so it is quoted. For int,
    // "-12.5e3" reads as a number and stays bare, while "x1" is quoted and so cannot turn into a
    // column name.
    struct Case {
        QString type;
        QVariant value;
        // True asks for an assignment, false for a condition. It matters for null: an assignment
        // needs "c = NULL", but as a condition that matches no row, so "c IS NULL" is expected
        // there. The varchar text "NULL" is not null and stays a quoted string.
        bool isSet;
        QString clause;
    } cases[] = {
        {QStringLiteral("bit"), QStringLiteral("true"), true, QStringLiteral("c = true")},
        {QStringLiteral("bit"), QStringLiteral("101"), false, QStringLiteral("c = 0b101")},
        {QStringLiteral("bit"), QStringLiteral("1x"), true, QStringLiteral("c = '1x'")},
        {QStringLiteral("int"), QStringLiteral("x1"), true, QStringLiteral("c = 'x1'")},
        {QStringLiteral("int"), QStringLiteral("-12.5e3"), false, QStringLiteral("c = -12.5e3")},
        {QStringLiteral("varchar"), QStringLiteral("NULL"), false, QStringLiteral("c = 'NULL'")},
        {QStringLiteral("varchar"), QBNull(), false, QStringLiteral("c IS NULL")},
        {QStringLiteral("varchar"), QBNull(), true, QStringLiteral("c = NULL")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(helper->clauseForValue(c.value, mySQLEditColumn(QStringLiteral("c"), c.type), c.isSet), c.clause)
            << text(c.type) << " " << text(c.value.toString());

    // A new row with only an empty auto-increment column takes the defaults.
    auto id = mySQLEditColumn(QStringLiteral("id"), QStringLiteral("int"), false, true);
    // The identity column is flagged as modified but empty, so it must still be left out for the
    // server to generate the number. With no other column, both lists of the INSERT end up empty.
    id->setHasBeenModified(true);
    id->setColumnCurrentValue(QString());
    helper->setTableColumns({id});
    EXPECT_EQ(helper->generateInsert(), QStringLiteral("INSERT INTO t () VALUES();"));
    // Unlike in the clauses above, the typed word null counts as null in an INSERT, in either
    // case. This column does not accept nulls, so it gets an empty string; the nullable one below
    // gets a real NULL.
    auto name = mySQLEditColumn(QStringLiteral("nm"), QStringLiteral("varchar"), false);
    name->setHasBeenModified(true);
    name->setColumnCurrentValue(QStringLiteral("null"));
    auto note = mySQLEditColumn(QStringLiteral("nt"), QStringLiteral("varchar"));
    note->setHasBeenModified(true);
    note->setColumnCurrentValue(QStringLiteral("NULL"));
    // The empty id comes first again, so this also checks that skipping it leaves no stray comma
    // before nm.
    helper->setTableColumns({id, name, note});
    EXPECT_EQ(helper->generateInsert(), QStringLiteral("INSERT INTO t (nm, nt) VALUES ('', NULL);"));
}

TEST(MySQLEditRow, UpdatesMustFindTheirRow)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString keyless = MySQLTest::uniqueName(QStringLiteral("edit_keyless"));
    const QString keyed = MySQLTest::uniqueName(QStringLiteral("edit_keyed"));
    // Without a key, a row can only be recognised by its column values; the second table offers an
    // id for that. Nothing below makes sense without both tables, hence the assertion.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (a INT, f FLOAT, b VARCHAR(10))").arg(keyless),
                                       QStringLiteral("INSERT INTO %1 VALUES (1, 1.1, 'x')").arg(keyless),
                                       QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, b VARCHAR(10) NOT NULL)").arg(keyed),
                                       QStringLiteral("INSERT INTO %1 VALUES (1, 'same')").arg(keyed)})
                    .isNull());

    // A two-component path names the table of its database, from a
    // connection whose sessions are in another.
    const auto elsewhere = MySQLTest::serverDetails();
    // An unqualified table name would be looked up in information_schema and fail, so the last
    // case passes only if the database name reaches the statement.
    elsewhere->setDatabase(QStringLiteral("information_schema"));
    QBError error;

    // The cases run in order on the same tables and build on each other: b goes from 'same' to
    // 'new', and the last case starts from 'new' and leaves 'moved', which the query after the
    // loop expects. Reordering them breaks later cases.
    struct Case {
        QStringList table;
        // The row as the grid read it. In the FLOAT case the stored single-precision value is
        // about 1.10000002, so comparing it with 1.1 is false even though the row is unchanged.
        QVariantMap initial;
        QString column;
        QVariant value;
        bool succeeds;
    } cases[] = {
        // Changed meanwhile: the row read is no longer there.
        {{keyless}, {{QStringLiteral("a"), 2}, {QStringLiteral("f"), QBNull()}, {QStringLiteral("b"), QStringLiteral("x")}},
         QStringLiteral("b"), QStringLiteral("y"), false},
        // A FLOAT read back rounded finds no row either.
        {{keyless}, {{QStringLiteral("a"), 1}, {QStringLiteral("f"), QStringLiteral("1.1")}, {QStringLiteral("b"), QStringLiteral("x")}},
         QStringLiteral("b"), QStringLiteral("y"), false},
        // The same value changes nothing but finds the row.
        {{keyed}, {{QStringLiteral("id"), 1}, {QStringLiteral("b"), QStringLiteral("same")}}, QStringLiteral("b"),
         QStringLiteral("same"), true},
        {{keyed}, {{QStringLiteral("id"), 1}, {QStringLiteral("b"), QStringLiteral("same")}}, QStringLiteral("b"),
         QStringLiteral("new"), true},
        {{keyed}, {{QStringLiteral("id"), 2}, {QStringLiteral("b"), QStringLiteral("same")}}, QStringLiteral("b"),
         QStringLiteral("new"), false},
        {{dbc->database(), keyed}, {{QStringLiteral("id"), 1}, {QStringLiteral("b"), QStringLiteral("new")}}, QStringLiteral("b"),
         QStringLiteral("moved"), true},
    };
    for (const Case& c : cases) {
        // Two path components select the connection whose database is another one.
        auto helper = mySQLEditHelper(c.table.size() == 2 ? elsewhere : dbc, c.table);
        helper->setInitialColumnValues(c.initial);
        QBError loadError;
        // The load creates the column objects edited below; their number must equal that of the
        // initial values, three for the keyless table and two for the keyed one.
        helper->loadTableColumns(std::nullopt, &loadError);
        ASSERT_TRUE(loadError.isNull()) << text(loadError.localizedDescription());
        ASSERT_EQ(helper->tableColumns().size(), c.initial.size());
        for (const auto& column : helper->tableColumns()) {
            if (column->columnName() == c.column) {
                column->setColumnCurrentValue(c.value);
                column->setHasBeenModified(true);
            }
        }
        QBError applyError;
        // One flag drives both checks: success returns true with no error, failure returns false
        // with one. An UPDATE that matches no row is valid SQL, so the helper has to raise that
        // error itself. By default MySQL counts changed rows, which gives 0 for 'same' to 'same'
        // as well as for a missing row, yet only the missing row may fail.
        EXPECT_EQ(helper->applyChanges(&applyError), c.succeeds) << text(helper->generateUpdate());
        EXPECT_EQ(applyError.isNull(), c.succeeds) << text(applyError.localizedDescription());
    }

    // A new row of defaults.
    auto inserter = mySQLEditHelper(dbc, {keyed});
    inserter->loadTableColumns(std::nullopt, &error);
    for (const auto& column : inserter->tableColumns()) {
        // The id stays empty so that the server numbers the row; b does not accept nulls and needs
        // a value.
        column->setHasBeenModified(true);
        column->setColumnCurrentValue(column->isIdentity() ? QVariant(QString()) : QVariant(QStringLiteral("added")));
    }
    EXPECT_TRUE(inserter->applyChanges(&error)) << text(error.localizedDescription());
    // Row 1 holds the last case's value and the new row follows it. Exactly two lines also show
    // that the failed edit of id 2 added nothing.
    EXPECT_EQ(MySQLTest::mariadb({dbc->database(), QStringLiteral("-e"), QStringLiteral("SELECT b FROM %1 ORDER BY id").arg(keyed)}),
              QStringLiteral("moved\nadded\n"));

    // A duplicated row carries the generated columns' values; a strict
    // server refuses any value there, so the INSERT leaves them out.
    const QString priced = MySQLTest::uniqueName(QStringLiteral("edit_priced"));
    // One generated column is VIRTUAL and the other STORED, since both kinds must be recognised.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, price DECIMAL(6,2), "
                                                      "qty INT, total DECIMAL(8,2) AS (price * qty) VIRTUAL, "
                                                      "twice INT AS (qty * 2) STORED)")
                                           .arg(priced)})
                    .isNull());
    auto copied = mySQLEditHelper(dbc, {priced});
    copied->loadTableColumns(std::nullopt, &error);
    QStringList generated;
    for (const auto& column : copied->tableColumns()) {
        column->setHasBeenModified(true);
        // The generated columns get "3" too, as a copied row would give them.
        column->setColumnCurrentValue(column->isIdentity() ? QVariant(QString()) : QVariant(QStringLiteral("3")));
        if (column->isGenerated())
            generated.append(column->columnName());
    }
    EXPECT_EQ(generated, QStringList({QStringLiteral("total"), QStringLiteral("twice")}));
    EXPECT_TRUE(copied->applyChanges(&error)) << text(copied->generateInsert()) << text(error.localizedDescription());
    // With price 3.00 and qty 3 the server computes 9.00 and 6. A result of 3 would mean that the
    // copied values had been used.
    EXPECT_EQ(MySQLTest::mariadb({dbc->database(), QStringLiteral("-e"),
                                  QStringLiteral("SELECT CONCAT(total, '/', twice) FROM %1").arg(priced)}),
              QStringLiteral("9.00/6\n"));
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1, %2, %3").arg(keyless, keyed, priced)});
}

// Takes a key value from a cursor and uses it unchanged to find the row again, so the reading and
// the writing of each type must agree.
TEST(MySQLEditRow, ARowIsFoundByAKeyOfEveryTypeAsTheGridReadIt)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    QBError error;
    const auto client = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    // Both values are SQL literals pasted into the INSERT. The second row is there to be left
    // alone, and often differs only slightly: by a millisecond for DATETIME(3), by 0.01 for
    // DECIMAL. 18446744073709551615 lies beyond the signed 64-bit range.
    const struct {
        const char* type;
        const char* first;
        const char* second;
    } cases[] = {
        {"DATE", "'2024-01-01'", "'2024-01-02'"},
        {"DATETIME", "'2024-01-01 10:00:00'", "'2024-01-01 10:00:01'"},
        {"DATETIME(3)", "'2024-01-01 10:00:00.250'", "'2024-01-01 10:00:00.251'"},
        {"TIMESTAMP", "'2024-01-01 10:00:00'", "'2024-01-02 10:00:00'"},
        {"TIME", "'-10:00:00'", "'10:00:00'"},
        {"YEAR", "2024", "2025"},
        {"DECIMAL(10,2)", "12.50", "12.51"},
        {"BIGINT UNSIGNED", "18446744073709551615", "1"},
        {"BIT(3)", "b'101'", "b'001'"},
        {"ENUM('a','it''s')", "'it''s'", "'a'"},
        {"CHAR(3)", "'ab'", "'abc'"},
        {"VARBINARY(4)", "0x00FF", "0x0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QString table = MySQLTest::uniqueName(QStringLiteral("edit_typed"));
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (k %2 PRIMARY KEY, note VARCHAR(10))").arg(table, QString::fromLatin1(c.type)),
                                           QStringLiteral("INSERT INTO %1 VALUES (%2, 'one'), (%3, 'two')")
                                               .arg(table, QString::fromLatin1(c.first), QString::fromLatin1(c.second))})
                        .isNull());
        // The row is selected by its note, so the key's own text plays no part in reading it.
        const auto cursor = client->executeQuery(QStringLiteral("SELECT k FROM %1 WHERE note = 'one'").arg(table), &error);
        ASSERT_TRUE(cursor && cursor->next()) << text(error.localizedDescription());
        const QVariant key = cursor->objectForColumnIndex(0);
        // Reads the cursor to its end, because a MySQL connection takes no new statement while
        // rows of the last one are pending and this client is used again below.
        while (cursor->next()) {
        }
        auto helper = mySQLEditHelper(dbc, {table});
        helper->setInitialColumnValues(QVariantMap{{QStringLiteral("k"), key}, {QStringLiteral("note"), QStringLiteral("one")}});
        QBError loadError;
        helper->loadTableColumns(std::nullopt, &loadError);
        ASSERT_TRUE(loadError.isNull()) << text(loadError.localizedDescription());
        for (const auto& column : helper->tableColumns()) {
            if (column->columnName() == QStringLiteral("note")) {
                column->setColumnCurrentValue(QStringLiteral("edited"));
                column->setHasBeenModified(true);
            }
        }
        QBError applyError;
        EXPECT_TRUE(helper->applyChanges(&applyError)) << text(helper->generateUpdate()) << " " << text(applyError.localizedDescription());
        // The count must be exactly 1: 0 means the edit was not stored, 2 that the key matched
        // both rows.
        const auto check = client->executeQuery(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE note = 'edited'").arg(table), &error);
        ASSERT_TRUE(check && check->next());
        EXPECT_EQ(check->stringForColumnIndex(0), QStringLiteral("1"));
        while (check->next()) {
        }
        MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
    }
}
