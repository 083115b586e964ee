/*
 * Applies table edits to real SQLite files and reads the files back, to check that rows, clauses,
 * indexes and dependent objects came through, or that a failed change left nothing behind. A
 * typical test creates a database in a temporary folder, takes a model of the stored table, edits
 * a copy and hands both to SQLiteTableManager. The manager compares the two models, helped by a
 * column mapping where columns are renamed or added. queriesForUpdateTable returns the statement
 * list for inspection, while updateTable runs the change. The fixture's path, dbc and client
 * describe one database and must be replaced together.
 */
#include "Schema/SQLiteSchemaTestModels.h"
#include "SQLiteTestSupport.h"

#include "Client/SQLiteClient.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include "Schema/SQLiteForeignKeyColumnMapping.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableIndex.h"
#include "Schema/SQLiteTableManager.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SQLiteTest;

namespace {

// Used both to create the table in the file and as the stored SQL of the hand-built model, so the
// two cannot drift apart.
const QString peopleSQL = QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT)");

// Holds one database at a time. Tests that loop over several schemas overwrite path, dbc and
// client on each pass, so schema() and TearDown see the latest file.
class SQLiteTableRebuildTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so the preference is put back however the test ends.
    void TearDown() override
    {
        // The path stays empty when a test stops before it has created a database. Only the last
        // file is checked here, which is why the looping tests call integrityCheck themselves on
        // each pass.
        if (!path.isEmpty()) {
            EXPECT_EQ(integrityCheck(path), QStringLiteral("ok"));
        }
        // The preferences object is shared by the whole process, so a value left behind would
        // change how later tests run.
        MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(savedForeignKeys);
    }

    // Builds the model by hand instead of reading it from the file. The columns must match
    // peopleSQL in order: tests reach the name column as columns()[1].
    std::shared_ptr<SQLiteTable> stored()
    {
        return tableModel(QStringLiteral("people"), {{QStringLiteral("id"), QStringLiteral("integer"), true},
                                                     {QStringLiteral("name"), QStringLiteral("text")}},
                          peopleSQL);
    }
    // The order matters: the details are made from the path, and the client from the details.
    void open(const QStringList& statements)
    {
        path = makeDatabase(folder, statements);
        dbc = detailsFor(path);
        client = SQLiteClient::make(dbc);
    }
    // Sorting by name gives a stable list, so comparing the result before and after a failed
    // change shows whether any object's text was altered, added or lost.
    QStringList schema() const { return rows(path, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name")); }

    QTemporaryDir folder;
    QString path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    std::shared_ptr<SQLiteClient> client;
    // Read while the fixture is constructed, which GoogleTest does anew for each test, so it holds
    // the value from before the test body changes it.
    bool savedForeignKeys = MorrowApplicationPreferences::sharedInstance().enforceForeignKeys();
};

} // namespace

