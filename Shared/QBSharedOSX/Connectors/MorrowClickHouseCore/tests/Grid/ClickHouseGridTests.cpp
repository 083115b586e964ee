// The edit-row and result-grid helpers against the test server: statements,
// the count before an update, the wait for the mutation, key loading and
// the delete loader.
#include "ClickHouseTestSupport.h"
#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "Escaping/ClickHouseEscaper.h"
#include "Grid/ClickHouseEditRowHelper.h"
#include "Grid/ClickHouseResultSetViewControllerHelper.h"
#include "MorrowClickHouseCoreRegistration.h"

#include "MorrowGridKeysRecorder.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Grid/QBSQLStatementRunner.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowHelpers/Controls/Toasts/ToastView.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test the fixture tables and connection details that point at ch87_beta. Tests read
// the server directly through ClickHouseTest to compare what a helper reports with what is really
// stored.
class ClickHouseGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowClickHouseCore();
        MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
        const QString made = ClickHouseTest::makeTreeFixture();
        // makeTreeFixture returns an error text, empty on success. A failed ASSERT in SetUp keeps
        // gtest from running the test body against half-made tables.
        ASSERT_TRUE(made.isEmpty()) << made.toStdString();
        m_dbc = ClickHouseTest::details();
        // With the database set here, a path of one part such as {"keyed"} means the table in
        // ch87_beta.
        m_dbc->setDatabase(ClickHouseTest::named(QStringLiteral("ch87_beta")));
    }
    void TearDown() override
    {
        // Work started by a test may still run on pooled connections, for example the key query of
        // a helper that has been released. Waiting for the count to reach 0, for up to 20 seconds,
        // comes before the release so that connections are not dropped under a running query.
        MorrowTest::waitUntil([] { return MorrowDatabaseConnectionPool::runsInFlight() == 0; }, std::chrono::seconds(20));
        MorrowDatabaseConnectionPool::releaseAllConnections();
    }

    // Builds a helper for one row. No initial values means a new row to insert; a map means an
    // existing row to update, with the values as the grid showed them. The path must be set before
    // loadTableColumns, which has to know the table. A load error is recorded as a test failure,
    // but the helper is still returned.
    std::shared_ptr<ClickHouseEditRowHelper> editing(const QStringList& path, const std::optional<QVariantMap>& initial)
    {
        auto helper = std::static_pointer_cast<ClickHouseEditRowHelper>(m_dbc->createEditRowHelper());
        helper->setTablePath(path);
        helper->setInitialColumnValues(initial);
        QBError error;
        helper->loadTableColumns(std::nullopt, &error);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        return helper;
    }
    // Stands in for a user's edit: stores the value and sets the modified flag, which decides
    // whether a column takes part in a statement. Names are compared with case, which matters
    // because the table keyed has both ID and id. A name that matches no column changes nothing.
    static void set(ClickHouseEditRowHelper& helper, const QString& column, const QVariant& value)
    {
        for (const QBEditRowColumnPtr& one : helper.tableColumns()) {
            if (one->columnName() == column) {
                one->setColumnCurrentValue(value);
                one->setHasBeenModified(true);
            }
        }
    }

    // Shared by the helpers, loaders and grids of a test; SetUp creates it anew for each one.
    std::shared_ptr<ClickHouseDatabaseConnectionDetails> m_dbc;
};

} // namespace

TEST_F(ClickHouseGridTest, StatementsNameTheTableAsThePathDoesAndLeaveDefaultsOut)
{
    const auto helper = editing({QStringLiteral("keyed")}, std::nullopt);
    EXPECT_EQ(helper->databaseName(), ClickHouseTest::named(QStringLiteral("ch87_beta")));
    ASSERT_EQ(helper->tableColumns().size(), 4);
    EXPECT_TRUE(helper->tableColumns().first()->isPrimaryKey());
    EXPECT_FALSE(helper->tableColumns().at(1)->isPrimaryKey());
    // The default is kept as the SQL expression the server reports, quotes included, and not as
    // the plain value none.
    EXPECT_EQ(helper->tableColumns().at(3)->columnDefaultValue().toString(), QStringLiteral("'none'"));
    // No column has been modified yet, so the statement names none and leaves the whole row to the
    // table's defaults.
    EXPECT_EQ(helper->generateQuery(), QStringLiteral("INSERT INTO keyed DEFAULT VALUES;"));
    set(*helper, QStringLiteral("ID"), QStringLiteral("9"));
    set(*helper, QStringLiteral("id"), QStringLiteral("it's"));
    set(*helper, QStringLiteral("note"), QBDefaultValue::defaultValueVariant());
    // note was modified too, but its value is the DEFAULT marker, so it is left out of both lists
    // and the server fills it in. The text 9 goes unquoted because ID is a numeric column, while
    // the quote in it's is escaped.
    EXPECT_EQ(helper->generateInsert(), QStringLiteral("INSERT INTO keyed (`ID`, `id`) VALUES (9, 'it\\'s');"));
    QBError error;
    ASSERT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT note FROM ch87_beta.keyed WHERE ID = 9")), QStringLiteral("none"));

    // A keyword as table name is quoted; the database is the path's.
    auto keyword = std::static_pointer_cast<ClickHouseEditRowHelper>(m_dbc->createEditRowHelper());
    keyword->setTablePath({ClickHouseTest::named(QStringLiteral("CH87_zeta")), QStringLiteral("select")});
    // The reference is built from the path alone; no columns were loaded for this helper. The
    // mixed case of the database name does not call for quotes, the keyword does.
    EXPECT_EQ(keyword->tableReference(), ClickHouseTest::named(QStringLiteral("CH87_zeta.`select`")));
}

