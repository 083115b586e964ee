/*
 * Checks which table edits can run as plain statements on the existing table and which need a
 * rebuild, using real database files. A test opens a database, loads a table model, changes a copy
 * of it, and hands original, copy and column mapping to the change helper or the table manager.
 * The mapping goes from old column name to new name, with QBNull for a column that is given up.
 * Some tests compare only the statements, others run the update and read the file back.
 */
#include "Schema/SQLiteSchemaTestModels.h"
#include "SQLiteTestSupport.h"

#include "Client/SQLiteClient.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include "Schema/SQLiteForeignKeyColumnMapping.h"
#include "Schema/SQLiteSimpleChangeHelper.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableIndex.h"
#include "Schema/SQLiteTableManager.h"
#include "Schema/SQLiteTableTrigger.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace SQLiteTest;

namespace {

// open has to come first, because load reads through the connection details it sets and the
// updates run on its client.
class SQLiteSimpleChangeTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The path stays empty until open is called. Once it is set, the check runs after the test
        // body, so it also covers whatever an update left in the file.
        if (!path.isEmpty()) {
            EXPECT_EQ(integrityCheck(path), QStringLiteral("ok"));
        }
    }
    void open(const QStringList& statements)
    {
        // The order matters: the details are made from the path, and the client from the details.
        path = makeDatabase(folder, statements);
        dbc = detailsFor(path);
        client = SQLiteClient::make(dbc);
    }
    // Reads the schema from the file on each call, so a load after an update gives the new state.
    // A missing name is recorded as a non-fatal failure, and the caller still gets null back.
    std::shared_ptr<SQLiteTable> load(const QString& name)
    {
        for (const auto& table : SQLiteTableManager::tablesForDatabase(dbc)) {
            if (table->name() == name)
                return table;
        }
        ADD_FAILURE() << "no table " << name.toStdString();
        return nullptr;
    }
    // The copy carries a random name, yet the statements expected below name the original table.
    // The temporary name must therefore never reach the SQL.
    static std::shared_ptr<SQLiteTable> edit(const std::shared_ptr<SQLiteTable>& table)
    {
        auto copy = table->copyTable();
        copy->setName(QUuid::createUuid().toString(QUuid::WithoutBraces));
        return copy;
    }
    QStringList schema() const { return rows(path, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name")); }

    QTemporaryDir folder;
    QString path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    std::shared_ptr<SQLiteClient> client;
};

// Column positions count here: name is at index 1 and price at index 2, which is what
// removeColumnAtIndex(2) takes away.
const QString itemsSQL = QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, price REAL)");

} // namespace

TEST_F(SQLiteSimpleChangeTest, AnIndexOnlyChangeTakesTheAlterPathWithItsCreateIndex)
{
    open({itemsSQL, QStringLiteral("INSERT INTO items VALUES (1, 'a', 2.5)")});
    const auto table = load(QStringLiteral("items"));
    auto edited = edit(table);
    // The default index is named NewIndex0 and covers the first column in ascending order, which
    // gives the id ASC in the expected text.
    auto index = edited->addDefaultIndex();
    // Starts as false so that a true afterwards can only come from the call.
    bool simple = false;
    const auto statements = SQLiteTableManager::queriesForUpdateTable(table, edited, dbc, {}, &simple);
    ASSERT_TRUE(statements);
    EXPECT_TRUE(simple);
    EXPECT_EQ(*statements, QStringList{QStringLiteral("CREATE INDEX IF NOT EXISTS NewIndex0 ON items (id ASC);\r\n")});
    QBError error;
    // This second copy has no index and differs from the table in its name alone, so the update
    // has to succeed with nothing to change.
    EXPECT_TRUE(SQLiteTableManager::updateTable(table, edit(table), client, {}, &error));
}

TEST_F(SQLiteSimpleChangeTest, ACaseOnlyRenameIssuesNoStatements)
{
    open({itemsSQL});
    const auto table = load(QStringLiteral("items"));
    auto edited = edit(table);
    // SQLite compares column names without regard to case, so name and Name are the same column to
    // it and there is nothing to alter.
    edited->renameColumn(QStringLiteral("name"), QStringLiteral("Name"));
    const QVariantMap mapping{{QStringLiteral("name"), QStringLiteral("Name")}};
    EXPECT_TRUE(SQLiteSimpleChangeHelper::canPerformSimpleQueries(table, edited, mapping));
    const auto statements = SQLiteTableManager::queriesForUpdateTable(table, edited, dbc, mapping);
    // First make sure that a list came back at all, because only then may it be dereferenced. An
    // empty list is a valid answer and means that no statement is needed.
    ASSERT_TRUE(statements);
    EXPECT_TRUE(statements->isEmpty());
    QBError error;
    // The copy passed here still spells the column name while the mapping says Name, and the
    // update must accept that too.
    EXPECT_TRUE(SQLiteTableManager::updateTable(table, edit(table), client, mapping, &error));
}

