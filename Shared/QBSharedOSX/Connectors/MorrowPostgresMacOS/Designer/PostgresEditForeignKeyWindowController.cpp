/*
 * Fits the shared foreign key sheet to PostgreSQL by giving it the rule titles, a loader for the
 * target tables and access to the key's texts. The base class runs the sheet; it reads the key
 * through keyTexts and writes it back through storeKeyTexts, both working on the shared key model.
 */
#include "Designer/PostgresEditForeignKeyWindowController.h"

#include <MorrowPostgresCore/Designer/PostgresForeignKeyModel.h>
#include <MorrowPostgresCore/Export/PostgresDataStrutures.h>
#include <QBCore/Platform/QBError.h>

// The base class gets a copy of the pointer because it is initialised first; moving the key there
// would leave m_localEntry null. The key itself must not be null, as the text methods use it
// unchecked.
PostgresEditForeignKeyWindowController::PostgresEditForeignKeyWindowController(std::shared_ptr<PostgresForeignKeyModel> key,
                                                                               const QStringList& tablePath, QWidget* parent)
    : MorrowDesignerForeignKeySheet(key, tablePath, [] {
        Options options;
        options.ruleTitles = ruleTitles();
        options.loadTablesWithColumns = &loadTablesWithColumns;
        options.listsDesignedTable = false;
        options.keepsPairsOnTargetChange = true;
        options.pairCellsOfferRemove = true;
        return options;
    }(), parent)
    , m_localEntry(std::move(key))
{
}

PostgresEditForeignKeyWindowController::~PostgresEditForeignKeyWindowController() = default;

const QStringList& PostgresEditForeignKeyWindowController::ruleTitles()
{
    static const QStringList titles{QStringLiteral("No Action"), QString(), QStringLiteral("Cascade"), QStringLiteral("Restrict"),
                                    QStringLiteral("Set NULL"), QStringLiteral("Set Default")};
    return titles;
}

MorrowDesignerForeignKeySheet::KeyTexts PostgresEditForeignKeyWindowController::keyTexts() const
{
    return {m_localEntry->keyName, m_localEntry->onUpdate, m_localEntry->onDelete};
}

void PostgresEditForeignKeyWindowController::storeKeyTexts(const KeyTexts& texts)
{
    // The rules are stored in upper case, so "Set Default" becomes "SET DEFAULT", and keyTexts
    // returns them in that form afterwards.
    m_localEntry->keyName = texts.name;
    m_localEntry->onUpdate = texts.onUpdate.toUpper();
    m_localEntry->onDelete = texts.onDelete.toUpper();
}

QList<std::pair<QStringList, QStringList>> PostgresEditForeignKeyWindowController::loadTablesWithColumns(
    const std::shared_ptr<MorrowDBC>& dbc, QBError*)
{
    QList<std::pair<QStringList, QStringList>> tables;
    if (!dbc)
        return tables;
    // What was read before an error is still offered.
    QBError partial;
    // The error stays in a local object and the caller's parameter is not filled, so a failed load
    // shows up only as a shorter or empty list.
    for (const PostgresSchemaAndTable& table : PostgresDataStrutures::loadSchemaAndTable(dbc, &partial)) {
        QStringList columns;
        for (const auto& column : table.columns)
            columns.append(column.columnName);
        tables.append({{table.schemaName, table.tableName}, columns});
    }
    return tables;
}

#include "moc_PostgresEditForeignKeyWindowController.cpp"