TEST_F(ClickHouseGridTest, AKeyedUpdateCountsFirstWaitsForTheMutationAndReadsTheRowBack)
{
    // This path has two parts, so the statements below say ch87_beta.keyed, where the one-part
    // path of the insert test gave a bare keyed.
    const auto helper = editing({ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("keyed")},
                                QVariantMap{{QStringLiteral("ID"), QStringLiteral("2")}, {QStringLiteral("id"), QStringLiteral("b")},
                                            {QStringLiteral("name"), QBNull()}, {QStringLiteral("note"), QStringLiteral("none")}});
    // Nothing modified: nothing to run.
    EXPECT_TRUE(helper->generateUpdate().isEmpty());
    QBError error;
    // Having nothing to run counts as success, so an Apply on an untouched row raises no error.
    EXPECT_TRUE(helper->applyChanges(&error));
    set(*helper, QStringLiteral("name"), QStringLiteral("two"));
    // The SET part holds the modified column alone, and the WHERE part holds the key alone: id,
    // name and note have initial values too, but ID = 2 is enough once the key is known.
    EXPECT_EQ(helper->generateUpdate(), ClickHouseTest::named(QStringLiteral("ALTER TABLE ch87_beta.keyed UPDATE\r\n\tname = 'two'\r\nWHERE\r\n\t`ID` = 2;")));
    // Two rows' updates as the grid joins them are two statements.
    const QList<QBQueryDetailsPointer> statements =
        QBSQLStatementRunner::splitStatements(m_dbc, helper->generateUpdate() + QStringLiteral("\r\n\r\n") + helper->generateUpdate());
    // The semicolon that generateUpdate puts at the end is what lets joined statements be taken
    // apart again. Without it the two updates would read as one broken statement.
    EXPECT_EQ(statements.size(), 2);
    ASSERT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(helper->tableColumns().at(2)->columnCurrentValue().toString(), QStringLiteral("two"));
    // ClickHouse normally runs ALTER TABLE … UPDATE as a mutation in the background. Reading the
    // new value at once, with no polling, works because applyChanges returns after the mutation is
    // done.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT name FROM ch87_beta.keyed WHERE ID = 2")), QStringLiteral("two"));
    // A count of 1 shows that the condition reached the row with ID 2 and no other.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT count() FROM ch87_beta.keyed WHERE name = 'two'")), QStringLiteral("1"));
}

TEST_F(ClickHouseGridTest, ARowKeyedByADateIsUpdatedWhateverTimeItsKeyWasShownWith)
{
    // exec returns the error text, empty on success. Comparing it with "" makes a failure print
    // the server's message.
    ASSERT_EQ(ClickHouseTest::exec({QStringLiteral("CREATE TABLE ch87_beta.dated (d Date, at DateTime, note String) "
                                                   "ENGINE = MergeTree ORDER BY d"),
                                    QStringLiteral("INSERT INTO ch87_beta.dated VALUES ('2024-01-01', '2024-01-01 10:00:00', 'a'), "
                                                   "('2024-01-02', '2024-01-02 10:00:00', 'b')")})
                  .toStdString(),
              "");
    // The second pass still gives note as "a", although the first pass has stored "2024-01-01"
    // there. It finds its row all the same, because the condition is built from the key d and not
    // from the other initial values.
    for (const QString& shown : {QStringLiteral("2024-01-01"), QStringLiteral("2024-01-01 00:00:00")}) {
        const auto helper = editing({QStringLiteral("dated")}, QVariantMap{{QStringLiteral("d"), shown},
                                                                           {QStringLiteral("at"), QStringLiteral("2024-01-01 10:00:00")},
                                                                           {QStringLiteral("note"), QStringLiteral("a")}});
        set(*helper, QStringLiteral("note"), shown);
        // Both ways of showing the key lead to one condition: a time of 00:00:00 is cut off. Left
        // in, it would make the text something other than a plain date for the cast.
        EXPECT_EQ(helper->updateCondition(), QStringLiteral("d = CAST('2024-01-01', 'Date')"));
        QBError error;
        ASSERT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
        EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT note FROM ch87_beta.dated WHERE d = '2024-01-01'")), shown);
    }
}

TEST(ClickHouseEditRowValues, ValuesAreLiteralsOfTheirColumnsType)
{
    // Built with an empty keyword list, which is enough here because values are being written and
    // no names. valueSQL is static, so this test needs neither a server nor loaded columns.
    const ClickHouseEscaper escaper{QStringList()};
    // Wrappers such as Nullable and LowCardinality are looked through to choose the rule but kept
    // in the cast, so a nullable column is cast to its full type. The type name is itself a string
    // literal there, which is why 'UTC' inside it gets escaped quotes. The limit for bare integers
    // lies between 4294967295, written as it is, and 4294967296, which is cast. Text that is no
    // number goes quoted, so the server can refuse it instead of a wrong number being stored.
    const struct {
        const char* type;
        QVariant value;
        const char* literal;
    } cases[] = {
        // Past 32 bits a number is cast: the server's literal would be a UInt64
        // or Int64 of its own, with no common type with the other kind.
        {"UInt64", QStringLiteral("18446744073709551615"), "CAST('18446744073709551615', 'UInt64')"},
        {"Int64", QStringLiteral("4294967296"), "CAST('4294967296', 'Int64')"},
        {"Nullable(Int64)", qint64(-3000000000), "CAST('-3000000000', 'Nullable(Int64)')"},
        {"Int64", QStringLiteral("4294967295"), "4294967295"},
        {"Int32", -7, "-7"},
        // A decimal is its exact text read as its type: a bare number would be a Float64.
        {"Nullable(Decimal(9, 2))", QStringLiteral("12.5"), "CAST('12.5', 'Nullable(Decimal(9, 2))')"},
        {"Decimal(10, 2)", QStringLiteral(" 4.01 "), "CAST('4.01', 'Decimal(10, 2)')"},
        {"Decimal64(4)", QVariant::fromValue(QBDecimal::fromString(QStringLiteral("-0.0001")).value()), "CAST('-0.0001', 'Decimal64(4)')"},
        {"Decimal(10, 2)", QStringLiteral("not a number"), "'not a number'"},
        {"Float64", 1.5, "1.5"},
        {"Int32", QStringLiteral("not a number"), "'not a number'"},
        // Dates, times and enumerations are their text read as the column's type.
        {"Date", QStringLiteral("2024-01-01"), "CAST('2024-01-01', 'Date')"},
        {"Date", QStringLiteral("2024-01-01 00:00:00"), "CAST('2024-01-01', 'Date')"},
        {"Nullable(Date32)", QDate(1900, 1, 1), "CAST('1900-01-01', 'Nullable(Date32)')"},
        {"LowCardinality(Nullable(Date))", QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC),
         "CAST('2024-03-05', 'LowCardinality(Nullable(Date))')"},
        // A date with a real time is no date: the server says so.
        {"Date", QStringLiteral("2024-01-01 10:00:00"), "CAST('2024-01-01 10:00:00', 'Date')"},
        {"DateTime", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC), "CAST('2024-03-05 07:08:09', 'DateTime')"},
        {"DateTime", QStringLiteral(" 2024-03-05 07:08:09"), "CAST('2024-03-05 07:08:09', 'DateTime')"},
        {"DateTime64(3, 'UTC')", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 250), Qt::UTC),
         "CAST('2024-03-05 07:08:09.250', 'DateTime64(3, \\'UTC\\')')"},
        {"DateTime64(3)", QStringLiteral("2024-03-05 07:08:09.250"), "CAST('2024-03-05 07:08:09.250', 'DateTime64(3)')"},
        {"Enum8('a' = 1, 'b' = 2)", QStringLiteral("b"), "CAST('b', 'Enum8(\\'a\\' = 1, \\'b\\' = 2)')"},
        {"Bool", QStringLiteral("true"), "true"},
        {"Nullable(Bool)", false, "false"},
        {"Bool", QStringLiteral("0"), "false"},
        {"String", QStringLiteral("it's"), "'it\\'s'"},
        // The server's literals of composite values, read as the column's type.
        {"Array(String)", QStringLiteral("['a,b','c\"d']"), "CAST('[\\'a,b\\',\\'c\"d\\']', 'Array(String)')"},
        {"Map(String, UInt8)", QStringLiteral("{'k':1}"), "CAST('{\\'k\\':1}', 'Map(String, UInt8)')"},
        {"Tuple(UInt8, DateTime64(3, 'UTC'))", QStringLiteral("(1,'2024-01-01 00:00:00.000')"),
         "CAST('(1,\\'2024-01-01 00:00:00.000\\')', 'Tuple(UInt8, DateTime64(3, \\'UTC\\'))')"},
        {"Array(UInt8)", QBNull(), "NULL"},
        {"Nullable(String)", QBNull(), "NULL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClickHouseEditRowHelper::valueSQL(escaper, QString::fromLatin1(c.type), c.value).toStdString(), c.literal)
            << c.type;
}

