/*
 * Loads foreign keys, for one table or for all the query lists, and writes the SQL clause that
 * creates one. Both loads pass their rows to populateResults, which gathers the rows of a
 * constraint into one model through a hash keyed by constraint name. The load for one table first
 * asks the server for the table's engine and reports a dedicated error if that engine is not
 * InnoDB. Neither load returns the keys in a defined order.
 */
#include "Designer/MySQLAlterForeignKeysLogic.h"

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

namespace {

// Used only to label log entries: ["shop", "orders"] becomes "shop.orders".
QString designerLogTablePath(const QStringList& tablePath)
{
    return tablePath.join(u'.');
}

} // namespace

// Foreign keys.

MySQLAlterForeignKeysLogic::MySQLAlterForeignKeysLogic(const QStringList& tablePath,
                                                       const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<MySQLForeignKeyModel>> MySQLAlterForeignKeysLogic::loadForeignKeys(QBError* error) const
{
    QHash<QString, std::shared_ptr<MySQLForeignKeyModel>> keys;
    // Starts as true so that a load failing before the engine check runs is not reported as a
    // table without foreign key support.
    bool supported = true;
    MySQLDesignerLoaders::designerLoadRows(
        m_dbc, QStringLiteral("List_ForeignKeysForTable"), MySQLDesignerLoaders::designerQueryValues(m_tablePath, m_dbc),
        QStringLiteral("MySQLAlterForeignKeysLogic:loadForeignKeys:%1").arg(designerLogTablePath(m_tablePath)),
        [&](MorrowDatabaseClient&, DatabaseResultSet& rows, QBError* rowError) { populateResults(keys, rows, rowError); },
        error, [&](MorrowDatabaseClient& client, QBError*) {
            // The check runs on the client it is given, and its answer goes two ways: back to
            // designerLoadRows and, through the captured flag, to the error set after the load.
            QBError ignored;
            supported = doesTableSupportForeignKeys(&ignored, client);
            return supported;
        });
    // The designer tells this table apart by the domain and code alone.
    if (!supported)
        QBSetError(error, QBError(mySQLForeignKeysErrorDomain(), MySQLForeignKeysUnsupportedCode));
    // QHash has no stable order, so callers that show or compare the keys have to sort them.
    return keys.values();
}

bool MySQLAlterForeignKeysLogic::doesTableSupportForeignKeys(QBError* error, MorrowDatabaseClient& client) const
{
    const auto escaper = m_dbc->escaper();
    // For an empty path the index is -1, and value() then gives an empty name where at() would be
    // out of range.
    const QString table = m_tablePath.value(m_tablePath.size() - 1);
    // With ["shop", "orders"] the schema is the escaped literal for shop. With ["orders"] it is
    // the DATABASE() call, which has to stay unquoted so that the server evaluates it.
    const QString schema = m_tablePath.size() >= 2 ? escaper->escapeStringLiteral(m_tablePath.at(m_tablePath.size() - 2))
                                                   : QStringLiteral("DATABASE()");
    // Both values go into one arg() call, which substitutes in a single pass; chained calls would
    // also replace a "%2" occurring inside a name.
    const QString sql = QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = %1 AND "
                                       "TABLE_NAME = %2")
                            .arg(schema, escaper->escapeStringLiteral(table));
    QBError runError;
    const auto rows = client.executeQuery(sql, &runError);
    bool supported = false;
    // Ends on a missing result, an error or the last row. A NULL engine, as for a view, becomes an
    // empty text and does not count as support.
    while (rows && runError.isNull() && rows->next(&runError))
        if (rows->stringForColumnIndex(0).value_or(QString()).compare(QStringLiteral("InnoDB"), Qt::CaseInsensitive) == 0)
            supported = true;
    QBSetError(error, runError);
    return supported;
}

