/*
 * Tests how foreign and primary keys are read from the catalogue and delivered to a result grid.
 * The rule functions script the fake driver's answers; openGrid starts a load whose reports reach
 * a recorder through the main thread's event loop, so tests wait for them while processing events.
 * Keys are cached per connection, which is why each test takes details of its own from ownDetails.
 * Further tests cover the grouping of rows into keys, key equality and the texts the grid helper
 * produces.
 */
#include "OracleTestSupport.h"

#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Designer/OracleAlterForeignKeysLogic.h"
#include "Designer/OracleForeignKeyModel.h"
#include "Grid/OrcaleResultSetViewControllerHelper.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowGridKeysRecorder.h>
#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBError.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace OracleKeysTest {

// The cells of every key row in the tests follow this order.
const char* const keyColumns[] = {"CONSTRAINT_NAME",       "PARENT_TABLE_SCHEMA", "PARENT_TABLE_NAME",
                                  "REFERENCED_TABLE_SCHEMA", "REFERENCED_TABLE_NAME", "SRC_COLUMN_NAME",
                                  "REFERENCED_COLUMN_NAME"};

// One scripted answer: a statement containing match receives these rows, one for each column pair
// of a key.
QJsonObject keyRule(const char* match, const QJsonArray& rows)
{
    QJsonArray columns;
    for (const char* name : keyColumns)
        columns.append(QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("type"), QStringLiteral("VARCHAR2")}});
    return {{QStringLiteral("match"), QLatin1String(match)}, {QStringLiteral("columns"), columns}, {QStringLiteral("rows"), rows}};
}

// Answers with a server error instead of rows, as for a catalogue view the login may not read.
QJsonObject failingRule(const char* match)
{
    return {{QStringLiteral("match"), QLatin1String(match)},
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("state"), QStringLiteral("42000")},
                                                  {QStringLiteral("message"), QStringLiteral("ORA-00942: table or view does not exist")}}}};
}

QJsonObject primaryKeyRule()
{
    return {{QStringLiteral("match"), QStringLiteral("CONSTRAINT_TYPE = 'P'")},
            {QStringLiteral("columns"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("COLUMN_NAME")},
                                                               {QStringLiteral("type"), QStringLiteral("VARCHAR2")}}}},
            {QStringLiteral("rows"), QJsonArray{QJsonArray{"ID"}}}};
}

// A two-column key from EMP to DEPT.
const QJsonArray twoColumnKey{QJsonArray{"EMP_DEPT_FK", "SCOTT", "EMP", "SCOTT", "DEPT", "DEPT_NO", "NO"},
                              QJsonArray{"EMP_DEPT_FK", "SCOTT", "EMP", "SCOTT", "DEPT", "DEPT_SITE", "SITE"}};

// Details of their own connection (the key caches go by the description),
// so no test sees another's cached keys.
std::shared_ptr<OracleDatabaseConnectionDetails> ownDetails(const OracleTest::FakeDriver& fake)
{
    auto details = fake.details();
    // Both the id and the host are new for each call, so neither can lead to keys cached by
    // another test.
    details->setConnectionId(QUuid::createUuid().toString());
    details->setHost(QStringLiteral("host-") + QUuid::createUuid().toString(QUuid::Id128));
    return details;
}

int countContaining(const QStringList& statements, const QString& part)
{
    return int(std::count_if(statements.cbegin(), statements.cend(), [&](const QString& s) { return s.contains(part); }));
}

// Lets queued main-thread reports arrive.
void settle(int milliseconds = 300)
{
    // Always runs for the full time. It is for cases where no report is expected, as there is no
    // condition to wait for.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Keeps the helper and the recorder of its reports alive together for as long as the test looks at
// them.
struct Grid {
    std::shared_ptr<OrcaleResultSetViewControllerHelper> helper;
    std::shared_ptr<MorrowGridKeysRecorder> recorder = std::make_shared<MorrowGridKeysRecorder>();
};

Grid openGrid(const std::shared_ptr<OracleDatabaseConnectionDetails>& details, const QString& query)
{
    Grid grid;
    grid.helper = std::dynamic_pointer_cast<OrcaleResultSetViewControllerHelper>(details->createResultSetViewControllerHelper());
    // The query and the delegate are set before the load begins: the query's length decides
    // whether there is a load, and the delegate receives its result.
    grid.helper->setExecutedQuery(query);
    grid.helper->setDelegate(grid.recorder);
    grid.helper->beginLoadingPrimaryKeys({QStringLiteral("EMP")});
    return grid;
}

} // namespace OracleKeysTest

using namespace OracleKeysTest;