// The filter's rules follow the type the server names for a column.
TEST(ClickHouseGridTypes, TheServersTypeNamesGiveNumberDateAndTextColumns)
{
    // Nullable and LowCardinality are peeled off, also when nested:
    // LowCardinality(Nullable(Float64)) is judged as Float64. Array is not peeled, so Array(UInt8)
    // is text although its elements are integers. "Int" without a width and the empty name fall
    // back to text, which shows that a matching beginning is not enough to count as a number.
    const struct {
        const char* name;
        qint64 type;
    } cases[] = {
        {"UInt32", MorrowGridDataTypeInteger},
        {"Nullable(Int64)", MorrowGridDataTypeInteger},
        {"Decimal(8, 2)", MorrowGridDataTypeDecimal},
        {"LowCardinality(Nullable(Float64))", MorrowGridDataTypeDecimal},
        {"Date", MorrowGridDataTypeDate},
        {"Nullable(Date32)", MorrowGridDataTypeDate},
        {"DateTime('UTC')", MorrowGridDataTypeDateTime},
        {"DateTime64(3)", MorrowGridDataTypeDateTime},
        {"String", MorrowGridDataTypeText},
        {"Array(UInt8)", MorrowGridDataTypeText},
        {"Int", MorrowGridDataTypeText},
        {"", MorrowGridDataTypeText},
    };
    for (const auto& one : cases)
        EXPECT_EQ(ClickHouseResultSetViewControllerHelper::gridDataTypeOfTypeName(QString::fromLatin1(one.name)), one.type) << one.name;
}

TEST_F(ClickHouseGridTest, WithoutAKeyTwoMatchingRowsAreRefusedAndTheTextNullIsAValue)
{
    // plain has no key, and the fixture puts the row (1, 'x') into it twice, so the values of a
    // row do not tell the two apart.
    const auto twice = editing({QStringLiteral("plain")}, QVariantMap{{QStringLiteral("a"), QStringLiteral("1")},
                                                                      {QStringLiteral("b"), QStringLiteral("x")}});
    set(*twice, QStringLiteral("b"), QStringLiteral("y"));
    // The condition uses the values the row was loaded with. The new value y must not appear here,
    // since no stored row has it yet.
    EXPECT_EQ(twice->updateCondition(), QStringLiteral("a = 1 AND b = 'x'"));
    QBError error;
    // The rows that match are counted before the update is sent. Two matches are refused, because
    // running the statement would change both rows when the user edited one.
    EXPECT_FALSE(twice->applyChanges(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("match 2 rows"))) << error.localizedDescription().toStdString();
    // Both rows still hold x, so the refusal came before anything was written.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT count() FROM ch87_beta.plain WHERE b = 'x'")), QStringLiteral("2"));

    // "null" is a text here, NULL only when the value is absent or SQL NULL.
    const auto text = editing({QStringLiteral("plain")}, QVariantMap{{QStringLiteral("a"), QStringLiteral("2")},
                                                                     {QStringLiteral("b"), QStringLiteral("null")}});
    EXPECT_EQ(text->updateCondition(), QStringLiteral("a = 2 AND b = 'null'"));
    // The map has no entry for a and an SQL NULL for b. Both give IS NULL, since a comparison with
    // = NULL would match no row.
    const auto absent = editing({QStringLiteral("plain")}, QVariantMap{{QStringLiteral("b"), QBNull()}});
    EXPECT_EQ(absent->updateCondition(), QStringLiteral("a IS NULL AND b IS NULL"));
}

