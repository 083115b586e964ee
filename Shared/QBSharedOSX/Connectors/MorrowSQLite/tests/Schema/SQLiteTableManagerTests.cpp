/*
 * Checks what the table manager reads out of real SQLite files: columns, keys, unique groups,
 * indexes, foreign keys, triggers, views and virtual tables. A test passes its CREATE statements
 * to the fixture's read, which writes a new database and returns the listed models; named and
 * column then pick out the parts to compare. Much of this depends on the stored CREATE text, so
 * many statements hold quoted names, comments or nested parentheses that a simple text search
 * would misread.
 */
#include "SQLiteTestSupport.h"

#include "Client/SQLiteClient.h"
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include "Schema/SQLTableIndexColumn.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableIndex.h"
#include "Schema/SQLiteTableManager.h"
#include "Schema/SQLiteTableTrigger.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <gtest/gtest.h>

namespace {

// read sets the path and the connection details that the rest relies on, so tests that use m_dbc
// must call it first.
class SQLiteTableManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_path.isEmpty())
            return;
        // Opens the file directly and read-only, so that the check itself cannot change what it
        // inspects.
        SQLiteDatabase db(m_path);
        // Each step needs the one before it, so a failure ends the check here instead of going on
        // with a closed database or a null cursor.
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadOnly));
        auto cursor = db.executeQuery(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(cursor);
        ASSERT_TRUE(cursor->next());
        EXPECT_EQ(cursor->stringForColumnIndex(0), QStringLiteral("ok"));
    }

    // Tables that belong to SQLite go to system rather than into the result. Passing null for
    // system or error means that the test does not look at them.
    SQLiteTableManager::Tables read(const QStringList& statements, SQLiteTableManager::Tables* system = nullptr,
                                    QBError* error = nullptr)
    {
        m_path = SQLiteTest::makeDatabase(m_folder, statements);
        m_dbc = SQLiteTest::detailsFor(m_path);
        return SQLiteTableManager::tablesForDatabase(m_dbc, system, error);
    }

    // The match is exact and depends on case, unlike SQLite's own lookup, so a test must use the
    // spelling from its CREATE statement. Null means that no such table was listed.
    static std::shared_ptr<SQLiteTable> named(const SQLiteTableManager::Tables& tables, const QString& name)
    {
        for (const auto& table : tables) {
            if (table->name() == name)
                return table;
        }
        return nullptr;
    }

    // Gives the table's own column object, so tests can compare pointers to see whether keys and
    // groups share it.
    static std::shared_ptr<SQLiteTableColumn> column(const std::shared_ptr<SQLiteTable>& table, const QString& name)
    {
        for (const auto& candidate : table->columns()) {
            if (candidate->name() == name)
                return candidate;
        }
        return nullptr;
    }

    // The folder and the database in it are deleted when the fixture is destroyed. That happens
    // after TearDown, so the file is still there for the integrity check.
    QTemporaryDir m_folder;
    QString m_path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> m_dbc;
};

} // namespace

TEST_F(SQLiteTableManagerTest, EmptyDatabaseAndSystemTables)
{
    SQLiteTableManager::Tables system;
    // A database without any statements still has its catalogue, so sqlite_master is reported as a
    // system table while the normal list is empty.
    EXPECT_TRUE(read({}, &system).isEmpty());
    ASSERT_EQ(system.size(), 1);
    EXPECT_EQ(system.at(0)->name(), QStringLiteral("sqlite_master"));
    // The five columns are type, name, tbl_name, rootpage and sql.
    EXPECT_EQ(system.at(0)->columns().size(), 5);
    // Missing connection details give an empty list.
    EXPECT_TRUE(SQLiteTableManager::tablesForDatabase(nullptr).isEmpty());
}

