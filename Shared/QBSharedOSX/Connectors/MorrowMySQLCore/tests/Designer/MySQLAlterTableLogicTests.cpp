#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Designer/MySQLAlterTableAlterColumnAction.h"
#include "Designer/MySQLAlterTableDropColumnAction.h"
#include "Designer/MySQLAlterTableAlterIndexAction.h"
#include "Designer/MySQLAlterTableDropIndexAction.h"
#include "Designer/MySQLAlterTableAlterForeignKeyAction.h"
#include "Designer/MySQLAlterTableAlterTriggerAction.h"
#include "Designer/MySQLAlterTableLogic.h"
#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"

#include "MySQLTestSupport.h"
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <QBCore/Platform/QBNull.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QStringList alterTable{QStringLiteral("t")};

std::shared_ptr<MySQLColumnModel> loadedColumn(const QString& name, const QString& type = QStringLiteral("int"),
                                               const QString& size = QStringLiteral("11"), bool primaryKey = false)
{
    auto column = std::make_shared<MySQLColumnModel>();
    column->setColumnName(name);
    column->setColumnType(type);
    column->setColumnSize(size);
    column->setIsPrimaryKey(primaryKey);
    column->setIsNullable(!primaryKey);
    column->setColumnDefault(primaryKey ? QVariant() : QVariant::fromValue(QBNull()));
    return column;
}

std::shared_ptr<MySQLColumnModel> editedCopy(const std::shared_ptr<MySQLColumnModel>& column)
{
    auto edited = column->copy();
    column->setModifiedColumn(edited);
    return edited;
}

std::shared_ptr<MySQLDatabaseConnectionDetails> alterDetails(const QString& serverVersion = {})
{
    auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!serverVersion.isEmpty())
        MySQLVersionHelper::sharedInstance().setVersion(serverVersion, dbc->connectionId());
    return dbc;
}

// Index i on column a, loaded, with an unchanged edited copy.
std::shared_ptr<MySQLIndexModel> loadedIndexWithEditedCopy()
{
    auto index = std::make_shared<MySQLIndexModel>();
    index->indexName = QStringLiteral("i");
    auto entry = std::make_shared<MySQLIndexColumnEntry>();
    entry->name = QStringLiteral("a");
    index->columns = {entry};
    index->setModifiedIndex(index->copy());
    return index;
}

std::shared_ptr<MySQLAlterTableAlterColumnAction> alterColumn(const std::shared_ptr<MySQLColumnModel>& column,
                                                              const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::make_shared<MySQLAlterTableAlterColumnAction>(alterTable, column, dbc);
}

TEST(MySQLAlterTableLogic, RecordsOneActionPerModelAndDropsCancelEarlierOnes)
{
    const auto dbc = alterDetails();
    MySQLAlterTableLogic logic(dbc);
    const auto a = loadedColumn(QStringLiteral("a"));
    editedCopy(a)->setComment(QStringLiteral("x"));
    logic.addAction(alterColumn(a, dbc));
    logic.addAction(alterColumn(a, dbc));
    EXPECT_EQ(logic.alterTableActions().size(), 1);

    auto added = loadedColumn(QStringLiteral("c"));
    added->setIsNewColumn(true);
    logic.addAction(alterColumn(added, dbc));
    logic.addAction(std::make_shared<MySQLAlterTableDropColumnAction>(alterTable, added, dbc));
    EXPECT_EQ(logic.alterTableActions().size(), 1);

    const auto index = loadedIndexWithEditedCopy();
    index->modifiedIndex()->isUnique = true;
    logic.addAction(std::make_shared<MySQLAlterTableAlterIndexAction>(alterTable, index, dbc));
    logic.addAction(std::make_shared<MySQLAlterTableDropIndexAction>(alterTable, index->copy(), dbc));
    ASSERT_EQ(logic.alterTableActions().size(), 2);
    EXPECT_TRUE(logic.alterTableActions().last()->isDeleteAction());
    EXPECT_EQ(logic.generateAlterQuery(alterTable, {a}),
              QStringLiteral("ALTER TABLE t MODIFY a int NULL DEFAULT NULL COMMENT 'x';\r\n\r\nDROP INDEX i ON t;"));
}

