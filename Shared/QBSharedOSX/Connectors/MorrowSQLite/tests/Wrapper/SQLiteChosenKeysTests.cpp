/*
 * Checks the record of which row keys SQLite picked by itself, and of which rows were touched, by
 * running real SQL on files in temporary folders. The record knows a file by its path: watch()
 * comes first, a connection opened on that path then writes, and isChosen() or touchedRows() is
 * asked afterwards. Ending the record with forget() is a step of its own, taken here after the
 * connection is closed.
 */
#include "Wrapper/SQLiteChosenKeys.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

// Each statement runs on a watched file through this program's connection;
// the record then says whether SQLite chose the keys of the rows it added
// (1, 2, … of "t" unless the case says otherwise).
TEST(SQLiteChosenKeys, OnlyAKeyNoStatementGaveCountsAsChosen)
{
    struct Case {
        const char* sql;
        bool chosen;
        qint64 key = 1;
        // Table the record is asked about, which need not be the one the statement names: the same
        // insert into log is checked once against t and once against log.
        const char* table = "t";
    };
    // In some of the false cases SQLite does pick the key, yet the record must say no. VALUES
    // (NULL, 'a') lists no columns, so the statement itself supplies something for id; the WITH
    // form is not counted either, though its column list leaves id out. "Id" and _rowid_ both name
    // the key column, one in another case and one by SQLite's alias.
    const Case cases[] = {
        {"INSERT INTO t (v) VALUES ('a')", true},
        {"insert into \"T\" ([V]) values ('a'), ('b')", true, 2},
        {"/* left */ INSERT OR IGNORE INTO main.t AS x (`v`) SELECT 'a'", true},
        {"REPLACE INTO t (v) VALUES ('a')", true},
        {"INSERT INTO t DEFAULT VALUES", true},
        {"INSERT INTO t (v) VALUES ('a') RETURNING id", true},
        {"INSERT INTO t VALUES (NULL, 'a')", false},
        {"INSERT INTO t (id, v) VALUES (1, 'a')", false},
        {"INSERT INTO t (\"Id\", v) VALUES (1, 'a')", false},
        {"INSERT INTO t (v, _rowid_) VALUES ('a', 1)", false},
        {"WITH n AS (SELECT 'a') INSERT INTO t (v) SELECT * FROM n", false},
        {"INSERT INTO other.t (v) VALUES ('a')", false},
        {"INSERT INTO log (v) VALUES ('a')", false},      // the trigger's row of t
        {"INSERT INTO log (v) VALUES ('a')", true, 1, "log"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.sql);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("copy.sqlite"));
        const QString other = folder.filePath(QStringLiteral("other.sqlite"));
        SQLiteChosenKeys::watch(path);
        SQLiteDatabase db(path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
        for (const char* setUp :
             {"CREATE TABLE t (id INTEGER PRIMARY KEY, v)", "CREATE TABLE log (id INTEGER PRIMARY KEY, v)",
              "CREATE TRIGGER logged AFTER INSERT ON log BEGIN INSERT INTO t (v) VALUES (new.v); END"})
            ASSERT_TRUE(db.executeUpdate(QString::fromUtf8(setUp)));
        // The attached file has a t of its own, so an insert into other.t makes a key 1 there that
        // must not be reported for the watched file's t.
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("ATTACH DATABASE '%1' AS other").arg(other)));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE other.t (id INTEGER PRIMARY KEY, v)")));
        const QString sql = QString::fromUtf8(test.sql);
        // RETURNING yields a row, so the statement runs as a query. SQLite makes all the changes
        // of such a statement in its first step, so one next() is enough.
        if (sql.contains(QStringLiteral("RETURNING"))) {
            auto cursor = db.executeQuery(sql);
            ASSERT_TRUE(cursor);
            ASSERT_TRUE(cursor->next());
        } else {
            ASSERT_TRUE(db.executeUpdate(sql)) << db.lastErrorMessage().toStdString();
        }
        for (qint64 key = 1; key <= test.key; ++key)
            EXPECT_EQ(SQLiteChosenKeys::isChosen(path, QString::fromUtf8(test.table), key), test.chosen) << key;
        db.close();
        SQLiteChosenKeys::forget(path);
    }
}