TEST_F(SQLiteSimpleChangeTest, DecisionTable)
{
    open({itemsSQL, QStringLiteral("CREATE TABLE checked (id INTEGER, check_date TEXT)")});
    const auto table = load(QStringLiteral("items"));
    // A missing original gives a plain false.
    EXPECT_FALSE(SQLiteSimpleChangeHelper::canPerformSimpleQueries(nullptr, table, {}));

    auto added = edit(table);
    added->addDefaultColumn(QStringLiteral("extra"));
    // An added column whose name is mapped to null is refused, unlike the removed price further
    // down.
    EXPECT_FALSE(SQLiteSimpleChangeHelper::canPerformSimpleQueries(table, added,
                                                                   {{QStringLiteral("extra"), QBNull()}}));

    // A removed column that no statement would drop stays with the rebuild.
    auto dropped = edit(table);
    dropped->removeColumnAtIndex(2);
    EXPECT_FALSE(SQLiteSimpleChangeHelper::canPerformSimpleQueries(table, dropped, {}));
    // Mapping name to itself says nothing about price, so the removal is still not accounted for.
    EXPECT_FALSE(SQLiteSimpleChangeHelper::canPerformSimpleQueries(
        table, dropped, {{QStringLiteral("name"), QStringLiteral("name")}}));
    // With price mapped to null the removal is explicit, and a DROP COLUMN can carry it out.
    EXPECT_TRUE(SQLiteSimpleChangeHelper::canPerformSimpleQueries(table, dropped,
                                                                  {{QStringLiteral("price"), QBNull()}}));

    // Replacing the last column by one of the same definition.
    auto replaced = edit(table);
    replaced->removeColumnAtIndex(2);
    auto price = replaced->addDefaultColumn(QStringLiteral("price"));
    price->setDataType(QStringLiteral("real"));
    // Clears any length the default column came with, so that the definition reads price real
    // without parentheses.
    price->setDataTypeLength(QString());
    // The null says that the old price is given up, although the copy has a column of that name
    // again. Its values are not carried over.
    const QVariantMap replacing{{QStringLiteral("price"), QBNull()}};
    ASSERT_TRUE(SQLiteSimpleChangeHelper::canPerformSimpleQueries(table, replaced, replacing));
    // The drop has to come before the add, since a table cannot hold two columns named price at
    // once.
    EXPECT_EQ(SQLiteSimpleChangeHelper::queriesForSimpleTableUpdate(table, replaced, replacing, dbc),
              (QStringList{QStringLiteral("ALTER TABLE items DROP COLUMN price"),
                           QStringLiteral("ALTER TABLE items ADD COLUMN price real")}));

    // An added NOT NULL column without a default cannot be written by ADD COLUMN.
    auto strict = edit(table);
    strict->removeColumnAtIndex(2);
    auto amount = strict->addDefaultColumn(QStringLiteral("price"));
    amount->setDataType(QStringLiteral("real"));
    amount->setDataTypeLength(QString());
    // Rows already in the table would have no value for such a column, so SQLite refuses the ADD
    // COLUMN.
    amount->setAllowsNulls(false);
    EXPECT_FALSE(SQLiteSimpleChangeHelper::canPerformSimpleQueries(table, strict, replacing));
    // With a default, existing rows have a value to take. The definition places DEFAULT 0 before
    // NOT NULL.
    amount->setDefaultValue(QStringLiteral("0"));
    EXPECT_TRUE(SQLiteSimpleChangeHelper::addedColumnDefinition(amount, dbc).endsWith(QStringLiteral("DEFAULT 0 NOT NULL")));

    // A CHECK word in the stored text keeps edits away from this path.
    const auto checked = load(QStringLiteral("checked"));
    // The stored text has the letters check only in the table name and in check_date, not as a
    // constraint. While the copy keeps the text it was made with, an index edit is accepted.
    auto checkedEdit = edit(checked);
    checkedEdit->addDefaultIndex();
    EXPECT_TRUE(SQLiteSimpleChangeHelper::canPerformSimpleQueries(checked, checkedEdit, {}));
    // Changing TEXT to DATE makes the copy's text differ from the stored one, and the same index
    // edit is now refused.
    checkedEdit->setOrigionalSQL(QStringLiteral("CREATE TABLE checked (id INTEGER, check_date DATE)"));
    EXPECT_FALSE(SQLiteSimpleChangeHelper::canPerformSimpleQueries(checked, checkedEdit, {}));
}

