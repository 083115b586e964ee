/*
 * Checks what the result grid does with Snowflake tables: editing and inserting rows, turning
 * cells into text, and finding a table's keys. An edit helper loads the column descriptions first,
 * then takes changed values, and builds its SQL from the initial values and the current ones.
 * Scripted answers stand in for the server and record the statements sent, which lets the tests
 * check commits, rollbacks and queries that should not run. Keys load in the background into
 * shared caches, so that test has to run the event loop and leave the connection pool empty behind
 * it.
 */
#include "SnowflakeTestSupport.h"

#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Grid/SnowflakeEditRowHelper.h"
#include "Grid/SnowflakeResultSetViewControllerHelper.h"

#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

using SnowflakeTest::ScriptedAnswers;

namespace {

std::string gridText(const QString& value)
{
    return value.toStdString();
}

// The rows of the scripted answers follow this order. The entry "null?" is true for a column that
// accepts nulls, so a key column has false there and true in the next place.
const QStringList gridDescribedColumns{"name", "type", "max_length", "precision", "scale", "null?", "primary key", "default"};

QString gridColumnsQueryFor(const QString& path)
{
    QString query = SnowflakeTest::namedQuery(QStringLiteral("ColumnsForTable"));
    // The text must match the loader's own query exactly, because that is how the scripted answer
    // is found.
    query.replace(QStringLiteral("{ESCAPED_TABLE_PATH}"), path);
    return query;
}

// Initial values mean an existing row to be updated and also supply its WHERE clause. Without them
// the helper describes a new row to insert.
std::shared_ptr<SnowflakeEditRowHelper> gridEditRowHelper(const std::shared_ptr<SnowflakeDatabaseConnectionDetails>& dbc,
                                                      const std::optional<QVariantMap>& initial)
{
    auto helper = std::dynamic_pointer_cast<SnowflakeEditRowHelper>(dbc->createEditRowHelper());
    helper->setTablePath({QStringLiteral("S"), QStringLiteral("T")});
    helper->setInitialColumnValues(initial);
    return helper;
}

void gridEdit(SnowflakeEditRowHelper& helper, const QString& name, const QVariant& value)
{
    for (const QBEditRowColumnPtr& column : helper.tableColumns()) {
        if (column->columnName() == name) {
            column->setColumnCurrentValue(value);
            // The new value alone is not relied on: the flag marks the column as changed, and
            // columns without it stay out of the statement. A name the table does not have changes
            // nothing.
            column->setHasBeenModified(true);
        }
    }
}

} // namespace

TEST(SnowflakeEditRowHelper, AKeyedUpdateChangesOneRowAndReadsItBack)
{
    ScriptedAnswers answers;
    answers.add(gridColumnsQueryFor(QStringLiteral("S.T")),
                ScriptedAnswers::rows(gridDescribedColumns,
                                      {QJsonArray{"ID", "NUMBER(38,0)", QJsonValue(), QJsonValue(), QJsonValue(), "false", "true", QJsonValue()},
                                       QJsonArray{"NAME", "VARCHAR(100)", QJsonValue(), QJsonValue(), QJsonValue(), "true", "false", QJsonValue()}}));
    // The row is found by its loaded key, 4, although the same statement changes that key to 5.
    // NAME is not needed in the WHERE clause because the key identifies the row. The text null
    // typed by a user is a quoted string here and not SQL NULL.
    const QString update = QStringLiteral("UPDATE\r\n\tS.T\r\nSET\r\n\tID = 5,\r\n\tNAME = 'null'\r\nWHERE\r\n\tID = 4");
    answers.add(update, ScriptedAnswers::changed(1));
    // Reading back has to use the new key: after the update no row with ID 4 is left to find.
    answers.add(QStringLiteral("SELECT ID, NAME FROM S.T WHERE ID = 5 LIMIT 1"),
                ScriptedAnswers::rows({"ID", "NAME"}, {QJsonArray{"5", "from the server"}}));
    const auto dbc = SnowflakeTest::details();
    const auto helper = gridEditRowHelper(dbc, QVariantMap{{"ID", 4}, {"NAME", QStringLiteral("x")}});
    QBError error;
    helper->loadTableColumns(std::nullopt, &error);
    ASSERT_TRUE(error.isNull()) << gridText(error.localizedDescription());
    ASSERT_EQ(helper->tableColumns().size(), 2);
    EXPECT_TRUE(helper->tableColumns().first()->isPrimaryKey());
    EXPECT_FALSE(helper->tableColumns().first()->isNullable());

    // Nothing modified: nothing runs.
    EXPECT_EQ(helper->generateQuery(), QString());
    // Having nothing to save counts as success, not as an error.
    EXPECT_TRUE(helper->applyChanges(&error));

    gridEdit(*helper, QStringLiteral("ID"), 5);
    gridEdit(*helper, QStringLiteral("NAME"), QStringLiteral("null"));
    EXPECT_EQ(helper->generateQuery(), update);
    ASSERT_TRUE(helper->applyChanges(&error)) << gridText(error.localizedDescription());
    // The value read back replaces the typed one, so the grid shows what the server really stored.
    EXPECT_EQ(helper->tableColumns().last()->columnCurrentValue(), QVariant(QStringLiteral("from the server")));
    const QStringList sent = answers.statements();
    EXPECT_TRUE(sent.contains(QStringLiteral("COMMIT"))) << gridText(sent.join(u'|'));
}

