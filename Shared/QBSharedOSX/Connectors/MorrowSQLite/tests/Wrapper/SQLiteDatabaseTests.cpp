/*
 * Runs the connection wrapper against real SQLite databases: parameters, savepoints, errors, open
 * flags, what a file's own schema may call, and interruption from a second thread. Statements
 * whose rows are not wanted go through executeUpdate(); the others return a cursor that has to be
 * moved with next() before a column is read. Errors stay on the connection, so the tests read them
 * right after the failing call. Where the schema has to come from elsewhere, the sqlite3 shell or
 * a helper makes the file before the wrapper opens it.
 */
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"
#include "SQLiteKeptIndexFiles.h"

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
    // Values are matched by name without the prefix, so "a" fills :a and "b" fills @b. The byte
    // array needs its explicit length of 2, since its first byte is zero and would otherwise end
    // it. The empty QVariant is stored as NULL.
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO t VALUES (:a, @b)"),
                                 {{QStringLiteral("a"), QByteArray("\x00\x01", 2)}, {QStringLiteral("b"), QVariant()}}));
    EXPECT_EQ(db.lastInsertRowId(), 1);
    // CREATE TABLE adds nothing to this count, so the single inserted row makes it 1.
    EXPECT_EQ(db.totalChanges(), 1);

    // The name holds a space and double quotes, so it works only if the wrapper quotes it as an
    // identifier, and in the same way in all three calls.
    ASSERT_TRUE(db.startSavePointWithName(QStringLiteral("save \"point\"")));
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("DELETE FROM t")));
    ASSERT_TRUE(db.rollbackToSavePointWithName(QStringLiteral("save \"point\"")));
    // Rolling back to a savepoint undoes the DELETE but leaves the savepoint open; the release is
    // what ends it.
    ASSERT_TRUE(db.releaseSavePointWithName(QStringLiteral("save \"point\"")));

    // Finds a row only if the rollback brought back the deleted one, which had rowid 1.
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
    // The cursor object is still held here, so next() on it has to answer false once the statement
    // under it is gone.
    EXPECT_TRUE(db.close());
    EXPECT_FALSE(open->next());
    EXPECT_FALSE(db.isOpen());
}