// A row with an array, as the grid duplicates it, is inserted; without a key
// the array is part of the update's condition.
TEST_F(ClickHouseGridTest, ARowWithAnArrayIsInsertedAndUpdatedThroughItsLiteral)
{
    // ORDER BY tuple() gives the table no sorting key, so the update further down has to find its
    // row by all of its values, the array among them.
    ASSERT_EQ(ClickHouseTest::exec({QStringLiteral("CREATE TABLE ch87_beta.listed (n UInt32, tags Array(String)) "
                                                   "ENGINE = MergeTree ORDER BY tuple()")})
                  .toStdString(),
              "");
    // The server's own text for an array of two elements, a,b and it's. The comma inside the first
    // element and the escaped quote in the second are there to catch a parser that splits or ends
    // too early.
    const QString tags = QStringLiteral("['a,b','it\\'s']");
    const auto insert = editing({QStringLiteral("listed")}, std::nullopt);
    set(*insert, QStringLiteral("n"), QStringLiteral("1"));
    set(*insert, QStringLiteral("tags"), tags);
    QBError error;
    ASSERT_TRUE(insert->applyChanges(&error)) << error.localizedDescription().toStdString();
    // ClickHouse counts array elements from 1, so tags[2] is it's. A length of 2 shows that the
    // comma in a,b did not split that element.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT length(tags) FROM ch87_beta.listed WHERE tags[2] = 'it\\'s'")),
              QStringLiteral("2"));

    const auto update = editing({QStringLiteral("listed")}, QVariantMap{{QStringLiteral("n"), QStringLiteral("1")},
                                                                        {QStringLiteral("tags"), tags}});
    set(*update, QStringLiteral("n"), QStringLiteral("2"));
    ASSERT_TRUE(update->applyChanges(&error)) << error.localizedDescription().toStdString();
    // The update changed n from 1 to 2, which needs the array text in the condition to equal the
    // stored array. Had it not matched, n would still be 1.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT n FROM ch87_beta.listed")), QStringLiteral("2"));
}

// The server finds no common type of a Float64 literal and a decimal
// column in an UPDATE: the cell goes as the decimal it is.
// Dates, times, enumerations and numbers past 32 bits are inserted and
// updated as literals of their columns' types; a refused cell is named.
TEST_F(ClickHouseGridTest, DatesEnumsAndLargeIntegersAreInsertedAndUpdated)
{
    ASSERT_EQ(ClickHouseTest::exec({QStringLiteral("CREATE TABLE ch87_beta.typed (id UInt8, d Date, at DateTime, "
                                                   "e Enum8('a' = 1, 'b' = 2), big Int64) ENGINE = MergeTree ORDER BY id")})
                  .toStdString(),
              "");
    const auto insert = editing({QStringLiteral("typed")}, std::nullopt);
    // Used twice: as the cells of the insert, and later as the initial values of the row when it
    // is updated.
    const QVariantMap first{{QStringLiteral("id"), QStringLiteral("1")},
                            {QStringLiteral("d"), QStringLiteral("2024-01-01")},
                            {QStringLiteral("at"), QStringLiteral("2024-01-01 10:00:00")},
                            {QStringLiteral("e"), QStringLiteral("a")},
                            {QStringLiteral("big"), QStringLiteral("4294967296")}};
    // The map hands out its keys in sorted order, not in the order of the table. That does no
    // harm, because set finds each column by name.
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        set(*insert, it.key(), it.value());
    QBError error;
    ASSERT_TRUE(insert->applyChanges(&error)) << error.localizedDescription().toStdString();
    // Joins four columns into one text so that a single scalar can check them together. The same
    // query is read again after each of the updates below.
    const QString row = QStringLiteral("SELECT concat(toString(d), ' ', toString(at), ' ', toString(e), ' ', toString(big)) "
                                       "FROM ch87_beta.typed WHERE id = 1");
    EXPECT_EQ(ClickHouseTest::scalar(row), QStringLiteral("2024-01-01 2024-01-01 10:00:00 a 4294967296"));

    // Columns an insert left out hold what the server stored, not DEFAULT.
    const auto sparse = editing({QStringLiteral("typed")}, std::nullopt);
    set(*sparse, QStringLiteral("id"), QStringLiteral("3"));
    set(*sparse, QStringLiteral("d"), QBDefaultValue::defaultValueVariant());
    // Of the five columns just id is sent: d holds the DEFAULT marker and the others were never
    // set. The server chooses the remaining values.
    ASSERT_TRUE(sparse->applyChanges(&error)) << error.localizedDescription().toStdString();
    for (const QBEditRowColumnPtr& column : sparse->tableColumns()) {
        SCOPED_TRACE(column->columnName().toStdString());
        // After the insert the marker must be gone from the helper, or the grid would show DEFAULT
        // where the table holds a real value.
        EXPECT_FALSE(isQBDefaultValue(column->columnCurrentValue()));
        // For these two the value in the helper is compared with the server's own text for the new
        // row: d was explicitly left to its default, e was never touched.
        if (column->columnName() == QStringLiteral("e") || column->columnName() == QStringLiteral("d")) {
            EXPECT_EQ(column->columnCurrentValue().toString(),
                      ClickHouseTest::scalar(QStringLiteral("SELECT toString(%1) FROM ch87_beta.typed WHERE id = 3")
                                                 .arg(column->columnName())));
        }
    }

    // Finds the row by its key id = 1. The new value for big, -4294967297, lies beyond 32 bits on
    // the negative side and so also travels as a cast.
    const auto update = editing({QStringLiteral("typed")}, first);
    set(*update, QStringLiteral("d"), QStringLiteral("2024-02-02"));
    set(*update, QStringLiteral("at"), QStringLiteral("2024-02-02 11:00:00"));
    set(*update, QStringLiteral("big"), QStringLiteral("-4294967297"));
    ASSERT_TRUE(update->applyChanges(&error)) << error.localizedDescription().toStdString();
    // Polls the row for up to 20 seconds. On failure the row is read once more, so the message
    // shows what the table holds.
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return ClickHouseTest::scalar(row) == QStringLiteral("2024-02-02 2024-02-02 11:00:00 a -4294967297"); },
        std::chrono::seconds(20)))
        << ClickHouseTest::scalar(row).toStdString();

    // An enumeration is updated as its type's literal; a server whose
    // mutations cannot change an Enum column at all (18.x: "Illegal columns
    // ... of function if") refuses it, and the refusal names the cell.
    QVariantMap second = first;
    // Brings the copy up to date with the update just made, so the initial values describe the row
    // as it is stored now. e keeps its old value a, which is the one about to change.
    second.insert(QStringLiteral("d"), QStringLiteral("2024-02-02"));
    second.insert(QStringLiteral("at"), QStringLiteral("2024-02-02 11:00:00"));
    second.insert(QStringLiteral("big"), QStringLiteral("-4294967297"));
    const auto enumeration = editing({QStringLiteral("typed")}, second);
    set(*enumeration, QStringLiteral("e"), QStringLiteral("b"));
    EXPECT_EQ(enumeration->generateUpdate().contains(QStringLiteral("e = CAST('b', 'Enum8(\\'a\\' = 1, \\'b\\' = 2)')")), true)
        << enumeration->generateUpdate().toStdString();
    // Both outcomes are accepted, as the server decides whether an Enum column can be mutated.
    // What must hold is that a success really stores b and that a refusal names the cell.
    if (enumeration->applyChanges(&error)) {
        // The spaces around b matter: in the joined text e stands between the time and the number,
        // so " b " can match that column alone.
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return ClickHouseTest::scalar(row).contains(QStringLiteral(" b ")); },
                                          std::chrono::seconds(20)));
    } else {
        EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("The server refused the change of e: ")))
            << error.localizedDescription().toStdString();
    }

    // A value the column does not take: the server's refusal names the cell.
    const auto refused = editing({QStringLiteral("typed")}, std::nullopt);
    set(*refused, QStringLiteral("id"), QStringLiteral("2"));
    set(*refused, QStringLiteral("e"), QStringLiteral("zzz"));
    EXPECT_FALSE(refused->applyChanges(&error));
    // An insert is one statement for the whole row, so the refusal lists the cells that were sent,
    // id and e, and not just the one with the bad value. The update above sends a single cell and
    // therefore names e alone.
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("The server refused the change of id, e: ")))
        << error.localizedDescription().toStdString();
}

