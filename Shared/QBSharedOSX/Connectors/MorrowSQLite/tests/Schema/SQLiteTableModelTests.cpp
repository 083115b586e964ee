/*
 * Checks the in-memory model of SQLite tables, columns, indexes, foreign keys and triggers without
 * opening a database. The tests build objects by hand, apply edits or queries, then compare
 * generated SQL and the resulting object lists. The table is the hub: its columns, keys, unique
 * groups and indexes refer to shared column objects, so an edit made through the table has to show
 * up in several lists. Expected SQL is compared as exact text, so double spaces, CRLF line ends
 * and a present or absent final semicolon all matter. Object identity is tested by comparing
 * shared pointers, which separates a cloned object from a shared one.
 */
#include "Schema/SQLTableIndexColumn.h"
#include "Schema/SQLiteForeignKeyColumnMapping.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableIndex.h"
#include "Schema/SQLiteTableTrigger.h"

#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Columns are added in list order through addDefaultColumn with an explicit name, so they get the
// same parent link and defaults as columns added by an edit. An empty list gives a table with just
// a name, which is enough for the tests that look at names and SQL.
std::shared_ptr<SQLiteTable> tableWithColumns(const QString& name, const QStringList& columnNames)
{
    auto table = std::make_shared<SQLiteTable>();
    table->setName(name);
    for (const QString& columnName : columnNames)
        table->addDefaultColumn(columnName);
    return table;
}

// Each pair is a local column and its target column, and the pair order becomes the column order
// of the key. An empty list gives a key without mappings, which the column removal test needs. No
// target table is set.
std::shared_ptr<SQLiteTableForeignKey> keyWith(const QList<std::pair<QString, QString>>& pairs)
{
    auto key = std::make_shared<SQLiteTableForeignKey>();
    SQLiteTableForeignKey::Mappings mappings;
    for (const auto& [local, target] : pairs)
        mappings.append(std::make_shared<SQLiteForeignKeyColumnMapping>(local, target));
    key->setColumnMappings(mappings);
    return key;
}

} // namespace

TEST(SQLiteTableModel, EscapesNames)
{
    // Each pair holds a raw name and its expected SQL form. ASCII letters, digits and underscores
    // stay bare unless the name starts with a digit or is a keyword in any case. Other names are
    // wrapped in double quotes with inner quotes doubled, so say"hi becomes "say""hi".
    const QList<std::pair<QString, QString>> cases{
        {QString(), QString()},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("Customers"), QStringLiteral("Customers")},
        {QStringLiteral("Kunden_ä"), QStringLiteral("\"Kunden_ä\"")},
        {QStringLiteral("_t1"), QStringLiteral("_t1")},
        // Names SQLite would read as numbers.
        {QStringLiteral("1e5"), QStringLiteral("\"1e5\"")},
        {QStringLiteral("0x10"), QStringLiteral("\"0x10\"")},
        {QStringLiteral("99999999999999999999"), QStringLiteral("\"99999999999999999999\"")},
        {QStringLiteral("order"), QStringLiteral("\"order\"")},
        {QStringLiteral("ORDER"), QStringLiteral("\"ORDER\"")},
        {QStringLiteral("2024"), QStringLiteral("\"2024\"")},
        {QStringLiteral("1.5"), QStringLiteral("\"1.5\"")},
        {QStringLiteral("first name"), QStringLiteral("\"first name\"")},
        {QStringLiteral("a-b"), QStringLiteral("\"a-b\"")},
        {QStringLiteral("say\"hi"), QStringLiteral("\"say\"\"hi\"")},
        // Quote characters belong to the name and are kept.
        {QStringLiteral("\""), QStringLiteral("\"\"\"\"")},
        {QStringLiteral("[Order Lines]"), QStringLiteral("\"[Order Lines]\"")},
        {QStringLiteral("'x'"), QStringLiteral("\"'x'\"")},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SQLiteTable::escapeTableNamed(name), expected) << name.toStdString();
    // QString compares null and empty as equal, so the loop above cannot tell them apart. This
    // check makes sure a null name comes back null.
    EXPECT_TRUE(SQLiteTable::escapeTableNamed(QString()).isNull());
}

