/*
 * Asks SQLiteTableManager what else has to change when a table is renamed or a table or column is
 * dropped, and checks both the proposals and what they do to a real file. A test opens a small
 * database, takes table models from it, collects records or statements for the change and, except
 * where only the statements matter, runs them together and reads the result back with SQL. The
 * models are read once, in open, so they go on showing the schema from before the change.
 */
#include "Schema/SQLiteSchemaTestModels.h"
#include "SQLiteTestSupport.h"

#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include "Schema/SQLiteChange.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableManager.h"
#include "Schema/SQLiteTableTrigger.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SQLiteTest;

namespace {

// open has to come first, since table looks in the models it reads and run uses its connection
// details.
class SQLiteRenameConsequencesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Every file that was opened gets an integrity check at the end, whatever the test did to
        // it. A test that never called open has no path to check.
        if (!path.isEmpty()) {
            EXPECT_EQ(integrityCheck(path), QStringLiteral("ok"));
        }
        MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(savedForeignKeys);
    }
    // The tables are a snapshot of the file at this moment; running statements later does not
    // refresh them.
    void open(const QStringList& statements)
    {
        path = makeDatabase(folder, statements);
        dbc = detailsFor(path);
        tables = SQLiteTableManager::tablesForDatabase(dbc);
    }
    // Answers the very object held in tables, not a copy, so comparing it with a change's target
    // tests identity. The name must match exactly, and an unknown one gives nullptr.
    std::shared_ptr<SQLiteTable> table(const QString& name) const
    {
        for (const auto& t : tables) {
            if (t->name() == name)
                return t;
        }
        return nullptr;
    }
    // MayBreak is enough here, because none of these files has a virtual table that would need to
    // keep working.
    bool run(const QStringList& statements, QBError* error)
    {
        return SQLiteTableManager::executeStructureChange(statements, dbc, QStringLiteral("test"),
                                                          SQLiteTableManager::Dependents::MayBreak, error);
    }

    QTemporaryDir folder;
    QString path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    SQLiteTableManager::Tables tables;
    bool savedForeignKeys = MorrowApplicationPreferences::sharedInstance().enforceForeignKeys();
};

} // namespace

TEST_F(SQLiteRenameConsequencesTest, RenamingRewritesDependentViewsAndLeavesStringsAlone)
{
    // t stands in v as a table, as a qualifier and as the string 't', and tt is there as a longer
    // name that must not match. The rows 1 and -1 show later whether the WHERE clause survived.
    open({QStringLiteral("CREATE TABLE t (a INTEGER)"), QStringLiteral("CREATE TABLE tt (a INTEGER)"),
          QStringLiteral("CREATE VIEW v AS SELECT * FROM t WHERE t.a > 0 AND 't' <> 'x'"),
          QStringLiteral("CREATE VIEW w AS SELECT * FROM tt"), QStringLiteral("INSERT INTO t VALUES (1), (-1)")});
    const auto changes = SQLiteTableManager::changesForTableRename(table(QStringLiteral("t")), QStringLiteral("t2"),
                                                                   tables, dbc);
    // One record, for v alone: w reads tt, which the rename does not touch.
    ASSERT_EQ(changes.size(), 1);
    const auto& change = changes.first();
    EXPECT_EQ(change->changeDescription(), QStringLiteral("Altering view."));
    EXPECT_EQ(change->target(), table(QStringLiteral("v")));
    EXPECT_EQ(change->previousTableName(), QStringLiteral("t"));
    EXPECT_EQ(change->targetTableName(), QStringLiteral("t2"));
    EXPECT_TRUE(change->shouldApply());
    EXPECT_EQ(change->updatedSQL(), QStringLiteral("CREATE VIEW v AS SELECT * FROM t2 WHERE t2.a > 0 AND 't' <> 'x'"));

    // The rename and the view's new text run as one change, the rename first, because the new text
    // already reads t2.
    QStringList statements = table(QStringLiteral("t"))->generateRenameTable(QStringLiteral("t2"));
    statements.append(change->queriesForChange(dbc));
    QBError error;
    ASSERT_TRUE(run(statements, &error)) << error.localizedDescription().toStdString();
    // Only 1 comes back: -1 is still filtered out by t2.a > 0.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT a FROM v")), QStringList{QStringLiteral("1")});

    // Nothing names tt2's source any more: no proposal.
    EXPECT_TRUE(SQLiteTableManager::changesForTableRename(table(QStringLiteral("w")), QStringLiteral("w2"), tables, dbc)
                    .isEmpty());
}