TEST(MySQLAlterTableLogic, NewColumnsGoLastAndMovesFollowWithTheirComment)
{
    const auto dbc = alterDetails();
    MySQLAlterTableLogic logic(dbc);
    const auto a = loadedColumn(QStringLiteral("a"));
    const auto b = loadedColumn(QStringLiteral("b"));
    const auto c = loadedColumn(QStringLiteral("c"));
    auto added = loadedColumn(QStringLiteral("n"));
    added->setIsNewColumn(true);
    logic.addAction(alterColumn(added, dbc));
    EXPECT_EQ(logic.generateAlterQuery(alterTable, {a, b, c, added}),
              QStringLiteral("ALTER TABLE t ADD COLUMN n int(11) NULL DEFAULT NULL;"));
    logic.addAction(std::make_shared<MySQLAlterTableDropColumnAction>(alterTable, b, dbc));
    logic.generateAlterQuery(alterTable, {a, c, added});
    EXPECT_EQ(logic.generateAlterQuery(alterTable, {a, c, added}),
              QStringLiteral("ALTER TABLE t DROP COLUMN b;\r\n\r\nALTER TABLE t ADD COLUMN n int(11) NULL DEFAULT NULL;"));

    MySQLAlterTableLogic moves(dbc);
    EXPECT_EQ(moves.generateAlterQuery(alterTable, {a, b, c}), QString());
    moves.setReorderdColumns({c});
    EXPECT_EQ(moves.generateAlterQuery(alterTable, {c, a, b}),
              QStringLiteral("-- Perform column reorders after any other changes have been made.\r\n\r\n"
                             "ALTER TABLE t MODIFY c int NULL DEFAULT NULL FIRST;"));
    EXPECT_EQ(moves.generateAlterQuery(alterTable, {a, c, b}).section(QStringLiteral("\r\n\r\n"), 1),
              QStringLiteral("ALTER TABLE t MODIFY c int NULL DEFAULT NULL AFTER a;"));
}

struct KeyCase {
    const char* name;
    std::function<void(const MySQLAlterTableLogic::Columns&)> edit;
    QString script;
};

TEST(MySQLAlterTableLogic, PrimaryKeyStatements)
{
    const auto dbc = alterDetails();
    const QList<KeyCase> cases{
        {"only key unchecked", [](const auto& columns) { editedCopy(columns.at(0))->setIsPrimaryKey(false); },
         QStringLiteral("ALTER TABLE t DROP PRIMARY KEY;")},
        {"second key column", [](const auto& columns) { editedCopy(columns.at(1))->setIsPrimaryKey(true); },
         QStringLiteral("ALTER TABLE t DROP PRIMARY KEY, ADD PRIMARY KEY (id, b);")},
        {"auto-increment on a non-key column",
         [](const auto& columns) {
             const auto edited = editedCopy(columns.at(1));
             edited->setIsAutoIncrement(true);
             edited->setIsNullable(false);
             edited->setColumnDefault({});
         },
         QStringLiteral("ALTER TABLE t DROP PRIMARY KEY;\r\n\r\n"
                        "ALTER TABLE t MODIFY b int AUTO_INCREMENT NOT NULL PRIMARY KEY;")},
        {"no change", [](const auto&) {}, QString()},
    };
    for (const KeyCase& item : cases) {
        SCOPED_TRACE(item.name);
        const MySQLAlterTableLogic::Columns columns{loadedColumn(QStringLiteral("id"), QStringLiteral("int"),
                                                                 QStringLiteral("11"), true),
                                                    loadedColumn(QStringLiteral("b"))};
        MySQLAlterTableLogic logic(dbc);
        item.edit(columns);
        for (const auto& column : columns)
            if (column->modifiedColumn())
                logic.addAction(alterColumn(column, dbc));
        EXPECT_EQ(logic.generateAlterQuery(alterTable, columns), item.script);
    }
}

