/*
 * Runs row edits from the grid against a real SQLite file and checks both the generated SQL and
 * the rows left afterwards. A helper gets a table path, the row's original values and its columns;
 * cells are then changed, and applyChanges writes them. Original values make it an update
 * addressed by those values, and their absence makes it an insert. An update has to hit exactly
 * one row, or it fails and leaves the table as it was.
 */
#include "Grid/SQLiteEditRowHelper.h"

#include "SQLiteTestSupport.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include "Wrapper/SQLiteChosenKeys.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Gives each test a database and connection details of its own, so edits in one test can't reach
// another.
class SQLiteEditRowHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The tables differ in how a row can be addressed: t by its key, k with two identical rows
        // and no key, p with NULL twice in its key, shadow with a column that hides SQLite's
        // rowid. The other two have names that need quoting or folding.
        path = SQLiteTest::makeDatabase(
            folder, {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, note TEXT)"),
                     QStringLiteral("INSERT INTO t VALUES (1, 'a', NULL), (2, 'b', 'x')"),
                     QStringLiteral("CREATE TABLE k (a INTEGER, b TEXT)"),
                     QStringLiteral("INSERT INTO k VALUES (1, 'x'), (1, 'x'), (2, NULL)"),
                     QStringLiteral("CREATE TABLE \"my table\" (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT)"),
                     QStringLiteral("INSERT INTO \"my table\" (v) VALUES ('first')"),
                     QStringLiteral("CREATE TABLE p (code TEXT PRIMARY KEY, v INTEGER)"),
                     QStringLiteral("INSERT INTO p VALUES (NULL, 1), (NULL, 2)"),
                     QStringLiteral("CREATE TABLE shadow (rowid TEXT, v INTEGER)"),
                     QStringLiteral("CREATE TABLE Café (x INTEGER)")});
        details = SQLiteTest::detailsFor(path);
    }

    // A helper for the table with the row's values as the grid hands them.
    std::shared_ptr<SQLiteEditRowHelper> helperFor(const QString& table,
                                                   const std::optional<QVariantMap>& initialValues = std::nullopt)
    {
        auto helper = std::dynamic_pointer_cast<SQLiteEditRowHelper>(details->createEditRowHelper());
        // ASSERT_TRUE can't be used here, as it returns without a value, so the null check is made
        // by hand.
        EXPECT_TRUE(helper);
        if (!helper)
            return nullptr;
        // Path and values go in before the load, which looks the table up by the path and fills
        // each column's initial and current value from the values. Without values the helper
        // describes a new row.
        helper->setTablePath({table});
        helper->setInitialColumnValues(initialValues);
        QBError error;
        helper->loadTableColumns(std::nullopt, &error);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        return helper;
    }

    // Sets the new value and the modified flag together, as the helper keeps them apart: a freshly
    // loaded column has a current value and is not modified. The name must match exactly; an
    // unknown one fails the test instead of passing unnoticed.
    static void modify(const std::shared_ptr<SQLiteEditRowHelper>& helper, const QString& column,
                       const QVariant& value)
    {
        for (const QBEditRowColumnPtr& candidate : helper->tableColumns()) {
            if (candidate->columnName() == column) {
                candidate->setColumnCurrentValue(value);
                candidate->setHasBeenModified(true);
                return;
            }
        }
        ADD_FAILURE() << "no column " << column.toStdString();
    }

    QTemporaryDir folder;
    QString path;
    // Declared after the folder, so it is released before the folder and its database are deleted.
    std::shared_ptr<SQLiteDatabaseConnectionDetails> details;
};

} // namespace

