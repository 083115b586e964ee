#include "Wrapper/SQLitePageBase.h"

#include <QBCore/Platform/QBError.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

sqlite3* openHere(const QString& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
{
    SQLitePageBase::install();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

bool run(sqlite3* db, const QString& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
        ADD_FAILURE() << sql.toStdString() << ": " << (message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Every row of every table, and the schema, as one text; with the result
// of the integrity check.
QString contentOf(const QString& path)
{
    sqlite3* db = openHere(path, SQLITE_OPEN_READONLY);
    if (!db)
        return QStringLiteral("(cannot open)");
    QString text;
    const auto collect = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            text += QStringLiteral("(%1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
            return;
        }
        while (sqlite3_step(statement) == SQLITE_ROW)
            text += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + QLatin1Char('\n');
        sqlite3_finalize(statement);
    };
    collect("PRAGMA integrity_check");
    collect("SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master ORDER BY name");
    collect("SELECT id || ' ' || coalesce(name, '') || ' ' || coalesce(hex(data), '') FROM t ORDER BY id");
    sqlite3_close_v2(db);
    return text;
}

// A copy of a few hundred pages, and its base started over on it.
struct PageBaseCopy {
    QTemporaryDir folder;
    QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
    QString base = SQLitePageBase::basePath(copy);
    QString taken;

    PageBaseCopy()
    {
        sqlite3* db = openHere(copy);
        EXPECT_TRUE(db);
        run(db, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, data BLOB);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                               "INSERT INTO t SELECT i, 'row ' || i, randomblob(i % 300) FROM n;"
                               "CREATE INDEX t_name ON t (name);"));
        restart(db);
        sqlite3_close_v2(db);
        taken = contentOf(copy);
    }
    ~PageBaseCopy() { SQLitePageBase::discard(copy); }

    static void restart(sqlite3* db)
    {
        run(db, QStringLiteral("BEGIN; SELECT count(*) FROM sqlite_master;"));
        QBError error;
        EXPECT_TRUE(SQLitePageBase::restart(db, "main", &error));
        run(db, QStringLiteral("COMMIT"));
    }
};

} // namespace

// The base reads as the copy did when it started over, whatever the copy's
// connections do after: rows changed, added and deleted, the file grown
// and cut short again, a VACUUM with another page size; and it holds only
// the pages those overwrote.
TEST(SQLitePageBase, TheBaseReadsAsTheCopyDidWhileTheCopyChanges)
{
    PageBaseCopy fixture;
    ASSERT_TRUE(fixture.taken.startsWith(QStringLiteral("ok\n")));
    ASSERT_TRUE(SQLitePageBase::isPageBase(fixture.base));
    sqlite3* db = openHere(fixture.copy);
    ASSERT_TRUE(db);
    const qint64 copySize = QFileInfo(fixture.copy).size();

    ASSERT_TRUE(run(db, QStringLiteral("UPDATE t SET name = 'changed' WHERE id = 1500")));
    EXPECT_EQ(contentOf(fixture.base), fixture.taken);
    // The leaf of the row, its index entries, the header: a few pages, not the file.
    EXPECT_LT(QFileInfo(fixture.base).size(), 8 * 4096 + 4096) << QFileInfo(fixture.base).size();
    EXPECT_NE(contentOf(fixture.copy), fixture.taken);

    for (const char* sql : {"DELETE FROM t WHERE id % 7 = 0",
                            "WITH RECURSIVE n(i) AS (SELECT 5000 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
                            "INSERT INTO t SELECT i, 'new ' || i, randomblob(200) FROM n",
                            "DELETE FROM t WHERE id > 2000", "VACUUM", "PRAGMA page_size = 8192", "VACUUM",
                            "DROP INDEX t_name"}) {
        SCOPED_TRACE(sql);
        ASSERT_TRUE(run(db, QString::fromLatin1(sql)));
        EXPECT_EQ(contentOf(fixture.base), fixture.taken);
    }
    EXPECT_LT(QFileInfo(fixture.copy).size(), copySize);
    sqlite3_close_v2(db);

    // Read again from its file alone, as the next run of the program would.
    SQLitePageBase::discard(fixture.copy);
    EXPECT_EQ(contentOf(fixture.base), fixture.taken);
}

