/*
 * Pins the SQL text that the table manager writes: CREATE scripts, copy statements, literals and
 * the script for a whole database. Most tests build a model by hand and compare strings without
 * opening a database; the last one creates a file and scripts it. The comparisons cover the full
 * text with its spaces and \r\n line ends, so even a change in layout fails them.
 */
#include "Schema/SQLiteSchemaTestModels.h"
#include "SQLiteTestSupport.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include "Schema/SQLiteForeignKeyColumnMapping.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableIndex.h"
#include "Schema/SQLiteTableManager.h"
#include "Schema/SQLiteTableTrigger.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SQLiteTest;

namespace {

// Both columns belong to the primary key, and b is also in a unique group of its own. The group
// entry points to the table's own column object, not to a name.
std::shared_ptr<SQLiteTable> compositeKeyTable()
{
    auto table = tableModel(QStringLiteral("t"), {{QStringLiteral("a"), QStringLiteral("text"), true},
                                                  {QStringLiteral("b"), QStringLiteral("integer"), true}});
    table->setUniqueColumns({{SQLiteUniqueColumnEntry{table->columns()[1], QStringLiteral("DESC")}}});
    return table;
}

} // namespace

TEST(SQLiteTableManagerScripts, CompositeKeyCreateTextMatchesByteForByte)
{
    const auto table = compositeKeyTable();
    QStringList triggers;
    const QStringList statements = SQLiteTableManager::createTableQueryForTable(table, false, &triggers, nullptr, nullptr);
    // Has to stop the test on failure, since first() needs a non-empty list.
    ASSERT_EQ(statements.size(), 1);
    // A key of two columns is written as a PRIMARY KEY line of its own, before the UNIQUE groups.
    // A single key column carries the clause itself, as the next test shows.
    EXPECT_EQ(statements.first(), QStringLiteral("CREATE TABLE IF NOT EXISTS t (\r\n"
                                                 "  a text,\r\n"
                                                 "  b integer,\r\n"
                                                 "  PRIMARY KEY(a, b),\r\n"
                                                 "  UNIQUE (b DESC)\r\n"
                                                 ");\r\n\r\n"));
    // Trigger statements come back through this list, separate from the returned ones, and this
    // table has none.
    EXPECT_TRUE(triggers.isEmpty());
}

TEST(SQLiteTableManagerScripts, TemporaryCopyLeavesOutKeysButKeepsColumnClauses)
{
    // order is an SQL keyword, so the name has to appear in quotes in the script, while id, code
    // and n stay bare.
    auto table = tableModel(QStringLiteral("order"),
                            {{QStringLiteral("id"), QStringLiteral("integer"), true, false},
                             {QStringLiteral("code"), QStringLiteral("varchar"), false, true, QStringLiteral("'abc'")},
                             {QStringLiteral("n"), QString(), false, true, QStringLiteral("0")}});
    table->columns()[0]->setAutoIncrement(true);
    table->columns()[1]->setDataTypeLength(QStringLiteral("20"));
    table->columns()[1]->setIsIndividuallyUnique(true);
    // The collation is stored with its COLLATE keyword, but the conflict action below is the bare
    // word REPLACE, to which the script adds ON CONFLICT. Mixing up the two forms would double or
    // lose a keyword.
    table->columns()[1]->setCollation(QStringLiteral("COLLATE NOCASE"));
    table->columns()[1]->setOnConflict(QStringLiteral("REPLACE"));
    auto key = std::make_shared<SQLiteTableForeignKey>();
    key->setTargetTable(QStringLiteral("p"));
    key->setColumnMappings({std::make_shared<SQLiteForeignKeyColumnMapping>(QStringLiteral("n"), QStringLiteral("id"))});
    table->setForeignKeys({key});
    table->setIsStrict(true);

    QStringList triggers;
    const QString full = SQLiteTableManager::createTableQueryForTable(table, false, &triggers, nullptr, nullptr).first();
    // Column n has no type, so its name is followed directly by DEFAULT(0). The foreign key has no
    // extra data, and its line ends right after the target column.
    EXPECT_EQ(full, QStringLiteral("CREATE TABLE IF NOT EXISTS \"order\" (\r\n"
                                   "  id integer PRIMARY KEY AUTOINCREMENT NOT NULL,\r\n"
                                   "  code varchar(20) UNIQUE COLLATE NOCASE ON CONFLICT REPLACE DEFAULT('abc'),\r\n"
                                   "  n DEFAULT(0),\r\n"
                                   "  FOREIGN KEY (n) REFERENCES p (id)\r\n"
                                   ") STRICT;\r\n\r\n"));
    const QString temporary =
        SQLiteTableManager::createTableQueryForTable(table, true, &triggers, nullptr, nullptr).first();
    // The second argument asks for the temporary form. It loses AUTOINCREMENT and the FOREIGN KEY
    // line, but id keeps PRIMARY KEY, and n becomes the last line and so has no comma.
    EXPECT_EQ(temporary, QStringLiteral("CREATE TABLE IF NOT EXISTS \"order\" (\r\n"
                                        "  id integer PRIMARY KEY NOT NULL,\r\n"
                                        "  code varchar(20) UNIQUE COLLATE NOCASE ON CONFLICT REPLACE DEFAULT('abc'),\r\n"
                                        "  n DEFAULT(0)\r\n"
                                        ") STRICT;\r\n\r\n"));
}