// Checks the same edit twice: first as a list of statements, then by running it and reading the
// rows back.
TEST_F(SQLiteTableRebuildTest, AddingAndRenamingColumnsByRebuildKeepsEveryRow)
{
    // The NULL name checks that the copy carries nulls over, and the view checks that objects
    // naming the column follow the rename.
    open({peopleSQL, QStringLiteral("INSERT INTO people VALUES (1, 'ann'), (2, NULL)"),
          QStringLiteral("CREATE VIEW named AS SELECT name FROM people")});
    const auto table = stored();
    auto edited = editedCopy(table);
    edited->renameColumn(QStringLiteral("name"), QStringLiteral("full name"));
    auto added = edited->addDefaultColumn(QStringLiteral("age"));
    added->setDataType(QStringLiteral("integer"));
    added->setDataTypeLength(QString());
    added->setDefaultValue(QStringLiteral("7"));
    // A renamed column maps its stored name to the new one. An added column maps its own name to
    // QBNull, as there is no stored column to copy from.
    const QVariantMap mapping{{QStringLiteral("name"), QStringLiteral("full name")}, {QStringLiteral("age"), QBNull()}};

    // Starts as true so that the later EXPECT_FALSE proves the call wrote to it.
    bool simple = true;
    const auto statements = SQLiteTableManager::queriesForUpdateTable(table, edited, dbc, mapping, &simple);
    ASSERT_TRUE(statements);
    EXPECT_FALSE(simple);
    // Must be an ASSERT, because the checks below index into the list and would read past the end
    // of a shorter one.
    ASSERT_GE(statements->size(), 4);
    EXPECT_TRUE(statements->at(1).startsWith(QStringLiteral("INSERT INTO")));
    // The renamed column keeps its stored name through the rebuild; SQLite
    // renames it at the end, and the view that names it with it. The rows
    // keep their rowids.
    EXPECT_TRUE(statements->at(1).contains(QStringLiteral("(rowid, id, name) SELECT rowid, id, name FROM people")))
        << statements->at(1).toStdString();
    // The old table goes only after its rows have been copied, so the new one has to live under
    // another name until then.
    EXPECT_EQ(statements->at(2), QStringLiteral("DROP TABLE people"));
    EXPECT_EQ(statements->last(), QStringLiteral("ALTER TABLE people RENAME COLUMN name TO \"full name\""));
    // Building the statements must not leave a temporary name in the caller's model.
    EXPECT_EQ(edited->name(), QStringLiteral("people"));

    // The edit is repeated on a second copy, so the run starts from a model that
    // queriesForUpdateTable has not handled.
    auto again = editedCopy(table);
    again->renameColumn(QStringLiteral("name"), QStringLiteral("full name"));
    auto age = again->addDefaultColumn(QStringLiteral("age"));
    age->setDataType(QStringLiteral("integer"));
    age->setDataTypeLength(QString());
    age->setDefaultValue(QStringLiteral("7"));
    QBError error;
    ASSERT_TRUE(SQLiteTableManager::updateTable(table, again, client, mapping, &error)) << error.localizedDescription().toStdString();
    // The added column has no source, so both existing rows take its default: row 1 becomes
    // 1|ann|7, and row 2 keeps its NULL name beside the 7.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT id, \"full name\", age FROM people ORDER BY id")),
              (QStringList{QStringLiteral("1|ann|7"), QStringLiteral("2|NULL|7")}));
    // SQLite resolves a view's columns when the view is queried, so this count would fail if the
    // view still asked for the old column name.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT count(*) FROM named")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(again->name(), QStringLiteral("people"));
}

// Row 2 has no name, so making the column NOT NULL cannot succeed. The whole change has to be
// undone, not just the failing statement.
TEST_F(SQLiteTableRebuildTest, NotNullOverExistingNullsFailsAndLeavesTheSchema)
{
    // The index gives the schema comparison a second object, which would be lost if the old table
    // were dropped and not restored.
    open({peopleSQL, QStringLiteral("CREATE INDEX people_name ON people (name)"),
          QStringLiteral("INSERT INTO people VALUES (1, 'ann'), (2, NULL)")});
    const QStringList before = schema();
    const auto table = stored();
    auto edited = editedCopy(table);
    edited->columns()[1]->setAllowsNulls(false);
    QBError error;
    EXPECT_FALSE(SQLiteTableManager::updateTable(table, edited, client, {}, &error));
    // This is SQLite's own wording, so it shows that the engine's reason reaches the caller
    // instead of a general message.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("NOT NULL constraint failed")))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(schema(), before);
    // Both rows must still be there, including the one that broke the constraint.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT count(*) FROM people")), QStringList{QStringLiteral("2")});
}