TEST_F(ClickHouseGridTest, ADecimalCellIsInsertedAndUpdatedExactly)
{
    ASSERT_EQ(ClickHouseTest::exec({QStringLiteral("CREATE TABLE ch87_beta.daily (id UInt8, Sales Decimal(10, 2)) "
                                                   "ENGINE = MergeTree ORDER BY id")})
                  .toStdString(),
              "");
    const auto insert = editing({QStringLiteral("daily")}, std::nullopt);
    set(*insert, QStringLiteral("id"), QStringLiteral("1"));
    set(*insert, QStringLiteral("Sales"), QStringLiteral("12345678.91"));
    QBError error;
    ASSERT_TRUE(insert->applyChanges(&error)) << error.localizedDescription().toStdString();
    // 12345678.91 uses all ten digits that Decimal(10, 2) allows, two of them after the point, so
    // a lost or rounded digit would show in this text.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT toString(Sales) FROM ch87_beta.daily")), QStringLiteral("12345678.91"));

    // id is the sorting key and locates the row; the old value of Sales is supplied as the grid
    // would, but the row can be found without it.
    const auto update = editing({QStringLiteral("daily")}, QVariantMap{{QStringLiteral("id"), QStringLiteral("1")},
                                                                       {QStringLiteral("Sales"), QStringLiteral("12345678.91")}});
    set(*update, QStringLiteral("Sales"), QStringLiteral("4.01"));
    ASSERT_TRUE(update->applyChanges(&error)) << error.localizedDescription().toStdString();
    EXPECT_TRUE(MorrowTest::waitUntil(
        [] { return ClickHouseTest::scalar(QStringLiteral("SELECT toString(Sales) FROM ch87_beta.daily")) == QStringLiteral("4.01"); },
        std::chrono::seconds(20)));
}

TEST_F(ClickHouseGridTest, KeysLoadForQueriesUpTo1000UnitsAreCachedWhenFoundAndNeverReachAReleasedHelper)
{
    const QStringList keyed{ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("keyed")};
    // Receives the key reports as the delegate of each helper below. One recorder is shared on
    // purpose: the exact totals 1, 2 and 3 also prove that no helper reported when it should have
    // kept quiet.
    const auto recorder = std::make_shared<MorrowGridKeysRecorder>();
    // The text of the query is a run of x, since just its length counts for key loading. The query
    // and the delegate are set before loading begins, because a cached answer is reported during
    // that call.
    const auto helperFor = [&](qsizetype length) {
        auto helper = std::static_pointer_cast<ClickHouseResultSetViewControllerHelper>(m_dbc->createResultSetViewControllerHelper());
        helper->setExecutedQuery(QString(length, u'x'));
        helper->setDelegate(recorder);
        return helper;
    };
    // One unit over the limit, so no keys are asked for. A report from this helper would upset
    // each of the counts checked later.
    const auto tooLong = helperFor(1001);
    tooLong->beginLoadingPrimaryKeys(keyed);
    // Held in a variable so that it is still alive when the answer arrives; a temporary would be
    // gone by then.
    const auto helper = helperFor(1000);
    helper->beginLoadingPrimaryKeys(keyed);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return recorder->keyReportCount() == 1; }, std::chrono::seconds(20)));
    EXPECT_EQ(recorder->keys, QSet<QString>{QStringLiteral("ID")});
    EXPECT_TRUE(recorder->keysOnMainThread);
    // The second result of the table: from the cache, at once, on the main thread.
    // (ID and id are keywords to the escaper, so they are quoted in statements.)
    helperFor(10)->beginLoadingPrimaryKeys(keyed);
    // There is no wait here on purpose: the cached keys are reported before
    // beginLoadingPrimaryKeys returns, which is also why a temporary helper is enough.
    EXPECT_EQ(recorder->keyReportCount(), 2);
    // The helper was given a query and a delegate but no result set, and so has no type name to go
    // by: the column counts as text.
    EXPECT_EQ(helper->dataTypeForTableColumnIndex(0, QVariant()), MorrowGridDataTypeText);

    // No key: reported empty and asked again next time.
    const QStringList plain{ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("plain")};
    const auto plainHelper = helperFor(10);
    plainHelper->beginLoadingPrimaryKeys(plain);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return recorder->keyReportCount() == 3; }, std::chrono::seconds(20)));
    EXPECT_TRUE(recorder->keys.isEmpty());
    // The cache has no entry at all for this table, as opposed to an entry with no keys. That
    // difference is what makes the next result ask the server again.
    EXPECT_FALSE(MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(m_dbc, plain));

    // A helper released before the answer reports nothing.
    const QStringList other{ClickHouseTest::named(QStringLiteral("CH87_zeta")), QStringLiteral("nothing")};
    // The temporary helper dies at the end of this statement. The table has not been asked about
    // before, so the answer cannot come from the cache within the call and must arrive after the
    // helper is gone.
    helperFor(10)->beginLoadingPrimaryKeys(other);
    // Events are processed for half a second so that a late answer would be delivered and counted,
    // not merely left waiting in the queue.
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    EXPECT_EQ(recorder->keyReportCount(), 3);
    // Details with no database set resolve a one-part path to "default", the same name a recent
    // connection opens.
    EXPECT_EQ(ClickHouseResultSetViewControllerHelper::databaseAndTable(ClickHouseDatabaseConnectionDetails(), {QStringLiteral("t")}),
              (QStringList{QStringLiteral("default"), QStringLiteral("t")}));
}