TEST(SQLiteTableManagerScripts, CombinedTextPutsIndexesBeforeTriggers)
{
    auto table = tableModel(QStringLiteral("t"), {{QStringLiteral("a"), QStringLiteral("text")}});
    auto index = std::make_shared<SQLiteTableIndex>();
    index->setIndexName(QStringLiteral("i"));
    index->setUnique(true);
    // The direction is passed before the collation, but SQL wants them the other way round, hence
    // a COLLATE NOCASE DESC below. The collation is the bare name here, without the keyword a
    // column's collation carries.
    index->addColumn(table->columns()[0], QStringLiteral("DESC"), QStringLiteral("NOCASE"));
    table->setIndexes({index});
    auto trigger = std::make_shared<SQLiteTableTrigger>();
    trigger->setName(QStringLiteral("tr"));
    trigger->setSql(QStringLiteral("CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END"));
    table->setTriggers({trigger});

    // The index and the trigger can only be created once the table exists, so the table text comes
    // first. IF NOT EXISTS and the final semicolon are added to the trigger's own SQL.
    EXPECT_EQ(SQLiteTableManager::createTableQueryForTable(table, true, true, nullptr),
              QStringLiteral("CREATE TABLE IF NOT EXISTS t (\r\n  a text\r\n);\r\n\r\n"
                             "CREATE UNIQUE INDEX IF NOT EXISTS i ON t (a COLLATE NOCASE DESC);\r\n\r\n"
                             "CREATE TRIGGER IF NOT EXISTS tr AFTER INSERT ON t BEGIN SELECT 1; END;"));
    // With both flags off, the index and the trigger are left out, and so are the blank lines
    // after the table text.
    EXPECT_EQ(SQLiteTableManager::createTableQueryForTable(table, false, false, nullptr),
              QStringLiteral("CREATE TABLE IF NOT EXISTS t (\r\n  a text\r\n);"));

    auto view = tableModel(QStringLiteral("v"), {});
    view->setIsView(true);
    // One stored text ends in a line break without a semicolon, the other in a semicolon. Both
    // must come out with exactly one semicolon and no line break.
    for (const QString& stored : {QStringLiteral("CREATE VIEW v AS SELECT 1\n"), QStringLiteral("CREATE VIEW v AS SELECT 1;")}) {
        view->setOrigionalSQL(stored);
        QStringList triggers;
        EXPECT_EQ(SQLiteTableManager::createTableQueryForTable(view, false, &triggers, nullptr, nullptr),
                  QStringList{QStringLiteral("CREATE VIEW v AS SELECT 1;")});
    }
}

