/*
 * Runs the table designer against a live MySQL server: tables are created as admin under unique
 * names, read into models by the loader classes, edited, altered and read back. An edit is made on
 * a copy that is set as the model's modified version, the model is wrapped in an action, and
 * MySQLAlterTableLogic turns the collected actions into a script or runs them on a client. The
 * checks then compare what the server reports, either as reloaded models or as SHOW CREATE TABLE
 * text, with the edited models. New tables take another path, through creationQuery, which returns
 * a list of statements. Tables are dropped at the end of each run.
 */
#include "Client/MySQLClient.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Designer/MySQLAlterTableAlterColumnAction.h"
#include "Designer/MySQLAlterTableDropColumnAction.h"
#include "Designer/MySQLAlterTableDropForeignKeyAction.h"
#include "Designer/MySQLAlterTableDropIndexAction.h"
#include "Designer/MySQLAlterTableAlterIndexAction.h"
#include "Designer/MySQLAlterTableAlterForeignKeyAction.h"
#include "Designer/MySQLAlterTableAlterTriggerAction.h"
#include "Designer/MySQLAlterTableLogic.h"
#include "Designer/MySQLDesignerLoaders.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Designer/MySQLAlterIndexLogic.h"
#include "Designer/MySQLAlterForeignKeysLogic.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Version/MySQLVersionHelper.h"

#include "MorrowTestSupport.h"
#include "MySQLTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using MySQLTest::text;

// What the designer shows and writes of a column, for comparing a reloaded
// column with the edited one.
QString designerColumnText(const MySQLColumnModel& column)
{
    // The type is put in small letters, so INT typed by a user equals the int the server reports.
    // A column with no default prints none, which keeps it apart from DEFAULT NULL. The last arg
    // call fills %7 and %8 in one pass, so a %8 inside a default is not replaced by the comment.
    // An unsigned price column reads "price decimal(10,2) null=0 key=0 auto=0 unsigned=1
    // default=none comment=".
    return QStringLiteral("%1 %2 null=%3 key=%4 auto=%5 unsigned=%6 default=%7 comment=%8")
        .arg(column.columnName(), column.displayForColumnType().toLower())
        .arg(column.isNullable())
        .arg(column.isPrimaryKey())
        .arg(column.isAutoIncrement())
        .arg(column.isUnsigned())
        .arg(MySQLColumnModel::stringForDefault(column.columnDefault(), column.isNullable(), column.columnType())
                 .value_or(QStringLiteral("none")),
             column.comment());
}

// Takes the edited copy where there is one and the column itself otherwise, so the same call
// serves a freshly loaded list and a designed one. The order of the list counts in a comparison,
// and a dropped column has to be left out by the caller.
QStringList designerColumnTexts(const QList<std::shared_ptr<MySQLColumnModel>>& columns)
{
    QStringList texts;
    for (const auto& column : columns) {
        const auto edited = column->modifiedColumn();
        texts.append(designerColumnText(edited ? *edited : *column));
    }
    return texts;
}

// A new foreign key of the table, its column naming the target's id, as the
// designer makes it.
std::shared_ptr<MySQLForeignKeyModel> designerNewKey(const QString& name, const QStringList& path, const QString& target,
                                                     const QString& column)
{
    // The new key is set as its own modified version, so the designed state is read from the same
    // object. The target path holds only the table name, which means a table in the same database.
    auto key = std::make_shared<MySQLForeignKeyModel>();
    key->isNewKey = true;
    key->setModifiedKey(key);
    key->keyName = name;
    key->setParentTablePath(path);
    key->setTargetTablePath({target});
    key->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>(column, QStringLiteral("id"))});
    return key;
}

// A new index of one column.
std::shared_ptr<MySQLIndexModel> designerNewIndex(const QString& name, const QString& column)
{
    // The subpart is left unset, so the whole column is indexed.
    auto index = std::make_shared<MySQLIndexModel>();
    index->isNewIndex = true;
    index->indexName = name;
    auto entry = std::make_shared<MySQLIndexColumnEntry>();
    entry->name = column;
    index->columns.append(entry);
    return index;
}

// The name is put into the statement as it stands, so the caller must pass it already escaped if
// it needs that. Column 1 of the result holds the statement, column 0 the table name. On failure
// the error text is returned instead, which makes a later comparison fail with the reason in view.
QString showCreateTable(MySQLClient& client, const QString& escapedTable)
{
    QBError error;
    const auto rows = client.executeQuery(QStringLiteral("SHOW CREATE TABLE %1").arg(escapedTable), &error);
    return rows && rows->next(&error) ? rows->stringForColumnIndex(1).value_or(QString()) : error.localizedDescription();
}

// Matches the name exactly, case included, and returns null when there is no such column, so
// callers check the result before using it.
std::shared_ptr<MySQLColumnModel> designerColumnNamed(const QList<std::shared_ptr<MySQLColumnModel>>& columns,
                                                      const QString& name)
{
    for (const auto& column : columns)
        if (column->columnName() == name)
            return column;
    return nullptr;
}