struct ColumnStatementCase {
    const char* name;
    QString serverVersion;
    // What the catalogue gave beyond the loaded enum column; none for it.
    std::function<void(MySQLColumnModel& loaded)> load;
    std::function<void(MySQLColumnModel& edited)> edit;
    QStringList statements;
};

// A column of a type without character set, as the catalogue gives it.
void columnLoadedAs(MySQLColumnModel& column, const QString& type, const QString& serverType)
{
    column.setColumnType(type);
    column.setServerColumnType(serverType);
    column.setCharacterSet({});
    column.setCollation({});
}

// The whole loaded definition goes back: full type, character set,
// collation, ON UPDATE, generation; PRIMARY KEY only with a new auto-increment.
TEST(MySQLAlterTableAlterColumnAction, WritesTheWholeDefinition)
{
    const auto comment = [](auto& edited) { edited.setComment(QStringLiteral("x")); };
    const auto rename = [](auto& edited) { edited.setColumnName(QStringLiteral("d")); };
    const QString changed = QStringLiteral("ALTER TABLE t CHANGE COLUMN c d enum('a','B') CHARACTER SET utf8mb4 "
                                           "COLLATE utf8mb4_bin NULL DEFAULT 'a'");
    const QList<ColumnStatementCase> cases{
        {"identical", {}, {}, [](auto&) {}, {}},
        {"enum commented", {}, {}, [](auto& edited) { edited.setComment(QStringLiteral("It's")); },
         {QStringLiteral("ALTER TABLE t MODIFY c enum('a','B') CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL "
                         "DEFAULT 'a' COMMENT 'It''s'")}},
        {"renamed without a known server", {}, {}, rename, {changed}},
        {"renamed on MariaDB 10.11", QStringLiteral("10.11.6-MariaDB"), {}, rename,
         {QStringLiteral("ALTER TABLE t RENAME COLUMN c TO d")}},
        {"renamed on MariaDB 10.4", QStringLiteral("10.4.32-MariaDB"), {}, rename, {changed}},
        {"type changed", {}, {},
         [](auto& edited) {
             edited.updateColumnType(QStringLiteral("varchar(30)"));
             edited.setIsNullable(false);
         },
         {QStringLiteral("ALTER TABLE t MODIFY c varchar(30) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL "
                         "DEFAULT 'a'")}},
        {"ON UPDATE kept", {},
         [](auto& loaded) {
             columnLoadedAs(loaded, QStringLiteral("datetime"), QStringLiteral("datetime(3)"));
             loaded.setColumnDefault(QStringLiteral("current_timestamp(3)"));
             loaded.setExtra(QStringLiteral("on update current_timestamp(3)"));
         },
         comment,
         {QStringLiteral("ALTER TABLE t MODIFY c datetime(3) NULL DEFAULT current_timestamp(3) ON UPDATE "
                         "current_timestamp(3) COMMENT 'x'")}},
        {"generated", {},
         [](auto& loaded) {
             columnLoadedAs(loaded, QStringLiteral("int"), QStringLiteral("int(11)"));
             loaded.setColumnDefault(QBNull());
             loaded.setExtra(QStringLiteral("STORED GENERATED"));
             loaded.setGenerationExpression(QStringLiteral("`k` + 1"));
         },
         comment, {QStringLiteral("ALTER TABLE t MODIFY c int(11) GENERATED ALWAYS AS (`k` + 1) STORED COMMENT 'x'")}},
        {"auto-increment key commented", {},
         [](auto& loaded) {
             columnLoadedAs(loaded, QStringLiteral("int"), QStringLiteral("int(11)"));
             loaded.setIsPrimaryKey(true);
             loaded.setIsAutoIncrement(true);
             loaded.setIsNullable(false);
             loaded.setColumnDefault({});
         },
         comment, {QStringLiteral("ALTER TABLE t MODIFY c int(11) AUTO_INCREMENT NOT NULL COMMENT 'x'")}},
        {"moved first", {}, {}, [](auto& edited) { edited.setMoveAfterColumnNamed(QStringLiteral("FIRST")); },
         {QStringLiteral("ALTER TABLE t MODIFY c enum('a','B') CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL "
                         "DEFAULT 'a' FIRST")}},
    };
    for (const ColumnStatementCase& item : cases) {
        SCOPED_TRACE(item.name);
        const auto dbc = alterDetails(item.serverVersion);
        auto loaded = loadedColumn(QStringLiteral("c"), QStringLiteral("enum"), QStringLiteral("1"));
        loaded->setServerColumnType(QStringLiteral("enum('a','B')"));
        loaded->setCharacterSet(QStringLiteral("utf8mb4"));
        loaded->setCollation(QStringLiteral("utf8mb4_bin"));
        loaded->setColumnDefault(QStringLiteral("'a'"));
        if (item.load)
            item.load(*loaded);
        item.edit(*editedCopy(loaded));
        EXPECT_EQ(alterColumn(loaded, dbc)->queriesForAction(), item.statements);
    }
}

