#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTableAlterColumnAction.h"
#include "Designer/PostgresAlterTableDropColumnAction.h"
#include "Designer/PostgresColumnModel.h"
#include "Escaping/PostgresEscaper.h"
#include "Export/PostgresExportTableLogic.h"
#include "Grid/PostgresEditRowHelper.h"
#include "Scripts/PostgresScriptDropTableQueryLoader.h"
#include "Scripts/PostgresScriptDropColumnInTableQueryLoader.h"
#include "Scripts/PostgresScriptSelectQueryLoader.h"
#include "Scripts/PostgresScriptDeleteDataFromTableQueryLoader.h"

#include "Escaping/MorrowCraftedNames.h"
#include <MorrowCore/Grid/MorrowExportObjectSettings.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/QueryLoaders/MorrowDeleteRowsScript.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <QBCore/Platform/QBNull.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<PostgresDatabaseConnectionDetails> craftedPostgresDetails()
{
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return dbc;
}

QBEditRowColumnPtr craftedPostgresColumn(const QString& name, bool key)
{
    auto column = std::make_shared<QBEditRowColumn>();
    column->setColumnName(name);
    column->setColumnType(QStringLiteral("text"));
    column->setIsPrimaryKey(key);
    column->setInitialColumnValue(QStringLiteral("old"));
    column->setColumnCurrentValue(QStringLiteral("new"));
    column->setHasBeenModified(!key);
    return column;
}

std::shared_ptr<PostgresColumnModel> craftedPostgresColumnModel(const QString& name)
{
    auto column = std::make_shared<PostgresColumnModel>();
    column->setColumnName(name);
    column->setColumnType(QStringLiteral("integer"));
    column->setIsNullable(true);
    column->setColumnDefault(QBNull());
    return column;
}

class CraftedPostgresExport : public PostgresExportTableLogic {
public:
    using PostgresExportTableLogic::PostgresExportTableLogic;
    using PostgresExportTableLogic::dropStatement;
    using PostgresExportTableLogic::snapshotStatement;
};

} // namespace

TEST(PostgresCraftedNames, EveryEscaperNamesExactlyTheNameGiven)
{
    MorrowCraftedNames::expectEscaperKeepsNames(MorrowCraftedNames::postgres(),
                                                *PostgresDatabaseConnectionDetails::sharedEscaper(false));
    MorrowCraftedNames::expectEscaperKeepsNames(MorrowCraftedNames::postgres(),
                                                *PostgresDatabaseConnectionDetails::sharedEscaper(true));
    const auto escaper = PostgresDatabaseConnectionDetails::sharedEscaper();
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("\"orders\"")), QStringLiteral("\"\"\"orders\"\"\""));
    EXPECT_EQ(escaper->escapeTypedObject(QStringLiteral("\"orders\"")), QStringLiteral("\"orders\""));
}

TEST(PostgresCraftedNames, StatementBuildersNameExactlyTheTableGiven)
{
    using MorrowCraftedNames::expectStatementKeepsNames;
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::postgres();
    const auto dbc = craftedPostgresDetails();
    const auto escaper = dbc->escaper();
    const QString schema = QStringLiteral("public");

    expectStatementKeepsNames(dialect, QStringLiteral("the tree's SELECT"), [&](const QString& name) -> QString {
        return MorrowQueryTemplate::fill(QStringLiteral("SELECT * FROM {TABLE_PATH} LIMIT 100"),
                                         {{QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath({schema, name})}},
                                         *escaper)
            .value_or(QString());
    });
    expectStatementKeepsNames(dialect, QStringLiteral("SELECT script"), [&](const QString& name) -> QString {
        return PostgresScriptSelectQueryLoader::scriptForTablePath({schema, name}, dbc, false, 10, nullptr)
            .value_or(QString());
    });
    expectStatementKeepsNames(dialect, QStringLiteral("DROP TABLE"), [&](const QString& name) -> QString {
        return PostgresScriptDropTableQueryLoader::queryForDropTable({schema, name}, dbc);
    });
    expectStatementKeepsNames(dialect, QStringLiteral("DROP COLUMN"), [&](const QString& name) -> QString {
        return PostgresScriptDropColumnInTableQueryLoader(name, name, schema, dbc).loadQuery().value_or(QString());
    });
    expectStatementKeepsNames(dialect, QStringLiteral("DELETE script"), [&](const QString& name) -> QString {
        return PostgresScriptDeleteDataFromTableQueryLoader({schema, name}, {name}, {{QStringLiteral("a")}}, dbc)
            .loadQuery()
            .value_or(QString());
    });
    expectStatementKeepsNames(dialect, QStringLiteral("grid DELETE"), [&](const QString& name) -> QString {
        return MorrowDeleteRowsScript::statements(*escaper, {schema, name}, {name, QStringLiteral("id")},
                                                  {{QStringLiteral("a"), 1}})
            .join(u'\n');
    });
    expectStatementKeepsNames(dialect, QStringLiteral("grid UPDATE and INSERT"), [&](const QString& name) -> QString {
        auto helper = std::static_pointer_cast<PostgresEditRowHelper>(dbc->createEditRowHelper());
        helper->setTablePath({name, name});
        helper->setTableColumns({craftedPostgresColumn(name + QStringLiteral("_id"), true),
                                 craftedPostgresColumn(name, false)});
        return helper->generateUpdate() + u'\n' + helper->generateInsert();
    });
    expectStatementKeepsNames(dialect, QStringLiteral("designer's column rename"), [&](const QString& name) -> QString {
        auto column = craftedPostgresColumnModel(name);
        auto renamed = column->copy();
        renamed->setColumnName(name + QStringLiteral("_new"));
        column->setModifiedColumn(renamed);
        return PostgresAlterTableAlterColumnAction({schema, name}, column, dbc).queriesForAction().join(u'\n');
    });
    expectStatementKeepsNames(dialect, QStringLiteral("designer's column drop"), [&](const QString& name) -> QString {
        return PostgresAlterTableDropColumnAction({schema, name}, craftedPostgresColumnModel(name), dbc)
            .queriesForAction()
            .join(u'\n');
    });
    expectStatementKeepsNames(dialect, QStringLiteral("export's DROP and snapshot"), [&](const QString& name) -> QString {
        CraftedPostgresExport logic({schema, name}, std::make_shared<MorrowExportObjectSettings>(true, true, true, false),
                                    nullptr, dbc);
        return logic.dropStatement() + u'\n' + logic.snapshotStatement();
    });
}