// A table whose name needs every kind of quoting, with each kind of object.
TEST(MySQLDesignerLoaders, LoadEveryKindOfAnAwkwardlyNamedTable)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const auto escaper = dbc->escaper();
    const QString parent = MySQLTest::uniqueName(QStringLiteral("loader_parent"));
    // The name holds a single quote, a backslash, backquotes and spaces, so it needs care both as
    // a quoted identifier and as a text value in a catalogue query.
    const QString table = MySQLTest::uniqueName(QStringLiteral("it's \\ `odd`"));
    const QString trigger = MySQLTest::uniqueName(QStringLiteral("loader_trigger"));
    // Only the hand-written SQL below uses the escaped form. The loaders get the raw name in the
    // path and must do their own quoting.
    const QString escaped = escaper->escapeObject(table);
    // The order matters: the parent must exist before the foreign key that refers to it, and the
    // table before its trigger. The parent's primary key covers id and code together because the
    // two-column foreign key needs an index over both.
    ASSERT_TRUE(MySQLTest::runAsAdmin(
                    {QStringLiteral("CREATE TABLE %1 (id INT, code INT, PRIMARY KEY (id, code)) ENGINE=InnoDB").arg(parent),
                     QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY COMMENT 'the key', "
                                    "price DECIMAL(10,2) UNSIGNED NOT NULL, a INT, b INT, c VARCHAR(20), pid INT, pcode INT, "
                                    "INDEX three (a, b, c(5)) COMMENT 'Owner''s index', "
                                    "CONSTRAINT pair FOREIGN KEY (pid, pcode) REFERENCES %2 (id, code) ON DELETE CASCADE"
                                    ") ENGINE=InnoDB")
                         .arg(escaped, parent),
                     QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SET NEW.a = 1").arg(trigger, escaped)})
                    .isNull());
    const QStringList path{table};

    QBError error;
    const auto columns = MySQLAlterColumnsLogic(path, dbc).loadColumns(&error);
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    EXPECT_EQ(designerColumnTexts(columns),
              (QStringList{QStringLiteral("id int null=0 key=1 auto=1 unsigned=0 default=none comment=the key"),
                           QStringLiteral("price decimal(10,2) null=0 key=0 auto=0 unsigned=1 default=none comment="),
                           QStringLiteral("a int null=1 key=0 auto=0 unsigned=0 default=NULL comment="),
                           QStringLiteral("b int null=1 key=0 auto=0 unsigned=0 default=NULL comment="),
                           QStringLiteral("c varchar(20) null=1 key=0 auto=0 unsigned=0 default=NULL comment="),
                           QStringLiteral("pid int null=1 key=0 auto=0 unsigned=0 default=NULL comment="),
                           QStringLiteral("pcode int null=1 key=0 auto=0 unsigned=0 default=NULL comment=")}));
    // The checks below index into the list, so a wrong count has to stop the test here.
    ASSERT_EQ(columns.size(), 7);
    // The loader keeps two kinds of missing default apart. A nullable column without a default
    // gets QBNull, which is written as NULL, and a NOT NULL column without one gets an invalid
    // QVariant.
    EXPECT_TRUE(isQBNull(columns.at(2)->columnDefault()));
    EXPECT_FALSE(columns.at(1)->columnDefault().isValid());
    EXPECT_EQ(columns.at(1)->serverColumnType(), QStringLiteral("decimal(10,2) unsigned"));
    // The list of names works as a filter. A name the table lacks gives an empty list, or a null
    // pointer from loadColumn.
    EXPECT_EQ(MySQLAlterColumnsLogic(path, dbc).loadColumns(QStringList{QStringLiteral("c")}, &error).size(), 1);
    EXPECT_TRUE(MySQLAlterColumnsLogic(path, dbc).loadColumns(QStringList{QStringLiteral("nope")}, &error).isEmpty());
    EXPECT_FALSE(MySQLAlterColumnsLogic(path, dbc).loadColumn(QStringLiteral("nope"), &error));
    EXPECT_EQ(dbc->loadColumnsForTablePath({dbc->database(), table}, &error).value_or(QVariantList()).size(), 7);

    const auto indexes = MySQLAlterIndexLogic(path, dbc).loadIndexes(&error);
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    std::shared_ptr<MySQLIndexModel> three;
    // The index is looked up by name because the list holds others too: the primary key, and the
    // index InnoDB makes for the foreign key, since no declared index begins with pid and pcode.
    for (const auto& index : indexes)
        if (index->indexName == QStringLiteral("three"))
            three = index;
    ASSERT_TRUE(three);
    ASSERT_EQ(three->columns.size(), 3);
    EXPECT_EQ(three->columns.at(2)->name, QStringLiteral("c"));
    // The prefix c(5) comes back as a subpart of 5, while a column indexed in full has no subpart
    // at all.
    EXPECT_EQ(three->columns.at(2)->subpart.toInt(), 5);
    EXPECT_FALSE(three->columns.at(0)->hasSubpart());
    EXPECT_EQ(three->comment, QStringLiteral("Owner's index"));
    EXPECT_FALSE(three->isUnique);

    const auto keys = MySQLAlterForeignKeysLogic(path, dbc).loadForeignKeys(&error);
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    ASSERT_EQ(keys.size(), 1);
    const auto& key = keys.first();
    EXPECT_EQ(key->keyName, QStringLiteral("pair"));
    EXPECT_EQ(key->parentTablePath(), path);
    EXPECT_EQ(key->targetTablePath(), QStringList{parent});
    EXPECT_EQ(key->onDelete, QStringLiteral("CASCADE"));
    ASSERT_EQ(key->columnMapping().size(), 2);
    // The second pair shows that columns are matched by position in the key: pid goes with id, and
    // pcode with code.
    EXPECT_EQ(key->columnMapping().at(1)->localColumn(), QStringLiteral("pcode"));
    EXPECT_EQ(key->columnMapping().at(1)->targetColumn(), QStringLiteral("code"));
    // The static loader reads keys without being given a table, so other tables' keys may be in
    // the list and this one is searched for. Comparing by value shows that both ways of loading
    // build the same model.
    bool found = false;
    for (const auto& any : MySQLAlterForeignKeysLogic::loadAllForeignKeys(dbc, &error))
        found = found || (*any == *key);
    EXPECT_TRUE(found);

    const auto triggers = MySQLAlterTriggersLogic(path, dbc).loadTriggers(&error);
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    ASSERT_EQ(triggers.size(), 1);
    EXPECT_EQ(triggers.first()->triggerName, trigger);
    EXPECT_EQ(triggers.first()->timing, QStringLiteral("BEFORE"));
    EXPECT_EQ(triggers.first()->event, QStringLiteral("INSERT"));
    // Only the body comes back as the statement. Timing, event and name are held in fields of
    // their own, so an edit of the body leaves them alone.
    EXPECT_EQ(triggers.first()->statement, QStringLiteral("SET NEW.a = 1"));
    EXPECT_FALSE(triggers.first()->definer.isEmpty());

    // The SHOW road of old servers reads the size before the comma.
    const auto old = MySQLTest::serverDetails();
    // The version is recorded under a connection id, so a second details object is used and dbc
    // itself is left as it is. MySQL 4.1 has no information_schema, which is why the loaders need
    // the SHOW statements for it.
    MySQLVersionHelper::sharedInstance().setVersion(QStringLiteral("4.1.22"), old->connectionId());
    const auto oldColumns = MySQLAlterColumnsLogic(path, old).loadColumns(&error);
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    ASSERT_EQ(oldColumns.size(), 7);
    // On this road decimal(10,2) is split into the type decimal and the size 10, without the
    // scale, whereas the catalogue road above shows decimal(10,2) in full.
    EXPECT_EQ(oldColumns.at(1)->columnType(), QStringLiteral("decimal"));
    EXPECT_EQ(oldColumns.at(1)->columnSize(), QStringLiteral("10"));
    EXPECT_TRUE(oldColumns.at(0)->isPrimaryKey());
    EXPECT_EQ(MySQLAlterIndexLogic(path, old).loadIndexes(&error).size(), indexes.size());

    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1, %2").arg(escaped, parent)});
}