// A base that follows a write-back takes the copy as the write-back's
// transaction left it, not what another connection wrote after it; one
// whose commit did not take stays as it was. A torn last entry (a write cut
// short) is not read.
TEST(SQLitePageBase, AFollowingBaseTakesTheCopyAsTheCommitLeftIt)
{
    for (const bool committed : {true, false}) {
        SCOPED_TRACE(committed ? "confirmed" : "dropped");
        PageBaseCopy fixture;
        sqlite3* merge = openHere(fixture.folder.filePath(QStringLiteral("user.sqlite")));
        sqlite3* other = openHere(fixture.copy);
        ASSERT_TRUE(merge && other);
        ASSERT_TRUE(run(merge, QStringLiteral("ATTACH DATABASE '%1' AS work").arg(fixture.copy)));
        ASSERT_TRUE(run(merge, QStringLiteral("BEGIN IMMEDIATE; UPDATE work.t SET name = 'merged' WHERE id = 10;")));
        ASSERT_TRUE(SQLitePageBase::armFollow(merge, "work"));
        ASSERT_TRUE(run(merge, QStringLiteral("COMMIT")));
        const QString atCommit = contentOf(fixture.copy);
        ASSERT_TRUE(run(other, QStringLiteral("UPDATE t SET name = 'later' WHERE id = 2900; DELETE FROM t WHERE id = 11;")));
        if (committed) {
            ASSERT_TRUE(SQLitePageBase::confirmFollow(fixture.copy));
            EXPECT_EQ(contentOf(fixture.base), atCommit);
        } else {
            SQLitePageBase::dropFollow(merge, "work", fixture.copy);
            EXPECT_EQ(contentOf(fixture.base), fixture.taken);
        }
        EXPECT_FALSE(QFileInfo::exists(SQLitePageBase::nextBasePath(fixture.copy)));
        const QString followed = contentOf(fixture.base);
        ASSERT_TRUE(run(other, QStringLiteral("UPDATE t SET name = 'after' WHERE id = 20")));
        EXPECT_EQ(contentOf(fixture.base), followed);
        sqlite3_close_v2(other);
        sqlite3_close_v2(merge);

        QFile file(fixture.base);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(100, 'x'));
        file.close();
        SQLitePageBase::discard(fixture.copy);
        EXPECT_EQ(contentOf(fixture.base), followed);
    }
}

// A process that ended inside a write of the copy leaves its journal hot
// and the base's last entries perhaps unwritten: the next one plays the
// journal back (SQLite does, at the first read) and keeps none of the pages
// the playback puts back, so the base and the copy both read as before the
// write, whether the base is opened first or the copy.
TEST(SQLitePageBase, AWriteACrashCutShortLeavesTheBaseAsItWas)
{
    for (const bool entriesLost : {false, true}) {
        for (const bool baseFirst : {true, false}) {
            SCOPED_TRACE(std::string(entriesLost ? "entries lost" : "entries kept") + (baseFirst ? ", base first" : ", copy first"));
            PageBaseCopy fixture;
            sqlite3* db = openHere(fixture.copy);
            ASSERT_TRUE(db);
            // A cache of a few pages spills the changed pages into the file before the commit.
            ASSERT_TRUE(run(db, QStringLiteral("PRAGMA cache_size = 2; BEGIN; UPDATE t SET data = randomblob(250), name = 'cut';")));
            QTemporaryDir crashed;
            const QString copy = crashed.filePath(QStringLiteral("copy.sqlite"));
            for (const char* suffix : {"", "-journal", "-base"})
                ASSERT_TRUE(QFile::copy(fixture.copy + QLatin1String(suffix), copy + QLatin1String(suffix))) << suffix;
            run(db, QStringLiteral("ROLLBACK"));
            sqlite3_close_v2(db);
            ASSERT_GT(QFileInfo(copy + QStringLiteral("-journal")).size(), 0);
            if (entriesLost)
                ASSERT_TRUE(QFile::resize(SQLitePageBase::basePath(copy), 32));
            const QString base = SQLitePageBase::basePath(copy);
            if (baseFirst)
                EXPECT_EQ(contentOf(base).toStdString(), fixture.taken.toStdString());
            // The program opens its copies writable: the journal can be played back.
            sqlite3* opened = openHere(copy);
            ASSERT_TRUE(opened && run(opened, QStringLiteral("SELECT count(*) FROM sqlite_master")));
            sqlite3_close_v2(opened);
            EXPECT_EQ(contentOf(copy).toStdString(), fixture.taken.toStdString());
            EXPECT_EQ(contentOf(base).toStdString(), fixture.taken.toStdString());
            SQLitePageBase::discard(copy);
        }
    }
}
