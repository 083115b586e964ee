// The designer's ALTER script: actions in order, key changes, table comment.
#include "Designer/PostgresAlterTableLogic.h"
#include "Designer/MorrowPostgresAlterTableAction.h"
#include "Designer/PostgresAlterTableAlterColumnAction.h"
#include "Designer/PostgresAlterTableDropColumnAction.h"
#include "Designer/PostgresAlterTableAlterForeignKeyAction.h"
#include "Designer/PostgresAlterTableDropForeignKeyAction.h"
#include "Designer/PostgresAlterTableAlterIndexAction.h"
#include "Designer/PostgresAlterTableDropTriggerAction.h"
#include "Designer/PostgresColumnTypes.h"
#include "PostgresTestSupport.h"

#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

namespace {

const QStringList alterOrders{QStringLiteral("public"), QStringLiteral("orders")};

// Builds a column as if read from the server: not new, and with no modified copy yet. QBNull means
// the column has no default. A key column also carries its constraint's name, which the script
// needs to drop the old key.
std::shared_ptr<PostgresColumnModel> alterLoadedColumn(const QString& name, const QString& type, bool key = false)
{
    auto column = std::make_shared<PostgresColumnModel>();
    column->setColumnName(name);
    column->setColumnType(type);
    column->setIsNullable(!key);
    column->setColumnDefault(QBNull());
    column->setIsPrimaryKey(key);
    if (key)
        column->setPrimaryKeyConstraintName(QStringLiteral("orders_pkey"));
    return column;
}

// The designer's first alterEdit: a copy to change.
std::shared_ptr<PostgresColumnModel> alterEdit(const std::shared_ptr<PostgresColumnModel>& column)
{
    // Later calls return the same copy, so edits add up. A fresh copy each time would lose the
    // earlier ones.
    if (!column->modifiedColumn())
        column->setModifiedColumn(column->copy());
    return column->modifiedColumn();
}

// Each test gets its own logic, and actions queued on it stay there between calls of script(), so
// a later script still holds the earlier actions. The logic is built from dbc, so dbc must be
// declared before it.
class PostgresAlterTable : public ::testing::Test {
protected:
    QString script(const QList<std::shared_ptr<PostgresColumnModel>>& columns = {},
                   const std::optional<QString>& comment = std::nullopt)
    {
        return logic.generateAlterQuery(alterOrders, columns, comment);
    }
    void alter(const std::shared_ptr<PostgresColumnModel>& column)
    {
        logic.addAction(std::make_shared<PostgresAlterTableAlterColumnAction>(alterOrders, column, dbc));
    }

    std::shared_ptr<PostgresDatabaseConnectionDetails> dbc = PostgresTest::details();
    PostgresAlterTableLogic logic{dbc};
};

} // namespace

TEST_F(PostgresAlterTable, NoEffectiveChangeIsEmpty)
{
    auto added = alterLoadedColumn(QStringLiteral("extra"), QStringLiteral("text"));
    // A new column is its own modified version, which makes the alter action add it.
    added->setIsNewColumn(true);
    added->setModifiedColumn(added);
    alter(added);
    EXPECT_FALSE(script().isEmpty());
    // Dropping a column that was never saved cancels its pending add. The server does not know the
    // column, so no DROP is left in the list either.
    logic.addAction(std::make_shared<PostgresAlterTableDropColumnAction>(alterOrders, added, dbc));
    EXPECT_TRUE(logic.alterTableActions().isEmpty());

    auto untouched = alterLoadedColumn(QStringLiteral("note"), QStringLiteral("text"));
    // The copy exists but equals the original. The queued actions, for this column and for the
    // index below, must then write nothing.
    alterEdit(untouched);
    alter(untouched);
    auto index = std::make_shared<PostgresIndexModel>();
    index->indexName = QStringLiteral("orders_note");
    index->setModifiedIndex(index->copy());
    logic.addAction(std::make_shared<PostgresAlterTableAlterIndexAction>(alterOrders, index, dbc));
    EXPECT_EQ(script({untouched}).toStdString(), "");
}

