#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "MySQLTestSupport.h"
#include "Tree/MySQLUserHelper.h"

#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>

#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

using MySQLTest::text;

TEST(MySQLUsers, AccountsAreListedByHostAndDroppedExactly)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString name = MySQLTest::uniqueName(QStringLiteral("us`er"));
    const QString quoted = QString(name).replace(u'`', QStringLiteral("``"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE USER `%1`@'localhost'").arg(quoted),
                                       QStringLiteral("CREATE USER `%1`@'10.0.0.1'").arg(quoted),
                                       QStringLiteral("CREATE USER IF NOT EXISTS ''@'10.9.9.9'")})
                    .isNull());
    const auto dbc = MySQLTest::serverDetails();
    QBError error;
    const QList<MySQLUser> users = MySQLUserHelper(dbc).loadUsers(&error);
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    QStringList listed;
    for (const MySQLUser& user : users) {
        EXPECT_FALSE(user.username.isEmpty());
        if (user.username == name)
            listed.append(user.host);
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("localhost")}));

    // The statement of the loader drops exactly the named account.
    EXPECT_EQ(MySQLUserHelper::dropUserStatement(QStringLiteral("a`b"), QStringLiteral("h`")), QStringLiteral("DROP USER `a``b`@`h```;"));
    const auto drop = MySQLUserHelper::queryLoaderForDropUser(name, QStringLiteral("localhost"));
    const std::optional<QString> statement = drop->loadQuery(&error);
    ASSERT_TRUE(statement);
    EXPECT_TRUE(MySQLTest::runAsAdmin({*statement}).isNull());
    QStringList left;
    for (const MySQLUser& user : MySQLUserHelper(dbc).loadUsers(&error))
        if (user.username == name)
            left.append(user.host);
    EXPECT_EQ(left, QStringList{QStringLiteral("10.0.0.1")});
    MySQLTest::runAsAdmin({QStringLiteral("DROP USER `%1`@'10.0.0.1'").arg(quoted), QStringLiteral("DROP USER ''@'10.9.9.9'")});
}
