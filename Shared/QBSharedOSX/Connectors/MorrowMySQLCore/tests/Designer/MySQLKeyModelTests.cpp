/*
 * Builds designer models for indexes, foreign keys, triggers and columns, and compares the SQL
 * they generate with exact expected text. Small factories supply index entries and a foreign key,
 * and the table-driven tests change a few fields per case before asking for the statement. Other
 * tests pin down which fields count for equality and how copy() treats a model that refers to an
 * edited version of itself. The last test sends the generated statements to a live server in
 * dependency order, so the text is also checked by MySQL's own parser.
 */
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Designer/MySQLColumnModel.h"
#include "Designer/MySQLAlterForeignKeysLogic.h"
#include "Designer/MySQLForeignKeyModel.h"
#include "Designer/MySQLIndexModel.h"
#include "Designer/MySQLIndexColumnEntry.h"
#include "Designer/MySQLTriggerModel.h"

#include "MorrowTestSupport.h"
#include "MySQLTestSupport.h"
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

namespace {

// Leaving out subpart gives an invalid QVariant, which the tests use for a column indexed over its
// full length.
std::shared_ptr<MySQLIndexColumnEntry> designerIndexEntry(const QString& name, const QVariant& subpart = {})
{
    auto entry = std::make_shared<MySQLIndexColumnEntry>();
    entry->name = name;
    entry->subpart = subpart;
    return entry;
}

// One set of model fields with the exact statement expected. With an empty oldName a plain CREATE
// INDEX is expected; with a name in it, a single ALTER TABLE that drops the old index and adds the
// new one.
struct DesignerIndexCase {
    bool isUnique;
    bool isFullText;
    bool isSpatial;
    QVariant subpart;
    QString comment;
    QString oldName;
    QString query;
};

TEST(MySQLIndexModel, CreationText)
{
    const auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    // When several kind flags are set, the first of unique, full text and spatial wins: unique
    // plus full text gives UNIQUE, full text plus spatial gives FULLTEXT. A subpart of 10 is
    // written as (10), while 0 is treated like no subpart. In the comment case both the quote and
    // the backslash are doubled inside the literal.
    const QList<DesignerIndexCase> cases{
        {true, false, false, 10, {}, {}, QStringLiteral("CREATE UNIQUE INDEX `order` ON shop.t (a, `b c` (10))")},
        {true, false, false, 10, {}, QStringLiteral("idx old"),
         QStringLiteral("ALTER TABLE shop.t DROP INDEX `idx old`, ADD UNIQUE INDEX `order` (a, `b c` (10))")},
        {true, true, false, {}, {}, {}, QStringLiteral("CREATE UNIQUE INDEX `order` ON shop.t (a, `b c`)")},
        {false, true, true, 0, {}, {}, QStringLiteral("CREATE FULLTEXT INDEX `order` ON shop.t (a, `b c`)")},
        {false, false, true, {}, {}, {}, QStringLiteral("CREATE SPATIAL INDEX `order` ON shop.t (a, `b c`)")},
        {false, false, false, {}, QStringLiteral("Owner's index \\"), {},
         QStringLiteral("CREATE INDEX `order` ON shop.t (a, `b c`) COMMENT 'Owner''s index \\\\'")},
    };
    for (const DesignerIndexCase& item : cases) {
        MySQLIndexModel index;
        // A reserved word, so it has to appear in backticks in each expected text, while the plain
        // name a stays bare.
        index.indexName = QStringLiteral("order");
        // Set for each case although no expected text has a USING clause: the index type is left
        // out of the statement.
        index.indexType = QStringLiteral("BTREE");
        index.columns = {designerIndexEntry(QStringLiteral("a")), designerIndexEntry(QStringLiteral("b c"), item.subpart)};
        index.isUnique = item.isUnique;
        index.isFullText = item.isFullText;
        index.isSpatial = item.isSpatial;
        index.comment = item.comment;
        EXPECT_EQ(index.creationQueryForTable({QStringLiteral("shop"), QStringLiteral("t")}, item.oldName, dbc),
                  item.query);
    }
    // Uses the overload without an old name, and names that need no quoting, so the text must come
    // out with no backticks at all.
    MySQLIndexModel plain;
    plain.indexName = QStringLiteral("i");
    plain.columns = {designerIndexEntry(QStringLiteral("a"))};
    EXPECT_EQ(plain.creationQueryForTable({QStringLiteral("t")}, dbc), QStringLiteral("CREATE INDEX i ON t (a)"));
    // A descending part read from the catalogue keeps its order.
    auto descending = designerIndexEntry(QStringLiteral("b"), 4);
    // Collation D becomes DESC, written after the prefix length, and A adds nothing. So b with
    // subpart 4 gives "b (4) DESC" and c stays "c".
    descending->collation = QStringLiteral("D");
    auto ascending = designerIndexEntry(QStringLiteral("c"));
    ascending->collation = QStringLiteral("A");
    plain.columns = {descending, ascending};
    EXPECT_EQ(plain.creationQueryForTable({QStringLiteral("t")}, QStringLiteral("i"), dbc),
              QStringLiteral("ALTER TABLE t DROP INDEX i, ADD INDEX i (b (4) DESC, c)"));
}

TEST(MySQLIndexModel, Equality)
{
    auto index = std::make_shared<MySQLIndexModel>();
    index->indexName = QStringLiteral("idx");
    index->indexType = QStringLiteral("BTREE");
    index->columns = {designerIndexEntry(QStringLiteral("a"), 5)};
    auto other = index->copy();
    // The index type takes no part in equality, so BTREE and HASH still match.
    other->indexType = QStringLiteral("HASH");
    EXPECT_TRUE(*index == *other);
    // Names are compared case-sensitively: idx and IDX are different indexes.
    other->indexName = QStringLiteral("IDX");
    EXPECT_FALSE(*index == *other);

    other = index->copy();
    // The comment does take part: set on one side only it breaks equality, and setting the same
    // one on the other side restores it.
    other->comment = QStringLiteral("");
    EXPECT_FALSE(*index == *other);
    index->comment = QStringLiteral("");
    EXPECT_TRUE(*index == *other);

    // Entries: one-sided fields do not count, sequence and null never do.
    MySQLIndexColumnEntry entry;
    // An optional field is compared only when both entries have it. Here entry has no subpart,
    // collation or cardinality, so the values given to same below cannot make the two differ.
    entry.name = QStringLiteral("a");
    entry.sequenceInIndex = 1;
    entry.null = QStringLiteral("YES");
    MySQLIndexColumnEntry same = entry;
    same.subpart = 5;
    same.collation = QStringLiteral("A");
    same.cardinality = QStringLiteral("10");
    same.sequenceInIndex = 2;
    same.null = QString();
    EXPECT_TRUE(entry == same);
    // The subpart is compared by value and not by variant type, so the text 5 equals the integer
    // 5. The integer 6 then differs, because both sides are set.
    entry.subpart = QStringLiteral("5");
    EXPECT_TRUE(entry == same);
    entry.subpart = 6;
    EXPECT_FALSE(entry == same);
    // Each field is cleared again before the next one is tried, so every mismatch below has a
    // single cause.
    entry.subpart = QVariant();
    entry.collation = QStringLiteral("D");
    EXPECT_FALSE(entry == same);
    entry.collation = QString();
    entry.cardinality = QStringLiteral("11");
    EXPECT_FALSE(entry == same);
    entry.cardinality = QString();
    // With all optional fields cleared, only the letter case of the name is left to differ.
    entry.name = QStringLiteral("A");
    EXPECT_FALSE(entry == same);

    // A different column count never matches.
    other = index->copy();
    // The append changes the copy's list alone: index keeps one column and other has two, although
    // their first entries match.
    other->columns.append(designerIndexEntry(QStringLiteral("b")));
    EXPECT_FALSE(*index == *other);
}

// The display text is the bare name, even with a space in it, until a prefix length above zero is
// present. Only then is the name quoted and the length added, as in `my col` (5).
TEST(MySQLIndexModel, EntryDisplayString)
{
    const auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    EXPECT_EQ(designerIndexEntry(QStringLiteral("my col"))->displayString(dbc), QStringLiteral("my col"));
    EXPECT_EQ(designerIndexEntry(QStringLiteral("my col"), 0)->displayString(dbc), QStringLiteral("my col"));
    EXPECT_EQ(designerIndexEntry(QStringLiteral("my col"), 5)->displayString(dbc), QStringLiteral("`my col` (5)"));
}

// A key over two columns with names chosen to need care: a space in the key name, a reserved word
// as the target table and a backtick inside the second column. Each call returns a new object, so
// a test may change it freely.
std::shared_ptr<MySQLForeignKeyModel> designerForeignKey()
{
    auto key = std::make_shared<MySQLForeignKeyModel>();
    key->keyName = QStringLiteral("fk owner");
    key->setParentTablePath({QStringLiteral("shop"), QStringLiteral("orders")});
    key->setTargetTablePath({QStringLiteral("shop"), QStringLiteral("order")});
    key->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("a"), QStringLiteral("x")),
                           std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("b`"), QStringLiteral("y"))});
    return key;
}