TEST_F(SQLiteTableManagerTest, ColumnFlagsFromTheCreateText)
{
    SQLiteTableManager::Tables system;
    // SQLite creates sqlite_sequence as soon as a table uses AUTOINCREMENT. This is why two system
    // tables are expected, with sqlite_master first.
    const auto tables = read({QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE "
                                             "NOCASE NOT NULL ON CONFLICT REPLACE, code TEXT UNIQUE)"),
                              QStringLiteral("INSERT INTO t (name, code) VALUES ('a', 'b')")},
                             &system);
    ASSERT_EQ(tables.size(), 1);
    ASSERT_EQ(system.size(), 2);
    EXPECT_EQ(system.at(1)->name(), QStringLiteral("sqlite_sequence"));

    const auto table = tables.at(0);
    const auto id = column(table, QStringLiteral("id"));
    const auto name = column(table, QStringLiteral("name"));
    const auto code = column(table, QStringLiteral("code"));
    // The checks below dereference all three columns, so a missing one has to stop the test here.
    ASSERT_TRUE(id && name && code);
    EXPECT_TRUE(id->isPrimaryKey());
    EXPECT_TRUE(id->autoIncrement());
    // Types keep the spelling they were declared with.
    EXPECT_EQ(id->dataType(), QStringLiteral("INTEGER"));
    // The collation keeps its keyword, while the conflict action is the bare word. The table
    // script needs both in just this form.
    EXPECT_EQ(name->collation(), QStringLiteral("COLLATE NOCASE"));
    EXPECT_FALSE(name->allowsNulls());
    EXPECT_EQ(name->onConflict(), QStringLiteral("REPLACE"));
    // The flag belongs to id alone and must not spread to other columns of the same CREATE text.
    EXPECT_FALSE(name->autoIncrement());
    EXPECT_EQ(code->dataType(), QStringLiteral("TEXT"));
    EXPECT_TRUE(code->isIndividuallyUnique());
    EXPECT_FALSE(name->isIndividuallyUnique());
    // UNIQUE on a column also shows up as a group with one entry. The entry refers to the same
    // column object as the column list, and has no direction because none was written.
    ASSERT_EQ(table->uniqueColumns().size(), 1);
    ASSERT_EQ(table->uniqueColumns().at(0).size(), 1);
    EXPECT_EQ(table->uniqueColumns().at(0).at(0).column, code);
    EXPECT_FALSE(table->uniqueColumns().at(0).at(0).sortOrder.has_value());
    // This compares pointers, so the key list must hold the very object from the column list and
    // not an equal copy.
    EXPECT_EQ(table->primaryKeys(), SQLiteTable::Columns{id});
    EXPECT_EQ(id->parentTable(), table);
    // One row was inserted, yet the count is 0: listing the tables does not count their rows.
    EXPECT_EQ(table->rowCount(), QVariant(0));
}

TEST_F(SQLiteTableManagerTest, OnlyKeysSQLiteFillsOrRefusesAreNeverNull)
{
    // In an ordinary table, only a single column declared exactly INTEGER PRIMARY KEY stands for
    // the rowid, and SQLite fills in a number when null is inserted. INT, INTEGER(8) and a key of
    // two columns are not such aliases and do accept nulls. WITHOUT ROWID makes SQLite refuse
    // nulls in the key.
    const auto tables = read({QStringLiteral("CREATE TABLE alias (k INTEGER PRIMARY KEY, v TEXT)"),
                              QStringLiteral("CREATE TABLE lower_alias (k integer primary key)"),
                              QStringLiteral("CREATE TABLE int_key (k INT PRIMARY KEY)"),
                              QStringLiteral("CREATE TABLE sized (k INTEGER(8) PRIMARY KEY)"),
                              QStringLiteral("CREATE TABLE pair (a INTEGER, b INTEGER, PRIMARY KEY (a, b))"),
                              QStringLiteral("CREATE TABLE no_rowid (k TEXT PRIMARY KEY, v TEXT) WITHOUT ROWID")});
    const struct {
        const char* table;
        const char* column;
        bool canHoldNull;
        const char* details;
    } cases[] = {
        {"alias", "k", false, "INTEGER, not null"},       {"alias", "v", true, "TEXT, nullable"},
        {"lower_alias", "k", false, "INTEGER, not null"}, {"int_key", "k", true, "INT, nullable"},
        {"sized", "k", true, "INTEGER(8), nullable"},     {"pair", "a", true, "INTEGER, nullable"},
        {"no_rowid", "k", false, "TEXT, not null"},       {"no_rowid", "v", true, "TEXT, nullable"},
    };
    for (const auto& test : cases) {
        // Names the case in a failure message, for example sized.k, since all cases share the same
        // checks.
        SCOPED_TRACE(std::string(test.table) + "." + test.column);
        const auto table = named(tables, QString::fromLatin1(test.table));
        ASSERT_TRUE(table);
        const auto found = column(table, QString::fromLatin1(test.column));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->canHoldNull(), test.canHoldNull);
        // The details show the type in upper case: lower_alias declares integer and is shown as
        // INTEGER, not null.
        EXPECT_EQ(found->detailsText(), QString::fromLatin1(test.details));
    }
}