TEST(SQLiteTableManagerScripts, CopyStatementFollowsTheMapping)
{
    // The empty types do not matter here, as only the column names go into the copy statement.
    const auto target = tableModel(QStringLiteral("t"), {{QStringLiteral("a"), {}}, {QStringLiteral("b"), {}},
                                                         {QStringLiteral("c"), {}}, {QStringLiteral("select"), {}}});
    // The key is the source column and the value is the target column, so b is filled from x. The
    // null leaves c out of both lists.
    const QVariantMap mapping{{QStringLiteral("x"), QStringLiteral("b")}, {QStringLiteral("c"), QBNull()}};
    // Columns that the mapping does not mention read from the same name: a from a, and select from
    // select, quoted on both sides because it is a keyword. Names and sources must stay in step,
    // since SQLite matches them by position.
    EXPECT_EQ(SQLiteTableManager::queryForCopyDataFromTableNamed(QStringLiteral("src"), target, mapping),
              QStringLiteral("INSERT INTO t (a, b, \"select\") SELECT a, x, \"select\" FROM src"));
    // Without a mapping each target column reads from its namesake. The source name holds a space
    // and is therefore quoted.
    EXPECT_EQ(SQLiteTableManager::queryForCopyDataFromTableNamed(QStringLiteral("my src"), target),
              QStringLiteral("INSERT INTO t (a, b, c, \"select\") SELECT a, b, c, \"select\" FROM \"my src\""));
}

TEST(SQLiteTableManagerScripts, LiteralsAndWholeDatabaseScript)
{
    // A single quote inside a text is doubled, the only way to write it in an SQL string.
    EXPECT_EQ(SQLiteTableManager::prepareObjectForInsertStatement(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // The length is given because the data is binary; two bytes become four lower-case hex digits.
    EXPECT_EQ(SQLiteTableManager::prepareObjectForInsertStatement(QByteArray("\x01\xab", 2)), QStringLiteral("X'01ab'"));
    EXPECT_EQ(SQLiteTableManager::prepareObjectForInsertStatement(3.5), QStringLiteral("3.5"));
    EXPECT_EQ(SQLiteTableManager::prepareObjectForInsertStatement(QBNull()), QStringLiteral("NULL"));
    EXPECT_TRUE(SQLiteTableManager::isColumnNameValid(QStringLiteral("any thing")));

    QTemporaryDir folder;
    // SQLite's own tables (sqlite_stat1 after ANALYZE) are left out, a table
    // whose name only starts like one is not.
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE b(x)"), QStringLiteral("CREATE TABLE a(y)"),
                                               QStringLiteral("CREATE TABLE sqlite1data(z)"),
                                               QStringLiteral("CREATE VIEW v AS SELECT * FROM a"),
                                               QStringLiteral("INSERT INTO a VALUES('it''s'), (NULL)"),
                                               QStringLiteral("CREATE INDEX ay ON a(y)"), QStringLiteral("ANALYZE")});
    // Makes sure that ANALYZE really created the table. Without it, its absence from the scripts
    // would prove nothing.
    ASSERT_EQ(rows(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")),
              QStringList{QStringLiteral("1")});
    const auto dbc = detailsFor(path);
    QBError error;
    // With true the script holds only the schema. Tables come in name order, although b was
    // created before a, and the view follows them.
    EXPECT_EQ(SQLiteTableManager::queryForDatabase(dbc, true, &error),
              QStringLiteral("CREATE TABLE a(y);\r\n\r\n\r\nCREATE TABLE b(x);\r\n\r\n\r\n"
                             "CREATE TABLE sqlite1data(z);\r\n\r\n\r\n"
                             "CREATE VIEW v AS SELECT * FROM a;\r\n\r\n\r\n"));
    // With false each table's rows follow its CREATE text, one INSERT per row: it's is written
    // with a doubled quote and the null as NULL. b has no rows and gets no INSERT, and neither
    // does the view, although it selects two rows from a.
    EXPECT_EQ(SQLiteTableManager::queryForDatabase(dbc, false, &error),
              QStringLiteral("CREATE TABLE a(y);\r\nINSERT INTO 'a' ('y')  VALUES('it''s');\r\n\r\n"
                             "INSERT INTO 'a' ('y')  VALUES(NULL);\r\n\r\n\r\n"
                             "CREATE TABLE b(x);\r\n\r\n"
                             "CREATE TABLE sqlite1data(z);\r\n\r\n"
                             "CREATE VIEW v AS SELECT * FROM a;\r\n\r\n"));
    EXPECT_TRUE(error.isNull());

    const auto table = tableModel(QStringLiteral("a"), {{QStringLiteral("y"), {}}});
    // Only the column is passed, so the table name has to come from the parent that tableModel
    // set. The second row inserted into a holds the null that is found.
    EXPECT_TRUE(SQLiteTableManager::doesTableColumnContainNulls(table->columns()[0], dbc));
}
