// The enumeration types loaded per database in the background, and the
// grid helper reading them.
#include "Grid/PostgresEnumTypeHelper.h"
#include "Grid/PostgresResultSetViewControllerHelper.h"
#include "Client/PostgresDatabaseClient.h"
#include "PostgresTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <QBCore/Platform/QBError.h>

#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace PostgresTest;

TEST(PostgresEnumTypeHelper, LoadsTypesInRowOrderAndKeepsWhatWasStored)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    PostgresEnumTypeHelper::removeAll();
    ScratchDatabase database(QStringLiteral("morrow_enum_types"));
    const auto dbc = database.details();

    // No enumerations: an empty list is stored, and not asked for again.
    PostgresEnumTypeHelper::requestEnumTypesForDatabaseConnection(dbc, false);
    PostgresEnumTypeHelper::requestOperationQueue().waitForDone();
    ASSERT_TRUE(PostgresEnumTypeHelper::enumTypesForDatabaseConnection(*dbc).has_value());
    EXPECT_TRUE(PostgresEnumTypeHelper::enumTypesForDatabaseConnection(*dbc)->isEmpty());

    ASSERT_EQ(database.exec(QStringLiteral("CREATE TYPE a_mood AS ENUM ('sad', 'happy'); CREATE TYPE b_size AS ENUM ('s');")),
              QString());
    PostgresEnumTypeHelper::requestEnumTypesForDatabaseConnection(dbc, false);
    PostgresEnumTypeHelper::requestOperationQueue().waitForDone();
    EXPECT_TRUE(PostgresEnumTypeHelper::enumTypesForDatabaseConnection(*dbc)->isEmpty());

    PostgresEnumTypeHelper::requestEnumTypesForDatabaseConnection(dbc, true);
    PostgresEnumTypeHelper::requestOperationQueue().waitForDone();
    const auto types = PostgresEnumTypeHelper::enumTypesForDatabaseConnection(*dbc).value_or(QList<PostgresEnumTypeHelperDetails>());
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types.at(0).typeName, QStringLiteral("a_mood"));
    EXPECT_EQ(types.at(0).typeId, database.column(QStringLiteral("SELECT 'a_mood'::regtype::oid")).value(0).toLongLong());
    ASSERT_EQ(types.at(0).enumEntries.size(), 2);
    EXPECT_EQ(types.at(0).enumEntries.at(1), (PostgresEnumDetails{QStringLiteral("happy"), QStringLiteral("happy")}));
    EXPECT_EQ(types.at(1).enumEntries.size(), 1);

    // The grid helper made now knows them.
    const auto grid = std::dynamic_pointer_cast<PostgresResultSetViewControllerHelper>(dbc->createResultSetViewControllerHelper());
    EXPECT_EQ(grid->internalEnumTypes().size(), 2);

    // Details without a database ask for nothing.
    const auto noDatabase = PostgresTest::details(QString());
    PostgresEnumTypeHelper::requestEnumTypesForDatabaseConnection(noDatabase, true);
    PostgresEnumTypeHelper::requestOperationQueue().waitForDone();
    EXPECT_FALSE(PostgresEnumTypeHelper::enumTypesForDatabaseConnection(*noDatabase).has_value());
}

TEST(PostgresEnumTypeHelper, AtMostFiveLoadsRunAtOnce)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    PostgresEnumTypeHelper::removeAll();
    ScratchDatabase database(QStringLiteral("morrow_enum_queue"));
    // Twenty keys: the same database reached as twenty roles.
    QString roles;
    for (int i = 0; i < 20; ++i)
        roles += QStringLiteral("CREATE ROLE %1_r%2 LOGIN; ").arg(database.name()).arg(i);
    ASSERT_EQ(database.exec(roles), QString());

    // Every load waits on the catalogue lock this session holds. The session
    // that counts them connects before the lock: a new backend may have to
    // rebuild its relation cache, which reads pg_enum, and would wait behind
    // the lock for as long as the test waits for it. A load waiting in its
    // start-up counts as one waiting in its query, so the waiters are read
    // from the lock table rather than from the activity's wait events.
    const auto observer = connectedClient(database.details());
    const auto holder = connectedClient(database.details());
    ASSERT_TRUE(holder->beginTransaction());
    ASSERT_TRUE(holder->executeNonQuery(QStringLiteral("LOCK TABLE pg_catalog.pg_enum IN ACCESS EXCLUSIVE MODE")));
    QList<std::shared_ptr<PostgresDatabaseConnectionDetails>> all;
    for (int i = 0; i < 20; ++i) {
        auto dbc = database.details();
        dbc->setUsername(QStringLiteral("%1_r%2").arg(database.name()).arg(i));
        all.append(dbc);
        PostgresEnumTypeHelper::requestEnumTypesForDatabaseConnection(dbc, false);
    }
    const auto waiting = [&observer] {
        QBError error;
        const auto cursor = observer->executeQuery(
            QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'relation' AND NOT granted "
                           "AND relation = 'pg_catalog.pg_enum'::regclass "
                           "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"),
            &error);
        EXPECT_TRUE(cursor && cursor->next()) << error.localizedDescription().toStdString();
        if (!cursor)
            return qint64(-1);
        const qint64 count = cursor->objectForColumnIndex(0).toLongLong();
        while (cursor->next()) {
        }
        return count;
    };
    // The bound only ends a hang; five waiters show up as soon as their
    // sessions have started.
    QElapsedTimer timer;
    timer.start();
    qint64 seen = 0;
    while (timer.elapsed() < 15000 && seen < 5) {
        QThread::msleep(50);
        seen = waiting();
    }
    EXPECT_EQ(seen, 5);
    // A sixth load, if the queue let one through, would join them.
    QThread::msleep(300);
    EXPECT_EQ(waiting(), 5);
    ASSERT_TRUE(holder->rollbackTransaction());
    PostgresEnumTypeHelper::requestOperationQueue().waitForDone();
    for (const auto& dbc : all)
        EXPECT_TRUE(PostgresEnumTypeHelper::enumTypesForDatabaseConnection(*dbc).has_value());
    holder->disconnect();
    observer->disconnect();
    QString drops;
    for (int i = 0; i < 20; ++i)
        drops += QStringLiteral("DROP ROLE %1_r%2; ").arg(database.name()).arg(i);
    EXPECT_EQ(database.exec(drops), QString());
}
