/*
 * Supplies the shared foreign-key sheet with MySQL's rule titles, tables and columns, and moves
 * the key's name and rules between sheet and model. The constructor gives the base two loader
 * callbacks; they use only their arguments, a captured path and static methods, so they touch no
 * member of the sheet when run on a worker. Both loaders query through the connection pool and
 * clear their list at the start of the block, so a repeated run starts afresh.
 */
#include "MySQLEditForeignKeyWindowController.h"

#include <MorrowMySQLCore/Designer/MySQLForeignKeyModel.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

// The options come from a lambda called in place because the base needs them before this class's
// own members exist. The table path is captured by value, so the callbacks stay valid after the
// constructor's arguments are gone.
MySQLEditForeignKeyWindowController::MySQLEditForeignKeyWindowController(const std::shared_ptr<MySQLForeignKeyModel>& key,
                                                                         const QStringList& tablePath, QWidget* parent)
    : MorrowDesignerForeignKeySheet(key, tablePath, [tablePath] {
        Options options;
        options.ruleTitles = actionTitles();
        // The designed table stays first; the list holds the others.
        options.loadTargetTables = [tablePath](const std::shared_ptr<MorrowDBC>& dbc, QBError* error) {
            // A path here has one element, the table name. For the designed table {"orders"} and
            // the names "customers" and "orders", only {"customers"} is returned. The comparison
            // respects case.
            QList<QStringList> tables;
            for (const QString& name : loadTableNames(dbc, error))
                if (QStringList{name} != tablePath)
                    tables.append({name});
            return tables;
        };
        options.loadColumnsForTable = [](const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc, QBError*) {
            return loadColumnsForTable(dbc, path.value(path.size() - 1));
        };
        options.targetByTableName = true;
        return options;
    }(), parent)
    , m_localEntry(key)
{
}

MySQLEditForeignKeyWindowController::~MySQLEditForeignKeyWindowController() = default;

QStringList MySQLEditForeignKeyWindowController::actionTitles()
{
    return {QStringLiteral("No Action"), QString(), QStringLiteral("Cascade"), QStringLiteral("Restrict"),
            QStringLiteral("Set NULL"), QStringLiteral("Set Default")};
}

MorrowDesignerForeignKeySheet::KeyTexts MySQLEditForeignKeyWindowController::keyTexts() const
{
    return {m_localEntry->keyName, m_localEntry->onUpdate, m_localEntry->onDelete};
}

// Writes straight into the model passed to the constructor, so its other holders see the change at
// once.
void MySQLEditForeignKeyWindowController::storeKeyTexts(const KeyTexts& texts)
{
    m_localEntry->keyName = texts.name;
    m_localEntry->onUpdate = texts.onUpdate;
    m_localEntry->onDelete = texts.onDelete;
}

QStringList MySQLEditForeignKeyWindowController::loadColumnsForTable(const std::shared_ptr<MorrowDBC>& dbc,
                                                                     const QString& tableName)
{
    QStringList names;
    if (!dbc)
        return names;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The query may be retried after an error. If a first run read 3 of 5 names and
            // failed, clearing here makes the second end with 5 names instead of 8.
            names.clear();
            // The table name is compared with a column's value, so it is escaped as a string
            // literal and not quoted as an identifier. DATABASE() ties the lookup to the current
            // database, and the ordinal position keeps the columns in table order.
            const QString sql = QStringLiteral("SELECT * from information_schema.columns where TABLE_NAME = %1 "
                                               "AND TABLE_SCHEMA = DATABASE() order by ordinal_position")
                                    .arg(dbc->escaper()->escapeStringLiteral(tableName));
            const auto rows = client->executeQuery(sql, blockError);
            if (!rows)
                return;
            // The lookup by header respects case, so a header in another spelling gives -1. Index
            // 3 is then used, the place of COLUMN_NAME in information_schema.columns.
            const qsizetype nameColumn = rows->columnNames().indexOf(QStringLiteral("COLUMN_NAME"));
            while (rows->next(blockError))
                names.append(
                    (nameColumn >= 0 ? rows->stringForColumnIndex(quint64(nameColumn)) : rows->stringForColumnIndex(3))
                        .value_or(QString()));
        },
        QStringLiteral("MySQLEditForeignKeyWindowController:loadColumnsForTable:"), dbc, &error, {.retryOnError = true});
    return names;
}

QStringList MySQLEditForeignKeyWindowController::loadTableNames(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QStringList tables;
    if (!dbc)
        return tables;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            tables.clear();
            // The filter leaves out views, which a foreign key cannot reference. The name is read
            // by index because the header of that column contains the database's name.
            const auto rows = client->executeQuery(QStringLiteral("SHOW FULL TABLES WHERE Table_Type = 'BASE TABLE'"), blockError);
            while (rows && rows->next(blockError))
                tables.append(rows->stringForColumnIndex(0).value_or(QString()));
        },
        QStringLiteral("MySQLEditForeignKeyWindowController:loadTargetTables:"), dbc, error);
    sortWithoutCase(tables);
    return tables;
}

#include "moc_MySQLEditForeignKeyWindowController.cpp"
