/*
 * Checks the models behind the table designer and the SQL made from them, comparing whole scripts
 * character by character. A loaded column or index keeps the state the server knows, while an edit
 * goes into a copy hanging off it. Actions queued on the alter logic carry the loaded object, and
 * the logic turns them, together with the current column list, into one script. Creating a table
 * goes another way, straight from models to a list of statements. Loading columns runs against
 * scripted answers, which have to be registered before the load asks for them.
 */
#include "SnowflakeTestSupport.h"

#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Designer/SnowflakeAlterTableAlterColumnAction.h"
#include "Designer/SnowflakeAlterTableAlterIndexAction.h"
#include "Designer/SnowflakeAlterTableDropColumnAction.h"
#include "Designer/SnowflakeAlterTableLogic.h"
#include "Designer/SnowflakeColumnModel.h"
#include "Designer/SnowflakeForeignKeyModel.h"
#include "Designer/SnowflakeIndexColumnEntry.h"
#include "Designer/SnowflakeIndexModel.h"

#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

#include <functional>

using SnowflakeTest::ScriptedAnswers;

namespace {

const QStringList designedPath{QStringLiteral("S"), QStringLiteral("T")};

// A key column is never nullable here, whatever the caller passes: key true with the default
// nullable true still gives isNullable false. Both type fields start with the same text, so a test
// that needs them to differ changes one afterwards.
std::shared_ptr<SnowflakeColumnModel> designerColumn(const QString& name, const QString& type, bool key = false, bool nullable = true)
{
    auto made = std::make_shared<SnowflakeColumnModel>();
    made->columnName = name;
    made->columnType = type;
    made->rawColumnType = type;
    made->isPrimaryKey = key;
    made->isNullable = nullable && !key;
    return made;
}

// The designer's first edit: a copy to change.
std::shared_ptr<SnowflakeColumnModel> designerEdited(const std::shared_ptr<SnowflakeColumnModel>& loaded)
{
    // The copy is made once and then reused, so a second edit builds on the first instead of
    // starting again from the loaded state. The loaded column keeps its old name, which a rename
    // needs for its left side.
    if (!loaded->modifiedColumn)
        loaded->modifiedColumn = loaded->copy();
    return loaded->modifiedColumn;
}

std::shared_ptr<SnowflakeColumnModel> designerAdded(const QString& name, const QString& type)
{
    auto made = designerColumn(name, type);
    // This flag is what turns the alter action into ADD COLUMN. There is no server state to
    // preserve, so the tests edit such a column directly and make no copy.
    made->isNewColumn = true;
    return made;
}

} // namespace

TEST(SnowflakeDesignerModels, DefaultsTypesAndIndexEntries)
{
    // A null default is not the same as an empty one. The marker gives NULL on a nullable column
    // and no default at all on a column that is not nullable, while an empty string gives no
    // default even where nulls are allowed.
    const QVariant nullMarker = QBNull();
    struct Case {
        QVariant value;
        bool nullable;
        std::optional<QString> sql;
    };
    // Plain text is quoted even when it looks like a number, so 5 becomes '5'. A call such as f()
    // stays bare, text already in quotes is not quoted again, and an inner apostrophe is doubled.
    const QList<Case> defaults{{QStringLiteral("5"), true, QStringLiteral("'5'")},
                               {QStringLiteral("f()"), true, QStringLiteral("f()")},
                               {QStringLiteral("'x'"), true, QStringLiteral("'x'")},
                               {QStringLiteral("O'Brien"), true, QStringLiteral("'O''Brien'")},
                               {QStringLiteral(""), true, std::nullopt},
                               {nullMarker, true, QStringLiteral("NULL")},
                               {nullMarker, false, std::nullopt}};
    for (const Case& c : defaults)
        EXPECT_EQ(SnowflakeColumnModel::stringForDefault(c.value, c.nullable), c.sql) << c.value.toString().toStdString();

    auto loaded = designerColumn("A", "number(38,0)");
    // With the two type fields apart, the display text follows the raw type. An edit through
    // updateColumnType has to reach the display too, or the designer would go on showing the old
    // type.
    loaded->columnType = QStringLiteral("int");
    EXPECT_EQ(loaded->displayForColumnType(), QStringLiteral("number(38,0)"));
    loaded->updateColumnType(QStringLiteral("varchar(10)"));
    EXPECT_EQ(loaded->displayForColumnType(), QStringLiteral("varchar(10)"));

    const auto dbc = SnowflakeTest::details();
    SnowflakeIndexColumnEntry whole;
    whole.name = QStringLiteral("a b");
    // A subpart of 0 stands for the whole column and shows the bare name. With a length the text
    // takes the form of SQL, so the name with a space gets its quotes: "a b" (10).
    whole.subpart = 0;
    EXPECT_EQ(whole.displayString(dbc), QStringLiteral("a b"));
    whole.subpart = 10;
    EXPECT_EQ(whole.displayString(dbc), QStringLiteral("\"a b\" (10)"));

    const auto entry = [](const char* name) {
        auto made = std::make_shared<SnowflakeIndexColumnEntry>();
        made->name = QString::fromLatin1(name);
        return made;
    };
    SnowflakeIndexModel first;
    first.indexName = QStringLiteral("I");
    first.columns = {entry("A"), entry("B")};
    SnowflakeIndexModel second = first;
    EXPECT_TRUE(first == second);
    // The same names in another order make a different index, so equality has to respect the order
    // of the entries.
    second.columns = {entry("B"), entry("A")};
    EXPECT_FALSE(first == second);
}