TEST(SnowflakeEditRowHelper, AnUpdateOfOtherThanOneRowIsRolledBack)
{
    ScriptedAnswers answers;
    answers.add(gridColumnsQueryFor(QStringLiteral("S.T")),
                ScriptedAnswers::rows(gridDescribedColumns,
                                      {QJsonArray{"A", "NUMBER(38,0)", QJsonValue(), QJsonValue(), QJsonValue(), "true", "false", QJsonValue()},
                                       QJsonArray{"B", "VARCHAR", QJsonValue(), QJsonValue(), QJsonValue(), "true", "false", QJsonValue()}}));
    // Neither column is a key, so the row is matched by all its initial values. A null has to
    // become IS NULL, since a comparison with = NULL is never true.
    const QString update = QStringLiteral("UPDATE\r\n\tS.T\r\nSET\r\n\tA = 2\r\nWHERE\r\n\tA = 1 AND B IS NULL");
    const auto dbc = SnowflakeTest::details();
    // Without a key the WHERE clause may fit duplicates, and it may fit nothing if the row has
    // changed meanwhile. Both counts, 2 and 0, have to fail and leave the table as it was.
    for (const qint64 changed : {2, 0}) {
        SCOPED_TRACE(changed);
        answers.add(update, ScriptedAnswers::changed(changed));
        const auto helper = gridEditRowHelper(dbc, QVariantMap{{"A", 1}, {"B", QBNull()}});
        helper->loadTableColumns(std::nullopt);
        gridEdit(*helper, QStringLiteral("A"), 2);
        ASSERT_EQ(helper->generateQuery(), update);
        QBError error;
        EXPECT_FALSE(helper->applyChanges(&error));
        EXPECT_FALSE(error.isNull());
        // The rollback is the last statement, so no read-back follows a failed update.
        EXPECT_EQ(answers.statements().last(), QStringLiteral("ROLLBACK"));
    }
}

TEST(SnowflakeEditRowHelper, InsertsLeaveOutGeneratedAndDefaultValues)
{
    ScriptedAnswers answers;
    // The default text is the one thing in the row for ID that tells it is an identity column. AT
    // has an ordinary default expression, and NAME has none.
    answers.add(gridColumnsQueryFor(QStringLiteral("S.T")),
                ScriptedAnswers::rows(gridDescribedColumns,
                                      {QJsonArray{"ID", "NUMBER(38,0)", QJsonValue(), QJsonValue(), QJsonValue(), "false", "true",
                                                  "IDENTITY START 1 INCREMENT 1 ORDER"},
                                       QJsonArray{"NAME", "VARCHAR", QJsonValue(), QJsonValue(), QJsonValue(), "true", "false", QJsonValue()},
                                       QJsonArray{"AT", "TIMESTAMP_NTZ", QJsonValue(), QJsonValue(), QJsonValue(), "true", "false",
                                                  "CURRENT_TIMESTAMP()"}}));
    answers.add(QStringLiteral("INSERT INTO S.T (NAME) VALUES ('O''Brien');"), ScriptedAnswers::changed(1));
    const auto dbc = SnowflakeTest::details();
    const auto helper = gridEditRowHelper(dbc, std::nullopt);
    helper->loadColumnsForInsert();
    ASSERT_EQ(helper->tableColumns().size(), 3);
    EXPECT_TRUE(helper->tableColumns().first()->isIdentity());
    // Before any edit every column is listed with DEFAULT, which keeps the statement valid
    // although no value has been given.
    EXPECT_EQ(helper->generateInsert(), QStringLiteral("INSERT INTO S.T (ID, NAME, AT) VALUES (DEFAULT, DEFAULT, DEFAULT);"));
    // An empty text in the identity column and the explicit default marker in AT both mean that
    // the server fills the value in. These columns then drop out of the list, leaving NAME alone.
    gridEdit(*helper, QStringLiteral("ID"), QString());
    gridEdit(*helper, QStringLiteral("NAME"), QStringLiteral("O'Brien"));
    gridEdit(*helper, QStringLiteral("AT"), QBDefaultValue::defaultValueVariant());
    EXPECT_EQ(helper->generateInsert(), QStringLiteral("INSERT INTO S.T (NAME) VALUES ('O''Brien');"));
    // The key has no value: the row is not read back.
    EXPECT_EQ(helper->readBackQuery(), QString());
    QBError error;
    EXPECT_TRUE(helper->applyChanges(&error)) << gridText(error.localizedDescription());
    EXPECT_FALSE(answers.statements().last().startsWith(QStringLiteral("SELECT")));
}