// A key SQLite chose stops counting as chosen once a statement gives it
// (the row deleted and added again under the same key, or another row's
// key changed to it); an unwatched file records nothing.
TEST(SQLiteChosenKeys, AKeyGivenLaterIsNoLongerChosen)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("copy.sqlite"));
    SQLiteChosenKeys::watch(path);
    SQLiteDatabase db(path);
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v)")));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO t (v) VALUES ('a'), ('b'), ('c'), ('d')")));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("DELETE FROM t WHERE id = 2")));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (2, 'typed')")));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("UPDATE t SET id = 9 WHERE id = 4")));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("DELETE FROM t WHERE id = 9")));
    ASSERT_TRUE(db.executeUpdate(QStringLiteral("UPDATE t SET id = 4 WHERE id = 3")));
    std::string chosen;
    // The insert chose 1 to 4. Key 2 was then typed in, 9 was given by an update, and 4 was given
    // to the row that had 3, so these read 0. Key 3 still reads 1 although its row has moved away.
    // Asking for "T" shows that the case of the table name does not matter.
    for (qint64 key = 1; key <= 9; ++key)
        chosen += SQLiteChosenKeys::isChosen(path, QStringLiteral("T"), key) ? '1' : '0';
    EXPECT_EQ(chosen, "101000000");
    db.close();

    SQLiteChosenKeys::forget(path);
    SQLiteDatabase again(path);
    ASSERT_TRUE(again.open(SQLiteDatabase::OpenReadWrite));
    ASSERT_TRUE(again.executeUpdate(QStringLiteral("INSERT INTO t (v) VALUES ('e')")));
    // Watching starts after the insert, so the answer below comes from a watched file whose record
    // missed that row. Rows 1, 2 and 4 were left, so the row's key is 5.
    SQLiteChosenKeys::watch(path);
    EXPECT_FALSE(SQLiteChosenKeys::isChosen(path, QStringLiteral("t"), again.lastInsertRowId()));
}

// A WITHOUT ROWID table's rows have no rowid: the record keeps the values
// of the primary keys touched (an update that changes one, both), which
// bind back as they were, whatever their kinds; a hand-over forgets them.
TEST(SQLiteChosenKeys, AWithoutRowidTableIsTouchedByItsKeys)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("copy.sqlite"));
    SQLiteChosenKeys::watch(path);
    SQLiteDatabase db(path);
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    // The primary key lists its columns as b, a, c, not in table order, and the values mix text,
    // blob, integer and real, with an empty text and an empty blob among them.
    for (const char* sql : {"CREATE TABLE pairs (a TEXT, b BLOB, c REAL, v, PRIMARY KEY (b, a, c)) WITHOUT ROWID",
                            "CREATE TABLE t (id INTEGER PRIMARY KEY, v)",
                            "INSERT INTO pairs VALUES ('x', x'00ff', 1.5, 1), ('y', x'', 2, 2), ('', 7, -3, 3)",
                            "UPDATE pairs SET v = 4 WHERE a = 'x'", "UPDATE pairs SET a = 'zé' WHERE a = 'y'",
                            "DELETE FROM pairs WHERE a = ''", "INSERT INTO t (v) VALUES ('a')"})
        ASSERT_TRUE(db.executeUpdate(QString::fromUtf8(sql))) << sql << db.lastErrorMessage().toStdString();
    const SQLiteChosenKeys::Touched touched = SQLiteChosenKeys::touchedRows(path);
    EXPECT_FALSE(touched.runs.contains(QStringLiteral("pairs")));
    EXPECT_TRUE(touched.runs.contains(QStringLiteral("t")));
    EXPECT_TRUE(touched.wholeTables.isEmpty());
    QStringList keys;
    for (const QByteArray& key : touched.keys.value(QStringLiteral("pairs"))) {
        auto* raw = db.sqliteHandle();
        sqlite3_stmt* quoted = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT quote(?1) || '|' || quote(?2) || '|' || quote(?3)", -1, &quoted, nullptr), SQLITE_OK);
        ASSERT_TRUE(SQLiteChosenKeys::bindKey(quoted, 1, key));
        ASSERT_EQ(sqlite3_step(quoted), SQLITE_ROW);
        keys.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(quoted, 0))));
        sqlite3_finalize(quoted);
    }
    keys.sort();
    // Parts come in primary key order: b, a, c. Three inserts and the update from 'y' to 'zé' make
    // four keys; the row updated in v and the deleted one add no second entry. quote() would write
    // a real 2 as 2.0, so the plain 2 and -3 show that whole numbers from the REAL column bind as
    // integers.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("7|''|-3"), QStringLiteral("X''|'y'|2"), QStringLiteral("X''|'zé'|2"),
                                 QStringLiteral("X'00FF'|'x'|1.5")}));
    // A key cut short binds nothing.
    {
        sqlite3_stmt* three = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.sqliteHandle(), "SELECT ?1, ?2, ?3", -1, &three, nullptr), SQLITE_OK);
        for (const QByteArray& key : touched.keys.value(QStringLiteral("pairs"))) {
            // The whole key binds first, so the failure after it is due to the one missing byte.
            // The statement is not stepped, which lets it be bound again without a reset.
            EXPECT_TRUE(SQLiteChosenKeys::bindKey(three, 1, key));
            EXPECT_FALSE(SQLiteChosenKeys::bindKey(three, 1, key.chopped(1)));
        }
        sqlite3_finalize(three);
    }

    SQLiteChosenKeys::forgetTouched(path, touched.generation, {});
    EXPECT_TRUE(SQLiteChosenKeys::touchedRows(path).keys.isEmpty());
    db.close();
    SQLiteChosenKeys::forget(path);
}