TEST(MySQLDesignerLoaders, MyISAMHasNoForeignKeysAndKeyNamesMergeIgnoringCase)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString table = MySQLTest::uniqueName(QStringLiteral("loader_myisam"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT) ENGINE=MyISAM").arg(table)}).isNull());
    QBError error;
    EXPECT_TRUE(MySQLAlterForeignKeysLogic({table}, dbc).loadForeignKeys(&error).isEmpty());
    // An empty list alone would look like a table without foreign keys. The domain and code let a
    // caller tell that case from an engine that cannot have them.
    EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.bench.tabledesigner.foreignkey"));
    EXPECT_EQ(error.code(), MySQLForeignKeysUnsupportedCode);
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});

    const auto client = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    // The rows are made by a plain SELECT whose aliases are the column names of SHOW INDEX, so the
    // grouping can be tested with names that differ only in case. MySQL treats index names without
    // regard to case, so idx with sequence 1 and IDX with sequence 2 must become one index of two
    // columns, the second with a subpart of 4.
    const auto rows = client->executeQuery(
        QStringLiteral("SELECT 1 AS Non_unique, 'idx' AS Key_name, 'a' AS Column_name, 1 AS Seq_in_index, "
                       "NULL AS Sub_part, 'BTREE' AS Index_type UNION ALL "
                       "SELECT 1, 'IDX', 'b', 2, 4, 'BTREE'"),
        &error);
    ASSERT_TRUE(rows) << text(error.localizedDescription());
    const auto indexes = MySQLAlterIndexLogic::indexesFromRows(*rows, &error);
    ASSERT_EQ(indexes.size(), 1);
    ASSERT_EQ(indexes.first()->columns.size(), 2);
    EXPECT_EQ(indexes.first()->columns.at(1)->subpart.toInt(), 4);
    // Non_unique is the reverse of the model's flag: 1 in the row gives false here.
    EXPECT_FALSE(indexes.first()->isUnique);
}

// One edit of one column, given twice: as a change to the model and as the change it should make
// to the text of SHOW CREATE TABLE.
struct MendCase {
    const char* name;
    QString column;
    // Edits the loaded column's edited copy.
    std::function<void(MySQLColumnModel&)> edit;
    // The SHOW CREATE TABLE line of the column after the edit, from before.
    std::function<QString(const QString&)> expectedLine;
    // True for the rows that change the name. Those run twice, once for each rename road, and on
    // the first road their script must start with RENAME COLUMN.
    bool renameStatement = false;
};

// The comment is the last thing MySQL prints for a column, so it can be added at the end. The
// caller has to take off the trailing comma first.
QString mendWithComment(const QString& line)
{
    return line + QStringLiteral(" COMMENT 'note'");
}

// Renaming or commenting a column keeps everything else SHOW CREATE TABLE
// shows, on both rename roads (RENAME COLUMN and CHANGE COLUMN).
TEST(MySQLDesignerRoundTrip, EditedColumnsKeepWhatTheUserDidNotTouch)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    // Builds the function that gives the expected line after a rename. The name is replaced
    // together with its backquotes, so renaming e does not touch the letter e elsewhere in the
    // line. The captured pointers refer to string literals, which live as long as the program.
    const auto renamed = [](auto from, auto to) {
        return [from, to](const QString& line) {
            return QString(line).replace(QStringLiteral("`%1`").arg(QLatin1String(from)), QStringLiteral("`%1`").arg(QLatin1String(to)));
        };
    };
    const QList<MendCase> cases{
        {"enum commented", QStringLiteral("e"), [](auto& c) { c.setComment(QStringLiteral("note")); }, mendWithComment},
        {"enum renamed", QStringLiteral("e"), [](auto& c) { c.setColumnName(QStringLiteral("e2")); }, renamed("e", "e2"), true},
        {"datetime commented", QStringLiteral("d"), [](auto& c) { c.setComment(QStringLiteral("note")); }, mendWithComment},
        {"datetime renamed", QStringLiteral("d"), [](auto& c) { c.setColumnName(QStringLiteral("d2")); }, renamed("d", "d2"), true},
        {"latin1 commented", QStringLiteral("v"), [](auto& c) { c.setComment(QStringLiteral("note")); }, mendWithComment},
        {"latin1 renamed", QStringLiteral("v"), [](auto& c) { c.setColumnName(QStringLiteral("v2")); }, renamed("v", "v2"), true},
        {"generated commented", QStringLiteral("g"), [](auto& c) { c.setComment(QStringLiteral("note")); }, mendWithComment},
        {"generated renamed", QStringLiteral("g"), [](auto& c) { c.setColumnName(QStringLiteral("g2")); }, renamed("g", "g2"), true},
        {"auto-increment key commented", QStringLiteral("id"), [](auto& c) { c.setComment(QStringLiteral("note")); },
         mendWithComment},
    };
    for (const MendCase& item : cases) {
        for (const bool renameRoad : {true, false}) {
            // A comment edit has only one road, so it is run once. With four renames on two roads
            // and five comment edits, the loops make 13 runs, each on a new table.
            if (!item.renameStatement && !renameRoad)
                continue;
            SCOPED_TRACE(std::string(item.name) + (renameRoad ? "" : " (CHANGE COLUMN)"));
            const auto dbc = MySQLTest::serverDetails();
            const QString table = MySQLTest::uniqueName(QStringLiteral("mend"));
            // The columns hold what a rewritten definition could easily lose: enum values in mixed
            // case, fractional seconds with ON UPDATE, a character set and collation of the
            // column's own, and a generation expression. Column k is there only to feed the
            // generated column g.
            ASSERT_TRUE(MySQLTest::runAsAdmin(
                            {QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, k INT, "
                                            "e ENUM('a','B') NOT NULL DEFAULT 'a', "
                                            "d DATETIME(3) NULL DEFAULT CURRENT_TIMESTAMP(3) ON UPDATE CURRENT_TIMESTAMP(3), "
                                            "v VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin, "
                                            "g INT AS (k * 2) VIRTUAL)")
                                 .arg(table)})
                            .isNull());
            QBError error;
            const auto client = MySQLTest::connectedClient(dbc, &error);
            ASSERT_TRUE(client) << text(error.localizedDescription());
            // This text is taken before the edit and is the base from which the expected text is
            // built.
            const QString before = showCreateTable(*client, table);
            auto columns = MySQLAlterColumnsLogic({table}, dbc).loadColumns(&error);
            const auto column = designerColumnNamed(columns, item.column);
            ASSERT_TRUE(column);
            auto edited = column->copy();
            column->setModifiedColumn(edited);
            item.edit(*edited);

            // An unknown server version takes the CHANGE COLUMN road.
            const auto actionDbc = renameRoad ? dbc : MySQLTest::serverDetails();
            MySQLAlterTableLogic logic(actionDbc);
            logic.addAction(std::make_shared<MySQLAlterTableAlterColumnAction>(QStringList{table}, column, actionDbc));
            const QString script = logic.generateAlterQuery({table}, columns);
            // The check works in both directions: a comment edit, or a rename with the version
            // unknown, must not produce RENAME COLUMN.
            EXPECT_EQ(script.startsWith(QStringLiteral("ALTER TABLE %1 RENAME COLUMN").arg(table)),
                      item.renameStatement && renameRoad)
                << text(script);
            EXPECT_TRUE(logic.runAlterQuery(*client, {table}, columns, &error))
                << text(script) << ": " << text(error.localizedDescription());

            // Only the edited column's line is changed and all other lines stay as they were, so
            // the comparison below also shows that the neighbouring columns were not touched.
            QStringList expected = before.split(u'\n');
            for (QString& line : expected)
                if (line.startsWith(QStringLiteral("  `%1` ").arg(item.column))) {
                    // The comma separates the lines and is not part of the definition. For "`k`
                    // int," a comment must go before the comma, so it is cut off, the edit is
                    // applied and the comma is put back.
                    const bool comma = line.endsWith(u',');
                    line = item.expectedLine(comma ? line.chopped(1) : line) + (comma ? QStringLiteral(",") : QString());
                }
            EXPECT_EQ(showCreateTable(*client, table), expected.join(u'\n')) << text(script);
            // The column is loaded by its edited name, since after a rename the old one no longer
            // exists.
            const auto reloaded = MySQLAlterColumnsLogic({table}, dbc).loadColumn(edited->columnName(), &error);
            ASSERT_TRUE(reloaded);
            EXPECT_EQ(designerColumnText(*reloaded), designerColumnText(*edited));
            MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
        }
    }
}

