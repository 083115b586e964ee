/*
 * Checks what the result grid is told about its cells and about the keys of the table it shows.
 * The first test needs only type codes and values placed in a result set. The fixture creates a
 * parent, a child that refers to it and a MyISAM table, then starts key loads whose reports reach
 * a recorder later, so the test has to pump events before it looks. All helpers from the fixture
 * share that recorder, and its counts add up through the test.
 */
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Grid/MySQLResultSetViewControllerHelper.h"
#include "MySQLTestSupport.h"

#include "MorrowGridKeysRecorder.h"
#include "MorrowTestSupport.h"
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBSystemLog.h>

#include <QDate>
#include <QScopeGuard>

#include <gtest/gtest.h>

using MySQLTest::text;

namespace {

std::shared_ptr<MySQLResultSetViewControllerHelper>
mySQLGridHelper(const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc)
{
    // Gives a null pointer if the connection creates another kind of helper.
    return std::dynamic_pointer_cast<MySQLResultSetViewControllerHelper>(dbc->createResultSetViewControllerHelper());
}

} // namespace

TEST(MySQLResultGridHelper, ColumnKindsAndTexts)
{
    const auto helper = mySQLGridHelper(MySQLTest::serverDetails(false));
    ASSERT_TRUE(helper);
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray(32, '\0');
    // Under the same code 252, the content decides: these two samples give 13 and 14, other bytes
    // 1, and a string 2.
    const QByteArray pdf = QByteArrayLiteral("%PDF-1.4\n%some document");
    // A kind follows from the code and the value together. Code 10 gives 4 for "2024-02-03", but 1
    // for the zero date or an empty string; code 16 gives 9 for a bool and 1 for the text "101".
    struct Case {
        qint64 code;
        QVariant value;
        qint64 kind;
    } cases[] = {
        {246, 1.5, 11},
        {3, 7, 10},
        {8, 7, 10},
        {9, 7, 10},
        {10, QStringLiteral("0000-00-00"), 1},
        {10, QStringLiteral("2024-02-03"), 4},
        {10, QString(), 1},
        {12, QStringLiteral("0000-00-00 00:00:00"), 1},
        {12, QStringLiteral("2024-02-03 04:05:06"), 3},
        {11, QStringLiteral("12:00:00"), 5},
        {16, true, 9},
        {16, QStringLiteral("101"), 1},
        {245, QStringLiteral("{}"), 7},
        {252, png, 13},
        {252, pdf, 14},
        {252, QByteArrayLiteral("plain bytes"), 1},
        {252, QStringLiteral("text"), 2},
        {252, QBNull(), 1},
        {253, QStringLiteral("text"), 2},
        {13, 2024, 1},
    };
    // The position in this list is the column index, so case i is tested as column i.
    QVariantList types;
    for (const Case& c : cases)
        types.append(c.code);
    auto set = std::make_shared<QBDatabaseResultSet>();
    set->setColumnTypes(types);
    helper->setResultSet(set);
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i)
        EXPECT_EQ(helper->dataTypeForTableColumnIndex(i, cases[i].value), cases[i].kind)
            << cases[i].code << " " << text(cases[i].value.toString());

    // A bool is shown as a word, a date in ISO form, and null as no string at all, which keeps it
    // apart from an empty text.
    EXPECT_EQ(helper->stringValueForObject(true, 10, false, true), QStringLiteral("true"));
    EXPECT_EQ(helper->stringValueForObject(false, 10, false, true), QStringLiteral("false"));
    EXPECT_EQ(helper->stringValueForObject(QStringLiteral("101"), 11, false, true), QStringLiteral("101"));
    EXPECT_EQ(helper->stringValueForObject(QDate(2024, 2, 3), 5, false, true), QStringLiteral("2024-02-03"));
    EXPECT_EQ(helper->stringValueForObject(QBNull(), 0, false, true), std::nullopt);
}

