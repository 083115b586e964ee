/*
 * Exercises the cache of tables and views that connection details with the same id share. The
 * cache is filled when the first details are made and then served as it is until it is marked
 * stale or reloaded outright. The tests create small databases, change the files through a
 * separate connection and compare the cached names to see exactly when the database is read again.
 * The last test has threads reload and read one cache at the same time.
 */
#include "SQLiteTestSupport.h"

#include "Connection/SQLiteDatabaseConnectionHelper.h"
#include "Schema/SQLiteTable.h"
#include "Wrapper/SQLiteDatabase.h"

#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace SQLiteTest;

namespace {

// Keeps the order of the cache, so the comparisons below check the order of the tables as well as
// their names.
QStringList namesOf(const SQLiteDatabaseConnectionHelper::Tables& tables)
{
    QStringList names;
    for (const auto& table : tables)
        names.append(table->name());
    return names;
}

// Changes the file behind the cache's back, as another program would.
void runDirectly(const QString& path, const QString& statement)
{
    // A wrapper of its own bypasses the details and their helper, so the cache gets no notice of
    // the change.
    SQLiteDatabase db(path);
    // A failed assertion leaves this function only, not the test that called it. The test then
    // goes on with an unchanged file.
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
    EXPECT_TRUE(db.executeUpdate(statement)) << db.lastErrorMessage().toStdString();
    db.close();
}

} // namespace

TEST(SQLiteDatabaseConnectionHelper, FirstDetailsLoadTablesAndViewsWithoutSystemTables)
{
    QTemporaryDir folder;
    // AUTOINCREMENT makes SQLite create its own sqlite_sequence table, which gives the cache a
    // system table to leave out.
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE Customers(id INTEGER PRIMARY KEY AUTOINCREMENT, name)"),
                                               QStringLiteral("INSERT INTO Customers(name) VALUES ('x')"),
                                               QStringLiteral("CREATE VIEW v AS SELECT name FROM Customers")});
    const auto dbc = detailsFor(path);
    const auto helper = dbc->dbcHelper();
    ASSERT_TRUE(helper);
    // The cache was already loaded while the details were being made, so it is fresh before anyone
    // asks for tables.
    EXPECT_FALSE(helper->tablesNeedReload());
    EXPECT_EQ(namesOf(helper->tables()), (QStringList{QStringLiteral("Customers"), QStringLiteral("v")}));

    // Lookups ignore case but return the table under its declared spelling: "customers" finds
    // "Customers".
    const auto found = helper->tableFromTableName(QStringLiteral("customers"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name(), QStringLiteral("Customers"));
    // The system table is missing from lookups too, not just from the list, and gives null just as
    // an unknown name does.
    EXPECT_FALSE(helper->tableFromTableName(QStringLiteral("sqlite_sequence")));
    EXPECT_FALSE(helper->tableFromTableName(QStringLiteral("missing")));
    EXPECT_EQ(helper->sqlitePrimaryKeyColumnsInTable(QStringLiteral("CUSTOMERS")), QStringList{QStringLiteral("id")});
    EXPECT_TRUE(helper->sqlitePrimaryKeyColumnsInTable(QStringLiteral("missing")).isEmpty());
}

