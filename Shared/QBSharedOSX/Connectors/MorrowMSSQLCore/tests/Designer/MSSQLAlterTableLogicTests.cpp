/*
 * Checks how single column actions are merged into one alter batch, and how whole CREATE TABLE
 * scripts, default values and type lengths are written. Actions are recorded in an
 * MSSQLAlterTableLogic, and generateAlterQuery combines them with the current column list and
 * works out whether the primary key has to be rebuilt. The name of the existing key comes from a
 * lookup function passed in, so these tests run without a server and can make that lookup fail.
 */
#include "Designer/MSSQLAlterTableAlterColumnAction.h"
#include "Designer/MSSQLAlterTableDropColumnAction.h"
#include "Designer/MSSQLAlterTableLogic.h"
#include "Designer/MSSQLDesignerTestSupport.h"
#include "Designer/MSSQLTriggerModel.h"

#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

using namespace MSSQLDesignerTest;

namespace {

const QStringList logicTable{QStringLiteral("dbo"), QStringLiteral("orders")};

// Makes a lookup that succeeds with a fixed name, even an empty one; failure would be nullopt. If
// a counter is passed, it is kept by pointer and must outlive the returned function.
MSSQLAlterTableLogic::PrimaryKeyNameLookup keyNamed(const QString& name, int* calls = nullptr)
{
    return [name, calls](const QStringList&, QBError*) -> std::optional<QString> {
        if (calls)
            ++*calls;
        return name;
    };
}

// Generates the batch as a plain string. A failed generation becomes <failed>, so it cannot be
// mistaken for an empty batch.
std::string batch(const MSSQLAlterTableLogic& logic, const MSSQLAlterTableLogic::Columns& columns,
                  const MSSQLAlterTableLogic::PrimaryKeyNameLookup& lookup)
{
    QBError error;
    return logic.generateAlterQuery(logicTable, columns, true, details(), &error, lookup).value_or(QStringLiteral("<failed>")).toStdString();
}

// The recorded list is kept reduced: adding and then dropping an unsaved column cancels out, and
// repeated changes to one column share a single action.
TEST(MSSQLAlterTableLogic, RecordingActions)
{
    MSSQLAlterTableLogic logic(details());
    auto added = column(QStringLiteral("note"), QStringLiteral("int"), true);
    added->isNewColumn = true;
    logic.addAction(std::make_shared<MSSQLAlterTableAlterColumnAction>(logicTable, added, details()));
    // Both actions refer to the same new column, so the drop removes the recorded add instead of
    // joining it.
    logic.addAction(std::make_shared<MSSQLAlterTableDropColumnAction>(logicTable, added, details()));
    EXPECT_TRUE(logic.alterTableActions().isEmpty());
    EXPECT_EQ(batch(logic, {}, keyNamed({})), "");

    auto qty = column(QStringLiteral("qty"), QStringLiteral("int"), true);
    auto edited = editedCopy(qty);
    // Recorded before any edit is made. The later edits still reach the SQL, because the action
    // works on the shared model and not on a snapshot.
    logic.addAction(std::make_shared<MSSQLAlterTableAlterColumnAction>(logicTable, qty, details()));
    edited->setIsNullable(false);
    logic.addAction(std::make_shared<MSSQLAlterTableAlterColumnAction>(logicTable, qty, details()));
    edited->updateColumnType(QStringLiteral("bigint"));
    EXPECT_EQ(logic.alterTableActions().size(), 1);
    // One statement carries both edits, NOT NULL and bigint. The table is said to have rows, so
    // there is no detour through NVARCHAR(MAX).
    EXPECT_EQ(batch(logic, {qty}, keyNamed({})), "ALTER TABLE dbo.orders ALTER COLUMN qty bigint NOT NULL;");
}

// A change in the set of key columns needs the old constraint dropped by name and a new key added,
// around whatever else the batch does.
TEST(MSSQLAlterTableLogic, PrimaryKeyChanges)
{
    auto id = column(QStringLiteral("id"), QStringLiteral("int"), false);
    id->setIsPrimaryKey(true);
    auto line = column(QStringLiteral("line"), QStringLiteral("int"), false);
    line->setIsPrimaryKey(true);
    auto qty = column(QStringLiteral("qty"), QStringLiteral("int"), true);

    MSSQLAlterTableLogic dropKeyColumn(details());
    dropKeyColumn.addAction(std::make_shared<MSSQLAlterTableDropColumnAction>(logicTable, line, details()));
    // The list passed in no longer holds line. The order is forced: the key must go before its
    // column can be dropped, and the new key on id alone comes last.
    EXPECT_EQ(batch(dropKeyColumn, {id, qty}, keyNamed(QStringLiteral("PK_orders"))),
              "ALTER TABLE dbo.orders DROP CONSTRAINT PK_orders;\r\n\r\n"
              "ALTER TABLE dbo.orders DROP COLUMN line;\r\n\r\n"
              "ALTER TABLE dbo.orders ADD PRIMARY KEY(id);");

    // The server would refuse DROP CONSTRAINT without a name; the batch fails.
    QBError error;
    // The same logic object generates again, since generating does not use up its actions.
    const auto failed = dropKeyColumn.generateAlterQuery(
        logicTable, {id, qty}, true, details(), &error, [](const QStringList&, QBError* lookupError) {
            // The lookup reports failure in two ways, an error and an empty optional; the caller
            // must get no batch and the lookup's own error code.
            QBSetError(lookupError, QBError::withDescription(QStringLiteral("test"), 4060, QStringLiteral("lost")));
            return std::optional<QString>();
        });
    EXPECT_FALSE(failed);
    EXPECT_EQ(error.code(), 4060);

    auto unkeyed = column(QStringLiteral("qty"), QStringLiteral("int"), false);
    // Loaded without a key and edited to have one, so there is no old constraint to drop and the
    // lookup must not be called. Its name would show up in the batch if it were.
    editedCopy(unkeyed)->setIsPrimaryKey(true);
    int lookups = 0;
    EXPECT_EQ(batch(MSSQLAlterTableLogic(details()), {unkeyed}, keyNamed(QStringLiteral("never"), &lookups)),
              "ALTER TABLE dbo.orders ADD PRIMARY KEY(qty);");
    EXPECT_EQ(lookups, 0);
}

TEST(MSSQLAlterTableLogic, NewTables)
{
    const MSSQLAlterTableLogic logic(details());
    // Nullability and the default of 5 are both overridden: an identity key column comes out as
    // NOT NULL with no DEFAULT.
    auto id = column(QStringLiteral("id"), QStringLiteral("int"), true, QStringLiteral("5"));
    id->identity = MSSQLColumnModelIdentity{1, 1};
    id->setIsPrimaryKey(true);
    auto count = column(QStringLiteral("count"), QStringLiteral("int"), false, QStringLiteral("(0)"));
    auto made = column(QStringLiteral("made"), QStringLiteral("datetime"), false, QStringLiteral("getdate()"));
    auto note = column(QStringLiteral("note"), QStringLiteral("nvarchar"), true);
    note->setColumnSize(QStringLiteral("20"));
    // The first and last brackets do not belong together, so they must stay: DEFAULT((1)+(2)). The
    // (0) of count does lose its pair and becomes DEFAULT(0).
    auto expr = column(QStringLiteral("expr"), QStringLiteral("int"), true, QStringLiteral("(1)+(2)"));
    EXPECT_EQ(logic.creationQuery(logicTable, {id, count, made, note, expr}, {}, {}, {}).join(u'|').toStdString(),
              "CREATE TABLE dbo.orders (\r\n"
              "  id INT PRIMARY KEY IDENTITY(1,1) NOT NULL,\r\n"
              "  count INT NOT NULL DEFAULT(0),\r\n"
              "  made DATETIME NOT NULL DEFAULT(getdate()),\r\n"
              "  note NVARCHAR(20) DEFAULT(NULL),\r\n"
              "  expr INT DEFAULT((1)+(2))\r\n);");

    auto line = column(QStringLiteral("line"), QStringLiteral("int"), false);
    // With two key columns PRIMARY KEY can no longer stand beside one column, so it moves to an
    // ALTER TABLE of its own.
    line->setIsPrimaryKey(true);
    auto trigger = std::make_shared<MSSQLTriggerModel>();
    trigger->statement = QStringLiteral("CREATE TRIGGER t ON dbo.orders AFTER INSERT AS SELECT 1");
    // The order follows the dependencies: table, primary key, foreign keys, indexes, triggers. The
    // trigger statement came without a closing semicolon and gets one.
    EXPECT_EQ(logic.creationQuery(logicTable, {id, line},
                                  {foreignKey(QStringLiteral("fk"), {}, QStringLiteral("Cascade"))},
                                  {index(QStringLiteral("ix"), {QStringLiteral("line")}, false, true)}, {trigger})
                  .join(u'|')
                  .toStdString(),
              "CREATE TABLE dbo.orders (\r\n  id INT IDENTITY(1,1) NOT NULL,\r\n  line INT NOT NULL\r\n);|"
              "ALTER TABLE dbo.orders ADD PRIMARY KEY(id, line);|"
              "ALTER TABLE dbo.orders ADD CONSTRAINT fk\r\n\tFOREIGN KEY (customer_id, [Region Code])\r\n\t"
              "REFERENCES dbo.customers (id, region)\r\n\tON DELETE Cascade;|"
              "CREATE NONCLUSTERED INDEX ix ON dbo.orders (line);|"
              "CREATE TRIGGER t ON dbo.orders AFTER INSERT AS SELECT 1;");

    // SQL Server needs at least one column in CREATE TABLE, so a missing column list gives a
    // placeholder, Column1 int.
    EXPECT_EQ(MSSQLAlterTableLogic::creationQueryForColumns(std::nullopt, QStringLiteral("new"), QStringLiteral("dbo"), details()),
              QStringLiteral("CREATE TABLE dbo.new (\r\nColumn1 int\r\n);"));
}

TEST(MSSQLAlterTableLogic, CatalogueDefaultsAndLengths)
{
    // Brackets are stripped only while the outer two form a pair: ((0)) loses two pairs, ((1)+(2))
    // just one. Brackets inside a string literal do not count, so (')(') gives ')('.
    const QList<std::pair<QString, QString>> defaults{
        {QStringLiteral("((0))"), QStringLiteral("0")},
        {QStringLiteral(" ('abc')\r\n"), QStringLiteral("'abc'")},
        {QStringLiteral("(getdate())"), QStringLiteral("getdate()")},
        {QStringLiteral("((1)+(2))"), QStringLiteral("(1)+(2)")},
        {QStringLiteral("(')(')"), QStringLiteral("')('")},
    };
    for (const auto& [catalogue, unwrapped] : defaults)
        EXPECT_EQ(MSSQLAlterTableLogic::unwrapDefault(catalogue).toStdString(), unwrapped.toStdString());

    // Lengths are in bytes, as the catalogue stores them. National types take two bytes a
    // character, so nvarchar with 200 shows 100, and -1 means max. Types such as int and xml
    // ignore the length, and the name keeps its letter case.
    const QList<std::tuple<QString, std::optional<qint64>, QString>> lengths{
        {QStringLiteral("nvarchar"), 200, QStringLiteral("nvarchar(100)")},
        {QStringLiteral("varchar"), -1, QStringLiteral("varchar(max)")},
        {QStringLiteral("nvarchar"), -1, QStringLiteral("nvarchar(max)")},
        {QStringLiteral("int"), 4, QStringLiteral("int")},
        {QStringLiteral("char"), std::nullopt, QStringLiteral("char")},
        {QStringLiteral("NCHAR"), 20, QStringLiteral("NCHAR(10)")},
        {QStringLiteral("xml"), -1, QStringLiteral("xml")},
        // A type's name is a name: the length never lands inside it.
        {QStringLiteral("code%1"), 12, QStringLiteral("code%1(12)")},
    };
    for (const auto& [type, length, shown] : lengths)
        EXPECT_EQ(MSSQLAlterTableLogic::typeWithLength(type, length).toStdString(), shown.toStdString());
}

} // namespace