TEST_F(SQLiteTableManagerTest, TableUniqueGroupsAndTypes)
{
    // The comment inside the text contains both a comma and a UNIQUE clause, and the \n ends it. A
    // reader that split the text at commas without skipping comments would find a constraint on
    // zzz.
    const auto tables = read({QStringLiteral("CREATE TABLE t (a INT, b INT UNIQUE, c decimal(10, 2), d double precision, "
                                             "\"e f\" varchar(255) DEFAULT 'x', -- a comment, UNIQUE (zzz)\n"
                                             "UNIQUE (a DESC, \"b\"), UNIQUE ([c] asc))")});
    ASSERT_EQ(tables.size(), 1);
    const auto table = tables.at(0);
    const auto a = column(table, QStringLiteral("a"));
    const auto b = column(table, QStringLiteral("b"));
    const auto c = column(table, QStringLiteral("c"));
    // decimal(10, 2) is split into the type and the text between the parentheses, with its inner
    // space kept. The comma in it must not end the column definition.
    EXPECT_EQ(c->dataType(), QStringLiteral("decimal"));
    EXPECT_EQ(c->dataTypeLength(), QStringLiteral("10, 2"));
    EXPECT_EQ(column(table, QStringLiteral("d"))->dataType(), QStringLiteral("double precision"));
    // Null says that no length was declared.
    EXPECT_TRUE(column(table, QStringLiteral("d"))->dataTypeLength().isNull());
    const auto ef = column(table, QStringLiteral("e f"));
    // The default is kept as SQL text, so the quotes are part of it.
    EXPECT_EQ(ef->defaultValue(), QStringLiteral("'x'"));
    EXPECT_EQ(ef->dataTypeLength(), QStringLiteral("255"));
    EXPECT_TRUE(a->allowsNulls());
    EXPECT_TRUE(a->defaultValue().isNull());

    // The individual group first, then the table's groups in text order; the
    // commented-out constraint is none.
    const auto& groups = table->uniqueColumns();
    // The three groups are b from its column clause, then a DESC with b, then c. Column b thus
    // appears in two groups, and both entries must point to the same object.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).at(0).column, b);
    ASSERT_EQ(groups.at(1).size(), 2);
    EXPECT_EQ(groups.at(1).at(0).column, a);
    EXPECT_EQ(groups.at(1).at(0).sortOrder, QStringLiteral("DESC"));
    EXPECT_EQ(groups.at(1).at(1).column, b);
    // No direction in the text means no value, which differs from a written ASC.
    EXPECT_FALSE(groups.at(1).at(1).sortOrder.has_value());
    ASSERT_EQ(groups.at(2).size(), 1);
    EXPECT_EQ(groups.at(2).at(0).column, c);
    // The text says asc in lower case, but the direction is reported in upper case.
    EXPECT_EQ(groups.at(2).at(0).sortOrder, QStringLiteral("ASC"));
    // Being part of a group of two does not make a alone unique.
    EXPECT_FALSE(a->isIndividuallyUnique());
}