// Despite its name, tail holds the whole expected clause, from ADD CONSTRAINT to the closing
// semicolon.
struct DesignerForeignKeyCase {
    QString keyName;
    QString onDelete;
    QString onUpdate;
    QString tail;
};

TEST(MySQLForeignKeyModel, ConstraintClause)
{
    const auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    // The part shared by all cases. The column b` is expected as `b```: its own backtick doubled,
    // then one more on each side.
    const QString body = QStringLiteral("\r\n\tFOREIGN KEY (a, `b```)\r\n\tREFERENCES shop.`order` (x, y)");
    // NO ACTION is left out in either letter case, while any other rule is copied as spelled, so a
    // lowercase cascade stays lowercase. ON DELETE comes before ON UPDATE. A key without a name
    // still gets ADD CONSTRAINT, followed directly by the body.
    const QList<DesignerForeignKeyCase> cases{
        {QStringLiteral("fk owner"), {}, {}, QStringLiteral("ADD CONSTRAINT `fk owner`") + body + u';'},
        {QString(), {}, {}, QStringLiteral("ADD CONSTRAINT ") + body + u';'},
        {QStringLiteral("fk"), QStringLiteral("no action"), QStringLiteral("CASCADE"),
         QStringLiteral("ADD CONSTRAINT fk") + body + QStringLiteral("\r\n\tON UPDATE CASCADE;")},
        {QStringLiteral("fk"), QStringLiteral("SET NULL"), QStringLiteral("NO ACTION"),
         QStringLiteral("ADD CONSTRAINT fk") + body + QStringLiteral("\r\n\tON DELETE SET NULL;")},
        {QStringLiteral("fk"), QStringLiteral("RESTRICT"), QStringLiteral("cascade"),
         QStringLiteral("ADD CONSTRAINT fk") + body +
             QStringLiteral("\r\n\tON DELETE RESTRICT\r\n\tON UPDATE cascade;")},
    };
    for (const DesignerForeignKeyCase& item : cases) {
        auto key = designerForeignKey();
        key->keyName = item.keyName;
        key->onDelete = item.onDelete;
        key->onUpdate = item.onUpdate;
        // The table path passed here must not show up in the text; the caller writes ALTER TABLE
        // and the table name itself, as the server test below does.
        EXPECT_EQ(MySQLAlterForeignKeysLogic::creationQueryForForeignKey(*key, {QStringLiteral("ignored")}, dbc),
                  item.tail);
    }
}