TEST_F(PostgresAlterTable, ColumnChanges)
{
    // A separate logic for each call keeps the statements of earlier calls out of the result.
    const auto only = [&](const std::shared_ptr<PostgresColumnModel>& column) {
        PostgresAlterTableLogic single(dbc);
        single.addAction(std::make_shared<PostgresAlterTableAlterColumnAction>(alterOrders, column, dbc));
        return single.generateAlterQuery(alterOrders, {column}, std::nullopt).toStdString();
    };
    auto renamed = alterLoadedColumn(QStringLiteral("note"), QStringLiteral("text"));
    alterEdit(renamed)->setColumnName(QStringLiteral("Remark"));
    EXPECT_EQ(only(renamed), "ALTER TABLE public.orders RENAME COLUMN note TO \"Remark\";");
    // The same copy is edited again, so the rename is still in it. The rename runs first, and the
    // comment must therefore address the column as "Remark"; under the old name it would fail.
    alterEdit(renamed)->setComment(QStringLiteral("it's"));
    EXPECT_EQ(only(renamed), "ALTER TABLE public.orders RENAME COLUMN note TO \"Remark\";\r\n\r\n"
                             "COMMENT ON COLUMN public.orders.\"Remark\" IS E'it\\'s';");

    // Whether a default is quoted depends on the type as spelled and on the text: 5 is quoted for
    // integer but bare for INT. Calls and CURRENT_TIMESTAMP stay bare, it's gets its quote
    // doubled, and text already quoted with a cast passes unchanged.
    const std::tuple<const char*, const char*, const char*> defaults[] = {
        {"integer", "5", "ALTER TABLE public.orders ALTER COLUMN qty SET DEFAULT '5';"},
        {"INT", "5", "ALTER TABLE public.orders ALTER COLUMN qty SET DEFAULT 5;"},
        {"timestamp", "now()", "ALTER TABLE public.orders ALTER COLUMN qty SET DEFAULT now();"},
        {"timestamp", "CURRENT_TIMESTAMP", "ALTER TABLE public.orders ALTER COLUMN qty SET DEFAULT CURRENT_TIMESTAMP;"},
        {"text", "it's", "ALTER TABLE public.orders ALTER COLUMN qty SET DEFAULT 'it''s';"},
        {"text", "'a'::text", "ALTER TABLE public.orders ALTER COLUMN qty SET DEFAULT 'a'::text;"},
    };
    for (const auto& [type, value, expected] : defaults) {
        auto column = alterLoadedColumn(QStringLiteral("qty"), QString::fromUtf8(type));
        // Set before the copy is made, so that both versions agree and the default is the only
        // difference.
        column->setIsNullable(false);
        alterEdit(column)->setColumnDefault(QString::fromUtf8(value));
        EXPECT_EQ(only(column), expected) << type << " " << value;
    }

    // The order matters: the sequence has to exist before the default can call nextval on it, and
    // it is tied to the column last, so that it goes when the column goes.
    auto counted = alterLoadedColumn(QStringLiteral("id"), QStringLiteral("integer"));
    alterEdit(counted)->setIsAutoIncrement(true);
    EXPECT_EQ(only(counted), "CREATE SEQUENCE public.\"Morrow_id_seq\";\r\n"
                             "ALTER TABLE ONLY public.orders ALTER COLUMN id SET DEFAULT nextval('public.\"Morrow_id_seq\"');\r\n"
                             "ALTER SEQUENCE public.\"Morrow_id_seq\" OWNED BY public.orders.id;");

    // The way back: the default goes first, because the server refuses to drop a sequence that a
    // default still depends on. The sequence's name is taken from the nextval text, so it is found
    // in "Sales" although the table is in public.
    auto serial = alterLoadedColumn(QStringLiteral("id"), QStringLiteral("integer"));
    serial->setIsAutoIncrement(true);
    serial->setColumnDefault(QStringLiteral("nextval('\"Sales\".\"Orders_id_seq\"'::regclass)"));
    alterEdit(serial)->setIsAutoIncrement(false);
    serial->modifiedColumn()->setColumnDefault(QBNull());
    EXPECT_EQ(only(serial), "ALTER TABLE public.orders ALTER COLUMN id DROP DEFAULT;\r\n\r\n"
                            "DROP SEQUENCE IF EXISTS \"Sales\".\"Orders_id_seq\";");
}