// Builds only the part from ADD CONSTRAINT on, so ALTER TABLE and the table name have to come
// before it. Without a key name the name is left blank, which MySQL accepts and answers by
// generating one.
QString MySQLAlterForeignKeysLogic::creationQueryForForeignKey(const MySQLForeignKeyModel& key, const QStringList&,
                                                               const std::shared_ptr<MorrowDBC>& dbc)
{
    // Written only when it asks for more than the server does anyway.
    const auto writesAction = [](const QString& action) {
        // NO ACTION is what the server assumes when the clause is absent. CASCADE, by contrast,
        // adds an "ON DELETE CASCADE" line.
        return !action.isEmpty() && action.compare(QStringLiteral("NO ACTION"), Qt::CaseInsensitive) != 0;
    };
    const auto escaper = dbc->escaper();
    QStringList local;
    QStringList target;
    // Both lists grow in the same pass because SQL pairs the columns by position: the first local
    // column refers to the first target column, and so on.
    for (const auto& map : key.columnMapping()) {
        local.append(escaper->escapeObject(map->localColumn()));
        target.append(escaper->escapeObject(map->targetColumn()));
    }
    const QString separator = QStringLiteral(", ");
    QString query = QStringLiteral("ADD CONSTRAINT %1\r\n\tFOREIGN KEY (%2)\r\n\tREFERENCES %3 (%4)")
                        .arg(key.keyName.isEmpty() ? QString() : escaper->escapeObject(key.keyName),
                             local.join(separator), escaper->escapeObjectPath(key.targetTablePath()),
                             target.join(separator));
    if (writesAction(key.onDelete))
        query += QStringLiteral("\r\n\tON DELETE %1").arg(key.onDelete);
    if (writesAction(key.onUpdate))
        query += QStringLiteral("\r\n\tON UPDATE %1").arg(key.onUpdate);
    return query + u';';
}

QList<std::shared_ptr<MySQLForeignKeyModel>>
MySQLAlterForeignKeysLogic::loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QString identifier = QStringLiteral("MySQLAlterForeignKeysLogic:loadAllForeignKeys:error:");
    QHash<QString, std::shared_ptr<MySQLForeignKeyModel>> keys;
    // A local error, so the outcome can be tested and logged here even when the caller passes no
    // error pointer.
    QBError loadError;
    MySQLDesignerLoaders::designerLoadRows(
        dbc, QStringLiteral("List_AllForeignKeys"), MySQLDesignerLoaders::designerQueryValues({}, dbc), identifier,
        [&](MorrowDatabaseClient&, DatabaseResultSet& rows, QBError* rowError) { populateResults(keys, rows, rowError); },
        &loadError);
    if (!loadError.isNull())
        QBLog(QStringLiteral("%1 - Failed to load foreign keys with error: %2").arg(identifier, loadError.localizedDescription()));
    else
        QBLog(QStringLiteral("%1 - Loaded %2 foreign keys.").arg(identifier, QString::number(keys.size())));
    QBSetError(error, loadError);
    return keys.values();
}

// Expects one row per column pair. For a key (a, b) referring to (x, y), the first row creates the
// model with a to x, and the second finds it by name and adds b to y. The pairs keep the order of
// the rows, so the query decides the column order.
void MySQLAlterForeignKeysLogic::populateResults(QHash<QString, std::shared_ptr<MySQLForeignKeyModel>>& results,
                                                 DatabaseResultSet& rows, QBError* error)
{
    while (rows.next(error)) {
        const QString name = MySQLDesignerLoaders::designerString(rows, QStringLiteral("CONSTRAINT_NAME"));
        auto key = results.value(name);
        if (!key) {
            const QString table = MySQLDesignerLoaders::designerString(rows, QStringLiteral("TABLE_NAME"));
            const QString target = MySQLDesignerLoaders::designerString(rows, QStringLiteral("REFERENCED_TABLE_NAME"));
            // Without both table names no model is created or stored, so a later row of the same
            // name is judged afresh.
            if (table.isEmpty() || target.isEmpty())
                continue;
            key = std::make_shared<MySQLForeignKeyModel>();
            key->keyName = name;
            key->setParentTablePath({table});
            key->setTargetTablePath({target});
            key->onUpdate = MySQLDesignerLoaders::designerString(rows, QStringLiteral("UPDATE_RULE"));
            key->onDelete = MySQLDesignerLoaders::designerString(rows, QStringLiteral("DELETE_RULE"));
            results.insert(name, key);
        }
        // This is a copy of the list, so the appended pair is lost unless the list is set back on
        // the key.
        auto mapping = key->columnMapping();
        mapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>(
            MySQLDesignerLoaders::designerString(rows, QStringLiteral("COLUMN_NAME")), MySQLDesignerLoaders::designerString(rows, QStringLiteral("REFERENCED_COLUMN_NAME"))));
        key->setColumnMapping(mapping);
    }
}