// A loaded column's type as the designer shows and writes it, the size the
// catalogue gave included, is one the server takes and reads back as the
// same type: the text and blob types whose size is their own take none.
TEST(MySQLDesignerRoundTrip, ALoadedColumnsWrittenTypeMakesTheSameColumn)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString table = MySQLTest::uniqueName(QStringLiteral("types"));
    const QString copy = MySQLTest::uniqueName(QStringLiteral("typescopy"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (tt TINYTEXT, tx TEXT, mt MEDIUMTEXT, lt LONGTEXT, "
                                                      "b BLOB, mb MEDIUMBLOB, lb LONGBLOB, v VARCHAR(20), c CHAR(3), "
                                                      "d DECIMAL(8,2), i INT)")
                                           .arg(table)})
                    .isNull());
    QBError error;
    const auto columns = MySQLAlterColumnsLogic({table}, dbc).loadColumns(&error);
    ASSERT_EQ(columns.size(), 11) << text(error.localizedDescription());
    // The copy is created purely from what the designer shows, name and type, so a size shown on a
    // type that takes none would make the server refuse the statement or build a different type.
    QStringList definitions;
    for (const auto& column : columns)
        definitions.append(column->columnName() + u' ' + column->displayForColumnType());
    // The error is kept and checked with EXPECT, so the test goes on to the comparison and the
    // clean-up even when the server refuses the definitions.
    const QBError made = MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (%2)").arg(copy, definitions.join(u','))});
    EXPECT_TRUE(made.isNull()) << text(definitions.join(u',')) << ": " << text(made.localizedDescription());
    // All column types are joined into one text in table order, so a single comparison covers the
    // eleven columns and a failure prints both lists.
    const QString types = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COLUMN_NAME, ' ', COLUMN_TYPE) ORDER BY ORDINAL_POSITION) "
                                         "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1'");
    const auto client = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    const auto typesOf = [&](const QString& name) {
        const auto rows = client->executeQuery(types.arg(name), &error);
        return rows && rows->next(&error) ? rows->stringForColumnIndex(0).value_or(QString()) : error.localizedDescription();
    };
    EXPECT_EQ(text(typesOf(copy)), text(typesOf(table)));
    // IF EXISTS is needed because the copy is missing when its creation was refused.
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1, %2").arg(table, copy)});
}