TEST(MySQLForeignKeyModel, EqualityAndCopy)
{
    const auto key = designerForeignKey();
    auto other = key->copy();
    EXPECT_TRUE(*key == *other);
    other->onUpdate = QStringLiteral("");
    EXPECT_TRUE(*key == *other);
    other->keyName = QString();
    key->keyName = QStringLiteral("");
    EXPECT_TRUE(*key == *other);
    other->onDelete = QStringLiteral("CASCADE");
    EXPECT_FALSE(*key == *other);

    other = key->copy();
    // Only the letter case of the target table differs, and that is enough to make the keys
    // unequal.
    other->setTargetTablePath({QStringLiteral("shop"), QStringLiteral("Order")});
    EXPECT_FALSE(*key == *other);
    other = key->copy();
    // Keeps the first of two column pairs, so a shorter mapping must not pass as a match.
    other->setColumnMapping({key->columnMapping().at(0)});
    EXPECT_FALSE(*key == *other);
    other = key->copy();
    // A key marked as new never equals the same key without the mark, even with all other fields
    // alike.
    other->isNewKey = true;
    EXPECT_FALSE(*key == *other);

    // The edited copy is copied, not shared; a new key stays its own.
    auto edited = key->copy();
    key->setModifiedKey(edited);
    const auto copy = key->copy();
    // Without this check a copy that lost its edited key would pass the next line, since null also
    // differs from edited.
    ASSERT_TRUE(copy->modifiedKey());
    EXPECT_NE(copy->modifiedKey(), edited);
    auto added = std::make_shared<MySQLForeignKeyModel>();
    added->isNewKey = true;
    // A newly added key is its own modified key. Copying has to point the copy at itself: keeping
    // the old pointer would tie it to the original, and copying the modified key in turn would
    // never end.
    added->setModifiedKey(added);
    const auto addedCopy = added->copy();
    EXPECT_EQ(addedCopy->modifiedKey(), addedCopy);
    EXPECT_TRUE(addedCopy->isNewKey);
}

