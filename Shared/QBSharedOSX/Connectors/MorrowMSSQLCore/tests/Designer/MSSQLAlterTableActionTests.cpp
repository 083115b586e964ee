/*
 * Pins the exact SQL text that the table-alteration actions write for a table, with no server
 * involved. A test builds a loaded model, attaches an edited copy to it where there is an edit,
 * hands the loaded model to an action and compares the result of queriesForAction with literal
 * statements. An action sees an edit only through the loaded model, so the copy has to be attached
 * and not merely created. The returned list matters as much as the wording: one entry may hold
 * several statements parted by line breaks, while other work is split over several entries.
 */
#include "Designer/MSSQLAlterTableAction.h"
#include "Designer/MSSQLAlterTableAlterColumnAction.h"
#include "Designer/MSSQLAlterTableAlterForeignKeyAction.h"
#include "Designer/MSSQLAlterTableAlterIndexAction.h"
#include "Designer/MSSQLAlterTableAlterTriggerAction.h"
#include "Designer/MSSQLAlterTableDropColumnAction.h"
#include "Designer/MSSQLAlterTableDropIndexAction.h"
#include "Designer/MSSQLAlterTableDropTriggerAction.h"
#include "Designer/MSSQLAlterTableEnableDisableTriggerAction.h"
#include "Designer/MSSQLDesignerTestSupport.h"

#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

#include <functional>

using namespace MSSQLDesignerTest;