TEST(SQLiteDatabaseConnectionHelper, CompositeKeyColumnsAreSortedByName)
{
    QTemporaryDir folder;
    // The key is declared as (b, a) and the result is a, b. Callers therefore can't read a
    // column's position in the key from this list. Column c isn't in the key and is left out.
    const QString path = makeDatabase(
        folder, {QStringLiteral("CREATE TABLE k(b TEXT, a TEXT, c TEXT, PRIMARY KEY (b, a))")});
    const auto helper = detailsFor(path)->dbcHelper();
    EXPECT_EQ(helper->sqlitePrimaryKeyColumnsInTable(QStringLiteral("k")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(SQLiteDatabaseConnectionHelper, OneCachePerConnectionIdSharedByCopies)
{
    QTemporaryDir folder;
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")});
    // Two separately made details with the same id get the same helper, and that helper keeps
    // pointing to the first of them as its connection.
    const auto first = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl(), path);
    const auto second = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl(), path);
    EXPECT_EQ(first->dbcHelper(), second->dbcHelper());
    EXPECT_EQ(first->dbcHelper()->dbc(), first);
    const auto copy = std::static_pointer_cast<SQLiteDatabaseConnectionDetails>(first->copyWithZone());
    EXPECT_EQ(copy->dbcHelper(), first->dbcHelper());
    // The same file opened through detailsFor gets a different cache: sharing goes by connection
    // id, not by file.
    EXPECT_NE(detailsFor(path)->dbcHelper(), first->dbcHelper());

    // Details made for a working copy take its path as their id; outside a
    // shared pointer they still get the one cache of that id.
    const SQLiteDatabaseConnectionDetails plain(QUrl::fromLocalFile(path), QUrl());
    EXPECT_EQ(plain.dbcHelper(), first->dbcHelper());
}

TEST(SQLiteDatabaseConnectionHelper, FreshCacheIsNotReloadedByLaterDetails)
{
    QTemporaryDir folder;
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")});
    const auto dbc = detailsFor(path);
    const auto helper = dbc->dbcHelper();
    // The table is added after the cache was filled, so the cached list is now out of date while
    // its flag still says fresh.
    runDirectly(path, QStringLiteral("CREATE TABLE u(b)"));

    // Making these objects is the step under test. Both reach the existing cache, and neither may
    // trigger a reload while it counts as fresh, so u stays unseen below.
    const auto later = SQLiteDatabaseConnectionDetails::make(dbc->databaseURL(), dbc->actualURL(), dbc->connectionId());
    const auto copy = dbc->copyWithZone();
    EXPECT_EQ(namesOf(helper->sqliteTables()), QStringList{QStringLiteral("t")});
}

TEST(SQLiteDatabaseConnectionHelper, StaleCacheReloadsOnTheNextRead)
{
    QTemporaryDir folder;
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")});
    const auto helper = detailsFor(path)->dbcHelper();
    runDirectly(path, QStringLiteral("CREATE TABLE u(b)"));

    // This just sets the flag; the database is read later, by sqliteTables(), which reloads a
    // stale list and clears the flag.
    helper->setTablesNeedReload();
    EXPECT_TRUE(helper->tablesNeedReload());
    // A lookup alone never reads the database.
    EXPECT_FALSE(helper->tableFromTableName(QStringLiteral("u")));
    // The lookup answered from the old list and left the flag set, so the next full read still
    // knows that it has to reload.
    EXPECT_TRUE(helper->tablesNeedReload());

    EXPECT_EQ(namesOf(helper->sqliteTables()), (QStringList{QStringLiteral("t"), QStringLiteral("u")}));
    EXPECT_FALSE(helper->tablesNeedReload());
    EXPECT_TRUE(helper->tableFromTableName(QStringLiteral("U")));

    // A forced reload reads whatever the flag says.
    runDirectly(path, QStringLiteral("DROP TABLE t"));
    // The flag is clear at this point, yet the dropped table disappears from the list.
    helper->reloadTables();
    EXPECT_EQ(namesOf(helper->tables()), QStringList{QStringLiteral("u")});
}

TEST(SQLiteDatabaseConnectionHelper, FailedLoadLeavesNoTablesAndIsNotRetriedUntilStale)
{
    QTemporaryDir folder;
    // No file exists under this name yet, so the load made along with the details fails.
    const QString path = folder.filePath(QStringLiteral("later.db"));
    const auto helper = detailsFor(path)->dbcHelper();
    EXPECT_TRUE(helper->tables().isEmpty());
    // A failed load still counts as done. Otherwise a missing database would be tried again on
    // each read.
    EXPECT_FALSE(helper->tablesNeedReload());

    // The database now appears under the very path that failed, but the empty list stays until the
    // cache is marked stale.
    makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")}, QStringLiteral("later.db"));
    EXPECT_TRUE(helper->sqliteTables().isEmpty());
    helper->setTablesNeedReload();
    EXPECT_EQ(namesOf(helper->sqliteTables()), QStringList{QStringLiteral("t")});
}

TEST(SQLiteDatabaseConnectionHelper, ExplicitTablesReplaceTheCache)
{
    QTemporaryDir folder;
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")});
    const auto helper = detailsFor(path)->dbcHelper();
    // This table isn't in the database, so finding it can only mean that it came from setTables().
    auto table = std::make_shared<SQLiteTable>();
    table->setName(QStringLiteral("Other"));
    helper->setTables({table});
    EXPECT_EQ(helper->tableFromTableName(QStringLiteral("other")), table);
    // A stale cache would be reloaded here and give t. Getting the same object back shows that
    // setTables() leaves the cache fresh.
    EXPECT_EQ(helper->sqliteTables(), SQLiteDatabaseConnectionHelper::Tables{table});
}

TEST(SQLiteDatabaseConnectionHelperConcurrency, ReadersAndReloadersRunTogether)
{
    QTemporaryDir folder;
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a PRIMARY KEY)"),
                                               QStringLiteral("CREATE TABLE u(b)")});
    const auto dbc = detailsFor(path);
    const auto helper = dbc->dbcHelper();
    // The threads just count mismatches, and the main thread checks the total once they have
    // finished.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop changes it while threads run. The rest
        // is captured by reference, which holds because the threads are joined before these locals
        // go away.
        threads.emplace_back([&, i] {
            for (int round = 0; round < 10; ++round) {
                // Threads 0 and 2 mark the cache stale, copy the details and force a reload.
                // Threads 1 and 3 read, ten rounds each.
                if (i % 2 == 0) {
                    helper->setTablesNeedReload();
                    dbc->copyWithZone();
                    helper->reloadTables();
                } else if (helper->sqliteTables().size() != 2
                           || helper->sqlitePrimaryKeyColumnsInTable(QStringLiteral("T")) != QStringList{QStringLiteral("a")}) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(namesOf(helper->sqliteTables()), (QStringList{QStringLiteral("t"), QStringLiteral("u")}));
}
