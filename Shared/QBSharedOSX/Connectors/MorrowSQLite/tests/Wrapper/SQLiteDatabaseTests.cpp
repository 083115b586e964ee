#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <QBCore/Platform/QBError.h>

#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>

TEST(SQLiteDatabase, NamedParametersSavepointsAndCounters)
{
    SQLiteDatabase db(QString{});
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE t(a, b)")));
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (:a, @b)"),
                                 {{QStringLiteral("a"), QByteArray("\x00\x01", 2)}, {QStringLiteral("b"), QVariant()}}));
    EXPECT_EQ(db.lastInsertRowId(), 1);
    EXPECT_EQ(db.totalChanges(), 1);

    ASSERT_TRUE(db.startSavePointWithName(QStringLiteral("save \"point\"")));
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("DELETE FROM t")));
    ASSERT_TRUE(db.rollbackToSavePointWithName(QStringLiteral("save \"point\"")));
    ASSERT_TRUE(db.releaseSavePointWithName(QStringLiteral("save \"point\"")));

    auto cursor = db.executeQuery(QStringLiteral("SELECT a, b FROM t WHERE rowid = $id"), {{QStringLiteral("id"), 1}});
    ASSERT_TRUE(cursor);
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->columnCount(), 2);
    EXPECT_EQ(cursor->columnNameForIndex(1), QStringLiteral("b"));
    EXPECT_EQ(cursor->columnTypeForIndex(0), SQLiteDatabase::Blob);
    EXPECT_EQ(cursor->dataForColumnIndex(0), QByteArray("\x00\x01", 2));
    EXPECT_EQ(cursor->columnTypeForIndex(1), SQLiteDatabase::Null);
    EXPECT_FALSE(cursor->next());

    EXPECT_FALSE(db.executeUpdate(QStringLiteral("INSERT INTO nosuch VALUES (1)")));
    EXPECT_EQ(db.lastErrorMessage(), QStringLiteral("no such table: nosuch"));
    EXPECT_NE(db.lastErrorCode(), 0);
    EXPECT_EQ(db.lastError().domain(), SQLiteDatabase::errorDomain);

    // Closing finalizes cursors still open.
    auto open = db.executeQuery(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(db.close());
    EXPECT_FALSE(open->next());
    EXPECT_FALSE(db.isOpen());
}

TEST(SQLiteDatabase, OpenFailuresAndReadOnly)
{
    QTemporaryDir folder;
    SQLiteDatabase missing(folder.filePath(QStringLiteral("missing.db")));
    EXPECT_FALSE(missing.open(SQLiteDatabase::OpenReadWrite));
    EXPECT_NE(missing.lastErrorCode(), 0);
    EXPECT_FALSE(missing.lastErrorMessage().isEmpty());

    const QString path = folder.filePath(QStringLiteral("ro.db"));
    SQLiteDatabase writer(path);
    ASSERT_TRUE(writer.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    ASSERT_TRUE(writer.executeUpdate(QStringLiteral("CREATE TABLE t(a)")));
    writer.close();
    SQLiteDatabase reader(path);
    ASSERT_TRUE(reader.open(SQLiteDatabase::OpenReadOnly));
    EXPECT_FALSE(reader.executeUpdate(QStringLiteral("INSERT INTO t VALUES (1)")));
    EXPECT_EQ(reader.lastErrorMessage(), QStringLiteral("attempt to write a readonly database"));
}

// A file's views and triggers are never trusted, whichever way it is opened.
TEST(SQLiteDatabase, SchemaIsNeverTrusted)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("schema.db"));
    for (const int flags : {SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate, SQLiteDatabase::OpenReadOnly,
                            SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenFullMutex | SQLiteDatabase::OpenSharedCache}) {
        SQLiteDatabase db(path);
        ASSERT_TRUE(db.open(flags)) << flags;
        auto cursor = db.executeQuery(QStringLiteral("PRAGMA trusted_schema"));
        ASSERT_TRUE(cursor && cursor->next()) << flags;
        EXPECT_EQ(cursor->longLongForColumnIndex(0), 0) << flags;
        cursor.reset();
        db.close();
    }
}

TEST(SQLiteDatabase, InterruptStopsARunningStatement)
{
    SQLiteDatabase db(QString{});
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    std::atomic<bool> done{false};
    std::thread interrupter([&] {
        while (!done.load()) {
            if (db.isBusy())
                db.interrupt();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const bool ok = db.executeUpdate(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                                                    "SELECT count(*) FROM n"));
    done.store(true);
    interrupter.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(db.lastErrorMessage(), QStringLiteral("interrupted"));
}