TEST(SQLiteDatabase, OpenFailuresAndReadOnly)
{
    QTemporaryDir folder;
    SQLiteDatabase missing(folder.filePath(QStringLiteral("missing.db")));
    // Without OpenCreate a file that does not exist is an error, and its code and message must be
    // readable although no connection came about.
    EXPECT_FALSE(missing.open(SQLiteDatabase::OpenReadWrite));
    EXPECT_NE(missing.lastErrorCode(), 0);
    EXPECT_FALSE(missing.lastErrorMessage().isEmpty());

    const QString path = folder.filePath(QStringLiteral("ro.db"));
    SQLiteDatabase writer(path);
    ASSERT_TRUE(writer.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    ASSERT_TRUE(writer.executeUpdate(QStringLiteral("CREATE TABLE t(a)")));
    // The file has to exist with its table before the read-only open, which cannot create either.
    writer.close();
    SQLiteDatabase reader(path);
    ASSERT_TRUE(reader.open(SQLiteDatabase::OpenReadOnly));
    // The read-only open itself succeeds; the refusal comes with the first write.
    EXPECT_FALSE(reader.executeUpdate(QStringLiteral("INSERT INTO t VALUES (1)")));
    EXPECT_EQ(reader.lastErrorMessage(), QStringLiteral("attempt to write a readonly database"));
}

// Whichever way a file is opened, its schema reaches what SQLite builds in
// but never loads code or installs a tokenizer by its address.
TEST(SQLiteDatabase, EveryOpenTrustsTheSchemaWithSQLitesOwnFunctionsOnly)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("schema.db"));
    // The order matters: the first flags include OpenCreate and make the file, which the other two
    // then open without being able to create it.
    for (const int flags : {SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate, SQLiteDatabase::OpenReadOnly,
                            SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenFullMutex | SQLiteDatabase::OpenSharedCache}) {
        SQLiteDatabase db(path);
        ASSERT_TRUE(db.open(flags)) << flags;
        for (const auto& [setting, wanted] : {std::pair{SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1},
                                              std::pair{SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0},
                                              std::pair{SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0}}) {
            // Passing -1 as the new setting asks SQLite for the current one without changing it.
            // Starting value at -1 makes the check fail if the call writes nothing, since 0 and 1
            // are the wanted answers.
            int value = -1;
            sqlite3_db_config(db.sqliteHandle(), setting, -1, &value);
            EXPECT_EQ(value, wanted) << flags << " setting " << setting;
        }
        // A function registered on the handle that is neither direct-only
        // nor innocuous would be reachable from the schema; SQLite's own
        // full-text and R*Tree helpers read their own tables only.
        auto unmarked = db.executeQuery(QStringLiteral(
            "SELECT group_concat(name) FROM pragma_function_list WHERE builtin = 0 AND flags & %1 = 0 AND name NOT IN "
            "('bm25', 'highlight', 'snippet', 'fts5', 'fts5_source_id', 'match', 'matchinfo', 'offsets', 'optimize', "
            "'rtreecheck', 'rtreedepth', 'rtreenode')")
                                                .arg(SQLITE_DIRECTONLY | SQLITE_INNOCUOUS));
        // An aggregate without GROUP BY gives one row even when no function matches, so next()
        // must succeed. The joined names are then NULL, which reads as an empty string; otherwise
        // the failure shows the names of the functions found.
        ASSERT_TRUE(unmarked && unmarked->next()) << db.lastErrorMessage().toStdString();
        EXPECT_EQ(unmarked->stringForColumnIndex(0), QString()) << flags;
        unmarked.reset();
        db.close();
    }
}

// A notes, mail or map application's table, kept in step with its index by
// triggers, takes every change, and the index follows.
TEST(SQLiteDatabase, ATableKeptInStepWithAFullTextOrRTreeIndexTakesEveryChange)
{
    for (const SQLiteKeptIndexFiles::Kind& kind : SQLiteKeptIndexFiles::kinds()) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("store.db"));
        // make() returns a text, and an empty one means that the file was made.
        ASSERT_EQ(SQLiteKeptIndexFiles::make(path, kind), QString());
        SQLiteDatabase db(path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
        // Gives the first column of the query's first row. A query that finds nothing must still
        // return a row with an empty value, because next() has to succeed even where QString() is
        // expected. A check that ends the test cannot be used in a lambda that returns a value, so
        // a missing cursor gives a text that matches no expected result.
        const auto found = [&](const char* query) {
            auto cursor = db.executeQuery(QString::fromUtf8(query));
            EXPECT_TRUE(cursor && cursor->next()) << db.lastErrorMessage().toStdString();
            return cursor ? cursor->stringForColumnIndex(0) : QStringLiteral("no cursor");
        };
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO items VALUES (2, 'kiwi', 5)"))) << db.lastErrorMessage().toStdString();
        EXPECT_EQ(found(kind.findsKiwi), QStringLiteral("2"));
        // Body and x change together, so an index over the text and one over coordinates both have
        // something to follow. Looking for kiwi afterwards catches an old entry left behind;
        // looking for plum catches a new one not added.
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("UPDATE items SET body = 'plum', x = 9 WHERE id = 2")))
            << db.lastErrorMessage().toStdString();
        EXPECT_EQ(found(kind.findsKiwi), QString());
        EXPECT_EQ(found(kind.findsPlum), QStringLiteral("2"));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("DELETE FROM items WHERE id = 2"))) << db.lastErrorMessage().toStdString();
        EXPECT_EQ(found(kind.findsPlum), QString());
        auto check = db.executeQuery(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(check && check->next());
        EXPECT_EQ(check->stringForColumnIndex(0), QStringLiteral("ok"));
    }
}