namespace {

class MySQLGridKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        dbc = MySQLTest::serverDetails();
        parent = MySQLTest::uniqueName(QStringLiteral("grid_parent"));
        child = MySQLTest::uniqueName(QStringLiteral("grid_child"));
        plain = MySQLTest::uniqueName(QStringLiteral("grid_myisam"));
        // The parent comes first because the child's foreign key refers to it. That key spans two
        // columns but is a single constraint.
        ASSERT_TRUE(MySQLTest::runAsAdmin(
                        {QStringLiteral("CREATE TABLE %1 (b INT, a INT, PRIMARY KEY (b, a)) ENGINE=InnoDB").arg(parent),
                         QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, pb INT, pa INT, FOREIGN KEY (pb, pa) "
                                        "REFERENCES %2 (b, a)) ENGINE=InnoDB")
                             .arg(child, parent),
                         QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY) ENGINE=MyISAM").arg(plain)})
                        .isNull());
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early; dbc is then still null, or some of the
        // tables may not exist.
        if (dbc)
            MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1, %2, %3").arg(child, parent, plain)});
    }
    std::shared_ptr<MySQLResultSetViewControllerHelper> helperFor(const QString& statement)
    {
        auto helper = mySQLGridHelper(dbc);
        helper->setDelegate(delegate);
        helper->setExecutedQuery(statement);
        return helper;
    }

    std::shared_ptr<MySQLDatabaseConnectionDetails> dbc;
    // Created with the fixture, so the expected counts below are totals over every helper, not per
    // load.
    std::shared_ptr<MorrowGridKeysRecorder> delegate = std::make_shared<MorrowGridKeysRecorder>();
    QString parent, child, plain;
};

} // namespace

TEST_F(MySQLGridKeys, KeysOfOneTableAreReportedAndCached)
{
    // A JOIN, or a statement of 1,001 UTF-16 units, loads nothing.
    const QString joined = QStringLiteral("SELECT * FROM %1\njoin %2 ON 1").arg(child, parent);
    // Padding with spaces changes only the length, so nothing but the limit can stop this load.
    // The joined statement has a line break and a lowercase keyword, so the check for joins may
    // not depend on spaces or capitals.
    const QString tooLong = QStringLiteral("SELECT * FROM %1 ").arg(child).leftJustified(1001, u' ');
    for (const QString& statement : {joined, tooLong})
        helperFor(statement)->beginLoadingPrimaryKeys({child});
    // The absence of a report cannot be waited for, so events run for a while to let a wrong one
    // arrive.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(delegate->keyReportCount(), 0);
    EXPECT_EQ(delegate->foreignKeyReportCount(), 0);

    // A path naming the database keeps it in the key query.
    auto helper = helperFor(QStringLiteral("SELECT * FROM %1").arg(parent));
    helper->beginLoadingPrimaryKeys({dbc->database(), parent});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->keyReportCount() == 1; }));
    // Both columns of the primary key must be there; being a set, it says nothing about their
    // order.
    EXPECT_EQ(delegate->keys, (QSet<QString>{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_TRUE(delegate->keysOnMainThread);

    auto childHelper = helperFor(QStringLiteral("SELECT * FROM %1").arg(child));
    childHelper->beginLoadingPrimaryKeys({child});
    // The key total includes the parent's report. The foreign key total of 1 belongs to the child,
    // as the parent has no foreign keys to report.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->keyReportCount() == 2 && delegate->foreignKeyReportCount() == 1; }));
    EXPECT_EQ(delegate->keys, QSet<QString>{QStringLiteral("id")});
    // The columns pb and pa form one constraint and so give one entry.
    ASSERT_EQ(delegate->foreignKeys.size(), 1);
    EXPECT_TRUE(delegate->foreignKeysOnMainThread);

    // A MyISAM table has no foreign keys: no call, nothing logged.
    QStringList logged;
    QBSystemLog::setSink([&logged](const QString& line) { logged.append(line); });
    // The sink holds a reference to the local list. The guard is declared after the list and so
    // runs before the list is destroyed, even if an assertion ends the test early.
    const auto restoreLog = qScopeGuard([] { QBSystemLog::setSink(nullptr); });
    auto plainHelper = helperFor(QStringLiteral("SELECT * FROM %1").arg(plain));
    plainHelper->beginLoadingPrimaryKeys({plain});
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return delegate->keyReportCount() == 3; }));
    // The key report has arrived, but a foreign key report or a log line could still follow it.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    // Removed before the list is read, so that later log lines cannot change it during the checks.
    QBSystemLog::setSink(nullptr);
    EXPECT_EQ(delegate->foreignKeyReportCount(), 1);
    EXPECT_TRUE(logged.filter(QStringLiteral("foreign")).isEmpty()) << text(logged.join(u'\n'));

    // A failed load gives nothing to report or cache.
    auto unreachable = MySQLTest::serverDetails();
    unreachable->setDatabase(MySQLTest::uniqueName(QStringLiteral("no_such_database")));
    // This calls the load directly and reads its result, with no delegate involved. A missing
    // database must give nullopt, which differs from an empty list of keys.
    EXPECT_EQ(mySQLGridHelper(unreachable)->loadPrimaryKeys({parent}), std::nullopt);
}
