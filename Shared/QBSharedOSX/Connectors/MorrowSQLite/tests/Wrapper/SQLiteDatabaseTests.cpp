#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <QBCore/Platform/QBError.h>

#include <QProcess>
#include <QTemporaryDir>

#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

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

// A file another program made whose schema checks, indexes and computes its
// JSON with SQLite's JSON functions opens, reads and takes writes; a function
// of the application's own, which may do anything, stays refused from it.
TEST(SQLiteDatabase, SQLitesJSONFunctionsWorkFromAnUntrustedSchemaAndOtherFunctionsDoNot)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("json.db"));
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"),
                {path, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, j TEXT CHECK (json_valid(j)), "
                                      "kind TEXT GENERATED ALWAYS AS (j ->> '$.kind') STORED);"
                                      "CREATE INDEX t_kind ON t (json_extract(j, '$.kind'));"
                                      "CREATE VIEW tagged AS SELECT id, json_object('id', id, 'body', json(j)) AS doc, "
                                      "json_array_length(j, '$.tags') AS tags FROM t;"
                                      "CREATE VIEW busy AS SELECT side_effect(id) FROM t;"
                                      "INSERT INTO t (j) VALUES ('{\"kind\":\"a\",\"tags\":[1,2]}');")});
    ASSERT_TRUE(shell.waitForFinished(10000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    SQLiteDatabase db(path);
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO t (j) VALUES ('{\"kind\":\"b\",\"tags\":[]}')"))) << db.lastErrorMessage().toStdString();
    EXPECT_FALSE(db.executeUpdate(QStringLiteral("INSERT INTO t (j) VALUES ('not json')")));
    // The generated column reads the text first: SQLite's own words for it.
    EXPECT_EQ(db.lastErrorMessage(), QStringLiteral("malformed JSON"));
    {
        auto cursor = db.executeQuery(QStringLiteral("SELECT group_concat(kind || ':' || doc || ':' || tags, ' ') FROM t JOIN tagged USING (id)"));
        ASSERT_TRUE(cursor && cursor->next()) << db.lastErrorMessage().toStdString();
        EXPECT_EQ(cursor->stringForColumnIndex(0),
                  QStringLiteral("a:{\"id\":1,\"body\":{\"kind\":\"a\",\"tags\":[1,2]}}:2 b:{\"id\":2,\"body\":{\"kind\":\"b\",\"tags\":[]}}:0"));
    }
    {
        auto cursor = db.executeQuery(QStringLiteral("SELECT id FROM t WHERE json_extract(j, '$.kind') = 'b'"));
        ASSERT_TRUE(cursor && cursor->next());
        EXPECT_EQ(cursor->longLongForColumnIndex(0), 2);
    }
    auto refused = db.executeQuery(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(refused && refused->next());
    EXPECT_EQ(refused->stringForColumnIndex(0), QStringLiteral("ok"));
    refused.reset();
    // An application function registered without the innocuous mark, as one with side effects would be.
    sqlite3_create_function_v2(
        db.sqliteHandle(), "side_effect", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_int(context, 1); }, nullptr, nullptr, nullptr);
    EXPECT_FALSE(db.executeQuery(QStringLiteral("SELECT * FROM busy")) && db.lastErrorMessage().isEmpty());
    EXPECT_TRUE(db.lastErrorMessage().contains(QStringLiteral("unsafe use of side_effect()"))) << db.lastErrorMessage().toStdString();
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
