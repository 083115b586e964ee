// A working copy made on the first write: connections read the user's file
// until a statement may write, which makes the copy and runs on it.
#include "Files/SQLiteDeferredCopy.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include "SQLiteTestSupport.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include "MorrowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes a user database with the rows 1, 2 and 3 and registers a second path as its copy, at which
// no file exists yet. The registered callback captures this, so an object must stay where it was
// built for as long as the registration lasts.
struct DeferredFiles {
    QTemporaryDir folder;
    QString user;
    QString copy;
    // Counts the calls of the callback, including those that fail, so a copy made twice shows up
    // as 2.
    int copies = 0;

    DeferredFiles()
    {
        user = SQLiteTest::makeDatabase(folder, {QStringLiteral("CREATE TABLE t (a INTEGER)"),
                                                 QStringLiteral("INSERT INTO t VALUES (1), (2), (3)")},
                                        QStringLiteral("user.sqlite"));
        copy = folder.filePath(QStringLiteral("copy.sqlite"));
        // QFile::copy does not overwrite: it fails when something already stands at the target.
        // The test of a failing copy relies on this to reach the error branch.
        SQLiteDeferredCopy::defer(copy, user, [this](QBError* error) {
            ++copies;
            if (QFile::copy(user, copy))
                return true;
            *error = QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("no copy"));
            return false;
        });
    }
    // Withdraws the registration while the members still exist. The body of a destructor runs
    // before its members are destroyed, so the callback cannot be reached through the registry
    // with its folder already gone.
    ~DeferredFiles() { SQLiteDeferredCopy::forget(copy); }
};

// Runs one statement on a pooled connection without naming a client, and returns the error, which
// is null on success. Reads go through here as well; their rows are dropped.
QBError runStatement(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const QString& sql)
{
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeNonQuery(sql, blockError);
        },
        QStringLiteral("SQLiteDeferredCopyTests"), dbc, &error);
    return error;
}

} // namespace

// A query tab's runs are one session: what one run attaches, makes in TEMP
// or sets is there in the next, also across the first write, which moves
// the session onto the copy. Another client has a session of its own, and
// the tab's ends when it lets its client go.
TEST(SQLiteDeferredCopy, AQueryTabsRunsAreOneSessionAcrossTheMoveToTheCopy)
{
    DeferredFiles files;
    const QString other = SQLiteTest::makeDatabase(files.folder, {QStringLiteral("CREATE TABLE o (v INTEGER)"),
                                                                  QStringLiteral("INSERT INTO o VALUES (7)")},
                                                   QStringLiteral("other.sqlite"));
    // The details name the copy's path although no file is there yet. The registration in
    // DeferredFiles is what makes connections read the user's file meanwhile.
    const auto dbc = SQLiteTest::detailsFor(files.copy);
    const QString tab = QStringLiteral("A-QUERY-TAB");
    // Returns the first value of the script's last result set, run in the session of the given
    // client. A failure or a missing row comes back as text starting with "error: ", so a
    // comparison with a value fails with the reason shown, and other checks can look for SQLite's
    // message in it.
    const auto value = [&](const QString& script, const QString& client) -> QString {
        QBError error;
        const auto holder = SQLiteTest::runScript(dbc, script, &error, {.clientUUID = client});
        const auto sets = holder->resultSets();
        if (!error.isNull() || sets.isEmpty() || sets.last()->numberOfRows() == 0)
            return QStringLiteral("error: ") + error.localizedDescription();
        return sets.last()->dataRowForIndex(0)->objectAtIndex(0).toString();
    };
    EXPECT_EQ(value(QStringLiteral("ATTACH DATABASE '%1' AS other; SELECT 1").arg(other), tab), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("PRAGMA cache_size = 1234; SELECT 1"), tab), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT v FROM other.o"), tab), QStringLiteral("7"));
    EXPECT_TRUE(SQLiteDeferredCopy::isDeferred(files.copy));
    // The first write: the session goes on on the copy, its attachment with it.
    EXPECT_EQ(value(QStringLiteral("CREATE TEMP TABLE t1 AS SELECT v FROM other.o; SELECT count(*) FROM t1"), tab),
              QStringLiteral("1"));
    EXPECT_FALSE(SQLiteDeferredCopy::isDeferred(files.copy));
    // The temporary table was made in the run before and holds the 7 read from the attached
    // database, so the result 1,2,3,7 needs both the session and the write to the copy.
    EXPECT_EQ(value(QStringLiteral("INSERT INTO t SELECT v FROM t1; SELECT group_concat(a) FROM t"), tab),
              QStringLiteral("1,2,3,7"));
    // The cache size belongs to a connection and is not stored in the file, so 1234 shows that
    // settings were carried over to the copy.
    EXPECT_EQ(value(QStringLiteral("PRAGMA cache_size"), tab), QStringLiteral("1234"));
    EXPECT_EQ(value(QStringLiteral("SELECT v FROM other.o"), tab), QStringLiteral("7"));
    // SQLite shows a temporary table to the connection that made it and to no other, so the
    // missing table shows that a run without a client has a different session.
    EXPECT_TRUE(value(QStringLiteral("SELECT count(*) FROM t1"), QString()).contains(QStringLiteral("no such table: t1")));
    MorrowDatabaseConnectionPool::releaseConnectionByUUID(tab);
    // Asks repeatedly, since the session may end some time after the release call returns. Once it
    // has ended, the same client name gets a new session without t1.
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return value(QStringLiteral("SELECT count(*) FROM t1"), tab).contains(QStringLiteral("no such table: t1")); }));
    EXPECT_EQ(SQLiteTest::rows(files.user, QStringLiteral("SELECT group_concat(a) FROM t")), QStringList{"1,2,3"});
    // Lets the pooled connections go while their files still exist; the folder is deleted when the
    // test function ends.
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