TEST_F(ClickHouseGridTest, DeletingRowsNeedsAKnownKeyAndRefusesWhenTheKeyMatchesMoreRows)
{
    const QStringList keyed{ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("keyed")};
    const auto helper = std::static_pointer_cast<ClickHouseResultSetViewControllerHelper>(m_dbc->createResultSetViewControllerHelper());
    MorrowPrimaryKeyCache::sharedInstance().setPrimaryKeys({}, m_dbc, keyed);
    QBError error;
    const auto unknown = helper->createQueryLoaderForDeleteFromTablePath({ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("plain")},
                                                                        {QStringLiteral("a")}, {{QStringLiteral("1")}});
    // With no key in the cache the loader gives an error and no statement. It does not fall back
    // to comparing all values, as the edit-row helper does for an update.
    EXPECT_FALSE(unknown->loadQuery(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("without a known key")));

    // The key is put into the cache by hand, so the loader can be tested without waiting for a key
    // query.
    MorrowPrimaryKeyCache::sharedInstance().setPrimaryKeys({QStringLiteral("ID")}, m_dbc, keyed);
    // The earlier refusal left its text in error; clearing it keeps that text out of the messages
    // of the checks that follow.
    error = QBError();
    const auto one = helper->createQueryLoaderForDeleteFromTablePath(keyed, {QStringLiteral("ID"), QStringLiteral("id")},
                                                                    {{QStringLiteral("1"), QStringLiteral("a")}});
    // The row is handed over with ID and id, but the condition uses the key column alone. The
    // parentheses enclose the condition of one row.
    EXPECT_EQ(one->loadQuery(&error).value_or(QString()), ClickHouseTest::named(QStringLiteral("ALTER TABLE ch87_beta.keyed DELETE WHERE (`ID` = 1)")))
        << error.localizedDescription().toStdString();

    // A MergeTree sorting key is not unique, so the server accepts a second row with ID 1 and the
    // key now matches two rows.
    ASSERT_TRUE(ClickHouseTest::exec({ClickHouseTest::named(QStringLiteral("INSERT INTO ch87_beta.keyed (ID, id) VALUES (1, 'again')"))}).isEmpty());
    error = QBError();
    // This is the same loader that succeeded a moment ago. The refusal shows that the matching
    // rows are counted at each loadQuery and not once when the loader is created.
    EXPECT_FALSE(one->loadQuery(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("match 2 rows"))) << error.localizedDescription().toStdString();
}

namespace {

// ClickHouse has no transactions: when a later statement of an Apply fails,
// what ran before it stays, and the message says so rather than that the
// change was undone.
TEST_F(ClickHouseGridTest, AFailedApplySaysTheChangesBeforeItStayed)
{
    // The first statement is valid and the second names a column the table does not have, so the
    // failure comes after one change has already been made.
    const QList<QBQueryDetailsPointer> statements = QBSQLStatementRunner::splitStatements(
        m_dbc, ClickHouseTest::named(QStringLiteral("INSERT INTO ch87_beta.keyed (ID, id) VALUES (77, 'stays');\r\n\r\n"
                                                    "INSERT INTO ch87_beta.keyed (no_such_column) VALUES (1);")));
    ASSERT_EQ(statements.size(), 2);
    QBError error;
    // Starts as true so that the false expected below can come from the block alone. If no client
    // were obtained and the block never ran, the check would fail.
    bool ran = true;
    // The block is called with a pooled client before executeQuery returns, so it may capture
    // local variables by reference.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            ran = QBSQLStatementRunner::runStatements(client, statements, true, {}, blockError, false);
        },
        QStringLiteral("ClickHouseGridTests:apply"), m_dbc, &error);
    EXPECT_FALSE(ran);
    const QString message = error.localizedDescription();
    // The number in the message is the count of statements that succeeded before the failing one:
    // the insert of row 77, hence 1.
    EXPECT_TRUE(message.endsWith(QStringLiteral("\n\nThe table cannot roll back: the 1 change before this one stays.")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("nothing was changed"))) << message.toStdString();
    // Confirms what the message claims: the row from the first statement is in the table although
    // the run as a whole failed.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT id FROM ch87_beta.keyed WHERE ID = 77")), QStringLiteral("stays"));
}

} // namespace

namespace {

// Answers the grid's save panels with one path and records what was revealed.
class SavePathFileServices : public QBGridFileServices {
public:
    // Creating the object makes it the shared file service and destroying it clears that again, so
    // it must live as long as the export that uses it. Two at once would not nest: the one
    // destroyed first would clear the registration for both.
    explicit SavePathFileServices(QString path) : answer(std::move(path)) { QBGridFileServices::setShared(this); }
    ~SavePathFileServices() override { QBGridFileServices::setShared(nullptr); }
    // Answers at once, inside the call, with no panel shown. The accessory widget is owned here
    // and deleted after the completion has run, so the completion can still read from it.
    void beginSavePanel(QWidget*, const QString&, const QString&, const QStringList&, QWidget* accessory,
                        SaveCompletion completion) override
    {
        completion(answer);
        delete accessory;
    }
    bool openWithDefaultApplication(const QString&, QBError*) override { return true; }
    void revealInFileViewer(const QString& path) override { revealed.append(path); }

    QString answer;
    // Files are revealed when an export has finished, so the tests below use this list to tell
    // that a file is ready to be read.
    QStringList revealed;
};

} // namespace