TEST_F(SQLiteEditRowHelperTest, EditOfAKeyedRowAddressesTheKeyAndChangesThatRow)
{
    const auto helper = helperFor(QStringLiteral("t"), QVariantMap{{QStringLiteral("id"), 1},
                                                                   {QStringLiteral("name"), QStringLiteral("a")},
                                                                   {QStringLiteral("note"), QBNull()}});
    ASSERT_TRUE(helper);
    modify(helper, QStringLiteral("name"), QStringLiteral("O'Brien"));
    // The WHERE holds the key and the old value of the changed column. note was not edited and is
    // left out, so another writer's change to it does not block this edit. The quote in O'Brien is
    // doubled for the SQL literal.
    EXPECT_EQ(helper->generateUpdate(), QStringLiteral("UPDATE") + CRLF + u'\t' + QStringLiteral("t") + CRLF +
                                            QStringLiteral("SET") + CRLF + QStringLiteral("\tname = 'O''Brien'") +
                                            CRLF + QStringLiteral("WHERE") + CRLF + QStringLiteral("\tid = 1 AND name IS 'a';"));
    QBError error;
    EXPECT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT name FROM t ORDER BY id")),
              (QStringList{QStringLiteral("O'Brien"), QStringLiteral("b")}));

    // A cell another writer changed since the grid read it is not overwritten.
    const auto stale = helperFor(QStringLiteral("t"), QVariantMap{{QStringLiteral("id"), 2},
                                                                  {QStringLiteral("name"), QStringLiteral("b")},
                                                                  {QStringLiteral("note"), QBNull()}});
    ASSERT_TRUE(stale);
    // RETURNING makes the UPDATE give back a row, so it can go through the same function as a
    // SELECT.
    SQLiteTest::rows(path, QStringLiteral("UPDATE t SET name = 'theirs' WHERE id = 2 RETURNING id"));
    modify(stale, QStringLiteral("name"), QStringLiteral("mine"));
    error = QBError();
    // The WHERE still asks for the name 'b' while the row now says 'theirs', so no row matches.
    EXPECT_FALSE(stale->applyChanges(&error));
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("No row was changed.")));
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT name FROM t WHERE id = 2")), QStringList{QStringLiteral("theirs")});
}

TEST_F(SQLiteEditRowHelperTest, KeylessEditChangesOneOfTwoIdenticalRows)
{
    const auto helper =
        helperFor(QStringLiteral("k"), QVariantMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("x")}});
    ASSERT_TRUE(helper);
    modify(helper, QStringLiteral("b"), QStringLiteral("y"));
    const QString update = helper->generateUpdate();
    // Without a key, the row's values can match several rows. The inner SELECT narrows them to the
    // lowest rowid, so of the two (1, 'x') rows only the first is changed.
    EXPECT_TRUE(update.endsWith(QStringLiteral("WHERE") + CRLF +
                                QStringLiteral("\trowid = (SELECT rowid FROM k WHERE a = 1 AND b = 'x' ORDER BY rowid LIMIT 1);")))
        << update.toStdString();
    QBError error;
    ASSERT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT b FROM k WHERE a = 1 ORDER BY rowid")),
              (QStringList{QStringLiteral("y"), QStringLiteral("x")}));

    // The script the grid saves also changes only one row.
    const auto again =
        helperFor(QStringLiteral("k"), QVariantMap{{QStringLiteral("a"), 2}, {QStringLiteral("b"), QBNull()}});
    modify(again, QStringLiteral("a"), 3);
    // A NULL cell is matched with IS NULL, since b = NULL is never true in SQL.
    EXPECT_TRUE(again->generateUpdate().endsWith(
        QStringLiteral("\trowid = (SELECT rowid FROM k WHERE a = 2 AND b IS NULL ORDER BY rowid LIMIT 1);")));
    ASSERT_TRUE(again->applyChanges(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT a FROM k WHERE b IS NULL")), QStringList{QStringLiteral("3")});
}

TEST_F(SQLiteEditRowHelperTest, RowIdShadowedByAColumnUsesAnotherName)
{
    const auto helper = helperFor(QStringLiteral("shadow"),
                                  QVariantMap{{QStringLiteral("rowid"), QStringLiteral("r")}, {QStringLiteral("v"), 1}});
    ASSERT_TRUE(helper);
    modify(helper, QStringLiteral("v"), 2);
    // A declared column called rowid takes that name from SQLite's own row number, so a condition
    // on it would compare the text column. _rowid_ is another built-in name for the row number and
    // is free here.
    EXPECT_TRUE(helper->generateUpdate().contains(QStringLiteral("_rowid_ = (SELECT _rowid_ FROM shadow WHERE")));
}

TEST_F(SQLiteEditRowHelperTest, UpdateThatChangesNoRowOrSeveralRowsFailsAndChangesNothing)
{
    // Table t has only the ids 1 and 2, so the key 99 matches nothing.
    const auto missing = helperFor(QStringLiteral("t"), QVariantMap{{QStringLiteral("id"), 99},
                                                                    {QStringLiteral("name"), QStringLiteral("z")},
                                                                    {QStringLiteral("note"), QBNull()}});
    ASSERT_TRUE(missing);
    modify(missing, QStringLiteral("name"), QStringLiteral("changed"));
    QBError error;
    EXPECT_FALSE(missing->applyChanges(&error));
    EXPECT_EQ(error.domain(), QStringLiteral("SQLiteEditRowHelper"));
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("No row was changed.")));

    // NULL is allowed twice in a text primary key, so the key (and the
    // value the edit replaces) matches two rows.
    SQLiteTest::rows(path, QStringLiteral("INSERT INTO p VALUES (NULL, 1) RETURNING v"));
    const auto twice =
        helperFor(QStringLiteral("p"), QVariantMap{{QStringLiteral("code"), QBNull()}, {QStringLiteral("v"), 1}});
    ASSERT_TRUE(twice);
    modify(twice, QStringLiteral("v"), 7);
    // By now p holds (NULL, 1) twice and (NULL, 2) once, so this condition matches two rows.
    EXPECT_TRUE(twice->generateUpdate().endsWith(QStringLiteral("\tcode IS NULL AND v IS 1;")));
    error = QBError();
    EXPECT_FALSE(twice->applyChanges(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("2 rows")));
    // The 7 appears in no row: an update that hits two rows does not stay in the file.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT v FROM p ORDER BY v")),
              (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));

    // A failing statement hands back SQLite's error.
    const auto broken = helperFor(QStringLiteral("t"), QVariantMap{{QStringLiteral("id"), 1}});
    // Id 2 is taken by the other row, so SQLite refuses the change of key.
    modify(broken, QStringLiteral("id"), 2);
    error = QBError();
    EXPECT_FALSE(broken->applyChanges(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("UNIQUE"))) << error.localizedDescription().toStdString();
}