// A tab whose session still reads the user's file reads the copy once
// another connection's write made it, and sees that write.
TEST(SQLiteDeferredCopy, AQueryTabsSessionReadsTheCopyAnotherConnectionMade)
{
    DeferredFiles files;
    const auto dbc = SQLiteTest::detailsFor(files.copy);
    const QString tab = QStringLiteral("ANOTHER-QUERY-TAB");
    QBError error;
    // A plain read ties the tab's session to the user's file and leaves the copy unmade, which is
    // the state the rest of the test needs.
    SQLiteTest::runScript(dbc, QStringLiteral("SELECT count(*) FROM t"), &error, {.clientUUID = tab});
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    EXPECT_TRUE(runStatement(dbc, QStringLiteral("INSERT INTO t VALUES (4)")).isNull());
    const auto holder = SQLiteTest::runScript(dbc, QStringLiteral("SELECT group_concat(a) FROM t"), &error, {.clientUUID = tab});
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    ASSERT_EQ(holder->resultSets().size(), 1);
    // The 4 exists in the copy alone, so reading it shows that the tab's session has moved there
    // without a write of its own.
    EXPECT_EQ(holder->resultSets().first()->dataRowForIndex(0)->objectAtIndex(0).toString(), QStringLiteral("1,2,3,4"));
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

TEST(SQLiteDeferredCopy, OnlyAStatementThatMayWriteMakesTheCopy)
{
    struct Case {
        const char* sql;
        bool makesCopy;
    };
    // Creating a temporary table counts as a write even though it leaves the main database
    // untouched. The BEGIN after spaces and two kinds of comment, in lower case, must be
    // recognised like the plain one.
    const Case cases[] = {
        {"SELECT count(*) FROM t", false},
        {"PRAGMA foreign_keys = ON", false},
        {"PRAGMA table_info(t)", false},
        {"INSERT INTO t VALUES (4)", true},
        {"DELETE FROM t WHERE a = 1", true},
        {"CREATE TABLE u (b)", true},
        {"CREATE TEMP TABLE scratch (b)", true},
        // Transactions: the writes that follow must run where the transaction is.
        {"BEGIN", true},
        {"  /* why */ -- and\n begin deferred", true},
        {"SAVEPOINT first", true},
        {"BEGIN EXCLUSIVE", true},
    };
    // Each case gets fresh files, because a copy once made stays and would hide what the next
    // statement does.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sql);
        DeferredFiles files;
        const auto dbc = SQLiteTest::detailsFor(files.copy);
        EXPECT_TRUE(runStatement(dbc, QString::fromUtf8(test.sql)).isNull());
        EXPECT_EQ(SQLiteDeferredCopy::isDeferred(files.copy), !test.makesCopy);
        EXPECT_EQ(QFile::exists(files.copy), test.makesCopy);
        EXPECT_EQ(files.copies, test.makesCopy ? 1 : 0);
        // The user's file is never written.
        EXPECT_EQ(SQLiteTest::rows(files.user, QStringLiteral("SELECT group_concat(a) FROM t")), QStringList{"1,2,3"});
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
    }
}