TEST_F(SQLiteRenameConsequencesTest, ForeignKeysAndTriggersOfOtherTablesGetRecords)
{
    MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(true);
    // The key is written T(id) while the table is called t, so it is found only if case is
    // ignored. The new name, order, is a keyword, so SQL text has to quote it.
    open({QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)"),
          QStringLiteral("CREATE TABLE c (id INTEGER PRIMARY KEY, tid INTEGER, n INTEGER CHECK (n >= 0), "
                         "FOREIGN KEY (tid) REFERENCES T(id) ON DELETE CASCADE)"),
          QStringLiteral("CREATE TABLE log (x)"),
          QStringLiteral("CREATE TRIGGER c_log AFTER INSERT ON c BEGIN INSERT INTO log SELECT count(*) FROM t; END"),
          QStringLiteral("INSERT INTO t VALUES (1)"), QStringLiteral("INSERT INTO c VALUES (7, 1, 0)")});
    const auto changes = SQLiteTableManager::changesForTableRename(table(QStringLiteral("t")), QStringLiteral("order"),
                                                                   tables, dbc);
    QStringList descriptions;
    for (const auto& change : changes)
        descriptions.append(change->changeDescription());
    // The trigger's record comes last: a rebuild for the key before it
    // makes the table's triggers again as they were read.
    EXPECT_EQ(descriptions, (QStringList{QStringLiteral("Update foreign key"), QStringLiteral("Altering foreign key."),
                                         QStringLiteral("Altering trigger.")}));
    EXPECT_TRUE(changes[0]->updatedSQL().contains(QStringLiteral("REFERENCES \"order\"(id)")));
    EXPECT_TRUE(changes[2]->updatedSQL().contains(QStringLiteral("FROM \"order\"")));
    // Names held as data stay bare; the quotes appear only in the SQL above.
    EXPECT_EQ(changes[2]->targetTableName(), QStringLiteral("order"));
    // The second record carries an edited model of c instead of stored text, and its key already
    // points to the new name.
    const auto copy = std::dynamic_pointer_cast<SQLiteTable>(changes[1]->target());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->foreignKeys().first()->targetTable(), QStringLiteral("order"));

    // Applying the rename with the key's and the trigger's records keeps
    // every row.
    QStringList statements = table(QStringLiteral("t"))->generateRenameTable(QStringLiteral("order"));
    // The first two records both turn the key of c to the new name, so one of them is enough. The
    // trigger's record follows because the rebuild of c drops and remakes its triggers.
    statements.append(changes[0]->queriesForChange(dbc));
    statements.append(changes[2]->queriesForChange(dbc));
    QBError error;
    ASSERT_TRUE(run(statements, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(rows(path, QStringLiteral("SELECT id, tid FROM c")), QStringList{QStringLiteral("7|1")});
    EXPECT_EQ(rows(path, QStringLiteral("SELECT \"table\" FROM pragma_foreign_key_list('c')")),
              QStringList{QStringLiteral("order")});
    EXPECT_EQ(rows(path, QStringLiteral("PRAGMA foreign_key_check")), QStringList());
    // The CHECK is not part of the key, so it shows that the rebuild kept the rest of the
    // definition. value(0) gives an empty string if the row is missing, which fails the test
    // without reading past the list.
    EXPECT_TRUE(rows(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'c'"))
                    .value(0)
                    .contains(QStringLiteral("CHECK (n >= 0)")));
}

TEST_F(SQLiteRenameConsequencesTest, AppliedTableRecordsRebuildInOrder)
{
    open({QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY)"),
          QStringLiteral("CREATE TABLE c (id INTEGER PRIMARY KEY, tid INTEGER REFERENCES t(id), n CHECK (n > 0))"),
          QStringLiteral("CREATE INDEX c_n ON c (n)")});
    // t has no key that refers to t, so it needs no change of its own.
    EXPECT_FALSE(table(QStringLiteral("t"))->changeForTable(QStringLiteral("t"), QStringLiteral("t2")));

    // The rewritten stored text: every clause stays.
    const auto change = table(QStringLiteral("c"))->changeForTable(QStringLiteral("t"), QStringLiteral("t2"));
    ASSERT_TRUE(change);
    QStringList statements = change->queriesForChange(dbc);
    // The order is create under another name, copy, drop, rename, index. Dropping c takes c_n with
    // it, and the index names c, which exists again only after the rename.
    ASSERT_EQ(statements.size(), 5);
    EXPECT_TRUE(statements[0].contains(QStringLiteral("REFERENCES t2(id), n CHECK (n > 0))")));
    EXPECT_TRUE(statements[1].endsWith(QStringLiteral(" FROM c")));
    EXPECT_EQ(statements[2], QStringLiteral("DROP TABLE c"));
    EXPECT_TRUE(statements[3].endsWith(QStringLiteral("RENAME TO c")));
    EXPECT_EQ(statements[4], QStringLiteral("CREATE INDEX IF NOT EXISTS c_n ON c (n);\r\n"));

    // The regenerated combined text: the model under a temporary name.
    QList<std::shared_ptr<SQLiteChange>> changes;
    // The records are added to the list passed in. Only c refers to t, so there is one.
    SQLiteTableManager::changesForForeignKey(changes, QStringLiteral("t2"), table(QStringLiteral("t")), tables, dbc);
    ASSERT_EQ(changes.size(), 1);
    statements = changes.first()->queriesForChange(dbc);
    ASSERT_EQ(statements.size(), 5);
    EXPECT_TRUE(statements[0].startsWith(QStringLiteral("CREATE TABLE IF NOT EXISTS \"")));
    // This text is written from the model, which puts a space before (id). The stored text above
    // keeps t2(id) as it was typed.
    EXPECT_TRUE(statements[0].contains(QStringLiteral("REFERENCES t2 (id)")));
    EXPECT_TRUE(statements[1].endsWith(QStringLiteral(" FROM c")));
    EXPECT_EQ(statements[2], QStringLiteral("DROP TABLE c"));
    // Here the index is made on the temporary table before the rename, which then carries it over
    // to c. It still has to follow the DROP, because until then the old c_n holds the name.
    EXPECT_TRUE(statements[3].startsWith(QStringLiteral("CREATE INDEX IF NOT EXISTS c_n ON \"")));
    EXPECT_TRUE(statements[4].startsWith(QStringLiteral("ALTER TABLE \"")));
    EXPECT_TRUE(statements[4].endsWith(QStringLiteral("RENAME TO c")));
}

TEST_F(SQLiteRenameConsequencesTest, DroppingAParentRebuildsChildrenWithoutTheKey)
{
    MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(true);
    // The quote in c'x tests quoting: it stands as it is inside double quotes but is doubled in
    // the string 'c''x' further down. The index is on an expression, so a plain list of columns
    // could not bring it back.
    open({QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY)"), QStringLiteral("CREATE TABLE lone (x)"),
          QStringLiteral("CREATE TABLE \"c'x\" (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p(id) ON DELETE "
                         "CASCADE, n INTEGER CHECK (n > 0))"),
          QStringLiteral("CREATE INDEX cx_n ON \"c'x\" (abs(n))"), QStringLiteral("INSERT INTO p VALUES (1)"),
          QStringLiteral("INSERT INTO \"c'x\" VALUES (5, 1, 2)")});
    // No table refers to lone, so nothing is rebuilt and only the drop and ANALYZE remain.
    EXPECT_EQ(SQLiteTableManager::queriesForTableDrop(table(QStringLiteral("lone")), tables, dbc),
              (QStringList{QStringLiteral("DROP TABLE lone;"), QStringLiteral("ANALYZE")}));

    QStringList statements = SQLiteTableManager::queriesForTableDrop(table(QStringLiteral("p")), tables, dbc);
    EXPECT_EQ(statements.first(), QStringLiteral("DROP TABLE p;"));
    EXPECT_EQ(statements.last(), QStringLiteral("ANALYZE"));
    // The children must be rebuilt with ordinary statements, not by editing the stored schema in
    // place.
    for (const QString& statement : statements)
        EXPECT_FALSE(statement.contains(QStringLiteral("writable_schema"), Qt::CaseInsensitive));
    // As the callers append it; it takes effect after the change.
    statements.append(QStringLiteral("PRAGMA foreign_keys = ON"));
    QBError error;
    ASSERT_TRUE(run(statements, &error)) << error.localizedDescription().toStdString();
    // The row outlives its parent with pid still 1. With the cascade in force, dropping p would
    // have deleted it.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT * FROM \"c'x\"")), QStringList{QStringLiteral("5|1|2")});
    const QString sql = rows(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'c''x'")).value(0);
    EXPECT_FALSE(sql.contains(QStringLiteral("REFERENCES")));
    EXPECT_TRUE(sql.contains(QStringLiteral("CHECK (n > 0)")));
    // SQLite leaves IF NOT EXISTS out of the text it stores, so an index made again reads just
    // like the first one.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index'")),
              QStringList{QStringLiteral("CREATE INDEX cx_n ON \"c'x\" (abs(n))")});
}