TEST_F(SQLiteTableManagerTest, StorageKindsAndOrder)
{
    // The view is created first and its name sorts before zt, so only the rule that views follow
    // tables can put it last.
    const auto tables = read({QStringLiteral("CREATE VIEW aview AS SELECT a FROM zt"),
                              QStringLiteral("CREATE TABLE zt (a INT, b INT, PRIMARY KEY (b, a)) WITHOUT ROWID, STRICT"),
                              QStringLiteral("CREATE VIRTUAL TABLE v USING fts5(x, y)"),
                              QStringLiteral("CREATE TABLE sqlite1data (\"strict\" INT, p decimal(10, 2) NOT NULL ON "
                                             "CONFLICT FAIL)"),
                              QStringLiteral("CREATE TABLE \"B\" (x)")});
    QStringList names;
    for (const auto& table : tables)
        names.append(table->name());
    // Tables (byte order of names, the fts5 shadow tables included), then views.
    EXPECT_EQ(names.first(), QStringLiteral("B"));
    EXPECT_EQ(names.last(), QStringLiteral("aview"));
    // The prefix reserved by SQLite is sqlite_ with the underscore, so sqlite1data is an ordinary
    // table.
    EXPECT_TRUE(names.contains(QStringLiteral("sqlite1data")));
    // The bound i + 2 leaves the last name out, because the view starts a new group and aview
    // sorts before zt. The names are compared as UTF-8 bytes, which puts the upper-case B before
    // all lower-case names.
    for (qsizetype i = 0; i + 2 < names.size(); ++i)
        EXPECT_LT(names.at(i).toUtf8(), names.at(i + 1).toUtf8());

    const auto zt = named(tables, QStringLiteral("zt"));
    EXPECT_TRUE(zt->withoutRowId());
    EXPECT_TRUE(zt->isStrict());
    ASSERT_EQ(zt->primaryKeys().size(), 2);
    // The key keeps the order of PRIMARY KEY (b, a), not the order in which the columns are
    // declared.
    EXPECT_EQ(zt->primaryKeys().at(0)->name(), QStringLiteral("b"));
    EXPECT_EQ(zt->primaryKeys().at(1)->name(), QStringLiteral("a"));

    const auto v = named(tables, QStringLiteral("v"));
    // Only the part from USING on is kept, without the table name.
    EXPECT_EQ(v->virtualModDetails(), QStringLiteral("USING fts5(x, y)"));
    EXPECT_FALSE(v->isVirtual());

    const auto view = named(tables, QStringLiteral("aview"));
    EXPECT_TRUE(view->isView());
    ASSERT_EQ(view->columns().size(), 1);
    // The statement starts after AS, so the view's name and the CREATE VIEW part are gone.
    EXPECT_EQ(view->origionalSQLViewStatement(), QStringLiteral("SELECT a FROM zt"));

    const auto other = named(tables, QStringLiteral("sqlite1data"));
    // Here strict is only a quoted column name. The table option counts just after the closing
    // parenthesis.
    EXPECT_FALSE(other->isStrict());
    EXPECT_EQ(column(other, QStringLiteral("p"))->onConflict(), QStringLiteral("FAIL"));
}

TEST_F(SQLiteTableManagerTest, IndexesWithCollationAndDirection)
{
    const auto tables = read({QStringLiteral("CREATE TABLE people (name TEXT, id INT, \"first name\" TEXT)"),
                              QStringLiteral("CREATE INDEX i ON people (name COLLATE NOCASE)"),
                              QStringLiteral("CREATE UNIQUE INDEX j ON people (name DESC, id)"),
                              QStringLiteral("CREATE INDEX i2 ON people (\"first name\" DESC)"),
                              QStringLiteral("CREATE TABLE t (name TEXT UNIQUE)"),
                              QStringLiteral("CREATE INDEX k ON t (name COLLATE NOCASE)")});
    const auto people = named(tables, QStringLiteral("people"));
    ASSERT_EQ(people->indexes().size(), 3);
    // Keyed by name, so the checks do not depend on the order in which the indexes are listed.
    QHash<QString, std::shared_ptr<SQLiteTableIndex>> indexes;
    for (const auto& index : people->indexes()) {
        indexes.insert(index->indexName(), index);
        EXPECT_EQ(index->table(), people);
    }
    ASSERT_EQ(indexes.value(QStringLiteral("i"))->numberOfColumns(), 1);
    // An index column stores the bare collation name, and the display text adds the COLLATE
    // keyword.
    EXPECT_EQ(indexes.value(QStringLiteral("i"))->columnAtIndex(0)->collate(), QStringLiteral("NOCASE"));
    EXPECT_EQ(indexes.value(QStringLiteral("i"))->columnDisplay(), QStringLiteral("name COLLATE NOCASE"));
    EXPECT_TRUE(indexes.value(QStringLiteral("j"))->unique());
    // DESC is shown, while the default ascending order of id is not.
    EXPECT_EQ(indexes.value(QStringLiteral("j"))->columnDisplay(), QStringLiteral("name DESC, id"));
    // Found by its exact name: "i" is part of "i2" and of other texts.
    EXPECT_EQ(indexes.value(QStringLiteral("i2"))->columnDisplay(), QStringLiteral("first name DESC"));

    // The automatic index of UNIQUE is left out; a table named t keeps the
    // collation although "COLLATE" holds a t.
    const auto t = named(tables, QStringLiteral("t"));
    // UNIQUE makes SQLite build an index of its own for name, so the database holds two indexes on
    // t but the model shows only k.
    ASSERT_EQ(t->indexes().size(), 1);
    EXPECT_EQ(t->indexes().at(0)->columnAtIndex(0)->collate(), QStringLiteral("NOCASE"));
}