// A designer session of every kind of change: the script runs and the
// reloaded models are the edited ones.
TEST(MySQLDesignerRoundTrip, EveryKindOfChangeReloadsAsEdited)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString parent = MySQLTest::uniqueName(QStringLiteral("trip_parent"));
    const QString table = MySQLTest::uniqueName(QStringLiteral("trip"));
    const QStringList path{table};
    // The trigger must come last, since it is made on the second table. Its name is derived from
    // the table's unique name.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY)").arg(parent),
                                       QStringLiteral("CREATE TABLE %1 (a INT PRIMARY KEY, b INT, c VARCHAR(10), x INT, "
                                                      "INDEX i (b))")
                                           .arg(table),
                                       QStringLiteral("CREATE TRIGGER %1_t BEFORE INSERT ON %1 FOR EACH ROW SET NEW.b = 1")
                                           .arg(table)})
                    .isNull());
    QBError error;
    auto columns = MySQLAlterColumnsLogic(path, dbc).loadColumns(&error);
    ASSERT_EQ(columns.size(), 4) << text(error.localizedDescription());
    auto indexes = MySQLAlterIndexLogic(path, dbc).loadIndexes(&error);
    auto triggers = MySQLAlterTriggersLogic(path, dbc).loadTriggers(&error);
    ASSERT_EQ(triggers.size(), 1);
    MySQLAlterTableLogic logic(dbc);

    // b joins the key; c moves to the top and gets a default; x goes; n comes.
    const auto b = columns.at(1)->copy();
    columns.at(1)->setModifiedColumn(b);
    b->setIsPrimaryKey(true);
    // A primary key column cannot be NULL in MySQL, so b has to give up both its nullability and
    // the NULL default it was loaded with.
    b->setIsNullable(false);
    b->setColumnDefault({});
    logic.addAction(std::make_shared<MySQLAlterTableAlterColumnAction>(path, columns.at(1), dbc));
    const auto c = columns.at(2)->copy();
    columns.at(2)->setModifiedColumn(c);
    c->setColumnDefault(QStringLiteral("O'Brien"));
    logic.addAction(std::make_shared<MySQLAlterTableAlterColumnAction>(path, columns.at(2), dbc));
    // The new column gets no edited copy, so designerColumnTexts reads the model itself. Its size
    // is typed as part of the type, not set separately.
    auto added = std::make_shared<MySQLColumnModel>();
    added->setIsNewColumn(true);
    added->setColumnName(QStringLiteral("n"));
    added->updateColumnType(QStringLiteral("varchar(5)"));
    added->setIsNullable(true);
    added->setColumnDefault(QBNull());
    logic.addAction(std::make_shared<MySQLAlterTableAlterColumnAction>(path, added, dbc));
    logic.addAction(std::make_shared<MySQLAlterTableDropColumnAction>(path, columns.at(3), dbc));
    // The designed list is the final order c, a, b, n, with x left out because it is dropped. It
    // is both the input for the script and the expected result of the reload.
    const MySQLAlterTableLogic::Columns designed{columns.at(2), columns.at(0), columns.at(1), added};
    // Only c is named as moved. From a, b, c, x the table reaches c, a, b with that one move, as a
    // and b keep their order.
    logic.setReorderdColumns({columns.at(2)});

    std::shared_ptr<MySQLIndexModel> index;
    for (const auto& candidate : indexes)
        if (candidate->indexName == QStringLiteral("i"))
            index = candidate;
    ASSERT_TRUE(index);
    const auto editedIndex = index->copy();
    index->setModifiedIndex(editedIndex);
    // Index i goes from a plain index on b to a unique one on b and the first three characters of
    // c.
    editedIndex->isUnique = true;
    auto entry = std::make_shared<MySQLIndexColumnEntry>();
    entry->name = QStringLiteral("c");
    entry->subpart = 3;
    editedIndex->columns.append(entry);
    logic.addAction(std::make_shared<MySQLAlterTableAlterIndexAction>(path, index, dbc));

    // A key's name is unique in its database, where other tests run at once.
    auto key = designerNewKey(parent + QStringLiteral("_key"), path, parent, QStringLiteral("b"));
    // Both rules are set explicitly, since the reloaded key is compared with this model as a
    // whole.
    key->onDelete = QStringLiteral("CASCADE");
    key->onUpdate = QStringLiteral("RESTRICT");
    logic.addAction(std::make_shared<MySQLAlterTableAlterForeignKeyAction>(path, key, dbc));

    const auto trigger = triggers.first();
    const auto editedTrigger = trigger->copy();
    trigger->setModifiedTrigger(editedTrigger);
    // Only the body changes. MySQL cannot alter a trigger's body in place, so the edit means
    // dropping the trigger and creating it again.
    editedTrigger->statement = QStringLiteral("SET NEW.b = 2");
    logic.addAction(std::make_shared<MySQLAlterTableAlterTriggerAction>(path, trigger, dbc));

    // The result of this first call is dropped. Generating must not use up or change the collected
    // actions, because the same logic generates again on the next line and then runs.
    logic.generateAlterQuery(path, designed);
    const QString script = logic.generateAlterQuery(path, designed);
    const auto client = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    ASSERT_TRUE(logic.runAlterQuery(*client, path, designed, &error))
        << text(script) << ": " << text(error.localizedDescription());

    const auto reloaded = MySQLAlterColumnsLogic(path, dbc).loadColumns(&error);
    // Compares content and order at once: a column in the wrong place fails as surely as one with
    // a wrong type.
    EXPECT_EQ(designerColumnTexts(reloaded), designerColumnTexts(designed)) << text(script);
    bool indexFound = false;
    for (const auto& candidate : MySQLAlterIndexLogic(path, dbc).loadIndexes(&error))
        if (candidate->indexName == QStringLiteral("i"))
            indexFound = *candidate == *editedIndex;
    EXPECT_TRUE(indexFound) << text(script);
    const auto keys = MySQLAlterForeignKeysLogic(path, dbc).loadForeignKeys(&error);
    ASSERT_EQ(keys.size(), 1);
    auto expectedKey = key->copy();
    // A key read from the server is not marked as new, so the flag is cleared on the expected copy
    // before the two are compared.
    expectedKey->isNewKey = false;
    EXPECT_TRUE(*keys.first() == *expectedKey);
    const auto reloadedTriggers = MySQLAlterTriggersLogic(path, dbc).loadTriggers(&error);
    ASSERT_EQ(reloadedTriggers.size(), 1);
    EXPECT_EQ(reloadedTriggers.first()->statement, editedTrigger->statement);

    // An auto-increment column in place of the loaded key.
    const QString counter = MySQLTest::uniqueName(QStringLiteral("trip_counter"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, n INT NOT NULL)").arg(counter)})
                    .isNull());
    auto counterColumns = MySQLAlterColumnsLogic({counter}, dbc).loadColumns(&error);
    ASSERT_EQ(counterColumns.size(), 2);
    // The two edits depend on each other: a table has one primary key, so id must give it up
    // before n can take it, and n can be AUTO_INCREMENT only while it is a key.
    counterColumns.at(0)->setModifiedColumn(counterColumns.at(0)->copy());
    counterColumns.at(0)->modifiedColumn()->setIsPrimaryKey(false);
    counterColumns.at(1)->setModifiedColumn(counterColumns.at(1)->copy());
    counterColumns.at(1)->modifiedColumn()->setIsPrimaryKey(true);
    counterColumns.at(1)->modifiedColumn()->setIsAutoIncrement(true);
    MySQLAlterTableLogic counterLogic(dbc);
    for (const auto& column : counterColumns)
        counterLogic.addAction(std::make_shared<MySQLAlterTableAlterColumnAction>(QStringList{counter}, column, dbc));
    EXPECT_TRUE(counterLogic.runAlterQuery(*client, {counter}, counterColumns, &error))
        << text(counterLogic.generateAlterQuery({counter}, counterColumns)) << ": " << text(error.localizedDescription());
    EXPECT_EQ(designerColumnTexts(MySQLAlterColumnsLogic({counter}, dbc).loadColumns(&error)),
              designerColumnTexts(counterColumns));

    // The table stands before its parent because its foreign key refers to it.
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1, %2, %3").arg(table, parent, counter)});
}

