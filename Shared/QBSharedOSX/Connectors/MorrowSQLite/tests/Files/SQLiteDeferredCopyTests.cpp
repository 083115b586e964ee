// A working copy made on the first write: connections read the user's file
// until a statement may write, which makes the copy and runs on it.
#include "Files/SQLiteDeferredCopy.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include "SQLiteTestSupport.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct DeferredFiles {
    QTemporaryDir folder;
    QString user;
    QString copy;
    int copies = 0;

    DeferredFiles()
    {
        user = SQLiteTest::makeDatabase(folder, {QStringLiteral("CREATE TABLE t (a INTEGER)"),
                                                 QStringLiteral("INSERT INTO t VALUES (1), (2), (3)")},
                                        QStringLiteral("user.sqlite"));
        copy = folder.filePath(QStringLiteral("copy.sqlite"));
        SQLiteDeferredCopy::defer(copy, user, [this](QBError* error) {
            ++copies;
            if (QFile::copy(user, copy))
                return true;
            *error = QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("no copy"));
            return false;
        });
    }
    ~DeferredFiles() { SQLiteDeferredCopy::forget(copy); }
};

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

TEST(SQLiteDeferredCopy, OnlyAStatementThatMayWriteMakesTheCopy)
{
    struct Case {
        const char* sql;
        bool makesCopy;
    };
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
    ASSERT_TRUE(db.openBorrowed(
        files.user, SQLiteDatabase::OpenReadWrite,
        [&files](QBError* error) { return SQLiteDeferredCopy::makeCopy(files.copy, error); },
        [&setUps](SQLiteDatabase&) { ++setUps; }));
    // A cursor begun on the user's file reads on across the move to the copy.
    auto cursor = db.executeQuery(QStringLiteral("SELECT a FROM t ORDER BY a"));
    ASSERT_TRUE(cursor && cursor->next());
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
    cursor.reset();
    after.reset();
    EXPECT_TRUE(db.close());
    EXPECT_FALSE(SQLiteDeferredCopy::isDeferred(files.copy));
    EXPECT_EQ(SQLiteTest::rows(files.user, QStringLiteral("SELECT group_concat(a) FROM t")), QStringList{"1,2,3"});
    // Later blocks open the copy itself.
    const auto dbc = SQLiteTest::detailsFor(files.copy);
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
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("no copy"));
    EXPECT_TRUE(SQLiteDeferredCopy::isDeferred(files.copy));
    EXPECT_EQ(SQLiteTest::rows(files.user, QStringLiteral("SELECT group_concat(a) FROM t")), QStringList{"1,2,3"});
    // Reading goes on from the user's file.
    EXPECT_TRUE(runStatement(dbc, QStringLiteral("SELECT * FROM t")).isNull());
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
    QDir(files.copy).removeRecursively();
}