TEST(SQLiteTableModel, DisplayDropAndModifiable)
{
    // The name is a keyword on purpose: the display name must show it raw, while the DROP
    // statement must quote it.
    auto table = tableWithColumns(QStringLiteral("order"), {});
    EXPECT_EQ(table->displayName(), QStringLiteral("Table: order"));
    EXPECT_EQ(table->generateDrop(), QStringLiteral("DROP TABLE \"order\";"));
    table->setIsView(true);
    EXPECT_EQ(table->displayName(), QStringLiteral("View: order"));
    EXPECT_EQ(table->generateDrop(), QStringLiteral("DROP VIEW \"order\";"));

    // The case rules differ by name. The master and sequence tables are recognised whatever their
    // case, but sqlite_stat1 is matched exactly, so its upper-case spelling counts as modifiable.
    // A null name is modifiable too.
    const QList<std::pair<QString, bool>> cases{{QString(), true},
                                                {QStringLiteral("SQLITE_MASTER"), false},
                                                {QStringLiteral("sqlite_Sequence"), false},
                                                {QStringLiteral("sqlite_stat1"), false},
                                                {QStringLiteral("SQLITE_STAT1"), true},
                                                {QStringLiteral("people"), true}};
    for (const auto& [name, expected] : cases) {
        SQLiteTable model;
        model.setName(name);
        EXPECT_EQ(model.canBeModified(), expected) << name.toStdString();
    }
}

TEST(SQLiteTableModel, VirtualOnlyForCsvModule)
{
    SQLiteTable table;
    table.setName(QStringLiteral("csv"));
    // Lower-case "using" and a line break before the module name must still be recognised. Being
    // virtual also makes the table read-only, although its name is an ordinary one.
    table.setVirtualModDetails(QStringLiteral("using\ncsvfile('/tmp/a.csv')"));
    EXPECT_TRUE(table.isVirtual());
    EXPECT_FALSE(table.canBeModified());
    EXPECT_EQ(table.imageName(), QStringLiteral("DatabaseTree-VirtualTable"));
    // Setting new details changes the answer at once, so the state follows the text and is not
    // latched. An fts5 table reports as not virtual here and gets the ordinary table image.
    table.setVirtualModDetails(QStringLiteral("USING fts5(x, y)"));
    EXPECT_FALSE(table.isVirtual());
    EXPECT_EQ(table.imageName(), QStringLiteral("DatabaseTree-Table"));
    // The details text survives copying even when isVirtual is false. The source is a stack object
    // here, so copyTable must work without a shared pointer owning the source.
    auto copy = table.copyTable();
    EXPECT_EQ(copy->virtualModDetails(), QStringLiteral("USING fts5(x, y)"));
}

TEST(SQLiteTableModel, RenameGoesThroughATemporaryName)
{
    auto table = tableWithColumns(QStringLiteral("people"), {});
    // SQLite compares table names ignoring case, so a direct rename that changes just the case
    // would collide with the table itself. Moving to a temporary name first avoids that, at the
    // cost of two statements that must run in order.
    const QStringList statements = table->generateRenameTable(QStringLiteral("order"));
    ASSERT_EQ(statements.size(), 2);
    // The temporary name is generated, so the test can check just its shape: 36 upper-case hex
    // digits and dashes, in brackets because dashes are not allowed in a bare name. The capture
    // lets the second statement be checked for starting from that same name.
    const QRegularExpression first(QStringLiteral("^ALTER TABLE people RENAME TO \\[([0-9A-F-]{36})\\];$"));
    const auto match = first.match(statements.at(0));
    ASSERT_TRUE(match.hasMatch()) << statements.at(0).toStdString();
    EXPECT_EQ(statements.at(1), QStringLiteral("ALTER TABLE [%1] RENAME TO \"order\";").arg(match.captured(1)));

    table->setIsView(true);
    // SQLite cannot rename a view with ALTER TABLE, so the view is dropped and created again under
    // the new name. The SELECT part comes from this stored text, which therefore has to be set
    // before the rename is generated.
    table->setOrigionalSQL(QStringLiteral("CREATE VIEW people AS SELECT 1"));
    EXPECT_EQ(table->generateRenameTable(QStringLiteral("folk")),
              (QStringList{QStringLiteral("DROP VIEW people;"), QStringLiteral("CREATE VIEW folk AS\r\nSELECT 1;")}));
}