// With enforcement on, SQLite treats DROP TABLE as deleting every row first, which would fire ON
// DELETE CASCADE and empty pets. The rebuild drops the old people table, so it must keep that from
// happening.
TEST_F(SQLiteTableRebuildTest, RebuildingAParentKeepsItsCascadeChildren)
{
    MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(true);
    open({peopleSQL,
          QStringLiteral("CREATE TABLE pets (id INTEGER PRIMARY KEY, owner INTEGER REFERENCES people(id) ON DELETE "
                         "CASCADE)"),
          QStringLiteral("INSERT INTO people VALUES (1, 'ann'), (2, 'bob')"),
          QStringLiteral("INSERT INTO pets VALUES (10, 1), (11, 2)")});
    const auto table = stored();
    auto edited = editedCopy(table);
    // Changing the type from text to varchar(40) is what makes the rebuild necessary; the rows
    // themselves need no change.
    edited->columns()[1]->setDataType(QStringLiteral("varchar"));
    edited->columns()[1]->setDataTypeLength(QStringLiteral("40"));
    QBError error;
    ASSERT_TRUE(SQLiteTableManager::updateTable(table, edited, client, {}, &error)) << error.localizedDescription().toStdString();
    // Both pets must keep their owners. Had the cascade run, this list would be empty.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT id, owner FROM pets ORDER BY id")),
              (QStringList{QStringLiteral("10|1"), QStringLiteral("11|2")}));
    EXPECT_TRUE(rows(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'people'"))
                    .first()
                    .contains(QStringLiteral("varchar(40)")));
    // The remembered setting still enforces keys.
    const auto holder = runScript(dbc, QStringLiteral("PRAGMA foreign_keys"));
    EXPECT_EQ(holder->resultSets().first()->dataRowForIndex(0)->objectAtIndex(0), QVariant(qint64(1)));
    EXPECT_EQ(rows(path, QStringLiteral("PRAGMA foreign_key_check")), QStringList());
}

// Calls executeStructureChange directly with a statement that breaks a key, since an ordinary
// table edit would not produce one.
TEST_F(SQLiteTableRebuildTest, ABrokenKeyAfterTheRebuildRollsBack)
{
    MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(true);
    open({peopleSQL, QStringLiteral("CREATE TABLE pets (id INTEGER PRIMARY KEY, owner INTEGER REFERENCES people(id))"),
          QStringLiteral("INSERT INTO people VALUES (1, 'ann')"), QStringLiteral("INSERT INTO pets VALUES (10, 1)")});
    const QStringList before = schema();
    QBError error;
    // Deleting ann leaves pet 10 pointing at owner 1, who no longer exists. MayBreak does not
    // excuse that: the call must return false and fill the error.
    EXPECT_FALSE(SQLiteTableManager::executeStructureChange({QStringLiteral("DELETE FROM people")}, dbc,
                                                            QStringLiteral("test"),
                                                            SQLiteTableManager::Dependents::MayBreak, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("FOREIGN KEY constraint failed")));
    EXPECT_EQ(schema(), before);
    // The deleted row is back, so the rollback covers data as well as schema.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT count(*) FROM people")), QStringList{QStringLiteral("1")});
}