TEST(SnowflakeAlterTableLogic, ScriptsInSnowflakesOwnSQL)
{
    const auto dbc = SnowflakeTest::details();
    struct Case {
        const char* name;
        // The list is passed by reference because an edit may append or remove columns. The script
        // is generated from the list as the edit leaves it, as well as from the queued actions.
        std::function<void(SnowflakeAlterTableLogic&, QList<std::shared_ptr<SnowflakeColumnModel>>&)> edit;
        QString script;
    };
    using Columns = QList<std::shared_ptr<SnowflakeColumnModel>>;
    const QList<Case> cases{
        {"rename only",
         [&](SnowflakeAlterTableLogic& logic, Columns& columns) {
             designerEdited(columns.at(1))->columnName = QStringLiteral("B");
             logic.addAction(std::make_shared<SnowflakeAlterTableAlterColumnAction>(designedPath, columns.at(1), dbc));
         },
         QStringLiteral("ALTER TABLE S.T RENAME COLUMN A TO B;")},
        {"default only",
         [&](SnowflakeAlterTableLogic& logic, Columns& columns) {
             designerEdited(columns.at(1))->columnDefault = QStringLiteral("x");
             logic.addAction(std::make_shared<SnowflakeAlterTableAlterColumnAction>(designedPath, columns.at(1), dbc));
         },
         QStringLiteral("ALTER TABLE S.T ALTER COLUMN A SET DEFAULT 'x';")},
        {"a type, edited twice",
         [&](SnowflakeAlterTableLogic& logic, Columns& columns) {
             // Two actions for one column must end as one statement with the latest type:
             // varchar(20) is replaced by varchar(30) and does not appear in the script.
             designerEdited(columns.at(1))->updateColumnType(QStringLiteral("varchar(20)"));
             logic.addAction(std::make_shared<SnowflakeAlterTableAlterColumnAction>(designedPath, columns.at(1), dbc));
             designerEdited(columns.at(1))->updateColumnType(QStringLiteral("varchar(30)"));
             logic.addAction(std::make_shared<SnowflakeAlterTableAlterColumnAction>(designedPath, columns.at(1), dbc));
         },
         QStringLiteral("ALTER TABLE S.T ALTER COLUMN A SET DATA TYPE varchar(30);")},
        {"not null",
         [&](SnowflakeAlterTableLogic& logic, Columns& columns) {
             designerEdited(columns.at(1))->isNullable = false;
             logic.addAction(std::make_shared<SnowflakeAlterTableAlterColumnAction>(designedPath, columns.at(1), dbc));
         },
         QStringLiteral("ALTER TABLE S.T ALTER COLUMN A SET NOT NULL;")},
        {"delete after an edit",
         [&](SnowflakeAlterTableLogic& logic, Columns& columns) {
             // The rename has not run when the column is dropped, so the server still knows it as
             // A. The drop takes the place of the pending edit and uses the loaded name.
             designerEdited(columns.at(1))->columnName = QStringLiteral("B");
             logic.addAction(std::make_shared<SnowflakeAlterTableAlterColumnAction>(designedPath, columns.at(1), dbc));
             logic.addAction(std::make_shared<SnowflakeAlterTableDropColumnAction>(designedPath, columns.at(1), dbc));
         },
         QStringLiteral("ALTER TABLE S.T DROP COLUMN A;")},
        {"added, then deleted",
         [&](SnowflakeAlterTableLogic& logic, Columns& columns) {
             // The server never saw C, so adding and dropping it cancel out and the script is
             // empty. A DROP COLUMN for it would fail.
             columns.append(designerAdded(QStringLiteral("C"), QStringLiteral("varchar")));
             logic.addAction(std::make_shared<SnowflakeAlterTableAlterColumnAction>(designedPath, columns.last(), dbc));
             logic.addAction(std::make_shared<SnowflakeAlterTableDropColumnAction>(designedPath, columns.last(), dbc));
             columns.removeLast();
         },
         QString()},
        {"added",
         [&](SnowflakeAlterTableLogic& logic, Columns& columns) {
             columns.append(designerAdded(QStringLiteral("C"), QStringLiteral("varchar")));
             columns.last()->isNullable = false;
             columns.last()->columnDefault = QStringLiteral("n/a");
             logic.addAction(std::make_shared<SnowflakeAlterTableAlterColumnAction>(designedPath, columns.last(), dbc));
         },
         QStringLiteral("ALTER TABLE S.T ADD COLUMN C varchar DEFAULT 'n/a' NOT NULL;")},
        {"a second key column",
         [&](SnowflakeAlterTableLogic& logic, Columns& columns) {
             // A key cannot be extended in place: the old one is dropped, then a new one is added
             // over the key columns in list order, ID from its loaded state and A from its edited
             // copy.
             designerEdited(columns.at(1))->isPrimaryKey = true;
             logic.addAction(std::make_shared<SnowflakeAlterTableAlterColumnAction>(designedPath, columns.at(1), dbc));
         },
         QStringLiteral("ALTER TABLE S.T DROP PRIMARY KEY;\r\n\r\nALTER TABLE S.T ADD PRIMARY KEY(ID, A);")},
        {"the key column dropped",
         [&](SnowflakeAlterTableLogic& logic, Columns& columns) {
             // The key goes before its column. Since the list holds no other key column once ID is
             // removed, no ADD PRIMARY KEY follows.
             logic.addAction(std::make_shared<SnowflakeAlterTableDropColumnAction>(designedPath, columns.at(0), dbc));
             columns.removeFirst();
         },
         QStringLiteral("ALTER TABLE S.T DROP PRIMARY KEY;\r\n\r\nALTER TABLE S.T DROP COLUMN ID;")},
    };
    // Each case starts from fresh columns, the key ID at position 0 and A at position 1, and from
    // its own logic, so no queued action leaks into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::shared_ptr<SnowflakeColumnModel>> columns{designerColumn("ID", "number(38,0)", true), designerColumn("A", "varchar(10)")};
        SnowflakeAlterTableLogic logic(dbc);
        c.edit(logic, columns);
        // Both values of the last argument give the same text for these cases. The second call
        // also shows that generating a script does not use up the queued actions.
        EXPECT_EQ(logic.generateAlterQuery(designedPath, columns, true), c.script);
        EXPECT_EQ(logic.generateAlterQuery(designedPath, columns, false), c.script);
    }

    // An unchanged key column and an index renamed: dropped and made again.
    QList<std::shared_ptr<SnowflakeColumnModel>> columns{designerColumn("ID", "number(38,0)", true)};
    SnowflakeAlterTableLogic logic(dbc);
    auto index = std::make_shared<SnowflakeIndexModel>();
    index->indexName = QStringLiteral("I");
    index->columns = {std::make_shared<SnowflakeIndexColumnEntry>()};
    index->columns.first()->name = QStringLiteral("ID");
    index->modifiedIndex = index->copy();
    index->modifiedIndex->indexName = QStringLiteral("J");
    logic.addAction(std::make_shared<SnowflakeAlterTableAlterIndexAction>(designedPath, index, dbc));
    EXPECT_EQ(logic.generateAlterQuery(designedPath, columns, false),
              QStringLiteral("DROP INDEX S.T.I;\r\n\r\nCREATE INDEX J ON S.T (ID);"));
}