TEST_F(PostgresAlterTable, KeyChangesAndTableComment)
{
    // A key change drops the old constraint by its loaded name and adds one over the key columns
    // in list order. id was not edited, yet it has to be in the new key, which is why the script
    // takes the whole column list and not just the queued actions. The new name joins schema and
    // table: public and orders give publicorders.
    auto id = alterLoadedColumn(QStringLiteral("id"), QStringLiteral("integer"), true);
    auto code = alterLoadedColumn(QStringLiteral("code"), QStringLiteral("text"));
    alterEdit(code)->setIsPrimaryKey(true);
    EXPECT_EQ(script({id, code}, QStringLiteral("it's")).toStdString(),
              "ALTER TABLE public.orders DROP CONSTRAINT orders_pkey;\r\n\r\n"
              "ALTER TABLE public.orders ADD CONSTRAINT \"MorrowPK_publicorders\" PRIMARY KEY (id, code);\r\n\r\n"
              "COMMENT ON TABLE public.orders IS E'it\\'s'");

    // With no key column left there is a DROP and no ADD. code is back at its loaded state, and
    // only id differs.
    code->modifiedColumn()->setIsPrimaryKey(false);
    alterEdit(id)->setIsPrimaryKey(false);
    EXPECT_EQ(script({id, code}).toStdString(), "ALTER TABLE public.orders DROP CONSTRAINT orders_pkey;");
}

TEST_F(PostgresAlterTable, ActionsMatchTheirModels)
{
    auto key = std::make_shared<PostgresForeignKeyModel>();
    key->keyName = QStringLiteral("fk");
    key->setTargetTablePath(alterOrders);
    key->setModifiedKey(key->copy());
    key->modifiedKey()->onDelete = QStringLiteral("CASCADE");
    logic.addAction(std::make_shared<PostgresAlterTableAlterForeignKeyAction>(alterOrders, key, dbc));
    // A copy of the key stands for the same key, so it must not queue a second action.
    logic.addAction(std::make_shared<PostgresAlterTableAlterForeignKeyAction>(alterOrders, key->copy(), dbc));
    EXPECT_EQ(logic.alterTableActions().size(), 1);
    // The drop takes the place of the pending change: the script no longer mentions CASCADE.
    logic.addAction(std::make_shared<PostgresAlterTableDropForeignKeyAction>(alterOrders, key, dbc));
    ASSERT_EQ(logic.alterTableActions().size(), 1);
    EXPECT_EQ(script().toStdString(), "ALTER TABLE public.orders DROP CONSTRAINT IF EXISTS fk;");

    auto trigger = std::make_shared<PostgresTriggerModel>();
    trigger->triggerName = QStringLiteral("t");
    logic.addAction(std::make_shared<PostgresAlterTableDropTriggerAction>(alterOrders, trigger, dbc));
    // Only the end is compared, because the foreign key's drop is still queued and comes first.
    EXPECT_TRUE(script().endsWith(QStringLiteral("DROP TRIGGER t ON public.orders;")));
}

// The designer's list and a column's length come from the one table: a
// short spelling takes a length without being offered.
TEST(PostgresColumnTypes, TheListAndLengthsComeFromTheTable)
{
    const QStringList& names = PostgresColumnTypes::names();
    EXPECT_EQ(names.size(), 39);
    EXPECT_TRUE(names.contains(QStringLiteral("character varying")));
    EXPECT_FALSE(names.contains(QStringLiteral("varchar")));
    // The lookup ignores case, as VarChar shows, and knows varchar even though the list above
    // leaves it out.
    for (const auto& [type, sized] : QList<std::pair<QString, bool>>{{QStringLiteral("VarChar"), true},
                                                                     {QStringLiteral("character"), true},
                                                                     {QStringLiteral("text"), false},
                                                                     {QStringLiteral("geometry"), false}})
        EXPECT_EQ(PostgresColumnTypes::has(type, PostgresColumnTypes::TakesSize), sized) << type.toStdString();
}

TEST(PostgresAlterTableDeath, AbstractActionStops)
{
    // Built outside the death statement, so only queriesForAction() can end the process.
    // EXPECT_DEATH runs the call in a child process and matches the text against what that child
    // writes to stderr.
    const MorrowPostgresAlterTableAction action(PostgresTest::details());
    EXPECT_DEATH(action.queriesForAction(),
                 "MorrowPostgresAlterTableAction:queriesForAction must be overridden in a subclass/category");
}