// An index on expressions names no column in the catalogue: its key list
// shows as the stored text writes it, expressions and columns alike.
TEST_F(SQLiteTableManagerTest, AnIndexOnExpressionsShowsItsKeyList)
{
    // The column name holds parentheses and the second index has a comma inside a string literal.
    // The key list can only be cut out correctly if quotes and nesting are followed.
    const auto tables = read({QStringLiteral("CREATE TABLE events (id INTEGER PRIMARY KEY, payload TEXT, \"day (utc)\" TEXT)"),
                              QStringLiteral("CREATE INDEX kind ON events (json_extract(payload, '$.kind'))"),
                              QStringLiteral("CREATE INDEX mixed ON events (\"day (utc)\", substr(payload, 1, ',' || 3) DESC) WHERE id > 0"),
                              QStringLiteral("CREATE INDEX plain ON events (\"day (utc)\")")});
    const auto events = named(tables, QStringLiteral("events"));
    QHash<QString, QString> shown;
    for (const auto& index : events->indexes())
        shown.insert(index->indexName(), index->columnDisplay());
    EXPECT_EQ(shown.value(QStringLiteral("kind")), QStringLiteral("json_extract(payload, '$.kind')"));
    // The key list ends at its closing parenthesis, so the WHERE clause is not shown. DESC belongs
    // to the second key and stays.
    EXPECT_EQ(shown.value(QStringLiteral("mixed")), QStringLiteral("\"day (utc)\", substr(payload, 1, ',' || 3) DESC"));
    // An index on plain columns is shown from the column names, so the quotes are missing here,
    // unlike in the mixed one.
    EXPECT_EQ(shown.value(QStringLiteral("plain")), QStringLiteral("day (utc)"));
}