TEST_F(SQLiteSimpleChangeTest, ChangedTriggersAreDroppedAndCreatedAgain)
{
    open({itemsSQL, QStringLiteral("CREATE TABLE log (x)"),
          QStringLiteral("CREATE TRIGGER keep AFTER INSERT ON items BEGIN INSERT INTO log VALUES (1); END"),
          QStringLiteral("CREATE TRIGGER change AFTER INSERT ON items BEGIN INSERT INTO log VALUES (2); END")});
    const auto table = load(QStringLiteral("items"));
    auto edited = edit(table);
    for (const auto& trigger : edited->triggers()) {
        // The change must stay in the copy. If both models shared the trigger object, no
        // difference would be found and no statement written.
        if (trigger->name() == QStringLiteral("change"))
            trigger->setSql(QStringLiteral("CREATE TRIGGER change AFTER INSERT ON items BEGIN INSERT INTO log VALUES (3); END"));
    }
    const auto statements = SQLiteTableManager::queriesForUpdateTable(table, edited, dbc, {});
    ASSERT_TRUE(statements);
    // The unchanged trigger keep gets no statement. The drop must come first, because CREATE
    // TRIGGER IF NOT EXISTS would otherwise leave the old change trigger in place without an
    // error.
    EXPECT_EQ(*statements, (QStringList{QStringLiteral("DROP TRIGGER IF EXISTS change"),
                                        QStringLiteral("CREATE TRIGGER IF NOT EXISTS change AFTER INSERT ON items "
                                                       "BEGIN INSERT INTO log VALUES (3); END;")}));
}

TEST_F(SQLiteSimpleChangeTest, ChangedKeysRebuildFromTheStoredTextKeepingEveryClause)
{
    // Row 5 in q matches qid 5 in c, so the data already satisfies the key that is added below.
    open({QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY)"), QStringLiteral("CREATE TABLE q (id INTEGER PRIMARY KEY)"),
          QStringLiteral("CREATE TABLE c (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES p(id) DEFERRABLE "
                         "INITIALLY DEFERRED, qid INTEGER, n INTEGER CHECK (n > 0), "
                         "g INTEGER GENERATED ALWAYS AS (n * 2) VIRTUAL)"),
          QStringLiteral("CREATE INDEX c_n ON c (n) WHERE n > 1"), QStringLiteral("INSERT INTO p VALUES (1)"),
          QStringLiteral("INSERT INTO q VALUES (5)"), QStringLiteral("INSERT INTO c (id, pid, qid, n) VALUES (1, 1, 5, 3)")});
    const auto table = load(QStringLiteral("c"));
    auto edited = edit(table);
    // SQLite's ALTER TABLE cannot add a foreign key to an existing column, so this edit forces a
    // rebuild with a copy of the rows.
    auto key = edited->addDefaultForeignKey();
    key->setTargetTable(QStringLiteral("q"));
    key->setColumnMappings({std::make_shared<SQLiteForeignKeyColumnMapping>(QStringLiteral("qid"), QStringLiteral("id"))});
    QBError error;
    ASSERT_TRUE(SQLiteTableManager::updateTable(table, edited, client, {}, &error)) << error.localizedDescription().toStdString();
    // value(0) gives an empty string when no row is found, so a lost table fails the checks below
    // instead of reading past the list.
    const QString sql = rows(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'c'")).value(0);
    EXPECT_TRUE(sql.contains(QStringLiteral("DEFERRABLE INITIALLY DEFERRED"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral("CHECK (n > 0)")));
    EXPECT_TRUE(sql.contains(QStringLiteral("GENERATED ALWAYS AS (n * 2)")));
    EXPECT_TRUE(sql.contains(QStringLiteral("FOREIGN KEY (qid) REFERENCES q (id)")));
    // The last value is computed: n is 3, so g is 3 * 2 = 6. SQLite refuses to insert into a
    // generated column, so the copy must leave g out.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT id, pid, qid, n, g FROM c")), QStringList{QStringLiteral("1|1|5|3|6")});
    // Dropping a table drops its indexes too, so the rebuild has to create c_n again, with its
    // WHERE clause.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'c'")),
              QStringList{QStringLiteral("CREATE INDEX c_n ON c (n) WHERE n > 1")});
    EXPECT_EQ(rows(path, QStringLiteral("SELECT count(*) FROM pragma_foreign_key_list('c')")), QStringList{QStringLiteral("2")});

    // Edited actions are written as edited, not kept from the stored text.
    const auto again = load(QStringLiteral("c"));
    auto relaxed = edit(again);
    // Only the key to p is edited; the key to q stays as loaded.
    for (const auto& k : relaxed->foreignKeys()) {
        if (k->targetTable() == QStringLiteral("p"))
            k->setExtraData(QStringLiteral(" ON DELETE CASCADE"));
    }
    ASSERT_TRUE(SQLiteTableManager::updateTable(again, relaxed, client, {}, &error)) << error.localizedDescription().toStdString();
    const QString relaxedSQL = rows(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'c'")).value(0);
    // The extra data is the whole tail of the key clause, so replacing it also removes DEFERRABLE
    // INITIALLY DEFERRED.
    EXPECT_FALSE(relaxedSQL.contains(QStringLiteral("DEFERRABLE"))) << relaxedSQL.toStdString();
    // Two spaces are right here: one separates the extra data from the column list, and the other
    // is the space the extra data begins with.
    EXPECT_TRUE(relaxedSQL.contains(QStringLiteral("REFERENCES p (id)  ON DELETE CASCADE"))) << relaxedSQL.toStdString();
    EXPECT_EQ(rows(path, QStringLiteral("SELECT id, pid, qid, n, g FROM c")), QStringList{QStringLiteral("1|1|5|3|6")});
}