// The grid's JSON export writes arrays and tuples as JSON arrays, their
// elements' escapes undone, NaN in them as a lone NaN; CSV keeps the
// server's text. (The test
// server's version has no maps; their objects are tested on the literals.)
TEST_F(ClickHouseGridTest, AJSONExportWritesArraysAsJSONAndCSVKeepsTheServersText)
{
    ClickHouseClient client(m_dbc);
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    // Escapes pass through two layers: C++ turns \\' into \', which ClickHouse then reads as a
    // quote within the string. The row covers quotes, backslashes, a tab, nested and empty arrays,
    // NULL, NaN and both infinities.
    const ClickHouseTest::TabRun run = ClickHouseTest::run(
        client, {QStringLiteral("SELECT ['it\\'s', 'back\\\\slash', 'tab\\tand \"quote\"'] AS names, "
                                "(1, 'x', [2.5, nan]) AS tuple, [[1, 2], []] AS nested, "
                                "[NULL, 'n'] AS maybe, 'plain' AS text, nan AS lone, [inf, -inf] AS ends")});
    // value(0) gives a null pointer when the query produced no result set, so the next check can
    // report the query's error instead of reading past the end of a list.
    const std::shared_ptr<QBDatabaseResultSet> set = run.holder->resultSets().value(0);
    ASSERT_TRUE(set) << run.error.localizedDescription().toStdString();
    ASSERT_EQ(set->numberOfRows(), 1u) << run.error.localizedDescription().toStdString();

    QBResultSetViewController grid;
    grid.setResultSet(set);
    grid.setDbc(m_dbc);
    grid.setResultSetHelper(std::make_shared<ClickHouseResultSetViewControllerHelper>(m_dbc));
    grid.resize(1000, 600);
    grid.show();
    grid.onUpdateResults();

    QTemporaryDir folder;
    // Runs one export command and returns the bytes it wrote. The file service stays in scope
    // until the reveal, since the export may go on after the command has returned. If the file
    // cannot be opened the result is empty, which then fails the checks on its content.
    const auto exported = [&](const QString& name, void (QBResultSetViewController::*command)(const QVariant&)) {
        SavePathFileServices files(folder.filePath(name));
        (grid.*command)(QVariant());
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return !files.revealed.isEmpty(); }, std::chrono::seconds(20)));
        QFile file(files.answer);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // Taken before the export so that toasts already on screen are not mistaken for the one that
    // announces it.
    const qsizetype toastsBefore = ToastManager::sharedInstance().activeToasts().size();
    const QByteArray json = exported(QStringLiteral("rows.json"), &QBResultSetViewController::onExportJson);
    // The finished export says so, beside revealing the file.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return ToastManager::sharedInstance().activeToasts().size() > toastsBefore; },
                                      std::chrono::seconds(20)));
    EXPECT_EQ(ToastManager::sharedInstance().activeToasts().last()->hostingView()->message(),
              QStringLiteral("1 row written to %1.").arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("rows.json")))));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << json.toStdString();
    const QJsonObject row = document.array().at(0).toObject();
    EXPECT_EQ(row.value(QStringLiteral("names")).toArray(),
              (QJsonArray{QStringLiteral("it's"), QStringLiteral("back\\slash"), QStringLiteral("tab\tand \"quote\"")}))
        << json.toStdString();
    // NaN and the infinities, which JSON cannot hold, as the text a lone
    // one is written as: null would read back as NULL.
    EXPECT_EQ(row.value(QStringLiteral("tuple")).toArray(), (QJsonArray{1, QStringLiteral("x"), QJsonArray{2.5, QStringLiteral("NaN")}}))
        << json.toStdString();
    EXPECT_EQ(row.value(QStringLiteral("lone")).toString(), QStringLiteral("NaN")) << json.toStdString();
    EXPECT_EQ(row.value(QStringLiteral("ends")).toArray(), (QJsonArray{QStringLiteral("+Inf"), QStringLiteral("-Inf")}))
        << json.toStdString();
    EXPECT_EQ(row.value(QStringLiteral("nested")).toArray(), (QJsonArray{QJsonArray{1, 2}, QJsonArray{}}));
    // A NULL inside an array becomes a real JSON null, so it stays distinct from an element whose
    // text is null.
    EXPECT_EQ(row.value(QStringLiteral("maybe")).toArray(), (QJsonArray{QJsonValue::Null, QStringLiteral("n")}));
    EXPECT_EQ(row.value(QStringLiteral("text")).toString(), QStringLiteral("plain"));

    const QByteArray csv = exported(QStringLiteral("rows.csv"), &QBResultSetViewController::onExportCSV);
    // Here the backslashes of the server's text are still in place, where the JSON export has
    // undone them. A part of the line is searched for, so the check does not depend on how the
    // field is enclosed.
    EXPECT_TRUE(csv.contains("['it\\'s','back\\\\slash',")) << csv.toStdString();
}

// The tree's "Export table as JSON" writes arrays, tuples and nested arrays
// as JSON, as the grid's JSON export does.
TEST_F(ClickHouseGridTest, TheTablesJSONExportWritesArraysAndTuplesAsJSON)
{
    // One row is enough: it has an escaped quote, a backslash, a tuple of mixed types and an inner
    // array that is empty.
    ASSERT_EQ(ClickHouseTest::exec({QStringLiteral("CREATE TABLE ch87_beta.shaped (n UInt8, names Array(String), "
                                                   "pair Tuple(UInt8, String), nested Array(Array(UInt8))) "
                                                   "ENGINE = MergeTree ORDER BY n"),
                                    QStringLiteral("INSERT INTO ch87_beta.shaped VALUES "
                                                   "(1, ['it\\'s', 'a\\\\b'], (2, 'x'), [[1, 2], []])")})
                  .toStdString(),
              "");
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("shaped.json"));
    // The path goes straight to the export, so this object is needed here for recording the
    // reveal.
    SavePathFileServices files(file);
    QBDatabaseTreeViewController panel;
    QBDatabaseTreeContextHelper helper(&panel);
    // The spy must exist before the export begins, or a signal sent early would be missed and the
    // wait would run to its end.
    QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    helper.beginExportTableAsJSON({ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("shaped")}, m_dbc, file);
    // Runs the event loop until the signal arrives and returns false if that takes longer than 60
    // seconds.
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_EQ(files.revealed, QStringList{file});
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray json = written.readAll();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << json.toStdString();
    const QJsonObject row = document.array().at(0).toObject();
    EXPECT_EQ(row.value(QStringLiteral("names")).toArray(), (QJsonArray{QStringLiteral("it's"), QStringLiteral("a\\b")}))
        << json.toStdString();
    EXPECT_EQ(row.value(QStringLiteral("pair")).toArray(), (QJsonArray{2, QStringLiteral("x")})) << json.toStdString();
    // The empty inner array has to survive as [], neither dropped nor turned into null.
    EXPECT_EQ(row.value(QStringLiteral("nested")).toArray(), (QJsonArray{QJsonArray{1, 2}, QJsonArray{}})) << json.toStdString();
}