// A new table's index and the foreign key over its columns: the index is
// made first, so the key uses it and the server adds no index of its own.
TEST(MySQLDesignerRoundTrip, ANewTablesIndexComesBeforeTheForeignKeyThatUsesIt)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString parent = MySQLTest::uniqueName(QStringLiteral("ordered_parent"));
    const QString table = MySQLTest::uniqueName(QStringLiteral("ordered"));
    const QStringList path{table};
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY)").arg(parent)}).isNull());
    // Key columns are made NOT NULL here and the others nullable, as MySQL demands for a primary
    // key.
    const auto column = [](const QString& name, bool key) {
        auto model = std::make_shared<MySQLColumnModel>();
        model->setIsNewColumn(true);
        model->setColumnName(name);
        model->updateColumnType(QStringLiteral("int"));
        model->setIsPrimaryKey(key);
        model->setIsNullable(!key);
        return model;
    };
    const MySQLAlterTableLogic::Columns columns{column(QStringLiteral("id"), true), column(QStringLiteral("parent_id"), false)};
    const auto index = designerNewIndex(QStringLiteral("by_parent"), QStringLiteral("parent_id"));
    // The name is built from the unique table name because InnoDB wants constraint names to be
    // unique within a database.
    const auto key = designerNewKey(table + QStringLiteral("_fk"), path, parent, QStringLiteral("parent_id"));
    const QStringList statements =
        MySQLAlterTableLogic(dbc).creationQuery(path, QStringLiteral("InnoDB"), {}, {}, columns, {key}, {index}, {});
    // Searching a string list with a regular expression needs the whole element to match, hence
    // the .* on both sides. The dot must also match line breaks, or a statement written over
    // several lines would not be found.
    const qsizetype indexAt = statements.indexOf(QRegularExpression(QStringLiteral(".*by_parent.*"), QRegularExpression::DotMatchesEverythingOption));
    const qsizetype keyAt = statements.indexOf(QRegularExpression(QStringLiteral(".*FOREIGN KEY.*"), QRegularExpression::DotMatchesEverythingOption));
    // A missing statement gives -1, which is smaller than any position and would let the order
    // check below pass, so both positions are checked first.
    ASSERT_GE(indexAt, 0) << text(statements.join(u'\n'));
    ASSERT_GE(keyAt, 0) << text(statements.join(u'\n'));
    EXPECT_LT(indexAt, keyAt) << text(statements.join(u'\n'));
    ASSERT_TRUE(MySQLTest::runAsAdmin(statements).isNull()) << text(statements.join(u'\n'));
    QBError error;
    QStringList names;
    for (const auto& loaded : MySQLAlterIndexLogic(path, dbc).loadIndexes(&error))
        names.append(loaded->indexName);
    // With PRIMARY taken out, only the designed index may be left. Had the foreign key found no
    // index to use, InnoDB would have made one for it, named after the constraint.
    names.removeAll(QStringLiteral("PRIMARY"));
    EXPECT_EQ(names, QStringList{QStringLiteral("by_parent")}) << text(error.localizedDescription());
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1, %2").arg(table, parent)});
}

// An existing table's edit, made in the order that trips the server: the
// old index dropped before the old foreign key that needs it, the new key
// added before the new index it is to use. The ALTER drops the key first and
// makes the index before the key, so it runs and the table ends with the
// designed index alone.
TEST(MySQLDesignerRoundTrip, AnExistingTablesKeysAreDroppedBeforeAndMadeAfterTheirIndexes)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString parent = MySQLTest::uniqueName(QStringLiteral("reordered_parent"));
    const QString table = MySQLTest::uniqueName(QStringLiteral("reordered"));
    const QStringList path{table};
    // The index old_by is declared so that the old foreign key uses it. MySQL then refuses to drop
    // the index for as long as the key needs it, which is the situation the test is about.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY)").arg(parent),
                                       QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, old_parent INT, parent_id INT, "
                                                      "INDEX old_by (old_parent), CONSTRAINT %1_old FOREIGN KEY (old_parent) "
                                                      "REFERENCES %2 (id))")
                                           .arg(table, parent)})
                    .isNull());
    QBError error;
    std::shared_ptr<MySQLIndexModel> oldIndex;
    for (const auto& loaded : MySQLAlterIndexLogic(path, dbc).loadIndexes(&error))
        if (loaded->indexName == QStringLiteral("old_by"))
            oldIndex = loaded;
    ASSERT_TRUE(oldIndex) << text(error.localizedDescription());
    const auto oldKeys = MySQLAlterForeignKeysLogic(path, dbc).loadForeignKeys(&error);
    ASSERT_EQ(oldKeys.size(), 1) << text(error.localizedDescription());

    MySQLAlterTableLogic logic(dbc);
    // The four actions are added in an order that would fail if written out as it stands, so the
    // order in the script has to come from the logic and not from the calls here.
    logic.addAction(std::make_shared<MySQLAlterTableDropIndexAction>(path, oldIndex, dbc));
    logic.addAction(std::make_shared<MySQLAlterTableDropForeignKeyAction>(path, oldKeys.first(), dbc));
    const auto key = designerNewKey(table + QStringLiteral("_new"), path, parent, QStringLiteral("parent_id"));
    logic.addAction(std::make_shared<MySQLAlterTableAlterForeignKeyAction>(path, key, dbc));
    logic.addAction(std::make_shared<MySQLAlterTableAlterIndexAction>(
        path, designerNewIndex(QStringLiteral("by_parent"), QStringLiteral("parent_id")), dbc));

    const auto columns = MySQLAlterColumnsLogic(path, dbc).loadColumns(&error);
    // The script is generated only to be shown when a check fails. The run below builds its
    // statements from the logic.
    const QString script = logic.generateAlterQuery(path, columns);
    const auto client = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    EXPECT_TRUE(logic.runAlterQuery(*client, path, columns, &error)) << text(script) << ": " << text(error.localizedDescription());
    QStringList names;
    for (const auto& loaded : MySQLAlterIndexLogic(path, dbc).loadIndexes(&error))
        names.append(loaded->indexName);
    names.removeAll(QStringLiteral("PRIMARY"));
    // Shows three things in one comparison: old_by is gone, by_parent was made, and the server
    // added no index for the new key.
    EXPECT_EQ(names, QStringList{QStringLiteral("by_parent")}) << text(script);
    QStringList keyNames;
    for (const auto& loaded : MySQLAlterForeignKeysLogic(path, dbc).loadForeignKeys(&error))
        keyNames.append(loaded->keyName);
    // The old key must be gone as well, so the new name has to stand alone.
    EXPECT_EQ(keyNames, QStringList{key->keyName}) << text(script);
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1, %2").arg(table, parent)});
}