TEST(SQLiteTableModel, DefaultObjectsTakeTheFirstFreeName)
{
    // The search for a free name ignores case: NewColumn0 is taken, newcolumn1 blocks NewColumn1,
    // so the next column becomes NewColumn2.
    auto table = tableWithColumns(QStringLiteral("t"), {QStringLiteral("NewColumn0"), QStringLiteral("newcolumn1")});
    const auto column = table->addDefaultColumn();
    EXPECT_EQ(column->name(), QStringLiteral("NewColumn2"));
    EXPECT_EQ(column->dataType(), QStringLiteral("char"));
    EXPECT_EQ(column->dataTypeLength(), QStringLiteral("128"));
    EXPECT_TRUE(column->isNewColumn());
    EXPECT_TRUE(column->allowsNulls());
    EXPECT_EQ(column->parentTable(), table);
    EXPECT_EQ(table->columns().size(), 3);

    // This index first takes NewIndex0, and renaming it to newindex1 frees that number. The next
    // index fills the gap at 0, and the one after it skips 1, again ignoring case, and becomes
    // NewIndex2.
    const auto index0 = table->addDefaultIndex();
    index0->setIndexName(QStringLiteral("newindex1"));
    const auto index1 = table->addDefaultIndex();
    EXPECT_EQ(index1->indexName(), QStringLiteral("NewIndex0"));
    EXPECT_EQ(table->addDefaultIndex()->indexName(), QStringLiteral("NewIndex2"));
    // A default index is not empty: it covers the first column of the table in ascending order.
    EXPECT_EQ(index1->columnDisplay(), QStringLiteral("NewColumn0 ASC"));
    EXPECT_EQ(index1->table(), table);

    EXPECT_EQ(table->addDefaultTrigger()->name(), QStringLiteral("NewTrigger0"));
    EXPECT_EQ(table->addDefaultTrigger()->name(), QStringLiteral("NewTrigger1"));
    // Trigger numbers do not fill gaps. With "audit" and NewTrigger5 present, the next name is
    // NewTrigger6 although 0 is free, and a name without a number does not disturb the count.
    auto other = tableWithColumns(QStringLiteral("order"), {});
    auto audit = std::make_shared<SQLiteTableTrigger>();
    audit->setName(QStringLiteral("audit"));
    other->addTrigger(audit);
    auto five = std::make_shared<SQLiteTableTrigger>();
    five->setName(QStringLiteral("NewTrigger5"));
    other->addTrigger(five);
    const auto trigger = other->addDefaultTrigger();
    EXPECT_EQ(trigger->name(), QStringLiteral("NewTrigger6"));
    // The template quotes the table name where needed and contains a SELECT 1, because SQLite
    // rejects a trigger whose body has no statement.
    EXPECT_EQ(trigger->sql(), QStringLiteral("CREATE TRIGGER NewTrigger6 \r\nAFTER INSERT ON \"order\"\r\nBEGIN\r\n  "
                                             "SELECT 1;\r\nEND\r\n"));

    // A default key points at its own table and pairs the first column with a blank target, so the
    // mapping lists still have one entry on each side.
    const auto key = table->addDefaultForeignKey();
    EXPECT_EQ(key->targetTable(), QStringLiteral("t"));
    EXPECT_EQ(key->localColumns(), QStringList{QStringLiteral("NewColumn0")});
    EXPECT_EQ(key->targetColumns(), QStringList{QString()});
}

TEST(SQLiteTableModel, ListsAreReplacedNotChanged)
{
    auto table = tableWithColumns(QStringLiteral("t"), {QStringLiteral("a")});
    // The list is kept from before the edit. It must still hold one column afterwards, so a caller
    // looping over an earlier result does not see it grow.
    const auto before = table->columns();
    table->addDefaultColumn();
    EXPECT_EQ(before.size(), 1);
    EXPECT_EQ(table->columns().size(), 2);
}

TEST(SQLiteTableModel, RemovingAColumnCarriesIntoKeysAndIndexes)
{
    auto table = tableWithColumns(QStringLiteral("t"), {QStringLiteral("Price"), QStringLiteral("b")});
    table->setPrimaryKeys({table->columns().at(0), table->columns().at(1)});
    // This index uses the table's own column objects, while the next one holds a separate column
    // object spelled "price". That sets up the difference between exact and case-blind matching
    // against the table's "Price".
    auto both = std::make_shared<SQLiteTableIndex>();
    both->addColumn(table->columns().at(0), QString(), QString());
    both->addColumn(table->columns().at(1), QString(), QString());
    auto lower = std::make_shared<SQLiteTableIndex>();
    auto priceLower = std::make_shared<SQLiteTableColumn>();
    priceLower->setName(QStringLiteral("price"));
    lower->addColumn(priceLower, QString(), QString());
    auto empty = std::make_shared<SQLiteTableIndex>();
    table->setIndexes({both, lower, empty});
    // Three outcomes are prepared for the removal of Price: the first key loses one pair and keeps
    // b, the second loses its sole pair, and the third has no pairs to begin with.
    table->setForeignKeys({keyWith({{QStringLiteral("price"), QStringLiteral("x")}, {QStringLiteral("b"), QStringLiteral("y")}}),
                           keyWith({{QStringLiteral("PRICE"), QStringLiteral("x")}}), keyWith({})});

    table->removeColumnAtIndex(0);
    ASSERT_EQ(table->columns().size(), 1);
    EXPECT_EQ(table->columns().at(0)->name(), QStringLiteral("b"));
    ASSERT_EQ(table->primaryKeys().size(), 1);
    // Foreign keys match ignoring case; an emptied or empty key goes.
    ASSERT_EQ(table->foreignKeys().size(), 1);
    EXPECT_EQ(table->foreignKeys().at(0)->localColumns(), QStringList{QStringLiteral("b")});
    // Indexes match exactly; a column-less index stays.
    ASSERT_EQ(table->indexes().size(), 3);
    // The test's own handle sees the change, so the existing index object is edited in place and
    // not swapped for a new one.
    EXPECT_EQ(both->columnDisplay(), QStringLiteral("b"));
    EXPECT_EQ(lower->columnDisplay(), QStringLiteral("price"));

    // Removing b empties the first index, and an index emptied this way is dropped. The one that
    // never had columns and the one on "price" remain, which gives two.
    table->removeColumnAtIndex(0);
    EXPECT_EQ(table->indexes().size(), 2);
    EXPECT_TRUE(table->foreignKeys().isEmpty());
    EXPECT_TRUE(table->primaryKeys().isEmpty());
}