// What a file's triggers, views and checks still never reach: SQLite's
// loading of code and its tokenizer registry, and its page statistics; and
// the tokenizer registry is shut to the user's own statements too.
TEST(SQLiteDatabase, AFilesSchemaStillReachesNoFunctionWithSideEffects)
{
    struct Case {
        const char* use;
        // Added to the file after t and t2 are created; left empty when the user's own statement
        // makes the call.
        const char* schema;
        const char* statement;
        // Part of the expected message, enough to tell which rule refused the call: "unsafe use"
        // for a function or table barred from schemas, the other texts for a feature that is
        // switched off.
        const char* error;
    };
    const Case cases[] = {
        {"a trigger loading code",
         "CREATE TRIGGER t_ai AFTER INSERT ON t BEGIN SELECT load_extension('/nonexistent/evil'); END;",
         "INSERT INTO t VALUES (1)", "unsafe use of load_extension()"},
        {"a trigger reading the tokenizer registry",
         "CREATE TRIGGER t_ai AFTER INSERT ON t BEGIN INSERT INTO t2 VALUES (fts3_tokenizer('simple')); END;",
         "INSERT INTO t VALUES (1)", "unsafe use of fts3_tokenizer()"},
        {"a trigger installing a tokenizer",
         "CREATE TRIGGER t_ai AFTER INSERT ON t BEGIN SELECT fts3_tokenizer('evil', x'0100000000000000'); END;",
         "INSERT INTO t VALUES (1)", "unsafe use of fts3_tokenizer()"},
        {"a view loading code", "CREATE VIEW v AS SELECT load_extension('/nonexistent/evil') AS x;", "SELECT * FROM v",
         "unsafe use of load_extension()"},
        // SQLite does not hold a CHECK to direct-only: loading being off stops it.
        {"a check loading code", "CREATE TABLE c (a CHECK (load_extension('/nonexistent/evil') IS NULL));",
         "INSERT INTO c VALUES (1)", "not authorized"},
        {"a check installing a tokenizer",
         "CREATE TABLE c (a CHECK (fts3_tokenizer('evil', x'0100000000000000') IS NULL));", "INSERT INTO c VALUES (1)",
         "fts3tokenize disabled"},
        {"a view over page statistics", "CREATE VIEW v AS SELECT count(*) AS x FROM dbstat;", "SELECT * FROM v",
         "unsafe use of virtual table \"dbstat\""},
        {"the user installing a tokenizer", "", "SELECT fts3_tokenizer('evil', x'0100000000000000')",
         "fts3tokenize disabled"},
        {"the user loading code", "", "SELECT load_extension('/nonexistent/evil')", "not authorized"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.use);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("made.db"));
        QProcess shell;
        // The shell writes the schema, so the wrapper meets it as something already stored in the
        // file. The test needs sqlite3 on the search path.
        shell.start(QStringLiteral("sqlite3"),
                    {QStringLiteral("-batch"), path,
                     QStringLiteral("CREATE TABLE t (a); CREATE TABLE t2 (a);") + QString::fromUtf8(test.schema)});
        ASSERT_TRUE(shell.waitForFinished(30000));
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        SQLiteDatabase db(path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
        // A refusal may come while the statement is prepared, leaving no cursor, or at its first
        // step. Running the inserts as queries too lets one path cover both, with the message read
        // from the connection either way.
        auto cursor = db.executeQuery(QString::fromUtf8(test.statement));
        if (cursor)
            cursor->next();
        // Read before the count below, since another statement on the connection can replace the
        // last error.
        EXPECT_TRUE(db.lastErrorMessage().contains(QString::fromUtf8(test.error))) << db.lastErrorMessage().toStdString();
        cursor.reset();
        // An insert whose trigger is refused must be undone as a whole. Had the row stayed in t,
        // the sum would be 1 instead of 0.
        auto left = db.executeQuery(QStringLiteral("SELECT (SELECT count(*) FROM t) + (SELECT count(*) FROM t2)"));
        ASSERT_TRUE(left && left->next());
        EXPECT_EQ(left->longLongForColumnIndex(0), 0);
    }
}