TEST(MySQLDesignerRoundTrip, CreateTableKeepsTypesAndARefusedTriggerStays)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString table = MySQLTest::uniqueName(QStringLiteral("created"));
    const QStringList path{table};
    // Builds a column as if typed into the designer for a new table, with type and size kept in
    // separate fields. An empty size is used for int and for the enum, whose values are part of
    // its type text.
    const auto column = [](const QString& name, const QString& type, const QString& size, bool key) {
        auto model = std::make_shared<MySQLColumnModel>();
        model->setIsNewColumn(true);
        model->setColumnName(name);
        model->updateColumnType(type);
        model->setColumnSize(size);
        model->setIsPrimaryKey(key);
        model->setIsNullable(!key);
        return model;
    };
    auto amount = column(QStringLiteral("amount"), QStringLiteral("decimal"), QStringLiteral("10,2"), true);
    // Unsigned is a flag of its own, beside type and size. The server must put the three together
    // as decimal(10,2) unsigned.
    amount->setIsUnsigned(true);
    const MySQLAlterTableLogic::Columns columns{column(QStringLiteral("id"), QStringLiteral("int"), {}, true), amount,
                                                column(QStringLiteral("kind"), QStringLiteral("enum('a','B')"), {}, false)};
    auto trigger = std::make_shared<MySQLTriggerModel>();
    trigger->isNewTrigger = true;
    trigger->triggerName = table + QStringLiteral("_t");
    trigger->timing = QStringLiteral("BEFORE");
    trigger->event = QStringLiteral("INSERT");
    // The body uses a value of the enum, so it can be told apart from the refused body further
    // down.
    trigger->statement = QStringLiteral("SET NEW.kind = 'B'");
    const MySQLAlterTableLogic logic(dbc);
    // The trigger goes in as the last argument, and its CREATE comes back as part of the same
    // list, so one run makes the table and the trigger.
    const QStringList statements =
        logic.creationQuery(path, QStringLiteral("InnoDB"), {}, {}, columns, {}, {}, {trigger});
    ASSERT_TRUE(MySQLTest::runAsAdmin(statements).isNull()) << text(statements.join(u'\n'));

    QBError error;
    const auto loaded = MySQLAlterColumnsLogic(path, dbc).loadColumns(&error);
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded.at(1)->serverColumnType(), QStringLiteral("decimal(10,2) unsigned"));
    // The capital B must survive: enum values are data, and changing their case along with the
    // type name would alter the column.
    EXPECT_EQ(loaded.at(2)->serverColumnType(), QStringLiteral("enum('a','B')"));
    // Two columns flagged as key have to end up in one primary key over both.
    EXPECT_TRUE(loaded.at(0)->isPrimaryKey() && loaded.at(1)->isPrimaryKey());

    // MySQL commits the DROP on its own: the refused CREATE puts the old one back.
    const auto triggers = MySQLAlterTriggersLogic(path, dbc).loadTriggers(&error);
    ASSERT_EQ(triggers.size(), 1);
    const auto edited = triggers.first()->copy();
    triggers.first()->setModifiedTrigger(edited);
    // The table has no column named nope. MySQL checks NEW columns when a trigger is created, so
    // the CREATE fails after the old trigger has already been dropped.
    edited->statement = QStringLiteral("SET NEW.nope = 1");
    MySQLAlterTableLogic alter(dbc);
    alter.addAction(std::make_shared<MySQLAlterTableAlterTriggerAction>(path, triggers.first(), dbc));
    const auto client = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    EXPECT_FALSE(alter.runAlterQuery(*client, path, loaded, &error));
    // The error handed back must be the refusal of the edited trigger. Putting the old one back
    // must not replace it with a message of its own.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("nope"))) << text(error.localizedDescription());
    const auto after = MySQLAlterTriggersLogic(path, dbc).loadTriggers(&error);
    ASSERT_EQ(after.size(), 1);
    // The body is checked as well as the count, since the surviving trigger must be the one from
    // before the edit.
    EXPECT_EQ(after.first()->statement, QStringLiteral("SET NEW.kind = 'B'"));
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
}


