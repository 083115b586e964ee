/*
 * Checks the SQL text that the script loaders write for SELECT, DROP, CREATE, drop-and-create and
 * DELETE, and in several cases runs it to see that it has the intended effect. Loaders that need
 * the table's structure read it from a database built in a temporary folder, while the others work
 * from the name alone. A failed load is reported through the QBError argument, and where the
 * result is optional, by an empty one as well. The last test gets its loaders from the connection
 * details and loads one through a completion callback.
 */
#include "SQLiteTestSupport.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include "Scripts/SQLiteScriptCreateTableQueryLoader.h"
#include "Scripts/SQLiteScriptDeleteDataFromTableQueryLoader.h"
#include "Scripts/SQLiteScriptDropAndCreateTableQueryLoader.h"
#include "Scripts/SQLiteScriptDropTableQueryLoader.h"
#include "Scripts/SQLiteScriptSelectQueryLoader.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <QTemporaryDir>

#include <future>

#include <gtest/gtest.h>

using namespace SQLiteTest;

namespace {

// Five objects: a table, two indexes, a trigger and a view. The table name, "order" and "my col"
// need quoting, while id, v and the index names do not, so the scripts show both forms.
const QStringList kSchema{
    QStringLiteral("CREATE TABLE \"my table\"(id INTEGER PRIMARY KEY, \"order\" TEXT, \"my col\" REAL)"),
    QStringLiteral("CREATE INDEX by_order ON \"my table\"(\"order\")"),
    QStringLiteral("CREATE UNIQUE INDEX by_col ON \"my table\"(\"my col\" DESC)"),
    QStringLiteral("CREATE TRIGGER keep AFTER DELETE ON \"my table\" BEGIN SELECT 1; END"),
    QStringLiteral("CREATE VIEW v AS SELECT id FROM \"my table\""),
};

const QStringList kTable{QStringLiteral("my table")};

// The names of the objects of a database file, by type then name.
QStringList catalogueOf(const QString& path)
{
    // Opened read-only, so looking at the catalogue cannot change the file under test.
    SQLiteDatabase db(path);
    EXPECT_TRUE(db.open(SQLiteDatabase::OpenReadOnly));
    QStringList names;
    // The sort runs on the joined text, as in "index by_col". The cursor lives only inside the if,
    // so it is gone before the database is closed.
    if (auto cursor = db.executeQuery(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY 1"))) {
        while (cursor->next())
            names.append(cursor->stringForColumnIndex(0));
    }
    db.close();
    return names;
}

} // namespace

// Covers the two switches of a SELECT script: whether columns are listed by name, and the row
// limit.
TEST(SQLiteScriptQueryLoaders, SelectScripts)
{
    QTemporaryDir folder;
    const auto dbc = detailsFor(makeDatabase(folder, kSchema));
    struct Case {
        QStringList path;
        bool names;
        quint64 limit;
        QString expected;
    };
    // A limit of 0 means no LIMIT clause at all. Only names that need it are quoted: "order" is a
    // keyword and "my col" has a space, while id stays bare.
    const QList<Case> cases{
        {kTable, false, 1000, QStringLiteral("SELECT * FROM \"my table\" LIMIT 1000;")},
        {kTable, false, 0, QStringLiteral("SELECT * FROM \"my table\";")},
        {kTable, true, 0, QStringLiteral("SELECT id, \"order\", \"my col\" FROM \"my table\";")},
        {{QStringLiteral("v")}, true, 5, QStringLiteral("SELECT id FROM v LIMIT 5;")},
    };
    for (const Case& c : cases) {
        QBError error;
        const auto script = SQLiteScriptSelectQueryLoader::scriptForTablePath(c.path, dbc, c.names, c.limit, &error);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        // The placeholder turns a missing script into a readable mismatch instead of an exception.
        EXPECT_EQ(script.value_or(QStringLiteral("<none>")), c.expected);
    }

    QBError error;
    // Listing the columns means reading the table, so a name that is not in the database has to
    // fail.
    EXPECT_FALSE(SQLiteScriptSelectQueryLoader::scriptForTablePath({QStringLiteral("gone")}, dbc, true, 0, &error));
    EXPECT_FALSE(error.isNull());
    // Without column names nothing is read, so any name gives its text.
    EXPECT_EQ(SQLiteScriptSelectQueryLoader(QStringList{QStringLiteral("gone")}, dbc, false, 0).loadQuery(),
              QStringLiteral("SELECT * FROM gone;"));
}

// The text depends only on the name and the view flag, so no connection details are passed.
TEST(SQLiteScriptQueryLoaders, DropScripts)
{
    EXPECT_EQ(SQLiteScriptDropTableQueryLoader::dropQueryForTablePath({QStringLiteral("v")}, true, nullptr),
              QStringLiteral("DROP VIEW v;"));
    // A quote inside the name is doubled within the outer quotes: a"b becomes "a""b".
    EXPECT_EQ(SQLiteScriptDropTableQueryLoader::dropQueryForTablePath({QStringLiteral("a\"b")}, false, nullptr),
              QStringLiteral("DROP TABLE \"a\"\"b\";"));
    QBError error;
    EXPECT_EQ(SQLiteScriptDropTableQueryLoader(kTable, false, nullptr).loadQuery(&error),
              QStringLiteral("DROP TABLE \"my table\";"));
    EXPECT_TRUE(error.isNull());
}

// The order lets the script run from top to bottom, since indexes and triggers need their table.
// by_col comes before by_order although the schema creates it second.
TEST(SQLiteScriptQueryLoaders, CreateScriptIsTableThenIndexesThenTriggers)
{
    QTemporaryDir folder;
    const auto dbc = detailsFor(makeDatabase(folder, kSchema));
    QBError error;
    const QString script = SQLiteScriptCreateTableQueryLoader::creationQueryForTablePath(kTable, dbc, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();

    // Indexes keep their stored text, so partial and expression indexes survive.
    EXPECT_EQ(script, QStringLiteral("CREATE TABLE IF NOT EXISTS \"my table\" (\r\n"
                                     "  id INTEGER PRIMARY KEY,\r\n"
                                     "  \"order\" TEXT,\r\n"
                                     "  \"my col\" REAL\r\n"
                                     ");\r\n"
                                     "\r\n"
                                     "CREATE UNIQUE INDEX IF NOT EXISTS by_col ON \"my table\"(\"my col\" DESC);\r\n"
                                     "\r\n"
                                     "CREATE INDEX IF NOT EXISTS by_order ON \"my table\"(\"order\");\r\n"
                                     "\r\n"
                                     "CREATE TRIGGER IF NOT EXISTS keep AFTER DELETE ON \"my table\" BEGIN SELECT 1; END;"));

    // The script builds the same objects in an empty database.
    QTemporaryDir other;
    // An empty database, so every object found afterwards was made by the script.
    const QString copy = makeDatabase(other, {});
    QBError runError;
    runScript(detailsFor(copy), script, &runError);
    EXPECT_TRUE(runError.isNull()) << runError.localizedDescription().toStdString();
    QStringList expected = catalogueOf(dbc->databaseURL().toLocalFile());
    // The view reads from the table but is not part of its script, which leaves the table, two
    // indexes and the trigger.
    expected.removeAll(QStringLiteral("view v"));
    EXPECT_EQ(catalogueOf(copy), expected);

    QBError viewError;
    // A view's script is its stored text with a semicolon added, without the IF NOT EXISTS that
    // tables, indexes and triggers get.
    EXPECT_EQ(SQLiteScriptCreateTableQueryLoader::creationQueryForTablePath({QStringLiteral("v")}, dbc, &viewError),
              QStringLiteral("CREATE VIEW v AS SELECT id FROM \"my table\";"));
    EXPECT_TRUE(viewError.isNull());
}

// The create query returns a plain string, so callers must look at the error to tell a failure
// from a result.
TEST(SQLiteScriptQueryLoaders, CreateOfAMissingTableIsAnError)
{
    QTemporaryDir folder;
    const auto dbc = detailsFor(makeDatabase(folder, kSchema));
    QBError error;
    EXPECT_EQ(SQLiteScriptCreateTableQueryLoader::creationQueryForTablePath({QStringLiteral("gone")}, dbc, &error),
              QString());
    EXPECT_FALSE(error.isNull());

    QBError dropError;
    // Must fail as a whole: a script with only its DROP half would remove a table without bringing
    // it back.
    EXPECT_FALSE(SQLiteScriptDropAndCreateTableQueryLoader({QStringLiteral("gone")}, dbc).loadQuery(&dropError));
    EXPECT_FALSE(dropError.isNull());
}

// The combined script must be exactly the drop text and the create text joined, so that the two
// loaders cannot drift apart.
TEST(SQLiteScriptQueryLoaders, DropAndCreateHasOneEmptyLineBetween)
{
    QTemporaryDir folder;
    const auto dbc = detailsFor(makeDatabase(folder, kSchema));
    QBError error;
    const auto script = SQLiteScriptDropAndCreateTableQueryLoader(kTable, dbc).loadQuery(&error);
    ASSERT_TRUE(script.has_value()) << error.localizedDescription().toStdString();
    const QString create = SQLiteScriptCreateTableQueryLoader::creationQueryForTablePath(kTable, dbc);
    EXPECT_EQ(*script, QStringLiteral("DROP TABLE \"my table\";\r\n\r\n") + create);

    // Run as a whole, it rebuilds the table in place.
    QBError runError;
    runScript(dbc, *script, &runError);
    EXPECT_TRUE(runError.isNull()) << runError.localizedDescription().toStdString();
    // SQLite drops a table's indexes and trigger along with it, and the script brings them back.
    // The view is left alone by DROP TABLE, so all five objects are there again.
    EXPECT_EQ(catalogueOf(dbc->databaseURL().toLocalFile()).size(), 5);
}

// Each row becomes one DELETE that compares all of its columns, so a row is found by its full
// contents and not by a key.
TEST(SQLiteScriptQueryLoaders, DeleteScriptsMatchEveryValueOfTheRow)
{
    QTemporaryDir folder;
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a, \"b c\")"),
                                               QStringLiteral("INSERT INTO t VALUES (1, 'it''s'), (2, NULL), (3, 'x')")});
    const auto dbc = detailsFor(path);
    const QStringList columns{QStringLiteral("a"), QStringLiteral("b c")};
    // Covers a text with an apostrophe and two forms of null: QBNull and an invalid QVariant both
    // become IS NULL, because "= NULL" matches no row in SQL.
    SQLiteScriptDeleteDataFromTableQueryLoader loader(
        QStringLiteral("t"), columns,
        {{1, QStringLiteral("it's")}, {2, QBNull()}, {QVariant(), QStringLiteral("none")}}, dbc);
    QBError error;
    const auto script = loader.loadQuery(&error);
    ASSERT_TRUE(script.has_value());
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(*script, QStringLiteral("DELETE FROM t WHERE a = 1 AND \"b c\" = 'it''s';\r\n"
                                      "DELETE FROM t WHERE a = 2 AND \"b c\" IS NULL;\r\n"
                                      "DELETE FROM t WHERE a IS NULL AND \"b c\" = 'none';"));
    runScript(dbc, *script, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // The first two statements remove rows 1 and 2. The third matches nothing, as no row has a
    // NULL in a, so row 3 is left.
    EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT a FROM t")), QStringList{QStringLiteral("3")});

    // No rows to delete is a success with an empty script, not an empty optional, which would not
    // compare equal to a QString.
    EXPECT_EQ(SQLiteScriptDeleteDataFromTableQueryLoader(QStringLiteral("t"), columns, {}, dbc).loadQuery(), QString());
    QBError shortError;
    // One value for two columns must be refused: leaving b c out of the WHERE could delete more
    // rows than the one meant.
    EXPECT_FALSE(SQLiteScriptDeleteDataFromTableQueryLoader(QStringLiteral("t"), columns, {{1}}, dbc).loadQuery(&shortError));
    EXPECT_FALSE(shortError.isNull());
}

