#include "Export/MorrowExportLogic.h"
#include "Export/MorrowExportObjectSettings.h"
#include "Export/MorrowExportSchemaCreationLogic.h"
#include "Client/MorrowMemoryResultSet.h"
#include "Export/MorrowExportableEntry.h"
#include "Grid/QBNullPlaceholder.h"
#include "SQL/TestConnectionDetails.h"

#include <gtest/gtest.h>

namespace {

// An entry's path comes from the catalogue's columns: a name holding the
// separator stays one part, and no schema gives a path of the name alone.
TEST(ObjectExportBases, EntriesKeepTheCataloguesParts)
{
    struct Case {
        QStringList columns;
        QVariantList row;
        QStringList path;
    };
    const QList<Case> cases{
        // Schema and object name.
        {{"name", "schema_name", "type", "entry_type", "object_name"},
         {"other.payroll", "public", "TABLE", "Tables", "other.payroll"},
         {"public", "other.payroll"}},
        {{"entry_name", "schema_name", "object_name", "entry_type", "sort_order"},
         {"dbo.a.b", "dbo", "a.b", "Table", 1},
         {"dbo", "a.b"}},
        // The name alone: a MySQL table of the current database, a SQLite one.
        {{"TABLE_NAME", "TABLE_SCHEMA", "TABLE_TYPE", "ENTRY_TYPE", "ENTRY_ORDER"},
         {"private_db.payroll", "shared_db", "BASE TABLE", "Tables", 0},
         {"private_db.payroll"}},
        {{"name", "schema_name", "type", "entry_type"}, {"a.b", "", "table", "Tables"}, {"a.b"}},
        {{"name", "schema_name", "type", "entry_type", "OBJECT_NAME"}, {"x.y", "", "table", "Tables", "x.y"}, {"x.y"}},
    };
    for (const Case& c : cases) {
        MorrowMemoryResultSet rows(c.columns, {c.row});
        ASSERT_TRUE(rows.next(nullptr));
        const MorrowExportableEntryPtr entry = MorrowExportableEntry::fromRow(rows, 7);
        EXPECT_EQ(entry->name(), c.row.value(0).toString());
        EXPECT_EQ(entry->type(), c.row.value(3).toString());
        EXPECT_EQ(entry->sortIndex(), 7u);
        EXPECT_EQ(entry->path(), c.path) << c.row.value(0).toString().toStdString();
    }
    EXPECT_EQ(MorrowExportableEntry(QStringLiteral("Tables"), QStringLiteral("a.b")).path(), QStringList{QStringLiteral("a.b")});
}

TEST(ObjectExportBases, PlainValuesAndNoPrelude)
{
    const MorrowExportableEntry fresh;
    EXPECT_TRUE(fresh.type().isEmpty());
    EXPECT_TRUE(fresh.name().isEmpty());
    EXPECT_EQ(fresh.sortIndex(), 0u);
    MorrowExportableEntry table(QStringLiteral("TABLE"), QStringLiteral("dbo.orders"));
    table.setSortIndex(3);
    EXPECT_EQ(table.type(), QStringLiteral("TABLE"));
    EXPECT_EQ(table.name(), QStringLiteral("dbo.orders"));
    EXPECT_EQ(table.sortIndex(), 3u);

    const MorrowExportObjectSettings settings(true, false, true, false);
    EXPECT_TRUE(settings.includeDropTable());
    EXPECT_FALSE(settings.includeCreateTable());
    EXPECT_TRUE(settings.includeInserts());
    EXPECT_FALSE(settings.insertsAsBulk());

    const auto dbc = std::make_shared<SQLTest::TestConnectionDetails>();
    const std::shared_ptr<MorrowExportLogic> logic = MorrowExportLogic::forConnection(*dbc);
    ASSERT_TRUE(logic);
    EXPECT_EQ(logic->dbc(), dbc);
    EXPECT_EQ(logic->getSchemaCreationLogic(), nullptr);
}

TEST(QBNullPlaceholder, KeepsItsText)
{
    const QBNullPlaceholder placeholder = QBNullPlaceholder::placeholderWithString(QStringLiteral("NULL"));
    EXPECT_EQ(placeholder.originalString(), QStringLiteral("NULL"));
    EXPECT_EQ(placeholder.description(), QStringLiteral("NULL"));
    const QBNullPlaceholder fromNothing = QBNullPlaceholder::placeholderWithString(QString());
    EXPECT_TRUE(fromNothing.description().isEmpty());
    EXPECT_FALSE(fromNothing.description().isNull());
    EXPECT_TRUE(isQBNullPlaceholder(QVariant::fromValue(placeholder)));
    EXPECT_FALSE(isQBNullPlaceholder(QVariant(QStringLiteral("NULL"))));
}

} // namespace