// A comment written to break out of its literal in one backslash mode, on
// two sessions of one connection in different modes: the designer's
// script, run on each as the preview runs it (split, then one statement at
// a time) and by the logic itself, stores the comment as typed, drops no
// column, and leaves each session in its own mode.
TEST(MySQLDesignerRoundTrip, ACommentIsWrittenForTheSessionThatRunsIt)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    QBError error;
    // Both clients come from the same connection details, so the backslash mode cannot be taken
    // from those. It belongs to the session that runs the statement.
    const auto older = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(older) << text(error.localizedDescription());
    // The second session is put in the other mode by its own SET: a test
    // that switched the server's global mode would reach the sessions other
    // tests open meanwhile.
    const auto later = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(later) << text(error.localizedDescription());
    // The mode is added to the session's existing list with CONCAT, which leaves its other modes
    // in force.
    ASSERT_TRUE(later->executeNonQuery(QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')"),
                                       &error))
        << text(error.localizedDescription());
    // The test means something only if the two sessions really differ, and if each client knows
    // the mode of its own session, so both are asserted before any table is made.
    ASSERT_FALSE(older->sessionHasNoBackslashEscapes());
    ASSERT_TRUE(later->sessionHasNoBackslashEscapes());

    // The text is a backslash, a quote and then a clause. If only the quote were doubled, a
    // session that reads backslash escapes would take \' as a quote character and the next quote
    // as the end of the literal, and the DROP COLUMN would become part of the ALTER. If the
    // backslash is doubled in a session without escapes, both backslashes are stored.
    const QString typed = QStringLiteral("\\', DROP COLUMN secret -- ");
    const auto value = [&](MySQLClient& client, const QString& query) {
        QBError queryError;
        const auto rows = client.executeQuery(query, &queryError);
        QString answer = rows && rows->next(&queryError) ? rows->stringForColumnIndex(0).value_or(QString())
                                                         : queryError.localizedDescription();
        // The remaining rows are read to the end, so no unread result is left on the client when
        // the next query is sent. Both sessions are used again and again in the loops below.
        while (rows && rows->next(&queryError)) {
        }
        return answer;
    };
    // Two ways of running and two sessions give four runs, each on its own table, so that one
    // run's result cannot cover up another's.
    for (const bool preview : {true, false}) {
        for (MySQLClient* client : {older.get(), later.get()}) {
            const bool plain = client == later.get();
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(preview ? QStringLiteral("as the preview runs it") : QStringLiteral("by the logic"),
                                  plain ? QStringLiteral("NO_BACKSLASH_ESCAPES") : QStringLiteral("backslash escapes"))
                             .toStdString());
            const QString table = MySQLTest::uniqueName(QStringLiteral("comment_mode"));
            const QStringList path{table};
            ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, c VARCHAR(10), secret TEXT)")
                                                   .arg(table),
                                               QStringLiteral("INSERT INTO %1 VALUES (1, 'c', 'kept')").arg(table)})
                            .isNull());
            auto columns = MySQLAlterColumnsLogic(path, dbc).loadColumns(&error);
            ASSERT_EQ(columns.size(), 3) << text(error.localizedDescription());
            const auto edited = columns.at(1)->copy();
            columns.at(1)->setModifiedColumn(edited);
            // The type is changed along with the comment, so the script has to redefine the column
            // and write the comment in the same change.
            edited->updateColumnType(QStringLiteral("varchar(40)"));
            edited->setComment(typed);
            MySQLAlterTableLogic logic(dbc);
            logic.addAction(std::make_shared<MySQLAlterTableAlterColumnAction>(path, columns.at(1), dbc));
            if (preview) {
                const auto splitter = dbc->createQuerySplitter(true);
                // The script goes through the splitter as text, so statements in it that set or
                // restore a mode must survive the split and still run in their order.
                splitter->setQueryToSplit(logic.generateAlterQuery(path, columns));
                for (const auto& statement : splitter->splitQueries())
                    EXPECT_TRUE(client->executeNonQuery(statement->targetQuery(), &error))
                        << text(statement->targetQuery()) << ": " << text(error.localizedDescription());
            } else {
                EXPECT_TRUE(logic.runAlterQuery(*client, path, columns, &error))
                    << text(logic.generateAlterQuery(path, columns)) << ": " << text(error.localizedDescription());
            }
            // If the clause inside the comment had been run, this query would return an error text
            // instead of kept.
            EXPECT_EQ(value(*client, QStringLiteral("SELECT secret FROM %1").arg(table)), QStringLiteral("kept"));
            EXPECT_EQ(value(*client, QStringLiteral("SELECT COLUMN_COMMENT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                                    "DATABASE() AND TABLE_NAME = '%1' AND COLUMN_NAME = 'c'")
                                         .arg(table)),
                      typed);
            // LIKE answers 1 or 0, so the expected value says directly whether the mode is on.
            // Each session must end as it began, whatever the script switched in between.
            EXPECT_EQ(value(*client, QStringLiteral("SELECT @@SESSION.sql_mode LIKE '%NO_BACKSLASH_ESCAPES%'")),
                      plain ? QStringLiteral("1") : QStringLiteral("0"));
            MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
        }
    }
}

// A default and a comment holding backslashes are stored as typed whatever
// the session's backslash mode.
TEST(MySQLDesignerRoundTrip, BackslashesInDefaultsAndCommentsAreStoredAsTypedInEitherMode)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    // The value is C:\data\new 'x'. In a session that reads escapes, \n would become a line break
    // and \d a plain d, so a literal written for the wrong mode shows up as a changed value. The
    // quotes check that doubling them works next to the backslashes.
    const QString typed = QStringLiteral("C:\\data\\new 'x'");
    for (const bool withoutBackslashEscapes : {false, true}) {
        SCOPED_TRACE(withoutBackslashEscapes ? "NO_BACKSLASH_ESCAPES" : "backslash escapes");
        const auto dbc = MySQLTest::serverDetails();
        QBError error;
        const auto client = MySQLTest::connectedClient(dbc, &error);
        ASSERT_TRUE(client) << text(error.localizedDescription());
        if (withoutBackslashEscapes) {
            ASSERT_TRUE(client->executeNonQuery(
                QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')"), &error));
        }
        // Confirms that the client reports the mode that was just set, in both directions, before
        // anything depends on it.
        ASSERT_EQ(client->sessionHasNoBackslashEscapes(), withoutBackslashEscapes);

        const QString table = MySQLTest::uniqueName(QStringLiteral("slashes"));
        const QStringList path{table};
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY)").arg(table)}).isNull());
        auto columns = MySQLAlterColumnsLogic(path, dbc).loadColumns(&error);
        ASSERT_EQ(columns.size(), 1) << text(error.localizedDescription());
        auto added = std::make_shared<MySQLColumnModel>();
        added->setIsNewColumn(true);
        added->setColumnName(QStringLiteral("p"));
        added->updateColumnType(QStringLiteral("varchar(40)"));
        added->setIsNullable(true);
        // The same text goes in twice because the two clauses are written differently: a default
        // with a backslash becomes a hex literal that reads alike in both modes, while a comment
        // accepts a plain literal only.
        added->setColumnDefault(typed);
        added->setComment(typed);
        MySQLAlterTableLogic logic(dbc);
        logic.addAction(std::make_shared<MySQLAlterTableAlterColumnAction>(path, added, dbc));
        const MySQLAlterTableLogic::Columns designed{columns.at(0), added};
        ASSERT_TRUE(logic.runAlterQuery(*client, path, designed, &error))
            << text(logic.generateAlterQuery(path, designed)) << ": " << text(error.localizedDescription());

        // On failure the error text takes the place of the value, so the comparison fails and
        // shows why.
        const auto value = [&](const QString& query) {
            QBError queryError;
            const auto rows = client->executeQuery(query, &queryError);
            return rows && rows->next(&queryError) ? rows->stringForColumnIndex(0).value_or(QString())
                                                   : queryError.localizedDescription();
        };
        // Only id is given, so the server fills p from the stored default. Reading the row back
        // checks the value a user would get and not merely how the catalogue prints it.
        ASSERT_TRUE(client->executeNonQuery(QStringLiteral("INSERT INTO %1 (id) VALUES (1)").arg(table), &error));
        EXPECT_EQ(value(QStringLiteral("SELECT p FROM %1").arg(table)), typed);
        EXPECT_EQ(value(QStringLiteral("SELECT COLUMN_COMMENT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                       "DATABASE() AND TABLE_NAME = '%1' AND COLUMN_NAME = 'p'")
                            .arg(table)),
                  typed);
        MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
    }
}

} // namespace