TEST_F(SQLiteEditRowHelperTest, InsertWritesLiteralsAndLeavesOutDefaultsAndEmptyIdentities)
{
    // There are no initial values, so this is a new row and applyChanges inserts it.
    const auto helper = helperFor(QStringLiteral("t"));
    ASSERT_TRUE(helper);
    modify(helper, QStringLiteral("name"), QStringLiteral("O'Brien"));
    modify(helper, QStringLiteral("note"), QBDefaultValue::defaultValueVariant());
    // The untouched id and the note set to its default are both missing from the column list,
    // which leaves them to SQLite. The new id is 3, one above the highest id of 2.
    EXPECT_EQ(helper->generateInsert(), QStringLiteral("INSERT INTO t (name) VALUES ('O''Brien');"));
    QBError error;
    ASSERT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT name FROM t WHERE id = 3")), QStringList{QStringLiteral("O'Brien")});

    const auto empty = helperFor(QStringLiteral("my table"));
    ASSERT_TRUE(empty);
    modify(empty, QStringLiteral("id"), QStringLiteral(""));
    // An empty identity cell counts as not given. With no other column changed there is nothing to
    // list, and DEFAULT VALUES is SQLite's form for such an insert.
    EXPECT_EQ(empty->generateInsert(), QStringLiteral("INSERT INTO \"my table\" DEFAULT VALUES;"));
    modify(empty, QStringLiteral("id"), QBNull());
    EXPECT_EQ(empty->generateInsert(), QStringLiteral("INSERT INTO \"my table\" DEFAULT VALUES;"));
    modify(empty, QStringLiteral("v"), QByteArray("\x01\xff", 2));
    // id still holds its NULL and stays out. Bytes become a hex blob literal, so 01 and ff are
    // written as X'01ff'.
    EXPECT_EQ(empty->generateInsert(), QStringLiteral("INSERT INTO \"my table\" (v) VALUES (X'01ff');"));
}