TEST(OracleForeignKeys, RowsBecomeKeys)
{
    OracleTest::FakeDriver fake;
    // A copy, so that the extra keys do not reach the shared constant.
    QJsonArray all = twoColumnKey;
    // Two different keys both named FK1, one in HR and one in SCOTT.
    all.append(QJsonArray{"FK1", "HR", "EMP", "HR", "DEPT", "DEPT_ID", "ID"});
    all.append(QJsonArray{"FK1", "SCOTT", "BONUS", "SCOTT", "EMP", "EMPNO", "EMPNO"});
    // The first rule answers the query for one table, the second the query for every schema.
    fake.script({{QStringLiteral("rules"), QJsonArray{keyRule("b.TABLE_NAME = 'EMP'", twoColumnKey), keyRule("b.owner NOT IN", all)}}});
    const auto details = ownDetails(fake);

    QBError error;
    const OracleForeignKeyList keys =
        OracleAlterForeignKeysLogic({QStringLiteral("O'HARA"), QStringLiteral("EMP")}, details).loadForeignKeys(&error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // Two rows with the same key name become one key with two column pairs, in the order of the
    // rows.
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.first()->keyName, QStringLiteral("EMP_DEPT_FK"));
    EXPECT_EQ(keys.first()->targetTablePath(), (QStringList{QStringLiteral("SCOTT"), QStringLiteral("DEPT")}));
    ASSERT_EQ(keys.first()->columnMapping().size(), 2);
    EXPECT_EQ(keys.first()->columnMapping().at(0)->localColumn(), QStringLiteral("DEPT_NO"));
    EXPECT_EQ(keys.first()->columnMapping().at(1)->targetColumn(), QStringLiteral("SITE"));
    // The schema's quote is doubled inside the literal, so O'HARA stays one value in the query.
    EXPECT_EQ(countContaining(fake.statements(), QStringLiteral("b.TABLE_NAME = 'EMP' AND b.owner = 'O''HARA'")), 1);

    // Keys of the same name in two schemas stay two keys.
    const OracleForeignKeyList everyKey = OracleAlterForeignKeysLogic::loadAllForeignKeys(details, &error);
    // Four rows give three keys. Grouping by name alone would join the two FK1 rows and give two.
    ASSERT_EQ(everyKey.size(), 3);
    EXPECT_EQ(everyKey.at(1)->parentTablePath(), (QStringList{QStringLiteral("HR"), QStringLiteral("EMP")}));
    EXPECT_EQ(everyKey.at(2)->parentTablePath(), (QStringList{QStringLiteral("SCOTT"), QStringLiteral("BONUS")}));
    EXPECT_EQ(everyKey.at(2)->columnMapping().size(), 1);

    // Without a schema, or with an empty one, no condition is added instead of one that matches
    // nothing.
    EXPECT_EQ(OracleAlterForeignKeysLogic::schemaClause({QStringLiteral("EMP")}), QString());
    EXPECT_EQ(OracleAlterForeignKeysLogic::schemaClause({QString(), QStringLiteral("EMP")}), QString());
}

TEST(OracleForeignKeys, Equality)
{
    const auto make = [](const QString& name, const QString& schema) {
        OracleForeignKeyModel key;
        key.keyName = name;
        key.setParentTablePath({schema, QStringLiteral("EMP")});
        key.setTargetTablePath({schema, QStringLiteral("DEPT")});
        key.setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("D"), QStringLiteral("ID"))});
        return key;
    };
    // Schemas compare without regard to case, but key names do not, as the next line shows.
    EXPECT_TRUE(make(QStringLiteral("FK"), QStringLiteral("HR")) == make(QStringLiteral("FK"), QStringLiteral("hr")));
    EXPECT_FALSE(make(QStringLiteral("FK"), QStringLiteral("HR")) == make(QStringLiteral("fk"), QStringLiteral("HR")));
    OracleForeignKeyModel withRule = make(QStringLiteral("FK"), QStringLiteral("HR"));
    // An empty rule counts the same as one that was not set.
    withRule.onUpdate = QStringLiteral("");
    EXPECT_TRUE(withRule == make(QStringLiteral("FK"), QStringLiteral("HR")));
    // Being new does count: a key still to be created differs from an existing one with the same
    // content.
    withRule.isNewKey = true;
    EXPECT_FALSE(withRule == make(QStringLiteral("FK"), QStringLiteral("HR")));
    // The copy has to carry the new-key mark as well, or it would not equal its source.
    const auto copy = std::static_pointer_cast<OracleForeignKeyModel>(withRule.copyWithZone());
    EXPECT_TRUE(*copy == withRule);
}