TEST(MySQLAlterTableAlterColumnAction, NewColumnsAndDrops)
{
    const auto dbc = alterDetails();
    auto added = loadedColumn(QStringLiteral("n"), QStringLiteral("varchar"), QStringLiteral("20"));
    added->setIsNewColumn(true);
    editedCopy(added)->setMoveAfterColumnNamed(QStringLiteral("id"));
    EXPECT_EQ(alterColumn(added, dbc)->queriesForAction(),
              QStringList{QStringLiteral("ALTER TABLE t ADD COLUMN n varchar(20) NULL DEFAULT NULL AFTER id")});
    EXPECT_TRUE(MySQLAlterTableDropColumnAction(alterTable, added, dbc).queriesForAction().isEmpty());
    EXPECT_EQ(MySQLAlterTableDropColumnAction(alterTable, loadedColumn(QStringLiteral("d")), dbc).queriesForAction(),
              QStringList{QStringLiteral("ALTER TABLE t DROP COLUMN d;")});
}

TEST(MySQLAlterTableActions, IndexForeignKeyAndTriggerStatements)
{
    const auto dbc = alterDetails();
    const auto index = loadedIndexWithEditedCopy();
    const MySQLAlterTableAlterIndexAction indexAction(alterTable, index, dbc);
    EXPECT_TRUE(indexAction.queriesForAction().isEmpty());
    index->modifiedIndex()->isUnique = true;
    EXPECT_EQ(indexAction.queriesForAction(),
              QStringList{QStringLiteral("ALTER TABLE t DROP INDEX i, ADD UNIQUE INDEX i (a)")});
    auto newIndex = index->modifiedIndex()->copy();
    newIndex->isNewIndex = true;
    newIndex->setModifiedIndex(newIndex);
    EXPECT_EQ(MySQLAlterTableAlterIndexAction(alterTable, newIndex, dbc).queriesForAction(),
              QStringList{QStringLiteral("CREATE UNIQUE INDEX i ON t (a)")});

    auto key = std::make_shared<MySQLForeignKeyModel>();
    key->keyName = QStringLiteral("fk");
    key->setTargetTablePath({QStringLiteral("p")});
    key->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(QStringLiteral("a"), QStringLiteral("id"))});
    key->setModifiedKey(key->copy());
    const MySQLAlterTableAlterForeignKeyAction keyAction(alterTable, key, dbc);
    EXPECT_TRUE(keyAction.queriesForAction().isEmpty());
    key->modifiedKey()->onDelete = QStringLiteral("CASCADE");
    EXPECT_EQ(keyAction.queriesForAction(),
              QStringList{QStringLiteral("ALTER TABLE t\r\n\tDROP FOREIGN KEY fk, \r\n\tADD CONSTRAINT fk\r\n\tFOREIGN KEY "
                                         "(a)\r\n\tREFERENCES p (id)\r\n\tON DELETE CASCADE;")});

    auto trigger = std::make_shared<MySQLTriggerModel>();
    trigger->triggerName = QStringLiteral("old");
    trigger->timing = QStringLiteral("BEFORE");
    trigger->event = QStringLiteral("INSERT");
    trigger->statement = QStringLiteral("SET @a = 1");
    auto edited = trigger->copy();
    edited->triggerName = QStringLiteral("new");
    edited->timing = QStringLiteral("after");
    edited->event = QStringLiteral("update");
    edited->statement = QStringLiteral("BEGIN\r\nSET @a = 2;\rEND");
    trigger->setModifiedTrigger(edited);
    const MySQLAlterTableAlterTriggerAction triggerAction(alterTable, trigger, dbc);
    EXPECT_EQ(triggerAction.queriesForAction(),
              (QStringList{QStringLiteral("DROP TRIGGER old;"),
                           QStringLiteral("CREATE TRIGGER new\r\nAFTER UPDATE ON t\r\nFOR EACH ROW\nBEGIN\nSET @a = 2;\nEND\r\n")}));
    EXPECT_EQ(triggerAction.restoreQueries(),
              QStringList{QStringLiteral("CREATE TRIGGER old\r\nBEFORE INSERT ON t\t\nFOR EACH ROW\r\nSET @a = 1;")});
    edited->isNewTrigger = true;
    trigger->isNewTrigger = true;
    EXPECT_EQ(triggerAction.queriesForAction().size(), 1);
    EXPECT_TRUE(triggerAction.restoreQueries().isEmpty());
}