namespace {

const QStringList actionTable{QStringLiteral("dbo"), QStringLiteral("orders")};

// One row of the AlteredColumns table: how to build the column, how to edit it, and the SQL that
// must come out.
struct ColumnCase {
    const char* what;
    // A factory rather than a finished model. Several rows start from the same column, and an
    // edited copy stays attached to its model, so a shared object would carry one row's edit into
    // the next.
    std::function<std::shared_ptr<MSSQLColumnModel>()> loaded;
    // Receives the edited copy, so the loaded model keeps the old values that the action compares
    // against and names in its SQL.
    std::function<void(MSSQLColumnModel&)> edit;
    // Goes to queriesForAction as its first argument. It decides whether a change from int to
    // bigint passes through NVARCHAR(MAX) (false) or is made directly (true).
    bool tableHasRows;
    // Expected entries in order; an empty list means that the edit must produce no SQL at all.
    QStringList texts;
};

// A column whose default constraint has a known name. Both changing the default and dropping the
// column need that name, because the old constraint has to go first.
std::shared_ptr<MSSQLColumnModel> namedDefault()
{
    auto model = column(QStringLiteral("status"), QStringLiteral("int"), false, QStringLiteral("((0))"));
    // Without this name there is nothing to put after DROP CONSTRAINT: the unnamed default case
    // below expects only the ADD DEFAULT statement.
    model->columnConstraintName = QStringLiteral("DF_orders_status");
    return model;
}

// Runs a table of single edits through the alter-column action. Renames go through sp_rename,
// other changes through ALTER COLUMN or a default constraint, and a type that differs only in
// letter case counts as no change.
TEST(MSSQLAlterTableActions, AlteredColumns)
{
    const auto intColumn = [] { return column(QStringLiteral("qty"), QStringLiteral("int"), true); };
    // Differs from intColumn only in nullability, which shows in the SQL: a NOT NULL column gets
    // no ADD DEFAULT(NULL) line after ALTER COLUMN, while a column left or made nullable does.
    const auto notNull = [] { return column(QStringLiteral("qty"), QStringLiteral("int"), false); };
    const auto dated = [] { return column(QStringLiteral("placed"), QStringLiteral("datetime"), true); };
    // The two-step type change needs both an empty table and a real change of type. On an empty
    // table int to bigint goes through NVARCHAR(MAX), but nvarchar(50) to nvarchar(100) is altered
    // directly. A quote in a new name is doubled inside the literal, so it's becomes N'it''s'.
    const QList<ColumnCase> cases{
        {"rename alone", intColumn, [](MSSQLColumnModel& c) { c.setColumnName(QStringLiteral("amount")); }, true,
         {QStringLiteral("EXEC sp_rename N'dbo.orders.qty', N'amount', 'COLUMN'")}},
        {"rename in letter case", intColumn, [](MSSQLColumnModel& c) { c.setColumnName(QStringLiteral("Qty")); }, true,
         {QStringLiteral("EXEC sp_rename N'dbo.orders.qty', N'Qty', 'COLUMN'")}},
        {"rename holding a quote", intColumn, [](MSSQLColumnModel& c) { c.setColumnName(QStringLiteral("it's")); },
         true, {QStringLiteral("EXEC sp_rename N'dbo.orders.qty', N'it''s', 'COLUMN'")}},
        {"type letter case", intColumn, [](MSSQLColumnModel& c) { c.setColumnType(QStringLiteral("INT")); }, true, {}},
        {"made NOT NULL", intColumn, [](MSSQLColumnModel& c) { c.setIsNullable(false); }, true,
         {QStringLiteral("ALTER TABLE dbo.orders ALTER COLUMN qty int NOT NULL;")}},
        {"made nullable", notNull, [](MSSQLColumnModel& c) { c.setIsNullable(true); }, true,
         {QStringLiteral("ALTER TABLE dbo.orders ALTER COLUMN qty int;\r\n"
                         "ALTER TABLE dbo.orders ADD DEFAULT(NULL) FOR qty;")}},
        {"named default changed", namedDefault, [](MSSQLColumnModel& c) { c.setColumnDefault(QStringLiteral("((1))")); },
         true,
         {QStringLiteral("ALTER TABLE dbo.orders DROP CONSTRAINT DF_orders_status;\r\n"
                         "ALTER TABLE dbo.orders ADD DEFAULT(((1))) FOR status;")}},
        {"int to bigint, empty table", notNull, [](MSSQLColumnModel& c) { c.updateColumnType(QStringLiteral("bigint")); },
         false,
         {QStringLiteral("/* Some column data types no not like to change. We will convert\r\nthe column to be an nvarchar "
                         "first, then to our target column type to prevent issues. */\r\n"
                         "ALTER TABLE dbo.orders ALTER COLUMN qty NVARCHAR(MAX)\r\n"
                         "ALTER TABLE dbo.orders ALTER COLUMN qty bigint NOT NULL;")}},
        {"int to bigint, rows", notNull, [](MSSQLColumnModel& c) { c.updateColumnType(QStringLiteral("bigint")); }, true,
         {QStringLiteral("ALTER TABLE dbo.orders ALTER COLUMN qty bigint NOT NULL;")}},
        {"datetime to date, empty table", dated, [](MSSQLColumnModel& c) { c.updateColumnType(QStringLiteral("date")); },
         false,
         {QStringLiteral("/* Some column data types no not like to change. We will convert\r\nthe column to be an nvarchar "
                         "first, then to our target column type to prevent issues. */\r\n"
                         "ALTER TABLE dbo.orders ALTER COLUMN placed NVARCHAR(MAX)\r\n"
                         "ALTER TABLE dbo.orders ALTER COLUMN placed date;\r\n"
                         "ALTER TABLE dbo.orders ADD DEFAULT(NULL) FOR placed;")}},
        // The text form of a date would lose its seconds and fractions.
        {"datetime to date, rows", dated, [](MSSQLColumnModel& c) { c.updateColumnType(QStringLiteral("date")); }, true,
         {QStringLiteral("ALTER TABLE dbo.orders ALTER COLUMN placed date;\r\n"
                         "ALTER TABLE dbo.orders ADD DEFAULT(NULL) FOR placed;")}},
        {"nvarchar widened",
         [] { return column(QStringLiteral("name"), QStringLiteral("nvarchar(50)"), false); },
         [](MSSQLColumnModel& c) { c.updateColumnType(QStringLiteral("nvarchar(100)")); }, false,
         {QStringLiteral("ALTER TABLE dbo.orders ALTER COLUMN name nvarchar(100) NOT NULL;")}},
        {"identity keeps its default out",
         [] {
             // The default of 1 is there to be ignored: SQL Server allows no default on an
             // identity column, so the expected text has IDENTITY(1,1) and no ADD DEFAULT.
             auto c = column(QStringLiteral("id"), QStringLiteral("int"), false, QStringLiteral("1"));
             c->identity = MSSQLColumnModelIdentity{1, 1};
             return c;
         },
         [](MSSQLColumnModel& c) { c.updateColumnType(QStringLiteral("integer")); }, true,
         {QStringLiteral("ALTER TABLE dbo.orders ALTER COLUMN id integer IDENTITY(1,1) NOT NULL;")}},
        {"unnamed default changed",
         [] { return column(QStringLiteral("n"), QStringLiteral("int"), false, QStringLiteral("((0))")); },
         [](MSSQLColumnModel& c) { c.setColumnDefault(QStringLiteral("((2))")); }, true,
         {QStringLiteral("ALTER TABLE dbo.orders ADD DEFAULT(((2))) FOR n;")}},
    };
    for (const auto& c : cases) {
        auto loaded = c.loaded();
        // The edit is made on the attached copy before the action is built; the action itself is
        // given only the loaded model.
        c.edit(*editedCopy(loaded));
        const MSSQLAlterTableAlterColumnAction action(actionTable, loaded, details());
        const auto texts = action.queriesForAction(c.tableHasRows, details());
        // Joining with a bar keeps the split into entries visible, so the same SQL divided
        // differently fails too. An empty list becomes an empty string.
        EXPECT_EQ(texts.join(u'|').toStdString(), c.texts.join(u'|').toStdString()) << c.what;
        // Each entry is also checked on its own, since matching the expected text says nothing
        // about whether that text passes the lint.
        for (const auto& text : texts)
            expectLinted(text);
    }
}

// Covers the two ends of a column's life: a column that exists only in the designer, and one that
// is removed.
TEST(MSSQLAlterTableActions, NewAndDroppedColumns)
{
    auto added = column(QStringLiteral("note"), QStringLiteral("nvarchar(10)"), true);
    // This flag turns the alter action's output from ALTER COLUMN into ADD. No edited copy is
    // attached, so the definition comes from the column itself, and its nullability brings
    // DEFAULT(NULL).
    added->isNewColumn = true;
    EXPECT_EQ(MSSQLAlterTableAlterColumnAction(actionTable, added, details()).queriesForAction(true, details()),
              QStringList{QStringLiteral("ALTER TABLE dbo.orders ADD note nvarchar(10) DEFAULT(NULL) ")});

    const MSSQLAlterTableDropColumnAction drop(actionTable, namedDefault(), details());
    EXPECT_TRUE(drop.isDeleteAction());
    // Two entries, constraint first: SQL Server refuses to drop a column while a default
    // constraint still depends on it.
    EXPECT_EQ(drop.queriesForAction(true, details()),
              QStringList({QStringLiteral("-- Need to drop the default constraint for column status.\r\n"
                                          "ALTER TABLE dbo.orders DROP CONSTRAINT DF_orders_status;"),
                           QStringLiteral("ALTER TABLE dbo.orders DROP COLUMN status;")}));
    // A column marked as new does not exist on the server yet, so dropping it must send nothing.
    EXPECT_TRUE(MSSQLAlterTableDropColumnAction(actionTable, added, details()).queriesForAction(true, details()).isEmpty());
}

// An index is renamed in place only if nothing else about it changed; a change of columns or
// clustering drops it and creates it again.
TEST(MSSQLAlterTableActions, Indexes)
{
    // Builds a fresh index on (a, b) for each call, applies the change to a copy, attaches the
    // copy and returns the resulting SQL. The loaded index keeps its old name, which the rename
    // and DROP INDEX both need.
    const auto edit = [](const std::function<void(MSSQLIndexModel&)>& change) {
        // The last two arguments are uniqueness and nonclustered, here a plain nonclustered index.
        auto loaded = index(QStringLiteral("ix_orders"), {QStringLiteral("a"), QStringLiteral("b")}, false, true);
        auto edited = loaded->copy();
        change(*edited);
        loaded->setModifiedIndex(edited);
        return MSSQLAlterTableAlterIndexAction(actionTable, loaded, details()).queriesForAction(true, details());
    };
    // The edit lambda runs while this list is being built, so each pair already holds finished SQL
    // next to its expectation.
    const QList<std::pair<QStringList, QStringList>> cases{
        {edit([](MSSQLIndexModel&) {}), {}},
        {edit([](MSSQLIndexModel& m) { m.indexName = QStringLiteral("ix_it's"); }),
         {QStringLiteral("EXEC sp_rename N'dbo.orders.ix_orders', N'ix_it''s', N'INDEX';")}},
        // A rename that also changes the columns builds the index anew.
        {edit([](MSSQLIndexModel& m) {
             m.indexName = QStringLiteral("ix_new");
             // The index with the empty name exists only to supply a column list in the order b,
             // a; its other values are thrown away.
             m.columns = index(QString(), {QStringLiteral("b"), QStringLiteral("a")}, false, true)->columns;
         }),
         {QStringLiteral("DROP INDEX ix_orders ON dbo.orders;\r\nCREATE NONCLUSTERED INDEX ix_new ON dbo.orders (b, a)")}},
        {edit([](MSSQLIndexModel& m) { m.isNonClustered = false; }),
         {QStringLiteral("DROP INDEX ix_orders ON dbo.orders;\r\nCREATE CLUSTERED INDEX ix_orders ON dbo.orders (a, b)")}},
    };
    for (const auto& [texts, expected] : cases)
        EXPECT_EQ(texts.join(u'|').toStdString(), expected.join(u'|').toStdString());

    auto fresh = index(QStringLiteral("ix_fresh"), {QStringLiteral("a")}, true, true);
    fresh->isNewIndex = true;
    // The index serves as its own modified version, and isNewIndex makes the action leave out the
    // DROP INDEX that a changed index would get.
    fresh->setModifiedIndex(fresh);
    EXPECT_EQ(MSSQLAlterTableAlterIndexAction(actionTable, fresh, details()).queriesForAction(true, details()),
              QStringList{QStringLiteral("CREATE UNIQUE NONCLUSTERED INDEX ix_fresh ON dbo.orders (a)")});
    // Unlike the column drop above, the index drop writes its statement even for an index marked
    // as new.
    EXPECT_EQ(MSSQLAlterTableDropIndexAction(actionTable, fresh, details()).queriesForAction(true, details()),
              QStringList{QStringLiteral("DROP INDEX ix_fresh ON dbo.orders;")});
}

// Foreign keys and triggers are replaced rather than altered: the old object is dropped in one
// entry and created in the next.
TEST(MSSQLAlterTableActions, ForeignKeysAndTriggers)
{
    auto key = foreignKey(QStringLiteral("fk_customer"), QStringLiteral("No action"), QStringLiteral("No action"));
    auto changed = key->copy();
    changed->onDelete = QStringLiteral("Cascade");
    key->setModifiedKey(changed);
    // Only the delete rule changed, yet the whole key is rebuilt. The rule No action is left out
    // of the text, so no ON UPDATE line appears, and Region Code is bracketed because of its
    // space.
    EXPECT_EQ(MSSQLAlterTableAlterForeignKeyAction(actionTable, key).queriesForAction(true, details()),
              QStringList({QStringLiteral("ALTER TABLE dbo.orders DROP CONSTRAINT fk_customer;"),
                           QStringLiteral("ALTER TABLE dbo.orders ADD CONSTRAINT fk_customer\r\n\tFOREIGN KEY "
                                          "(customer_id, [Region Code])\r\n\tREFERENCES dbo.customers (id, "
                                          "region)\r\n\tON DELETE Cascade;")}));
    // Attaching an untouched copy replaces the Cascade edit. With no difference left, the action
    // returns nothing.
    key->setModifiedKey(key->copy());
    EXPECT_TRUE(MSSQLAlterTableAlterForeignKeyAction(actionTable, key).queriesForAction(true, details()).isEmpty());

    auto trigger = std::make_shared<MSSQLTriggerModel>();
    trigger->triggerName = QStringLiteral("trg_audit");
    trigger->statement = QStringLiteral("CREATE TRIGGER trg_audit ON dbo.orders AFTER INSERT AS\r\nSELECT 1");
    auto off = trigger->copy();
    // The enabled flag is the only difference; name and statement stay equal.
    off->enabled = false;
    trigger->setModifiedTrigger(off);
    EXPECT_EQ(MSSQLAlterTableEnableDisableTriggerAction(actionTable, trigger).queriesForAction(true, details()),
              QStringList{QStringLiteral("DISABLE TRIGGER trg_audit ON dbo.orders;")});
    // The same pair given to the alter action yields DROP and CREATE, although the statement did
    // not change. The line break of the statement, \r\n in the model, is expected as a plain \n.
    EXPECT_EQ(MSSQLAlterTableAlterTriggerAction(actionTable, trigger).queriesForAction(true, details()),
              QStringList({QStringLiteral("DROP TRIGGER dbo.trg_audit;"),
                           QStringLiteral("CREATE TRIGGER trg_audit ON dbo.orders AFTER INSERT AS\nSELECT 1")}));
    // The trigger of a table in another schema is dropped there, not in the default one.
    EXPECT_EQ(MSSQLAlterTableDropTriggerAction({QStringLiteral("sales"), QStringLiteral("orders")}, trigger)
                  .queriesForAction(true, details()),
              QStringList{QStringLiteral("DROP TRIGGER sales.trg_audit;")});
}

// The DeathTest suffix makes GoogleTest run this suite ahead of the ordinary ones, and
// EXPECT_DEATH runs the call in a child process.
TEST(MSSQLAlterTableActionsDeathTest, AbstractOperationsStop)
{
    // The base action can be constructed, but asking it for queries ends the process; the message
    // is matched against what the child writes to its error output.
    EXPECT_DEATH(MSSQLAlterTableAction().queriesForAction(false, details()),
                 "MSSQLAlterTableAction:queriesForAction must be overridden in a subclass/category");
}

} // namespace