// Covers the cases in which there is no stored table to rebuild: a table not yet in the file, a
// view, and a database file that does not exist.
TEST_F(SQLiteTableRebuildTest, NewTablesAndViewsAndMissingFiles)
{
    // The file holds only an unrelated table, so a lookup of "created" finds nothing and the list
    // has to create it.
    open({QStringLiteral("CREATE TABLE other (x)")});
    auto fresh = tableModel(QStringLiteral("created"), {{QStringLiteral("a"), QStringLiteral("text")}});
    auto index = std::make_shared<SQLiteTableIndex>();
    index->setIndexName(QStringLiteral("created_a"));
    index->addColumn(fresh->columns()[0], QString(), QString());
    fresh->setIndexes({index});
    // The two models are equal, so the statements come from the table being absent from the file,
    // not from a difference between the models.
    const auto statements = SQLiteTableManager::queriesForUpdateTable(fresh, editedCopy(fresh), dbc, {});
    ASSERT_TRUE(statements);
    ASSERT_EQ(statements->size(), 2);
    EXPECT_TRUE(statements->at(0).startsWith(QStringLiteral("CREATE TABLE IF NOT EXISTS created (")));
    // The index comes second because it needs the table to exist.
    EXPECT_EQ(statements->at(1), QStringLiteral("CREATE INDEX IF NOT EXISTS created_a ON created (a);\r\n"));

    // A view has no rows to copy, so changing it means dropping it and running the new text.
    auto view = tableModel(QStringLiteral("v"), {}, QStringLiteral("CREATE VIEW v AS SELECT 1"));
    view->setIsView(true);
    auto newView = view->copyTable();
    // For a view the edit lies in the stored SQL, not in the columns, and that text is what the
    // second statement repeats with a semicolon added.
    newView->setOrigionalSQL(QStringLiteral("CREATE VIEW v AS SELECT 2"));
    EXPECT_EQ(SQLiteTableManager::queriesForUpdateTable(view, newView, dbc, {}),
              (QStringList{QStringLiteral("DROP VIEW v"), QStringLiteral("CREATE VIEW v AS SELECT 2;")}));

    // A probe that cannot run never lets the list create over a table.
    const auto gone = detailsFor(folder.filePath(QStringLiteral("missing.db")));
    QBError error;
    // The same models gave two statements above; only the file differs. A failed lookup must not
    // be taken for "table not found", which would yield CREATE statements.
    EXPECT_FALSE(SQLiteTableManager::queriesForUpdateTable(fresh, editedCopy(fresh), gone, {}, nullptr, &error));
    EXPECT_FALSE(error.isNull());
    QBError runError;
    // The statement itself is valid, so the failure can only come from the missing file.
    EXPECT_FALSE(SQLiteTableManager::executeStructureChange({QStringLiteral("CREATE TABLE z(a)")}, gone,
                                                            QStringLiteral("test"),
                                                            SQLiteTableManager::Dependents::MayBreak, &runError));
    EXPECT_FALSE(runError.isNull());
}

namespace {

// Every clause the catalogue's pragmas leave out of the model.
const QStringList itemsSchema{
    QStringLiteral("CREATE TABLE owners (id INTEGER PRIMARY KEY)"),
    QStringLiteral("CREATE TABLE items (\n"
                   "  id INTEGER PRIMARY KEY,\n"
                   "  name TEXT CONSTRAINT short_name CHECK (length(name) < 20),\n"
                   "  qty INTEGER NOT NULL DEFAULT 1,\n"
                   "  total INTEGER GENERATED ALWAYS AS (qty * 2) STORED,\n"
                   "  owner INTEGER REFERENCES owners(id) DEFERRABLE INITIALLY DEFERRED,\n"
                   "  CHECK (qty >= 0)\n"
                   ")"),
    QStringLiteral("CREATE INDEX items_partial ON items (qty) WHERE qty > 1"),
    QStringLiteral("CREATE INDEX items_lower ON items (lower(name), qty)"),
    QStringLiteral("INSERT INTO owners VALUES (1)"),
    QStringLiteral("INSERT INTO items (id, name, qty, owner) VALUES (1, 'ann', 2, 1), (2, 'bob', 5, NULL)"),
};

// Turns expected text written with the old column names into what it should be after the renames.
// The word boundaries keep longer names intact: with name to label, "length(name)" becomes
// "length(label)" while "short_name" stays, as the underscore counts as a word character. The old
// name goes into the pattern unescaped, so it must be a plain word.
QString renamed(QString text, const QList<std::pair<QString, QString>>& renames)
{
    // Pairs are applied in turn, so a later pair also sees the names put in by an earlier one.
    for (const auto& [from, to] : renames)
        text.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(from)), to);
    return text;
}

} // namespace