// A file another program made whose schema checks, indexes and computes its
// JSON with SQLite's JSON functions opens, reads and takes writes; a function
// of the application's own, which may do anything, stays refused from it.
TEST(SQLiteDatabase, SQLitesJSONFunctionsWorkFromAFilesSchemaAndAnApplicationsOwnDoNot)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("json.db"));
    QProcess shell;
    // SQLite looks up the functions of a view when the view is used, so the shell can create busy
    // although it has no side_effect(). The row inserted here takes id 1, which leaves 2 for the
    // one the wrapper adds.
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
    // One insert runs the CHECK, the stored generated column and the index expression, so it fails
    // if any of their JSON functions is refused to the schema.
    EXPECT_TRUE(db.executeUpdate(QStringLiteral("INSERT INTO t (j) VALUES ('{\"kind\":\"b\",\"tags\":[]}')"))) << db.lastErrorMessage().toStdString();
    EXPECT_FALSE(db.executeUpdate(QStringLiteral("INSERT INTO t (j) VALUES ('not json')")));
    // The generated column reads the text first: SQLite's own words for it.
    EXPECT_EQ(db.lastErrorMessage(), QStringLiteral("malformed JSON"));
    {
        // Reads the generated column from t and the rest through the view: the first row has two
        // tags and ends in 2, the second has an empty array and ends in 0.
        auto cursor = db.executeQuery(QStringLiteral("SELECT group_concat(kind || ':' || doc || ':' || tags, ' ') FROM t JOIN tagged USING (id)"));
        ASSERT_TRUE(cursor && cursor->next()) << db.lastErrorMessage().toStdString();
        EXPECT_EQ(cursor->stringForColumnIndex(0),
                  QStringLiteral("a:{\"id\":1,\"body\":{\"kind\":\"a\",\"tags\":[1,2]}}:2 b:{\"id\":2,\"body\":{\"kind\":\"b\",\"tags\":[]}}:0"));
    }
    {
        // Uses the same expression as the index t_kind, so SQLite can answer from the index entry
        // written by the insert above.
        auto cursor = db.executeQuery(QStringLiteral("SELECT id FROM t WHERE json_extract(j, '$.kind') = 'b'"));
        ASSERT_TRUE(cursor && cursor->next());
        EXPECT_EQ(cursor->longLongForColumnIndex(0), 2);
    }
    auto refused = db.executeQuery(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(refused && refused->next());
    EXPECT_EQ(refused->stringForColumnIndex(0), QStringLiteral("ok"));
    refused.reset();
    // The application's own function is not here.
    EXPECT_FALSE(db.executeQuery(QStringLiteral("SELECT * FROM busy")) && db.lastErrorMessage().isEmpty());
    // The connection has no function of this name, so the view fails at the lookup.
    EXPECT_TRUE(db.lastErrorMessage().contains(QStringLiteral("no such function: side_effect"))) << db.lastErrorMessage().toStdString();
}

TEST(SQLiteDatabase, InterruptStopsARunningStatement)
{
    SQLiteDatabase db(QString{});
    ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite | SQLiteDatabase::OpenCreate));
    std::atomic<bool> done{false};
    // SQLite ignores an interrupt when no statement is running, so a single early call would be
    // lost. The thread therefore tries every 5 ms, and only while the connection is busy, until
    // done is set.
    std::thread interrupter([&] {
        while (!done.load()) {
            if (db.isBusy())
                db.interrupt();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // The recursion has no end condition, so the interrupt is what ends this call.
    const bool ok = db.executeUpdate(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                                                    "SELECT count(*) FROM n"));
    // Set before join(), which would otherwise wait forever. The join comes before the checks and
    // before db goes out of scope, because the thread uses db and done by reference.
    done.store(true);
    interrupter.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(db.lastErrorMessage(), QStringLiteral("interrupted"));
}