TEST(SQLiteTableModel, RenamingAColumnCarriesIntoIndexesAndKeys)
{
    auto table = tableWithColumns(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")});
    table->setPrimaryKeys({table->columns().at(0)});
    // The outer list holds unique constraints, and each inner list holds that constraint's columns
    // with an optional sort order. This is one constraint on a single column.
    table->setUniqueColumns({{{table->columns().at(0), QStringLiteral("DESC")}}});
    auto index = std::make_shared<SQLiteTableIndex>();
    index->addColumn(table->columns().at(0), QStringLiteral("DESC"), QString());
    table->setIndexes({index});
    // The local name differs from the column in case and the target has the same letter, so the
    // rename can be checked for case-blind matching on one side and for leaving the other side
    // alone.
    table->setForeignKeys({keyWith({{QStringLiteral("A"), QStringLiteral("a")}})});

    table->renameColumn(QStringLiteral("a"), QStringLiteral("z"));
    EXPECT_EQ(table->columns().at(0)->name(), QStringLiteral("z"));
    EXPECT_EQ(table->primaryKeys().at(0)->name(), QStringLiteral("z"));
    EXPECT_EQ(table->uniqueColumns().at(0).at(0).column->name(), QStringLiteral("z"));
    EXPECT_EQ(index->columnDisplay(), QStringLiteral("z DESC"));
    EXPECT_EQ(table->foreignKeys().at(0)->localColumns(), QStringList{QStringLiteral("z")});
    // The target names a column of the referenced table, so renaming a local column must not touch
    // it.
    EXPECT_EQ(table->foreignKeys().at(0)->targetColumns(), QStringList{QStringLiteral("a")});
}

TEST(SQLiteTableModel, CopyTableIsIndependentAndSelfConsistent)
{
    auto table = tableWithColumns(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")});
    for (const auto& column : table->columns())
        column->setIsPrimaryKey(true);
    // A column's own collation includes the COLLATE keyword, while the collation passed to
    // addColumn on an index is the bare name. Mixing the two forms would double or lose the
    // keyword in the output.
    table->columns().at(1)->setCollation(QStringLiteral("COLLATE NOCASE"));
    // The key order is the reverse of the column order, so a copy that rebuilt the key by walking
    // the columns would be caught.
    table->setPrimaryKeys({table->columns().at(1), table->columns().at(0)});
    table->setUniqueColumns({{{table->columns().at(1), std::nullopt}, {table->columns().at(0), QStringLiteral("ASC")}}});
    table->setOrigionalSQL(QStringLiteral("CREATE TABLE t (a, b, PRIMARY KEY (b, a))"));
    table->setWithoutRowId(true);
    table->setIsStrict(true);
    table->setRowCount(5);
    auto index = std::make_shared<SQLiteTableIndex>();
    index->setIndexName(QStringLiteral("i"));
    index->addColumn(table->columns().at(1), QStringLiteral("DESC"), QStringLiteral("NOCASE"));
    index->addColumn(table->columns().at(0), QString(), QString());
    // This column is in the index but not in the table. copyTable cannot map it to a copied
    // column, so the copied index leaves it out while the source index keeps it.
    auto gone = std::make_shared<SQLiteTableColumn>();
    gone->setName(QStringLiteral("expr"));
    index->addColumn(gone, QString(), QString());
    table->setIndexes({index});
    auto trigger = std::make_shared<SQLiteTableTrigger>();
    trigger->setName(QStringLiteral("tr"));
    table->addTrigger(trigger);
    table->setForeignKeys({keyWith({{QStringLiteral("a"), QStringLiteral("x")}})});

    const auto copy = table->copyTable();
    ASSERT_EQ(copy->columns().size(), 2);
    for (const auto& column : copy->columns()) {
        // The columns are new objects owned by the copy. A parent link left on the source would
        // send later edits or lookups to the wrong table.
        EXPECT_EQ(column->parentTable(), copy);
        EXPECT_FALSE(table->columns().contains(column));
    }
    // The composite key keeps its order.
    ASSERT_EQ(copy->primaryKeys().size(), 2);
    // These compare pointers, not names. The copy's keys, unique groups and columns must share one
    // object per column, or a rename would reach just one of the lists.
    EXPECT_EQ(copy->primaryKeys().at(0), copy->columns().at(1));
    EXPECT_EQ(copy->primaryKeys().at(1), copy->columns().at(0));
    EXPECT_EQ(copy->uniqueColumns().at(0).at(0).column, copy->columns().at(1));
    EXPECT_EQ(copy->uniqueColumns().at(0).at(1).sortOrder, QStringLiteral("ASC"));
    EXPECT_EQ(copy->indexes().at(0)->columnDisplay(), QStringLiteral("b COLLATE NOCASE DESC, a"));
    EXPECT_EQ(copy->indexes().at(0)->table(), copy);
    EXPECT_EQ(copy->columns().at(1)->collation(), QStringLiteral("COLLATE NOCASE"));
    // The original statement and the row count are not carried over by copyTable, while the table
    // options below are.
    EXPECT_TRUE(copy->origionalSQL().isNull());
    EXPECT_FALSE(copy->rowCount().isValid());
    EXPECT_TRUE(copy->withoutRowId());
    EXPECT_TRUE(copy->isStrict());
    EXPECT_EQ(copy->triggers().size(), 1);
    EXPECT_NE(copy->triggers().at(0), trigger);

    // Both edits are made on the copy, and the lines after them look at both sides. The source
    // keeps b, its full index and its foreign key, while the copy's primary key shrinks from two
    // columns to c alone.
    copy->renameColumn(QStringLiteral("b"), QStringLiteral("c"));
    copy->removeColumnAtIndex(0);
    EXPECT_EQ(table->columns().at(1)->name(), QStringLiteral("b"));
    EXPECT_EQ(index->columnDisplay(), QStringLiteral("b COLLATE NOCASE DESC, a, expr"));
    EXPECT_EQ(copy->primaryKeys().size(), 1);
    EXPECT_EQ(copy->uniqueColumns().at(0).at(0).column->name(), QStringLiteral("c"));
    EXPECT_EQ(table->foreignKeys().size(), 1);

    // The plain copy keeps pointing at the source table.
    const auto plain = table->copy();
    EXPECT_EQ(plain->columns().at(0)->parentTable(), table);
    // In the plain copy the key entries are not the same objects as its columns, so nothing may
    // rely on pointer identity there. It also keeps the row count, unlike copyTable.
    EXPECT_NE(plain->primaryKeys().at(0), plain->columns().at(1));
    EXPECT_EQ(plain->rowCount(), QVariant(5));
}

TEST(SQLiteTableModel, ViewStatementIsTheSelectPart)
{
    SQLiteTable view;
    view.setName(QStringLiteral("v"));
    view.setIsView(true);
    // The text has two AS words. The split must happen at the one after the view name, so the
    // column alias stays inside the returned SELECT.
    view.setOrigionalSQL(QStringLiteral("CREATE VIEW v AS SELECT a AS x FROM t"));
    EXPECT_EQ(view.origionalSQLViewStatement(), QStringLiteral("SELECT a AS x FROM t"));
    // Lower case, repeated spaces, a quoted name and line breaks around "as" must all be accepted,
    // and the white space around the SELECT is trimmed.
    view.setOrigionalSQL(QStringLiteral("create  view \"v\"\nas\n  SELECT 1\n"));
    EXPECT_EQ(view.origionalSQLViewStatement(), QStringLiteral("SELECT 1"));
    view.setOrigionalSQL(QStringLiteral("SELECT 1"));
    // Text that is not a CREATE VIEW statement gives no value at all, which callers can tell apart
    // from an empty body.
    EXPECT_FALSE(view.origionalSQLViewStatement().has_value());
}

TEST(SQLiteColumnModel, DetailsAndName)
{
    SQLiteTableColumn column;
    column.setDataType(QStringLiteral("varchar"));
    column.setDataTypeLength(QStringLiteral("255"));
    column.setAllowsNulls(true);
    EXPECT_EQ(column.detailsText(), QStringLiteral("varchar(255), nullable"));
    // The length is shown for varchar but left out for INT and decimal, even though it is set. A
    // null type leaves its place blank, so the text then starts with the comma.
    column.setDataType(QStringLiteral("INT"));
    column.setDataTypeLength(QStringLiteral("11"));
    column.setAllowsNulls(false);
    EXPECT_EQ(column.detailsText(), QStringLiteral("INT, not null"));
    column.setDataType(QStringLiteral("decimal"));
    column.setDataTypeLength(QStringLiteral("10,2"));
    EXPECT_EQ(column.detailsText(), QStringLiteral("decimal, not null"));
    column.setDataType(QString());
    EXPECT_EQ(column.detailsText(), QStringLiteral(", not null"));

    column.setName(QStringLiteral("first name"));
    EXPECT_EQ(column.nameForQuery(), QStringLiteral("\"first name\""));
    column.setName(QStringLiteral("id"));
    EXPECT_EQ(column.nameForQuery(), QStringLiteral("id"));
    // The type was set to null above, which is why two spaces follow "Type:".
    EXPECT_EQ(column.description(), QStringLiteral("Column: id Type:  IsPrimaryKey: NO Unique: NO"));

    auto table = std::make_shared<SQLiteTable>();
    column.setParentTable(table);
    EXPECT_EQ(column.copy()->parentTable(), table);
}

TEST(SQLiteIndexModel, DisplayRenameDeleteCopy)
{
    auto table = std::make_shared<SQLiteTable>();
    SQLiteTableIndex index;
    index.setTable(table);
    EXPECT_EQ(index.columnDisplay(), QString());
    auto name = std::make_shared<SQLiteTableColumn>();
    name->setName(QStringLiteral("name"));
    auto id = std::make_shared<SQLiteTableColumn>();
    id->setName(QStringLiteral("id"));
    index.addColumn(name, QStringLiteral("DESC"), QStringLiteral("NOCASE"));
    index.addColumn(id, QString(), QString());
    EXPECT_EQ(index.columnDisplay(), QStringLiteral("name COLLATE NOCASE DESC, id"));

    // Renaming inside an index matches the exact spelling, so "ID" does not find "id" and nothing
    // changes.
    index.renameColumn(QStringLiteral("ID"), QStringLiteral("key"));
    EXPECT_EQ(index.columnAtIndex(1)->name(), QStringLiteral("id"));
    // With two columns the valid positions are 0 and 1. Positions 2 and -1 are ignored without an
    // error, so the count stays at two.
    index.deleteColumnAtIndex(index.numberOfColumns());
    index.deleteColumnAtIndex(-1);
    EXPECT_EQ(index.numberOfColumns(), 2);

    const auto copy = index.copy();
    EXPECT_EQ(copy->table(), table);
    // The copy has its own column objects but still points at the same table, so this rename must
    // not reach the original index. The new name is a keyword and is quoted for queries.
    copy->renameColumn(QStringLiteral("id"), QStringLiteral("key"));
    EXPECT_EQ(index.columnAtIndex(1)->name(), QStringLiteral("id"));
    EXPECT_EQ(copy->columnAtIndex(1)->nameForQuery(), QStringLiteral("\"key\""));
}

TEST(SQLiteIndexModel, StoredTextIsKeptOnlyWhileTheFieldsAreUnchanged)
{
    auto table = std::make_shared<SQLiteTable>();
    table->setName(QStringLiteral("t"));
    auto a = table->addDefaultColumn(QStringLiteral("a"));
    auto index = table->addDefaultIndex();
    index->setIndexName(QStringLiteral("t_a"));
    index->setIsNewIndex(false);
    // The name and the new flag are set before the stored text is recorded. Changing the name
    // afterwards counts as an edit and makes the text unusable, as the second case below shows.
    index->setStoredSQL(QStringLiteral("CREATE INDEX t_a ON t (a ASC) WHERE a > 0"));
    table->setIndexes({index});

    const auto copy = table->copyTable();
    // A rename through the table is carried into the stored text, including the WHERE clause, and
    // does not count as an edit. The source index keeps its own text.
    copy->renameColumn(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(copy->indexes().first()->storedSQLIfUnchanged(),
              QStringLiteral("CREATE INDEX t_a ON t (b ASC) WHERE b > 0"));
    EXPECT_EQ(index->storedSQLIfUnchanged(), QStringLiteral("CREATE INDEX t_a ON t (a ASC) WHERE a > 0"));

    // Any edit of the fields: the index is written from them.
    const auto edits = std::initializer_list<std::function<void(SQLiteTableIndex&)>>{
        [](SQLiteTableIndex& i) { i.setUnique(true); },
        [](SQLiteTableIndex& i) { i.setIndexName(QStringLiteral("other")); },
        [](SQLiteTableIndex& i) { i.columnAtIndex(0)->setSortMode(QStringLiteral("DESC")); },
        [&a](SQLiteTableIndex& i) { i.addColumn(a, QString(), QString()); },
    };
    for (const auto& edit : edits) {
        // A fresh copy is taken for each edit so one change cannot hide the effect of another. The
        // sort mode case changes the column object directly, so a change made past the index's own
        // setters must be noticed too.
        const auto edited = index->copy();
        edit(*edited);
        EXPECT_TRUE(edited->storedSQLIfUnchanged().isNull());
    }
}

TEST(SQLiteForeignKeyModel, ReadsGroupsAndWritesConstraint)
{
    auto table = std::make_shared<SQLiteTable>();
    table->setName(QStringLiteral("child"));
    auto row = [](int id, int seq, const QString& from, const QString& to, const QString& onDelete,
                  const QString& match) {
        return QVariantMap{{QStringLiteral("id"), id},
                           {QStringLiteral("seq"), seq},
                           {QStringLiteral("table"), id == 1 ? QStringLiteral("t_parent") : QStringLiteral("order")},
                           {QStringLiteral("from"), from},
                           {QStringLiteral("to"), to},
                           {QStringLiteral("on_delete"), onDelete},
                           {QStringLiteral("on_update"), QStringLiteral("NO ACTION")},
                           {QStringLiteral("match"), match},
                           {QStringLiteral("deferred"), false}};
    };
    // The two rows of key 1 are separated by the row of key 0, so grouping has to go by id and not
    // by neighbouring rows. The keys are returned by ascending id, which puts key 0 first.
    const QList<QVariantMap> rows{row(1, 0, QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("CASCADE"),
                                      QStringLiteral("NONE")),
                                  row(0, 0, QStringLiteral("c"), QString(), QStringLiteral("NO ACTION"),
                                      QStringLiteral("FULL")),
                                  row(1, 1, QStringLiteral("b"), QStringLiteral("y"), QStringLiteral("CASCADE"),
                                      QStringLiteral("NONE"))};
    const auto keys = SQLiteTableForeignKey::foreignKeysForTable(table, rows);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.at(0)->localColumns(), QStringList{QStringLiteral("c")});
    // The leading space belongs to this text, which explains the double space in the full
    // constraint. MATCH FULL is written out, while the NONE of the other key produces no MATCH
    // clause.
    EXPECT_EQ(keys.at(0)->extraData(), QStringLiteral(" ON DELETE NO ACTION ON UPDATE NO ACTION MATCH FULL"));
    // A reference to the parent's key without columns leaves the list out.
    EXPECT_EQ(keys.at(0)->sql(),
              QStringLiteral("FOREIGN KEY (c) REFERENCES \"order\"  ON DELETE NO ACTION ON UPDATE NO ACTION MATCH FULL"));
    EXPECT_EQ(keys.at(1)->localTable(), QStringLiteral("child"));
    EXPECT_EQ(keys.at(1)->sql(), QStringLiteral("FOREIGN KEY (a, b) REFERENCES t_parent (x, y)  ON DELETE CASCADE ON "
                                                "UPDATE NO ACTION"));
    EXPECT_TRUE(SQLiteTableForeignKey::foreignKeysForTable(table, {}).isEmpty());

    const auto key = keys.at(1);
    // The key has pairs at 0 and 1, so both calls are out of range and must leave it unchanged.
    key->removeColumnAtIndex(-1);
    key->removeColumnAtIndex(2);
    EXPECT_EQ(key->columnMappings().size(), 2);
    // A new pair starts with the same placeholder name on both sides.
    key->addNewMapping();
    EXPECT_EQ(key->localColumns().last(), QStringLiteral("new_column"));
    EXPECT_EQ(key->targetColumns().last(), QStringLiteral("new_column"));

    // This copy shares the mapping objects, so changing a mapping through one key would show in
    // the other. The full copy below makes new mappings that are equal in value but differ in
    // address.
    const auto shallow = key->copyForeignKey();
    EXPECT_EQ(shallow->columnMappings().at(0), key->columnMappings().at(0));
    const auto deep = key->copy();
    EXPECT_NE(deep->columnMappings().at(0), key->columnMappings().at(0));
    EXPECT_EQ(*deep->columnMappings().at(0), *key->columnMappings().at(0));
}

TEST(SQLiteForeignKeyModel, MappingEquality)
{
    const SQLiteForeignKeyColumnMapping absent(QStringLiteral("a"), QString());
    const SQLiteForeignKeyColumnMapping empty(QStringLiteral("a"), QStringLiteral(""));
    EXPECT_TRUE(absent.isEqualToMapping(empty));
    // Equal mappings must hash alike, or a QSet or QHash could hold both. Since null and empty
    // targets count as equal, the hash must not tell them apart either.
    EXPECT_EQ(qHash(absent), qHash(empty));
    // Mapping equality is case-sensitive, unlike the matching of local key columns when a table
    // column is removed or renamed.
    EXPECT_FALSE(absent.isEqualToMapping(SQLiteForeignKeyColumnMapping(QStringLiteral("A"), QString())));
    EXPECT_FALSE(absent.isEqualToMapping(SQLiteForeignKeyColumnMapping(QStringLiteral("a"), QStringLiteral("x"))));
}

TEST(SQLiteTriggerModel, NameQueriesAndDrop)
{
    // The parser has to skip TEMP, IF NOT EXISTS and a schema prefix before the name, then strip
    // quotes or brackets and undo doubled quotes. A statement that creates no trigger gives no
    // value.
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("create trigger trg_a after delete on t begin select 1; end"), QStringLiteral("trg_a")},
        {QStringLiteral("CREATE TRIGGER IF NOT EXISTS trg_b AFTER INSERT ON t BEGIN SELECT 1; END"),
         QStringLiteral("trg_b")},
        {QStringLiteral("CREATE TEMP TRIGGER \"my \"\"trig\" AFTER INSERT ON t BEGIN SELECT 1; END"),
         QStringLiteral("my \"trig")},
        {QStringLiteral("CREATE TRIGGER main.[x y] AFTER INSERT ON t BEGIN SELECT 1; END"), QStringLiteral("x y")},
        {QStringLiteral("SELECT 1"), std::nullopt},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(SQLiteTableTrigger::triggerNameFromSQL(sql), expected) << sql.toStdString();

    SQLiteTableTrigger trigger;
    trigger.setName(QStringLiteral("my trig"));
    trigger.setSql(QStringLiteral("CREATE TRIGGER \"my trig\" AFTER INSERT ON t BEGIN SELECT 1; END"));
    // The stored text has no final semicolon and the creation query adds one. The drop statement
    // has none, unlike the one for tables, so the caller must separate statements.
    EXPECT_EQ(trigger.creationQuery(), trigger.sql() + u';');
    EXPECT_EQ(trigger.generateDrop(), QStringLiteral("DROP TRIGGER IF EXISTS \"my trig\""));
    EXPECT_EQ(trigger.displayName(), QStringLiteral("Trigger: my trig"));
}

TEST(SQLiteTriggerModel, RewritesTableRenames)
{
    SQLiteTableTrigger trigger;
    // The trigger has the same name as the table being renamed. The name after CREATE TRIGGER must
    // stay, while the table references behind it change.
    trigger.setName(QStringLiteral("orders"));
    const QString newName = QStringLiteral("orders_v2");
    // Each pair is a statement before and after. Quoted, bracketed and differently cased
    // references become the bare new name, also as a column prefix, so orders.id turns into
    // orders_v2.id. String literals, longer identifiers and quoted names that merely contain the
    // word are kept.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("CREATE TRIGGER orders AFTER INSERT ON orders BEGIN SELECT 1; END"),
         QStringLiteral("CREATE TRIGGER orders AFTER INSERT ON orders_v2 BEGIN SELECT 1; END")},
        {QStringLiteral("CREATE TRIGGER orders AFTER INSERT ON \"orders\" BEGIN SELECT 1; END"),
         QStringLiteral("CREATE TRIGGER orders AFTER INSERT ON orders_v2 BEGIN SELECT 1; END")},
        {QStringLiteral("CREATE TRIGGER orders AFTER INSERT ON t BEGIN DELETE FROM x WHERE id IN (SELECT orders.id FROM "
                        "orders); UPDATE ORDERS SET a = 1; END"),
         QStringLiteral("CREATE TRIGGER orders AFTER INSERT ON t BEGIN DELETE FROM x WHERE id IN (SELECT orders_v2.id "
                        "FROM orders_v2); UPDATE orders_v2 SET a = 1; END")},
        {QStringLiteral("CREATE TRIGGER orders AFTER INSERT ON t BEGIN SELECT \"orders archive\", 'orders', ordersX, "
                        "x_orders FROM [orders]; END"),
         QStringLiteral("CREATE TRIGGER orders AFTER INSERT ON t BEGIN SELECT \"orders archive\", 'orders', ordersX, "
                        "x_orders FROM orders_v2; END")},
        // References after a later ON of the body are rewritten too.
        {QStringLiteral("CREATE TRIGGER orders AFTER INSERT ON t BEGIN SELECT 1 FROM a JOIN b ON a.x = b.x; DELETE FROM "
                        "orders; END"),
         QStringLiteral("CREATE TRIGGER orders AFTER INSERT ON t BEGIN SELECT 1 FROM a JOIN b ON a.x = b.x; DELETE FROM "
                        "orders_v2; END")},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(trigger.changesForTableRename(QStringLiteral("orders"), newName, sql), expected) << sql.toStdString();

    trigger.setName(QStringLiteral("tr"));
    // The old name holds characters with a meaning in regular expressions and must be matched
    // literally. Read as a pattern, a.b+ would also match a_b, so the FROM clause would be
    // rewritten by mistake.
    trigger.setSql(QStringLiteral("CREATE TRIGGER tr AFTER INSERT ON a.b+ BEGIN SELECT 1 FROM a_b WHERE 1; END"));
    // Without the third argument the trigger's own statement is rewritten, and the result ends
    // with a semicolon that the stored text lacks. The form that is given the SQL adds none.
    EXPECT_EQ(trigger.changesForTableRename(QStringLiteral("a.b+"), QStringLiteral("c")),
              QStringLiteral("CREATE TRIGGER tr AFTER INSERT ON c BEGIN SELECT 1 FROM a_b WHERE 1; END;"));
}
