/*
 * Tests two small client helpers. The first judges whether a query is plain enough to take an
 * ORDER BY and reports where to insert it and which row limit it has; a table of queries drives
 * that test. The second keeps a grouping choice per connection id in a shared instance and posts a
 * notification when the choice changes.
 */
#include "Client/MorrowConnectionHelper.h"
#include "Client/MorrowSimplyQueryHelper.h"
#include <QBCore/Platform/QBNotificationCenter.h>
#include "TestConnectionDetails.h"

#include <gtest/gtest.h>

using namespace SQLTest;

TEST(MorrowSimplyQueryHelperTest, PlainSelectsTakeAnOrderBy)
{
    struct Case {
        QString query;
        bool simple;
        qint64 insertPosition;
        qint64 limit;
    };
    // With LIMIT the position is in front of that word: "SELECT a FROM t " has 16 units. After a
    // trailing comment the position is 25, behind the line break, so added text does not end up
    // inside the comment.
    const std::vector<Case> cases{
        {QStringLiteral("SELECT * FROM t"), true, 15, QBNotFound},
        {QStringLiteral("SELECT * FROM t;"), true, 15, QBNotFound},
        {QStringLiteral("SELECT * FROM t; "), true, 17, QBNotFound},
        {QStringLiteral("SELECT a FROM t LIMIT 50"), true, 16, 50},
        {QStringLiteral("SELECT TOP 10 a FROM t"), true, 22, 10},
        {QStringLiteral("SELECT a FROM t -- where\n"), true, 25, QBNotFound},
        {QStringLiteral("SELECT * FROM t WHERE a = 1"), false, QBNotFound, QBNotFound},
        {QStringLiteral("select * from a join b on a.x = b.x"), false, QBNotFound, QBNotFound},
        {QStringLiteral("WITH x AS (SELECT 1) SELECT * FROM x"), false, QBNotFound, QBNotFound},
        {QStringLiteral("SHOW TABLES"), false, QBNotFound, QBNotFound},
        {QString(), false, QBNotFound, QBNotFound},
        {QStringLiteral("SELECT a FROM t LIMIT x"), true, 16, 0},
    };
    const auto dbc = std::make_shared<TestConnectionDetails>();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.query.toStdString());
        // Both start at 0, so the QBNotFound expectations prove that the helper writes them even
        // when it answers false.
        qint64 position = 0, limit = 0;
        EXPECT_EQ(MorrowSimplyQueryHelper::isQuerySimpleSelect(test.query, dbc.get(), &position, &limit), test.simple);
        EXPECT_EQ(position, test.insertPosition);
        EXPECT_EQ(limit, test.limit);
    }
    // Exactly 1000 units are judged; 1001 are not.
    QString query = QStringLiteral("SELECT * FROM t");
    // Pads the 15 units with 985 spaces, so just the length differs between the two calls.
    query += QString(1000 - query.size(), u' ');
    EXPECT_TRUE(MorrowSimplyQueryHelper::isQuerySimpleSelect(query, dbc.get(), nullptr, nullptr));
    EXPECT_FALSE(MorrowSimplyQueryHelper::isQuerySimpleSelect(query + u' ', dbc.get(), nullptr, nullptr));
}

TEST(MorrowConnectionHelperTest, ChoicesPerConnectionAndOneNotificationPerChange)
{
    auto dbc = std::make_shared<TestConnectionDetails>();
    dbc->setConnectionId(QStringLiteral("connection-helper-test"));
    MorrowConnectionHelper& helper = MorrowConnectionHelper::sharedInstance();
    EXPECT_EQ(MorrowConnectionHelper::idForDBC(*dbc), QStringLiteral("connection-helper-test"));
    EXPECT_EQ(helper.groupBySchemaTypeForDBC(*dbc), 0);

    int posted = 0;
    const auto observer = QBNotificationCenter::defaultCenter().addObserver(
        MorrowConnectionHelper::notificationName(), [&posted](const QBNotification&) { ++posted; });
    helper.setGroupBySchemaType(2, *dbc);
    helper.setGroupBySchemaType(2, *dbc);
    // The block holds a reference to the local counter, so the observer has to go before the test
    // returns.
    QBNotificationCenter::defaultCenter().removeObserver(observer);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(helper.groupBySchemaTypeForId(QStringLiteral("connection-helper-test")), 2);
    EXPECT_TRUE(MorrowConnectionHelper::notificationName().endsWith(
        QStringLiteral(".morrowpostgres.connectionsettingschanged")));
}