TEST(MySQLTriggerModel, CreationStatements)
{
    const auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    MySQLTriggerModel trigger;
    trigger.triggerName = QStringLiteral("before insert");
    trigger.timing = QStringLiteral("BEFORE");
    trigger.event = QStringLiteral("INSERT");
    trigger.definer = QStringLiteral("root@%");
    // Surrounding whitespace is trimmed from the body and a semicolon is added when it lacks one,
    // so this becomes "SET NEW.a = 1;". The definer set above does not appear in the statement.
    trigger.statement = QStringLiteral("\r\n  SET NEW.a = 1 \n");
    const QStringList table{QStringLiteral("shop"), QStringLiteral("order")};
    EXPECT_EQ(trigger.creationQueryForTable(table, dbc),
              QStringList{QStringLiteral("CREATE TRIGGER `before insert`\r\nBEFORE INSERT ON shop.`order`\t\n"
                                         "FOR EACH ROW\r\nSET NEW.a = 1;")});
    // After trimming, this body already ends in a semicolon, and no second one may be added.
    // Passing an old name puts a DROP TRIGGER in front as a separate list entry, with the backtick
    // in that name doubled.
    trigger.statement = QStringLiteral("BEGIN SET NEW.a = 1; END;\n");
    EXPECT_EQ(trigger.creationQueryForTable(table, QStringLiteral("old`one"), dbc),
              (QStringList{QStringLiteral("DROP TRIGGER `old``one`;"),
                           QStringLiteral("CREATE TRIGGER `before insert`\r\nBEFORE INSERT ON shop.`order`\t\n"
                                          "FOR EACH ROW\r\nBEGIN SET NEW.a = 1; END;")}));

    // The copy carries the definer, although the generated text omits it, and the body as it was
    // entered, with its trailing newline.
    auto edited = trigger.copy();
    EXPECT_EQ(edited->definer, QStringLiteral("root@%"));
    EXPECT_EQ(edited->statement, trigger.statement);
    auto added = std::make_shared<MySQLTriggerModel>();
    added->setModifiedTrigger(added);
    const auto addedCopy = added->copy();
    EXPECT_EQ(addedCopy->modifiedTrigger(), addedCopy);
}