// The grid's new row on a working copy: a key cell the user left empty
// leaves the key to SQLite, which the copy's record says; a key the user
// typed is the user's.
TEST_F(SQLiteEditRowHelperTest, ANewRowsKeyIsRecordedAsTypedOrLeftToSQLite)
{
    // Watching starts before the first insert, so both new keys fall under it.
    SQLiteChosenKeys::watch(path);
    const auto left = helperFor(QStringLiteral("t"));
    ASSERT_TRUE(left);
    modify(left, QStringLiteral("name"), QStringLiteral("left"));
    QBError error;
    ASSERT_TRUE(left->applyChanges(&error)) << error.localizedDescription().toStdString();
    const auto typed = helperFor(QStringLiteral("t"));
    ASSERT_TRUE(typed);
    modify(typed, QStringLiteral("id"), 4);
    modify(typed, QStringLiteral("name"), QStringLiteral("typed"));
    ASSERT_TRUE(typed->applyChanges(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT id || name FROM t WHERE id > 2 ORDER BY id")),
              (QStringList{QStringLiteral("3left"), QStringLiteral("4typed")}));
    // Chosen means chosen by SQLite. Key 4 is also what SQLite would have picked next, so the
    // record has to go by who gave the key and not by its value.
    EXPECT_TRUE(SQLiteChosenKeys::isChosen(path, QStringLiteral("t"), 3));
    EXPECT_FALSE(SQLiteChosenKeys::isChosen(path, QStringLiteral("t"), 4));
    SQLiteChosenKeys::forget(path);
}

TEST_F(SQLiteEditRowHelperTest, QuotedTableIsUpdatedAndItsRowReadBack)
{
    const auto helper = helperFor(QStringLiteral("my table"),
                                  QVariantMap{{QStringLiteral("id"), 1}, {QStringLiteral("v"), QStringLiteral("first")}});
    ASSERT_TRUE(helper);
    // The number 5 goes into a TEXT column, so the value sent and the value stored differ in type.
    modify(helper, QStringLiteral("v"), 5);
    EXPECT_TRUE(helper->generateUpdate().startsWith(QStringLiteral("UPDATE") + CRLF + QStringLiteral("\t\"my table\"")));
    QBError error;
    ASSERT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
    // The column's TEXT affinity stored the number as text; the read-back shows it.
    const QVariant stored = helper->tableColumns().at(1)->columnCurrentValue();
    EXPECT_EQ(stored.typeId(), QMetaType::QString);
    EXPECT_EQ(stored.toString(), QStringLiteral("5"));
}

TEST_F(SQLiteEditRowHelperTest, ColumnsComeFromTheCachedTable)
{
    auto helper = std::dynamic_pointer_cast<SQLiteEditRowHelper>(details->createEditRowHelper());
    ASSERT_TRUE(helper);
    // The helper works with a connection object of its own, not with the details that created it.
    EXPECT_NE(helper->dbc(), std::static_pointer_cast<MorrowDBC>(details));
    helper->setTablePath({QStringLiteral("T"), QStringLiteral("ignored")});
    // Only the first component of the path is kept.
    EXPECT_EQ(helper->tablePath(), QStringList{QStringLiteral("T")});
    helper->setInitialColumnValues(QVariantMap{{QStringLiteral("name"), QStringLiteral("a")}});
    QBError error;
    // The wanted columns are matched without regard to case, and the loaded ones carry the table's
    // own spelling, id and name.
    helper->loadTableColumns(QStringList{QStringLiteral("ID"), QStringLiteral("Name")}, &error);
    EXPECT_TRUE(error.isNull());
    const auto columns = helper->tableColumns();
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns.at(0)->columnName(), QStringLiteral("id"));
    EXPECT_TRUE(columns.at(0)->isPrimaryKey());
    // id was not among the initial values, so its value is invalid, which is not the same as an
    // SQL NULL held as QBNull.
    EXPECT_FALSE(columns.at(0)->initialColumnValue().isValid());
    EXPECT_EQ(columns.at(1)->columnName(), QStringLiteral("name"));
    EXPECT_EQ(columns.at(1)->initialColumnValue(), QVariant(QStringLiteral("a")));
    EXPECT_EQ(columns.at(1)->columnCurrentValue(), QVariant(QStringLiteral("a")));
    EXPECT_FALSE(columns.at(1)->hasBeenModified());

    // Identity comes from AUTOINCREMENT; names match without case or accents.
    EXPECT_TRUE(helperFor(QStringLiteral("my table"))->tableColumns().at(0)->isIdentity());
    EXPECT_EQ(helperFor(QStringLiteral("CAFE"))->tableColumns().size(), 1);

    helper->setTablePath({QStringLiteral("nowhere")});
    error = QBError();
    helper->loadTableColumns(std::nullopt, &error);
    EXPECT_EQ(error.domain(), QStringLiteral("SQLiteEditRowHelper"));
    EXPECT_EQ(error.code(), -1);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Table not found or multiple tables match"));
    // The failed load leaves the two columns of the earlier one in place, so a caller has to look
    // at the error and not at the columns.
    EXPECT_EQ(helper->tableColumns().size(), 2);
    EXPECT_TRUE(helper->generateInsert().isNull());
    // Without initial values applyChanges takes the insert path, which also fails for an unknown
    // table.
    helper->setInitialColumnValues(std::nullopt);
    EXPECT_FALSE(helper->applyChanges(&error));
}

