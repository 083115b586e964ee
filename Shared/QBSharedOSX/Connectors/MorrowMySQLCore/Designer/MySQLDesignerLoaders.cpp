/*
 * Runs the designer's named catalogue queries and gives loaders small helpers to read the rows. A
 * loader builds placeholder values with designerQueryValues() and passes them to
 * designerLoadRows(), which finds the query text, fills it, runs it on a pooled client and calls
 * the reader. The reader picks columns by name through the string and bool helpers. A failure at
 * one step ends the run before the next, and the error travels back through the pool call.
 */
#include "Designer/MySQLDesignerLoaders.h"

#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>

#include <functional>

namespace {

std::optional<QString> designerText(DatabaseResultSet& rows, const QString& name)
{
    const auto index = MySQLDesignerLoaders::designerColumnIndex(rows, name);
    return index ? rows.stringForColumnIndex(*index) : std::nullopt;
}

} // namespace

namespace MySQLDesignerLoaders {

DesignerValues designerQueryValues(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
{
    // The last path element is the table and the one before it the database: {"shop", "orders"}
    // gives orders in shop. An empty path gives an empty table name, because value() returns a
    // default for an index out of range.
    const QString table = tablePath.value(tablePath.size() - 1);
    const bool hasDatabase = tablePath.size() >= 2;
    const QString database = hasDatabase ? tablePath.at(tablePath.size() - 2) : dbc->database();
    // DATABASE() goes in as a clause because a literal would turn the function call into a quoted
    // string. The identifier placeholder cannot hold a call, so it takes the connection's database
    // name instead.
    return {{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table)},
            {QStringLiteral("TABLE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(table)},
            {QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath(tablePath)},
            {QStringLiteral("DATABASE_NAME"), hasDatabase ? MorrowQueryTemplateValue::literal(database)
                                                          : MorrowQueryTemplateValue::clause(QStringLiteral("DATABASE()"))},
            {QStringLiteral("DATABASE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(database)}};
}

std::optional<quint64> designerColumnIndex(DatabaseResultSet& rows, const QString& name)
{
    // Case is ignored because servers differ in how they write catalogue column labels. If two
    // labels match, the first wins.
    const QStringList names = rows.columnNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return quint64(i);
    return std::nullopt;
}

QString designerString(DatabaseResultSet& rows, const QString& name)
{
    // A missing column and a column without text both read as empty; a caller that must tell them
    // apart has to use designerColumnIndex().
    return designerText(rows, name).value_or(QString());
}

bool designerBool(DatabaseResultSet& rows, const QString& name)
{
    const auto index = designerColumnIndex(rows, name);
    // The test is on whether the optional holds a value, so a match at index 0 still counts. A
    // missing column reads as false.
    return index && rows.boolForColumnIndex(*index).toBool();
}

void designerLoadRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const DesignerValues& values,
                      const QString& identifier,
                      const std::function<void(MorrowDatabaseClient&, DatabaseResultSet&, QBError*)>& read,
                      QBError* error, const std::function<bool(MorrowDatabaseClient&, QBError*)>& before)
{
    QBError loadError;
    // The lambda captures by reference, which holds because the pool runs it before this function
    // returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The hook gets the same client that runs the query, so session settings it makes
            // apply to that query. When it returns false nothing is reported here, so the hook
            // must set the error itself.
            if (before && !before(*client, blockError))
                return;
            const std::optional<QString> text = dbc->queryLoader()->queryByTitle(title, blockError);
            if (!text)
                return;
            const std::optional<QString> sql = MorrowQueryTemplate::fill(*text, values, *dbc->escaper(), blockError);
            if (!sql)
                return;
            QBError runError;
            const auto rows = client->executeQuery(*sql, &runError);
            // A missing result without an error is turned into an error too, so the reader is
            // called only with a real result set.
            if (!runError.isNull() || !rows) {
                QBSetError(blockError, runError.isNull() ? QBError::withDescription(QStringLiteral("mysql.tabledesigner"), 0,
                                                                                    QStringLiteral("No result."))
                                                         : runError);
                return;
            }
            read(*client, *rows, blockError);
        },
        identifier, dbc, &loadError);
    QBSetError(error, loadError);
}

} // namespace MySQLDesignerLoaders

QString mySQLForeignKeysErrorDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".tabledesigner.foreignkey");
}