TEST(MySQLAlterTableLogic, CreateTableWritesTypesAsGiven)
{
    const auto dbc = alterDetails();
    const MySQLAlterTableLogic logic(dbc);
    auto a = loadedColumn(QStringLiteral("a"), QStringLiteral("int"), QStringLiteral("11"), true);
    a->setIsUnsigned(true);
    auto b = loadedColumn(QStringLiteral("b"), QStringLiteral("decimal"), QStringLiteral("10,2"), true);
    auto e = loadedColumn(QStringLiteral("e"), QStringLiteral("enum('a','B')"), {});
    e->setColumnDefault(QStringLiteral("a"));
    auto note = loadedColumn(QStringLiteral("note"), QStringLiteral("mediumtext"), QStringLiteral("16777215"));
    note->setComment(QStringLiteral("It's"));
    const QStringList statements =
        logic.creationQuery(alterTable, QStringLiteral("InnoDB"), QStringLiteral("(null)"), {}, {a, b, e, note}, {}, {}, {});
    EXPECT_EQ(statements, (QStringList{QStringLiteral("CREATE TABLE t (\r\n"
                                                      "  a INT(11) UNSIGNED NOT NULL,\r\n"
                                                      "  b DECIMAL(10,2) NOT NULL,\r\n"
                                                      "  e ENUM('a','B') NULL DEFAULT 'a',\r\n"
                                                      "  note MEDIUMTEXT NULL DEFAULT NULL COMMENT 'It''s'\r\n"
                                                      ") ENGINE = InnoDB;"),
                                       QStringLiteral("ALTER TABLE t ADD PRIMARY KEY(a, b);")}));
    const QStringList single = logic.creationQuery(alterTable, {}, QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4_bin"),
                                                   {loadedColumn(QStringLiteral("a"), QStringLiteral("int"), {}, true)},
                                                   {}, {}, {});
    EXPECT_EQ(single, QStringList{QStringLiteral("CREATE TABLE t (\r\n  a INT PRIMARY KEY NOT NULL\r\n) CHARACTER SET = "
                                                 "utf8mb4 COLLATE = utf8mb4_bin;")});
}

} // namespace