TEST_F(SQLiteTableManagerTest, ForeignKeysAndTriggers)
{
    const auto tables = read(
        {QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY, a INT, b INT, UNIQUE (a, b))"),
         QStringLiteral("CREATE TABLE child (x INT REFERENCES parent, y INT, z INT, FOREIGN KEY (y, z) REFERENCES "
                        "parent (a, b) ON DELETE CASCADE)"),
         QStringLiteral("CREATE TRIGGER tr AFTER INSERT ON CHILD BEGIN SELECT 1; END"),
         QStringLiteral("INSERT INTO parent VALUES (1, 2, 3)"), QStringLiteral("INSERT INTO child VALUES (1, 2, 3)")});
    const auto child = named(tables, QStringLiteral("child"));
    ASSERT_EQ(child->foreignKeys().size(), 2);
    // SQLite lists foreign keys from the last declared to the first, so the pair (y, z) comes
    // before the reference on x.
    const auto pair = child->foreignKeys().at(0);
    EXPECT_EQ(pair->localColumns(), (QStringList{QStringLiteral("y"), QStringLiteral("z")}));
    EXPECT_EQ(pair->targetColumns(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Both actions are written out, although the text gives only ON DELETE; NO ACTION is SQLite's
    // default. The leading space is part of the value.
    EXPECT_EQ(pair->extraData(), QStringLiteral(" ON DELETE CASCADE ON UPDATE NO ACTION"));
    const auto bare = child->foreignKeys().at(1);
    EXPECT_EQ(bare->targetTable(), QStringLiteral("parent"));
    // REFERENCES parent names no target column, so the list holds one blank entry to match x.
    EXPECT_EQ(bare->targetColumns(), QStringList{QString()});
    // No column list follows parent for such a key. The two spaces come from the separator and the
    // space at the start of the extra data.
    EXPECT_EQ(bare->sql(), QStringLiteral("FOREIGN KEY (x) REFERENCES parent  ON DELETE NO ACTION ON UPDATE NO ACTION"));
    // The trigger was written with ON CHILD, so it must be matched to the table child without
    // regard to case.
    ASSERT_EQ(child->triggers().size(), 1);
    EXPECT_EQ(child->triggers().at(0)->name(), QStringLiteral("tr"));
    // The stored text is kept as written, and only the closing semicolon is added.
    EXPECT_EQ(child->triggers().at(0)->creationQuery(),
              QStringLiteral("CREATE TRIGGER tr AFTER INSERT ON CHILD BEGIN SELECT 1; END;"));
    EXPECT_TRUE(named(tables, QStringLiteral("parent"))->triggers().isEmpty());
}

TEST_F(SQLiteTableManagerTest, BadTypeStopsTheListing)
{
    QBError error;
    const auto tables = read({QStringLiteral("CREATE TABLE a (x INT REFERENCES b)"),
                              QStringLiteral("CREATE TABLE b (y \"my-type\")"), QStringLiteral("CREATE TABLE c (z)")},
                             nullptr, &error);
    EXPECT_EQ(error.domain(), QStringLiteral("SQLiteParse"));
    EXPECT_EQ(error.code(), 200);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Invalid column data for column: my-type"));
    // Table a was read before the bad type in b stopped the listing, and c is never reached.
    ASSERT_EQ(tables.size(), 1);
    // a declares a reference to b but has no key in the model, so tables returned along with an
    // error may be incomplete.
    EXPECT_TRUE(tables.at(0)->foreignKeys().isEmpty());
}

TEST_F(SQLiteTableManagerTest, LoadOneTableAndProbe)
{
    // The returned list is not needed; the call creates the file and sets m_dbc.
    read({QStringLiteral("CREATE TABLE People (id INTEGER PRIMARY KEY, name TEXT)"),
          QStringLiteral("CREATE TRIGGER tr AFTER DELETE ON People BEGIN SELECT 1; END")});
    std::shared_ptr<SQLiteTable> loaded;
    std::shared_ptr<SQLiteTable> missing;
    QBError error;
    // The results are captured by reference and read right after the call, so the block has to
    // finish before executeQuery returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The path may start with the schema name main, or hold just the table name as in the
            // next call.
            loaded = SQLiteTableManager::loadTable({QStringLiteral("main"), QStringLiteral("People")}, *client,
                                                   blockError);
            missing = SQLiteTableManager::loadTable({QStringLiteral("nothing")}, *client, blockError);
        },
        QStringLiteral("SQLiteTableManagerTest:load"), m_dbc, &error);
    // One of the two loads found nothing, and still no error is set: a missing table is reported
    // by null alone.
    EXPECT_FALSE(error) << error.localizedDescription().toStdString();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->columns().size(), 2);
    EXPECT_EQ(loaded->triggers().size(), 1);
    EXPECT_FALSE(missing);

    bool exists = false;
    // The return value tells whether the probe could run, and exists holds the answer. The table
    // was created as People, so the lookup ignores case.
    EXPECT_TRUE(SQLiteTableManager::tableExists(m_dbc, QStringLiteral("people"), &exists));
    EXPECT_TRUE(exists);
    EXPECT_TRUE(SQLiteTableManager::tableExists(m_dbc, QStringLiteral("nobody"), &exists));
    EXPECT_FALSE(exists);

    // A probe that cannot run answers false with the error.
    QTemporaryDir other;
    // The folder sub does not exist, and SQLite does not create folders, so this database cannot
    // be opened.
    auto absent = SQLiteTest::detailsFor(other.filePath(QStringLiteral("sub/none.db")));
    QBError probeError;
    // Set to true beforehand, so that the false checked below shows that a failed probe resets it.
    exists = true;
    EXPECT_FALSE(SQLiteTableManager::tableExists(absent, QStringLiteral("people"), &exists, &probeError));
    EXPECT_FALSE(exists);
    EXPECT_TRUE(probeError);
}

TEST_F(SQLiteTableManagerTest, QuotedNamesKeepCollationAndAutoIncrement)
{
    // Names with spaces must be matched in their quoted form to find the clauses that follow them.
    // The COLLATE in the last column sits inside a CHECK expression.
    const auto tables = read({QStringLiteral("CREATE TABLE \"my t\" (\"row id\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                                             "\"full name\" TEXT COLLATE RTRIM, n TEXT CHECK (n COLLATE NOCASE <> 'x'))")});
    const auto table = named(tables, QStringLiteral("my t"));
    ASSERT_TRUE(table);
    EXPECT_TRUE(column(table, QStringLiteral("row id"))->autoIncrement());
    EXPECT_EQ(column(table, QStringLiteral("full name"))->collation(), QStringLiteral("COLLATE RTRIM"));
    // A COLLATE within the CHECK applies to that comparison only, so column n itself has no
    // collation.
    EXPECT_TRUE(column(table, QStringLiteral("n"))->collation().isNull());
}