namespace {

// Keeps the alerts it is shown and answers none.
class AlertRecorder : public QBDialogProvider {
public:
    // Registers itself as the shared dialog provider for as long as it lives, so alerts end up in
    // the list and none opens on screen.
    AlertRecorder() { QBDialogProvider::setShared(this); }
    ~AlertRecorder() override { QBDialogProvider::setShared(nullptr); }
    // The completion is left uncalled, as if the alert were still open. What the test sees
    // afterwards is therefore the state the failure itself left behind.
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion) override { alerts.append(alert); }
    QList<QBAlert> alerts;
};

} // namespace

// ClickHouse runs each row's ALTER TABLE … UPDATE on its own and cannot
// roll one back: a run that fails at the second row keeps the first row's
// change (shown, no longer pending) and leaves the failing row and the
// rest pending, unrun.
TEST_F(ClickHouseGridTest, SeveralEditsStopAtTheFirstFailureAndKeepTheRestPending)
{
    // Adds a third row to the fixture's two, so that the failing edit has a row before it and a
    // row after it.
    ASSERT_EQ(ClickHouseTest::exec({QStringLiteral("INSERT INTO ch87_beta.keyed (ID, id, name) VALUES (3, 'c', 'three')")}).toStdString(), "");
    ClickHouseClient client(m_dbc);
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    // The fixed order ties grid rows to keys: row 0 is ID 1, row 1 is ID 2 and row 2 is ID 3. The
    // cell indexes further down rely on it.
    const QString query = ClickHouseTest::named(QStringLiteral("SELECT ID, id, name FROM ch87_beta.keyed ORDER BY ID"));
    const ClickHouseTest::TabRun run = ClickHouseTest::run(client, {query});
    const std::shared_ptr<QBDatabaseResultSet> set = run.holder->resultSets().value(0);
    ASSERT_TRUE(set) << run.error.localizedDescription().toStdString();
    ASSERT_EQ(set->numberOfRows(), 3u);
    set->setFinished(true);

    AlertRecorder dialogs;
    QBResultSetViewController grid;
    grid.setResultSet(set);
    grid.setDbc(m_dbc);
    const std::shared_ptr<MorrowResultSetViewControllerHelper> helper = m_dbc->createResultSetViewControllerHelper();
    // The executed query is set before the keys are loaded, because its length decides whether
    // they are asked for.
    helper->setExecutedQuery(query);
    grid.setResultSetHelper(helper);
    grid.resize(900, 500);
    grid.show();
    grid.onUpdateResults();
    QBResultSetEditController* editing = grid.editController();
    editing->beginLoadingPrimaryKeys({ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("keyed")});
    // There is no update helper until the key is known, and cells edited before that could not be
    // tracked. The keys arrive asynchronously, hence the wait.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return editing->updateHelper() != nullptr; }, std::chrono::seconds(20)));

    QAbstractItemModel* model = grid.resultsTableView()->model();
    // Column 2 is name, so this edit turns one into uno for ID 1 and can be applied.
    model->setData(model->index(0, 2), QStringLiteral("uno"));
    // The sorting key cannot be updated: the server refuses the statement.
    model->setData(model->index(1, 0), QStringLiteral("20"));
    // Valid in itself. If it is still pending at the end, the run must have stopped at the row
    // before it.
    model->setData(model->index(2, 2), QStringLiteral("tres"));
    ASSERT_EQ(editing->updateHelper()->numberOfUpdates(), 3u);
    // The statements run in the background. The alert is the sign that the run has ended, so
    // nothing is checked until it has been recorded.
    editing->applyWithoutPreview(editing->updateHelper()->createQueryLoader());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }, std::chrono::seconds(30)));

    EXPECT_EQ(dialogs.alerts.first().messageText.toStdString(), "Failed to run update");
    EXPECT_TRUE(dialogs.alerts.first().informativeText.contains(QStringLiteral("1 row before it were applied")))
        << dialogs.alerts.first().informativeText.toStdString();
    EXPECT_TRUE(MorrowTest::waitUntil(
        [] { return ClickHouseTest::scalar(QStringLiteral("SELECT name FROM ch87_beta.keyed WHERE ID = 1")) == QStringLiteral("uno"); },
        std::chrono::seconds(20)));
    // The third update was never sent: the row still has the name it was inserted with.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT name FROM ch87_beta.keyed WHERE ID = 3")), QStringLiteral("three"));
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT count() FROM ch87_beta.keyed WHERE ID = 20")), QStringLiteral("0"));
    // A reference to the grid's live helper and not a copy, read after the run has removed what it
    // applied.
    const QBResultSetUpdateValueHelper& pending = *editing->updateHelper();
    // Three edits less the one that was applied leaves two: the refused row and the one after it.
    EXPECT_EQ(pending.numberOfUpdates(), 2u);
    EXPECT_FALSE(pending.isRowModified(0));
    EXPECT_TRUE(pending.isRowModified(1));
    EXPECT_TRUE(pending.isRowModified(2));
    // The applied value has moved into the result set itself, so the cell keeps showing uno
    // although it is no longer a pending edit.
    EXPECT_EQ(set->cellAt(0, 2).toString(), QStringLiteral("uno"));
    // With two edits left, the view of changes has to stay open so that the user can correct or
    // discard them.
    EXPECT_TRUE(editing->isChangesViewShown());
}
