#include "Designer/MSSQLEditForeignKeyWindowController.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowMSSQLCore/Designer/MSSQLDesignerTexts.h>
#include <MorrowMSSQLCore/Designer/MSSQLForeignKeyModel.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <algorithm>

MSSQLEditForeignKeyWindowController::MSSQLEditForeignKeyWindowController(std::shared_ptr<MSSQLForeignKeyModel> key,
                                                                         const QStringList& tablePath, QWidget* parent)
    : MorrowDesignerForeignKeySheet(key, tablePath, {ruleTitles(), &loadTargetTables, &loadColumnsForTable, true}, parent)
    , m_localEntry(std::move(key))
{
}

MSSQLEditForeignKeyWindowController::~MSSQLEditForeignKeyWindowController() = default;

const QStringList& MSSQLEditForeignKeyWindowController::ruleTitles()
{
    // Written after ON UPDATE and ON DELETE as they stand.
    static const QStringList titles{QStringLiteral("No Action"), QStringLiteral("Cascade"), QStringLiteral("Set NULL"),
                                    QStringLiteral("Set Default")};
    return titles;
}

MorrowDesignerForeignKeySheet::KeyTexts MSSQLEditForeignKeyWindowController::keyTexts() const
{
    return {m_localEntry->keyName, m_localEntry->onUpdate, m_localEntry->onDelete};
}

void MSSQLEditForeignKeyWindowController::storeKeyTexts(const KeyTexts& texts)
{
    m_localEntry->keyName = texts.name;
    m_localEntry->onUpdate = texts.onUpdate;
    m_localEntry->onDelete = texts.onDelete;
}

QList<QStringList> MSSQLEditForeignKeyWindowController::loadTargetTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QList<QStringList> tables;
    if (!dbc)
        return tables;
    const QString fallback = dbc->defaultSchemas().value(0);
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::optional<QString> sql = dbc->queryLoader()->queryByTitle(QStringLiteral("DatabaseTree_ListTables"), blockError);
            if (!sql)
                return;
            const auto rows = client->executeQuery(*sql, blockError);
            if (!rows)
                return;
            while (rows->next(blockError)) {
                std::optional<QString> schema = rows->stringForColumnIndex(0);
                if (!schema) {
                    QBLog(QStringLiteral("Warning: Failed to get schema."));
                    schema = fallback;
                }
                tables.append({*schema, rows->stringForColumnIndex(1).value_or(QString())});
            }
        },
        QStringLiteral("MSSQLEditForeignKeyWindowController:loadTargetTables:"), dbc, error);
    std::sort(tables.begin(), tables.end(),
              [](const QStringList& a, const QStringList& b) { return a.join(u'.').compare(b.join(u'.'), Qt::CaseInsensitive) < 0; });
    return tables;
}

QStringList MSSQLEditForeignKeyWindowController::loadColumnsForTable(const QStringList& tablePath,
                                                                     const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QStringList names;
    if (!dbc || tablePath.size() < 2)
        return names;
    const QString sql = QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS "
                                       "WHERE TABLE_NAME = %1 AND TABLE_SCHEMA = %2 ORDER BY ORDINAL_POSITION")
                            .arg(MSSQLDesignerTexts::literal(tablePath.last()), MSSQLDesignerTexts::literal(tablePath.first()));
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = client->executeQuery(sql, blockError);
            if (!rows)
                return;
            while (rows->next(blockError))
                names.append(rows->stringForColumnIndex(3).value_or(QString()));
        },
        QStringLiteral("MSSQLEditForeignKeyWindowController:loadColumnsForTable:"), dbc, error);
    sortWithoutCase(names);
    return names;
}

#include "moc_MSSQLEditForeignKeyWindowController.cpp"