// The texts as the designer sends them, on a table whose names need quoting.
TEST(MySQLDesignerTexts, RunOnTheServer)
{
    // Everything below needs a live server, so this check comes before the connection details are
    // asked for.
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString parentName = MySQLTest::uniqueName(QStringLiteral("designer parent"));
    const QString childName = MySQLTest::uniqueName(QStringLiteral("designer`child"));
    const QStringList parent{parentName};
    const QStringList child{childName};
    const auto escaper = dbc->escaper();

    MySQLColumnModel id;
    id.setColumnName(QStringLiteral("id"));
    id.setColumnType(QStringLiteral("int"));
    id.setColumnSize(QStringLiteral("11"));
    id.setIsUnsigned(true);
    // MySQL accepts an AUTO_INCREMENT column only if it is a key, so the ADD COLUMN text for id
    // has to bring one along. The foreign key below also needs an index on id, and the same
    // unsigned integer type on both sides.
    id.setIsAutoIncrement(true);
    id.setComment(QStringLiteral("It's \\ new"));
    MySQLColumnModel flag;
    flag.setColumnName(QStringLiteral("flag"));
    flag.setColumnType(QStringLiteral("bit"));
    flag.setColumnSize(QStringLiteral("1"));
    flag.setColumnDefault(QStringLiteral("\"true\""));
    MySQLColumnModel title;
    title.setColumnName(QStringLiteral("select"));
    title.setColumnType(QStringLiteral("varchar"));
    title.setColumnSize(QStringLiteral("40"));
    title.setIsNullable(true);
    title.setColumnDefault(QStringLiteral("O'Brien"));

    MySQLIndexModel index;
    index.indexName = QStringLiteral("by title");
    index.columns = {designerIndexEntry(QStringLiteral("select"), 10), designerIndexEntry(QStringLiteral("flag"))};
    index.comment = QStringLiteral("Owner's index");
    MySQLIndexModel renamed = index;
    renamed.indexName = QStringLiteral("by title 2");
    renamed.isUnique = true;

    auto key = std::make_shared<MySQLForeignKeyModel>();
    // No key name is set, so the server picks the constraint's name, and no parent path is set,
    // because the ALTER TABLE below names the child table.
    key->setTargetTablePath(parent);
    key->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("parent id"), QStringLiteral("id"))});
    key->onDelete = QStringLiteral("No Action");
    key->onUpdate = QStringLiteral("CASCADE");

    MySQLTriggerModel trigger;
    trigger.triggerName = MySQLTest::uniqueName(QStringLiteral("designer trigger"));
    trigger.timing = QStringLiteral("BEFORE");
    trigger.event = QStringLiteral("INSERT");
    trigger.statement = QStringLiteral("SET NEW.flag = 1");

    // The order matters. The parent starts with a placeholder column because a table cannot be
    // created empty, its columns must exist before the index that uses them, and id must exist
    // before the child refers to it. The second index statement drops the first by its old name,
    // and its uniqueness cannot fail because the table has no rows yet.
    QStringList statements{
        QStringLiteral("CREATE TABLE %1 (seed INT)").arg(escaper->escapeObjectPath(parent)),
        id.queryForAddColumn(parent, dbc),
        flag.queryForAddColumn(parent, dbc),
        title.queryForAddColumn(parent, dbc),
        index.creationQueryForTable(parent, dbc),
        renamed.creationQueryForTable(parent, index.indexName, dbc),
        QStringLiteral("CREATE TABLE %1 (`parent id` INT UNSIGNED) ENGINE=InnoDB").arg(escaper->escapeObjectPath(child)),
        QStringLiteral("ALTER TABLE %1 ").arg(escaper->escapeObjectPath(child)) +
            MySQLAlterForeignKeysLogic::creationQueryForForeignKey(*key, child, dbc),
    };
    statements += trigger.creationQueryForTable(parent, dbc);
    // Gives the trigger's own name as the old one, so the existing trigger is dropped and created
    // again.
    statements += trigger.creationQueryForTable(parent, trigger.triggerName, dbc);
    // Makes the trigger fire, so its body is run and not just parsed.
    statements += QStringLiteral("INSERT INTO %1 (seed) VALUES (1)").arg(escaper->escapeObjectPath(parent));
    // The result is only kept here and judged after the cleanup, so the tables are removed even
    // when a statement fails. The child is listed first in the drop because it refers to the
    // parent.
    const QBError error = MySQLTest::runAsAdmin(statements);
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1, %2")
                               .arg(escaper->escapeObjectPath(child), escaper->escapeObjectPath(parent))});
    EXPECT_TRUE(error.isNull()) << MySQLTest::text(error.localizedDescription());
}

} // namespace