TEST(SnowflakeAlterTableLogic, CreatesTablesAndLoadsColumns)
{
    const auto dbc = SnowflakeTest::details();
    SnowflakeAlterTableLogic logic(dbc);
    auto key = std::make_shared<SnowflakeForeignKeyModel>();
    key->keyName = QStringLiteral("FK");
    key->setTargetTablePath({"S", "P"});
    key->setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>("ID", "ID")});
    key->onDelete = QStringLiteral("NO ACTION");
    auto amount = designerColumn("AMOUNT", "number");
    amount->columnSize = 10;
    amount->columnDefault = QStringLiteral("(0)");
    // The foreign key comes as a statement of its own after the table exists. The size is added
    // only where one is set, giving NUMBER for ID and NUMBER(10) for AMOUNT, and the default (0)
    // loses its parentheses.
    EXPECT_EQ(logic.creationQueryForTable(designedPath, {designerColumn("ID", "number", true), amount}, {key}, {}),
              QStringList({QStringLiteral("CREATE TABLE S.T (\r\n  ID NUMBER NOT NULL PRIMARY KEY,\r\n  AMOUNT NUMBER(10) DEFAULT 0\r\n);"),
                           QStringLiteral("ALTER TABLE S.T ADD CONSTRAINT FK\r\n\tFOREIGN KEY (ID)\r\n\tREFERENCES S.P (ID);")}));
    // A single key column is marked inline, but PRIMARY KEY can't stand on two columns of one
    // table, so a composite key moves to a separate ALTER TABLE.
    EXPECT_EQ(logic.creationQueryForTable(designedPath, {designerColumn("A", "number", true), designerColumn("B", "number", true)}, {}, {}),
              QStringList({QStringLiteral("CREATE TABLE S.T (\r\n  A NUMBER NOT NULL,\r\n  B NUMBER NOT NULL\r\n);"),
                           QStringLiteral("ALTER TABLE S.T ADD PRIMARY KEY(A, B);")}));

    ScriptedAnswers answers;
    QString query = SnowflakeTest::namedQuery(QStringLiteral("ColumnsForTable"));
    // Answers are found by the SQL text, so the placeholder has to be filled with the same escaped
    // path the loader will use.
    query.replace(QStringLiteral("{ESCAPED_TABLE_PATH}"), QStringLiteral("S.T"));
    answers.add(query, ScriptedAnswers::rows({"name", "type", "max_length", "precision", "scale", "null?", "primary key", "default"},
                                             {QJsonArray{"ID", "NUMBER(38,0)", QJsonValue(), "38", "0", "false", "true", "((0))"},
                                              QJsonArray{"NAME", "VARCHAR", "200", QJsonValue(), QJsonValue(), "true", "false", QJsonValue()}}));
    QBError error;
    const auto loaded = SnowflakeAlterTableLogic::loadColumns(designedPath, dbc, &error);
    ASSERT_EQ(loaded.size(), 2) << error.localizedDescription().toStdString();
    // Nested parentheses around a default are all peeled off: ((0)) is loaded as 0.
    EXPECT_EQ(loaded.at(0)->columnDefault, QVariant(QStringLiteral("0")));
    EXPECT_TRUE(loaded.at(0)->isPrimaryKey);
    EXPECT_FALSE(loaded.at(0)->isNullable);
    // The type is lower-cased, and since it already carries its precision and scale, the separate
    // 38 and 0 are not appended again. VARCHAR comes without a length and takes 200 from
    // max_length.
    EXPECT_EQ(loaded.at(0)->columnType, QStringLiteral("number(38,0)"));
    // Snowflake counts lengths in characters: nothing is halved.
    EXPECT_EQ(loaded.at(1)->columnType, QStringLiteral("varchar(200)"));
}