TEST(SQLiteDeferredCopy, ReadsTheUserFileUntilAWriteThenTheCopy)
{
    DeferredFiles files;
    SQLiteDatabase db(files.copy);
    int setUps = 0;
    // Opens without the pool: the object carries the copy's path but reads the user's file until a
    // write calls the first callback. The second counts how often a connection is set up; its
    // total must still be 1 after the move.
    ASSERT_TRUE(db.openBorrowed(
        files.user, SQLiteDatabase::OpenReadWrite,
        [&files](QBError* error) { return SQLiteDeferredCopy::makeCopy(files.copy, error); },
        [&setUps](SQLiteDatabase&) { ++setUps; }));
    // A cursor begun on the user's file reads on across the move to the copy.
    auto cursor = db.executeQuery(QStringLiteral("SELECT a FROM t ORDER BY a"));
    ASSERT_TRUE(cursor && cursor->next());
    // The first value is read before the update and the other two after it. They must still be 2
    // and 3 from the user's file, while a query begun after the update sees 10,20,30 in the copy.
    QStringList seen{cursor->stringForColumnIndex(0)};
    EXPECT_EQ(files.copies, 0);
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("UPDATE t SET a = a * 10")));
    while (cursor->next())
        seen.append(cursor->stringForColumnIndex(0));
    auto after = db.executeQuery(QStringLiteral("SELECT group_concat(a) FROM t"));
    ASSERT_TRUE(after && after->next());
    seen.append(after->stringForColumnIndex(0));
    EXPECT_EQ(seen, (QStringList{"1", "2", "3", "10,20,30"}));
    EXPECT_EQ(files.copies, 1);
    EXPECT_EQ(setUps, 1);
    // Both cursors go before the close, since SQLite counts a connection as busy while it has open
    // statements.
    cursor.reset();
    after.reset();
    EXPECT_TRUE(db.close());
    EXPECT_FALSE(SQLiteDeferredCopy::isDeferred(files.copy));
    EXPECT_EQ(SQLiteTest::rows(files.user, QStringLiteral("SELECT group_concat(a) FROM t")), QStringList{"1,2,3"});
    // Later blocks open the copy itself.
    const auto dbc = SQLiteTest::detailsFor(files.copy);
    // The value 10 exists in the copy alone, so the delete leaves 20,30 only if it runs there. The
    // count of copies stays at 1, as the path is no longer deferred.
    EXPECT_TRUE(runStatement(dbc, QStringLiteral("DELETE FROM t WHERE a = 10")).isNull());
    EXPECT_EQ(files.copies, 1);
    EXPECT_EQ(SQLiteTest::rows(files.copy, QStringLiteral("SELECT group_concat(a) FROM t")), QStringList{"20,30"});
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
}

TEST(SQLiteDeferredCopy, AWriteWhoseCopyFailsFailsAndChangesNothing)
{
    DeferredFiles files;
    // A folder where the copy should go: the copy cannot be made.
    ASSERT_TRUE(QDir().mkpath(files.copy));
    const auto dbc = SQLiteTest::detailsFor(files.copy);
    const QBError error = runStatement(dbc, QStringLiteral("DELETE FROM t"));
    // The callback's own message has to come back through the connection and the pool unchanged,
    // not replaced by a general error.
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("no copy"));
    // A failed attempt must leave the registration in place; without it, the read below would look
    // for a database where the folder stands.
    EXPECT_TRUE(SQLiteDeferredCopy::isDeferred(files.copy));
    EXPECT_EQ(SQLiteTest::rows(files.user, QStringLiteral("SELECT group_concat(a) FROM t")), QStringList{"1,2,3"});
    // Reading goes on from the user's file.
    EXPECT_TRUE(runStatement(dbc, QStringLiteral("SELECT * FROM t")).isNull());
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
    QDir(files.copy).removeRecursively();
}