TEST(OracleResultGrid, LongQueriesLoadNoKeys)
{
    OracleTest::FakeDriver fake;
    fake.script({{QStringLiteral("rules"), QJsonArray{primaryKeyRule(), keyRule("CONSTRAINT_TYPE = 'R'", twoColumnKey)}}});
    const auto details = ownDetails(fake);
    // One character above the limit of 1000, so no key query may go out.
    const Grid tooLong = openGrid(details, QString(1001, u'x'));
    settle(200);
    EXPECT_EQ(countContaining(fake.statements(), QStringLiteral("CONSTRAINT_TYPE")), 0);
    EXPECT_EQ(tooLong.recorder->keyReportCount(), 0);

    // Exactly at the limit, keys are loaded. The text is no valid SQL, so the table comes from the
    // path given and not from the query.
    const Grid longest = openGrid(details, QString(1000, u'x'));
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        return longest.recorder->keyReportCount() == 1 && longest.recorder->foreignKeyReportCount() == 1;
    }));
    // The grid was opened with EMP alone; the report carries the path completed with the login's
    // schema.
    EXPECT_EQ(longest.recorder->keyPath, (QStringList{QStringLiteral("SCOTT"), QStringLiteral("EMP")}));
    EXPECT_EQ(longest.recorder->keys, QSet<QString>{QStringLiteral("ID")});
    // The reports touch the grid, so they have to arrive on the main thread wherever the load ran.
    EXPECT_TRUE(longest.recorder->keysOnMainThread);
    ASSERT_EQ(longest.recorder->foreignKeys.size(), 1);
    EXPECT_EQ(longest.recorder->foreignKeys.first()->columnMapping().size(), 2);
    EXPECT_TRUE(countContaining(fake.statements(), QStringLiteral("c.OWNER = 'SCOTT'")) == 1);

    // A second grid on the table is answered from the caches.
    const Grid again = openGrid(details, QStringLiteral("SELECT * FROM emp"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        return again.recorder->keyReportCount() == 1 && again.recorder->foreignKeyReportCount() == 1;
    }));
    // The fake has recorded since the start of the test, so one of each means that the second grid
    // sent no query.
    EXPECT_EQ(countContaining(fake.statements(), QStringLiteral("CONSTRAINT_TYPE = 'P'")), 1);
    EXPECT_EQ(countContaining(fake.statements(), QStringLiteral("CONSTRAINT_TYPE = 'R'")), 1);
}

TEST(OracleResultGrid, FailedLoadIsAskedAgain)
{
    OracleTest::FakeDriver fake;
    fake.script({{QStringLiteral("rules"), QJsonArray{failingRule("CONSTRAINT_TYPE = 'P'"), failingRule("CONSTRAINT_TYPE = 'R'")}}});
    const auto details = ownDetails(fake);
    const Grid failing = openGrid(details, QStringLiteral("SELECT * FROM emp"));
    // Waits until both queries have been sent; their failures may still be on the way back.
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        return countContaining(fake.statements(), QStringLiteral("CONSTRAINT_TYPE")) == 2;
    })) << fake.statements().join(QStringLiteral("\n----\n")).toStdString();
    // Gives a wrong report the time to arrive before its absence is checked.
    settle();
    EXPECT_EQ(failing.recorder->keyReportCount(), 0);
    EXPECT_EQ(failing.recorder->foreignKeyReportCount(), 0);

    // The same fake and the same details now answer properly. Had the failure been cached as "no
    // keys", the second grid would show none.
    fake.script({{QStringLiteral("rules"), QJsonArray{primaryKeyRule(), keyRule("CONSTRAINT_TYPE = 'R'", twoColumnKey)}}});
    const Grid working = openGrid(details, QStringLiteral("SELECT * FROM emp"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        return working.recorder->keyReportCount() == 1 && working.recorder->foreignKeyReportCount() == 1;
    }));
    EXPECT_EQ(working.recorder->keys, QSet<QString>{QStringLiteral("ID")});
    EXPECT_EQ(working.recorder->foreignKeys.size(), 1);
}

TEST(OracleResultGrid, TextsOfTheGrid)
{
    OracleDatabaseConnectionDetails details;
    OrcaleResultSetViewControllerHelper helper(details.copyWithZone());
    EXPECT_EQ(helper.dataTypeForTableColumn(QStringLiteral("0"), QStringLiteral("2024-03-01")), MorrowGridDataTypeOther);
    // The SET and WHERE texts are inserted as given, and only the path is escaped. The layout with
    // CRLF breaks and tabs is part of the expected text.
    EXPECT_EQ(helper.updateQueryForTablePath({QStringLiteral("HR"), QStringLiteral("EMP")}, QStringLiteral("NAME = 'x'"),
                                             QStringLiteral("ID = 1")),
              QStringLiteral("UPDATE\r\n\tHR.EMP\r\nSET\r\n\tNAME = 'x'\r\nWHERE\r\n\tID = 1;"));
}