TEST(SQLiteScriptQueryLoaders, DetailsMakeTheLoadersAndTheyLoadInTheBackground)
{
    QTemporaryDir folder;
    const auto dbc = detailsFor(makeDatabase(folder, kSchema));
    EXPECT_TRUE(std::dynamic_pointer_cast<SQLiteScriptCreateTableQueryLoader>(dbc->queryLoaderForCreateTable(kTable)));
    EXPECT_TRUE(std::dynamic_pointer_cast<SQLiteScriptDropAndCreateTableQueryLoader>(
        dbc->queryLoaderForDropAndCreateTable(kTable)));
    // The loader should know from the connection details that this is a table, or the script would
    // say DROP VIEW.
    const auto drop = std::dynamic_pointer_cast<SQLiteScriptDropTableQueryLoader>(dbc->queryLoaderForDropTable(kTable));
    ASSERT_TRUE(drop);
    EXPECT_FALSE(drop->isView());

    const auto select = dbc->queryLoaderForSelectFrom(kTable, true, 10);
    ASSERT_TRUE(std::dynamic_pointer_cast<SQLiteScriptSelectQueryLoader>(select));
    // The callback may run on another thread, so the promise hands its result over to the test.
    std::promise<std::pair<bool, QString>> done;
    select->loadQueryWithCompletionBlock([&](bool success, const QString& query, bool, const QBError&) {
        done.set_value({success, query});
    });
    auto result = done.get_future();
    // The time limit turns a callback that never comes into a failed test instead of a hang, and
    // the ASSERT keeps get() from blocking.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto [success, query] = result.get();
    EXPECT_TRUE(success);
    // The same text as a direct load with names and a limit of 10 would give, so the background
    // path changes nothing in the script.
    EXPECT_EQ(query, QStringLiteral("SELECT id, \"order\", \"my col\" FROM \"my table\" LIMIT 10;"));
}