TEST_F(SQLiteRenameConsequencesTest, DroppingAColumnRemovesOnlyKeysToThatColumn)
{
    // Three keys in one table: two to different columns of a and one to b. Only the key on x
    // refers to the column that goes.
    open({QStringLiteral("CREATE TABLE a (id INTEGER PRIMARY KEY, code TEXT UNIQUE)"),
          QStringLiteral("CREATE TABLE b (id INTEGER PRIMARY KEY)"),
          QStringLiteral("CREATE TABLE c (x INTEGER REFERENCES a(id), y TEXT REFERENCES a(code), z INTEGER "
                         "REFERENCES b(id))"),
          QStringLiteral("INSERT INTO c VALUES (1, 'k', 2)")});
    const auto a = table(QStringLiteral("a"));
    // Only the tables passed in are searched. a has no key to b, so the list is empty, without
    // even an ANALYZE.
    EXPECT_TRUE(SQLiteTableManager::queriesForRemoveColumn(table(QStringLiteral("b"))->columns().first(),
                                                           {table(QStringLiteral("a"))}, dbc)
                    .isEmpty());
    const QStringList statements = SQLiteTableManager::queriesForRemoveColumn(a->columns().first(), tables, dbc);
    EXPECT_EQ(statements.last(), QStringLiteral("ANALYZE"));
    QBError error;
    ASSERT_TRUE(run(statements, &error)) << error.localizedDescription().toStdString();
    // x no longer has a key, while those from y to a and from z to b are still there.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT \"table\", \"from\" FROM pragma_foreign_key_list('c') ORDER BY 2")),
              (QStringList{QStringLiteral("a|y"), QStringLiteral("b|z")}));
    // Losing the key does not cost x its value.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT * FROM c")), QStringList{QStringLiteral("1|k|2")});
}