TEST(SnowflakeResultSetHelper, TypesAndCellTexts)
{
    const auto dbc = SnowflakeTest::details();
    const auto helper = dbc->createResultSetViewControllerHelper();
    auto set = std::make_shared<QBDatabaseResultSet>();
    // Each column's type code equals its position, so the expected list below reads as a table
    // from type code to grid type.
    set->setColumnTypes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    helper->setResultSet(set);
    // DATE and TIME columns are dates and times to the grid and its filter.
    const QList<qint64> expected{10, 10, 10, 10, 11, 2, 3, 9, 1, 1, 11, 4, 5, 1};
    for (qint64 index = 0; index < expected.size(); ++index)
        EXPECT_EQ(helper->dataTypeForTableColumnIndex(index, {}), expected.at(index)) << index;
    // Positions just outside the 14 columns, -1 and 14, fall back to type 1 instead of reading
    // past the list.
    EXPECT_EQ(helper->dataTypeForTableColumnIndex(-1, {}), 1);
    EXPECT_EQ(helper->dataTypeForTableColumnIndex(14, {}), 1);

    EXPECT_EQ(helper->stringValueForObject(true, 7, false, false), QStringLiteral("true"));
    EXPECT_EQ(helper->stringValueForObject(QStringLiteral("false"), 7, false, false), QStringLiteral("false"));
    // The moment is one hour ahead of UTC, and the text is in UTC without an offset: 13:04:05.060
    // becomes 12:04:05.060. The milliseconds keep their leading zero.
    const QDateTime moment(QDate(2026, 12, 18), QTime(13, 4, 5, 60), QTimeZone(3600));
    EXPECT_EQ(helper->stringValueForObject(moment, 6, false, false), QStringLiteral("2026-12-18 12:04:05.060"));
    // A null has no text at all, which keeps it apart from an empty string. A cell in a column
    // that does not exist gives the same result.
    EXPECT_EQ(helper->stringValueForObject(QBNull(), 5, false, false), std::nullopt);
    EXPECT_EQ(helper->stringValueForObject(QDate(2024, 3, 1), 11, false, false), QStringLiteral("2024-03-01"));
    EXPECT_EQ(helper->stringValueForObject(QStringLiteral("x"), 14, false, false), std::nullopt);
}

TEST(SnowflakeResultSetHelper, PrimaryKeysLoadOnceForShortStatements)
{
    ScriptedAnswers answers;
    const QString describe = QStringLiteral("DESCRIBE TABLE S.ORDERS");
    answers.add(describe, ScriptedAnswers::rows({"name", "type", "primary key"},
                                                {QJsonArray{"ID", "NUMBER", "Y"}, QJsonArray{"NAME", "VARCHAR", "N"}}));
    answers.add(QStringLiteral("SHOW IMPORTED KEYS IN TABLE S.ORDERS"), ScriptedAnswers::rows({"fk_name"}, {}));
    const auto dbc = SnowflakeTest::details();
    const auto helper = std::dynamic_pointer_cast<SnowflakeResultSetViewControllerHelper>(dbc->createResultSetViewControllerHelper());
    ASSERT_TRUE(helper);
    QBError error;
    EXPECT_EQ(helper->primaryKeysQuery({"ORDERS"}, &error), QStringLiteral("DESCRIBE TABLE ORDERS"));
    EXPECT_EQ(helper->primaryKeysQuery({"S", "ORDERS"}, &error), describe);

    // The limit lies between these two lengths: a statement of 10001 characters asks for no keys,
    // one of 10000 still does.
    helper->setExecutedQuery(QString(10001, u'x'));
    EXPECT_EQ(helper->loadPrimaryKeys({"S", "ORDERS"}), std::nullopt);
    EXPECT_EQ(answers.statements().count(describe), 0);

    helper->setExecutedQuery(QString(10000, u'x'));
    // This returns before the keys are there. The loop below keeps processing events until the
    // cache has them, and gives up after 20 seconds so that a lost answer fails the test instead
    // of hanging it.
    helper->beginLoadingPrimaryKeys({"S", "ORDERS"});
    QElapsedTimer waited;
    waited.start();
    while (!MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(helper->dbc(), {"S", "ORDERS"}) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const auto cached = MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(helper->dbc(), {"S", "ORDERS"});
    ASSERT_TRUE(cached);
    // Only the row marked Y counts as a key, so NAME is left out.
    EXPECT_EQ(cached->primaryKeys(), QStringList({"ID"}));

    // A second grid of the same table asks the server nothing.
    const auto second = std::dynamic_pointer_cast<SnowflakeResultSetViewControllerHelper>(dbc->createResultSetViewControllerHelper());
    second->setExecutedQuery(QStringLiteral("SELECT * FROM S.ORDERS"));
    // No value comes back here because the keys are already cached, while earlier it was the long
    // statement that prevented a load. The statement count is what tells that the server was asked
    // just once.
    EXPECT_EQ(second->loadPrimaryKeys({"S", "ORDERS"}), std::nullopt);
    EXPECT_EQ(answers.statements().count(describe), 1);
    // The foreign keys load in the background too: the test ends once they are in.
    while (!MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(helper->dbc(), {"S", "ORDERS"}) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(helper->dbc(), {"S", "ORDERS"}));
    // The two loads ran side by side on clients of their own: later tests find one idle client, not two.
    MorrowDatabaseConnectionPool::releaseAllConnections();
}