TEST_F(SQLiteEditRowHelperTest, ARowIsFoundByAKeyOfEveryTypeAsTheGridReadIt)
{
    // Each case is a declared type with the key of the row to edit and the key of its neighbour,
    // both as SQL literals. 9223372036854775807 is the largest signed 64-bit integer and would be
    // rounded as a double, the two DATETIME keys differ only in their fraction of a second, and
    // the untyped column keeps the text '12' apart from the number 12.
    const struct {
        const char* type;
        const char* first;
        const char* second;
    } cases[] = {
        {"INTEGER", "9223372036854775807", "1"},
        {"REAL", "0.1", "0.2"},
        {"NUMERIC", "12.50", "12.51"},
        {"DATE", "'2024-01-01'", "'2024-01-02'"},
        {"DATETIME", "'2024-01-01 10:00:00.250'", "'2024-01-01 10:00:00'"},
        {"BOOLEAN", "1", "0"},
        {"TEXT", "'it''s'", "'its'"},
        {"BLOB", "X'00FF'", "X'0001'"},
        {"", "'12'", "12"},
    };
    QStringList statements;
    for (const auto& c : cases) {
        const QString table = QStringLiteral("typed_%1").arg(QString::fromLatin1(c.type));
        statements << QStringLiteral("CREATE TABLE %1 (k %2 PRIMARY KEY, note TEXT)").arg(table, QString::fromLatin1(c.type))
                   << QStringLiteral("INSERT INTO %1 VALUES (%2, 'one'), (%3, 'two')")
                          .arg(table, QString::fromLatin1(c.first), QString::fromLatin1(c.second));
    }
    // The tables land in the file that path already names. The details are taken anew afterwards,
    // so that the new tables can be found.
    SQLiteTest::makeDatabase(folder, statements);
    details = SQLiteTest::detailsFor(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QString table = QStringLiteral("typed_%1").arg(QString::fromLatin1(c.type));
        QVariant key;
        QBError error;
        // The key is read through the pool's client, so it has the type and precision a query
        // result gives it, which a key written by hand would not show.
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto cursor = client->executeQuery(QStringLiteral("SELECT k FROM %1 WHERE note = 'one'").arg(table), blockError);
                if (cursor && cursor->next(blockError))
                    key = cursor->objectForColumnIndex(0);
                // Runs the cursor to its end before the block is left; the key from the first row
                // is kept.
                while (cursor && cursor->next(blockError)) {
                }
            },
            QStringLiteral("SQLiteEditRowHelperTest"), details, &error);
        ASSERT_TRUE(error.isNull() && key.isValid()) << error.localizedDescription().toStdString();
        const auto helper = helperFor(table, QVariantMap{{QStringLiteral("k"), key}, {QStringLiteral("note"), QStringLiteral("one")}});
        ASSERT_TRUE(helper);
        modify(helper, QStringLiteral("note"), QStringLiteral("edited"));
        // The key has to come out as a literal that equals the stored value. If it lost a digit or
        // changed its type, the WHERE would match no row and applyChanges would fail.
        EXPECT_TRUE(helper->applyChanges(&error)) << helper->generateUpdate().toStdString() << " " << error.localizedDescription().toStdString();
        // The neighbour still says 'two', so the edit hit only the intended row.
        EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT note FROM %1 ORDER BY note").arg(table)),
                  (QStringList{QStringLiteral("edited"), QStringLiteral("two")}));
    }
}