// Makes each kind of edit alone and then all together, and compares the table's clauses, its
// indexes, columns and rows with the ones from before the edit.
TEST_F(SQLiteTableRebuildTest, ClausesTheModelDoesNotHoldSurviveEdits)
{
    // One edit to try. The label also names the database file, so labels must differ.
    struct Case {
        const char* label;
        QList<std::pair<QString, QString>> renames;
        QString retype; // a column that becomes varchar(30)
        QString added;
    };
    // The last case renames qty, which the generated column, the table check and both indexes use,
    // while it retypes name and adds a column.
    const Case cases[] = {
        {"add", {}, {}, QStringLiteral("note")},
        {"rename", {{QStringLiteral("name"), QStringLiteral("label")}}, {}, {}},
        {"type", {}, QStringLiteral("name"), {}},
        {"all", {{QStringLiteral("qty"), QStringLiteral("amount")}}, QStringLiteral("name"), QStringLiteral("note")},
    };
    // Written with the stored column names; renamed() adapts them to each case before the
    // comparison.
    const QStringList clauses{QStringLiteral("CONSTRAINT short_name CHECK (length(name) < 20)"),
                              QStringLiteral("total INTEGER GENERATED ALWAYS AS (qty * 2) STORED"),
                              QStringLiteral("DEFERRABLE INITIALLY DEFERRED"),
                              QStringLiteral("CHECK (qty >= 0)")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        path = makeDatabase(folder, itemsSchema, QString::fromUtf8(c.label) + QStringLiteral(".db"));
        dbc = detailsFor(path);
        client = SQLiteClient::make(dbc);
        const QString indexQuery = QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' ORDER BY name");
        const QString columnQuery = QStringLiteral("SELECT name FROM pragma_table_xinfo('items')");
        const QString rowQuery = QStringLiteral("SELECT * FROM items ORDER BY id");
        const QStringList indexesBefore = rows(path, indexQuery);
        const QStringList columnsBefore = rows(path, columnQuery);
        const QStringList rowsBefore = rows(path, rowQuery);
        // Makes sure both indexes were there to begin with; otherwise the later comparison could
        // pass on two empty lists.
        ASSERT_EQ(indexesBefore.size(), 2);

        const auto table = storedTable(dbc, QStringLiteral("items"));
        ASSERT_TRUE(table);
        auto edited = editedCopy(table);
        QVariantMap mapping;
        for (const auto& [from, to] : c.renames) {
            // Renames come before the type change, so retype is matched against the names after
            // renaming.
            edited->renameColumn(from, to);
            mapping.insert(from, to);
        }
        for (const auto& column : edited->columns()) {
            if (column->name() == c.retype) {
                column->setDataType(QStringLiteral("varchar"));
                column->setDataTypeLength(QStringLiteral("30"));
            }
        }
        if (!c.added.isEmpty()) {
            // Left with the type and default that addDefaultColumn gives it, so existing rows
            // should read NULL there.
            edited->addDefaultColumn(c.added);
            mapping.insert(c.added, QBNull());
        }
        QBError error;
        ASSERT_TRUE(SQLiteTableManager::updateTable(table, edited, client, mapping, &error))
            << error.localizedDescription().toStdString();

        // value(0) gives an empty string when there is no such table, so the checks below fail
        // with a message instead of reading past the end.
        const QString created =
            rows(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'items'")).value(0);
        for (const QString& clause : clauses)
            EXPECT_TRUE(created.contains(renamed(clause, c.renames))) << created.toStdString();
        QStringList indexesAfter;
        for (const QString& index : indexesBefore)
            indexesAfter.append(renamed(index, c.renames));
        // Index texts must match word for word apart from the renames, including the WHERE of
        // items_partial and the lower() of items_lower.
        EXPECT_EQ(rows(path, indexQuery), indexesAfter);
        QStringList columnsAfter;
        for (const QString& column : columnsBefore)
            columnsAfter.append(renamed(column, c.renames));
        // Values never change, whichever column was renamed or retyped. With an added column,
        // 1|ann|2|4|1 becomes 1|ann|2|4|1|NULL, where 4 is the generated total of 2 * 2.
        QStringList rowsAfter = rowsBefore;
        if (!c.added.isEmpty()) {
            columnsAfter.append(c.added);
            for (QString& row : rowsAfter)
                row += QStringLiteral("|NULL");
        }
        EXPECT_EQ(rows(path, columnQuery), columnsAfter);
        EXPECT_EQ(rows(path, rowQuery), rowsAfter);
        EXPECT_EQ(rows(path, QStringLiteral("PRAGMA foreign_key_check")), QStringList());
        EXPECT_EQ(integrityCheck(path), QStringLiteral("ok"));
    }
}

// Dropping a column that some other clause still names must fail as a whole, rather than quietly
// losing that clause.
TEST_F(SQLiteTableRebuildTest, AClauseNamingADroppedColumnFailsTheRebuild)
{
    const QString plain = QStringLiteral("CREATE TABLE t (a INTEGER, b INTEGER)");
    // In each schema, b is the second column and something outside its own definition uses it: a
    // table check, a check on a, a generated column, a partial index and an expression index.
    const QStringList schemas[] = {
        {QStringLiteral("CREATE TABLE t (a INTEGER, b INTEGER, CHECK (a < b))")},
        {QStringLiteral("CREATE TABLE t (a INTEGER CHECK (a < b), b INTEGER)")},
        {QStringLiteral("CREATE TABLE t (a INTEGER, b INTEGER, c AS (a + b))")},
        {plain, QStringLiteral("CREATE INDEX t_partial ON t (a) WHERE b > 0")},
        {plain, QStringLiteral("CREATE INDEX t_expression ON t (a, lower(b))")},
    };
    int n = 0;
    for (const QStringList& statements : schemas) {
        SCOPED_TRACE(statements.join(QStringLiteral("; ")).toStdString());
        // Columns are named in the INSERT because the schema with the generated column c accepts
        // no value for it.
        path = makeDatabase(folder, statements + QStringList{QStringLiteral("INSERT INTO t (a, b) VALUES (1, 2)")},
                            QStringLiteral("case%1.db").arg(++n));
        dbc = detailsFor(path);
        client = SQLiteClient::make(dbc);
        const QStringList before = schema();
        const auto table = storedTable(dbc, QStringLiteral("t"));
        ASSERT_TRUE(table);
        auto edited = editedCopy(table);
        // Index 1 is b in every schema of the list.
        edited->removeColumnAtIndex(1);
        QBError error;
        EXPECT_FALSE(SQLiteTableManager::updateTable(table, edited, client, {}, &error));
        // The message is SQLite's and names the column, so the user can tell which reference
        // stands in the way.
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no such column: b")))
            << error.localizedDescription().toStdString();
        EXPECT_EQ(schema(), before);
        // Selects a and b by name, as one schema has a third column that would show up in SELECT
        // *.
        EXPECT_EQ(rows(path, QStringLiteral("SELECT a, b FROM t")), QStringList{QStringLiteral("1|2")});
        EXPECT_EQ(integrityCheck(path), QStringLiteral("ok"));
    }
}

// The counterpart of the failing case: a check written on the dropped column itself goes with it,
// and the edit succeeds.
TEST_F(SQLiteTableRebuildTest, ADroppedColumnTakesItsOwnClausesAlong)
{
    // The check belongs to b, while the generated column c depends only on a and so must survive.
    open({QStringLiteral("CREATE TABLE t (a INTEGER, b INTEGER CHECK (b > 0), c AS (a * 2), d TEXT)"),
          QStringLiteral("INSERT INTO t (a, b, d) VALUES (1, 2, 'x')")});
    const auto table = storedTable(dbc, QStringLiteral("t"));
    ASSERT_TRUE(table);
    auto edited = editedCopy(table);
    edited->removeColumnAtIndex(1);
    QBError error;
    ASSERT_TRUE(SQLiteTableManager::updateTable(table, edited, client, {}, &error))
        << error.localizedDescription().toStdString();
    EXPECT_FALSE(rows(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 't'"))
                     .value(0)
                     .contains(QStringLiteral("CHECK")));
    // The 2 here is c, computed as 1 * 2, not the old value of b; x is still in d.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT * FROM t")), QStringList{QStringLiteral("1|2|x")});
}

// Types are written back as the user declared them; only a column whose
// type the user changed gets the new one.
TEST_F(SQLiteTableRebuildTest, DeclaredTypesKeepTheirSpellingUnlessChanged)
{
    // The spellings differ in case and spacing on purpose, so any normalising by the model would
    // show up in the declared types.
    open({QStringLiteral("CREATE TABLE guests (id INTEGER PRIMARY KEY, name NVARCHAR(160), rate Decimal(10, 2), "
                         "note Text)"),
          QStringLiteral("INSERT INTO guests VALUES (1, 'ann', 12.5, 'x')")});
    const auto table = storedTable(dbc, QStringLiteral("guests"));
    ASSERT_TRUE(table);
    auto edited = editedCopy(table);
    for (const auto& column : edited->columns()) {
        if (column->name() == QStringLiteral("note")) {
            column->setDataType(QStringLiteral("VarChar"));
            column->setDataTypeLength(QStringLiteral("40"));
        }
    }
    // Receives no type here, so it shows what a new column gets by default: char(128), as expected
    // below.
    edited->addDefaultColumn(QStringLiteral("stay"));
    QBError error;
    ASSERT_TRUE(SQLiteTableManager::updateTable(table, edited, client, {{QStringLiteral("stay"), QBNull()}}, &error))
        << error.localizedDescription().toStdString();
    // SQLite reports a column's type as it was declared, so Decimal(10, 2) must come back with its
    // capital and its space.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT name || ':' || type FROM pragma_table_info('guests') ORDER BY cid")),
              (QStringList{QStringLiteral("id:INTEGER"), QStringLiteral("name:NVARCHAR(160)"),
                           QStringLiteral("rate:Decimal(10, 2)"), QStringLiteral("note:VarChar(40)"),
                           QStringLiteral("stay:char(128)")}));
    EXPECT_EQ(rows(path, QStringLiteral("SELECT * FROM guests")), QStringList{QStringLiteral("1|ann|12.5|x|NULL")});
}

// A double quote in the table's name reaches the rebuilt index as the same
// name, quoted once.
TEST_F(SQLiteTableRebuildTest, ATableNameHoldingQuotesRebuildsWithItsIndex)
{
    // Inside a quoted SQL name a double quote is written twice, so this table is called o "n" t.
    open({QStringLiteral("CREATE TABLE \"o \"\"n\"\" t\" (x INTEGER PRIMARY KEY, y TEXT)"),
          QStringLiteral("CREATE INDEX oi ON \"o \"\"n\"\" t\"(y)"),
          QStringLiteral("INSERT INTO \"o \"\"n\"\" t\" VALUES (1, 'a'), (2, 'b')")});
    // The model is looked up by the bare name; quoting belongs only in SQL text.
    const QString name = QStringLiteral("o \"n\" t");
    const auto table = storedTable(dbc, name);
    ASSERT_TRUE(table);
    auto edited = editedCopy(table);
    edited->addDefaultColumn(QStringLiteral("z"));
    QBError error;
    ASSERT_TRUE(SQLiteTableManager::updateTable(table, edited, client, {{QStringLiteral("z"), QBNull()}}, &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(rows(path, QStringLiteral("SELECT * FROM \"o \"\"n\"\" t\" ORDER BY x")),
              (QStringList{QStringLiteral("1|a|NULL"), QStringLiteral("2|b|NULL")}));
    // The catalogue stores the bare name, so a name quoted twice during the rebuild would not
    // match here.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = 'oi'")),
              QStringList{name});
    EXPECT_EQ(rows(path, QStringLiteral("SELECT name FROM pragma_index_info('oi')")), QStringList{QStringLiteral("y")});
}
