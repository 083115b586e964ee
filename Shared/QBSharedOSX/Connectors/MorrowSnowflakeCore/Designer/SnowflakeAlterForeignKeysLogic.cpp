/*
 * Reads foreign keys through the connection pool and writes the clause that adds one. Both loads
 * get a named query and pass it to readKeys(), which runs it on a pooled client and lets
 * populateResults() fold the rows, one per column pair, into one model per key. Errors travel
 * through the error out and the list may then be incomplete, so callers have to check the error
 * and not just the list.
 */
#include "Designer/SnowflakeAlterForeignKeysLogic.h"

#include "Designer/SnowflakeForeignKeyModel.h"
#include "Queries/SnowflakeScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

namespace {

SnowflakeForeignKeyList readKeys(const std::shared_ptr<MorrowDBC>& dbc, const QString& query, const QString& identifier,
                                 QBError* error)
{
    QMap<QString, std::shared_ptr<SnowflakeForeignKeyModel>> results;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Cleared before the query, so that a run giving no rows leaves nothing behind from an
            // earlier call of this block.
            results.clear();
            if (const auto rows = SnowflakeScript::run(*client, query, blockError))
                SnowflakeAlterForeignKeysLogic::populateResults(results, *rows, blockError);
        },
        identifier, dbc, error);
    // A map lists its values in key order, which gives the order by schema, table and key name.
    // Keys read before a failure are returned too.
    return results.values();
}

// A rule worth writing: any but NO ACTION, the default.
bool isWrittenRule(const QString& rule)
{
    // Empty means that no rule is known. CASCADE is written, while "no action" in any letter case
    // is not.
    return !rule.isEmpty() && rule.compare(QLatin1String("NO ACTION"), Qt::CaseInsensitive) != 0;
}

} // namespace

SnowflakeAlterForeignKeysLogic::SnowflakeAlterForeignKeysLogic(const QStringList& tablePath,
                                                               std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(tablePath), m_dbc(std::move(dbc))
{
}

SnowflakeForeignKeyList SnowflakeAlterForeignKeysLogic::loadForeignKeys(QBError* error) const
{
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        m_dbc, QStringLiteral("List_ForeignKeysForTable"),
        {{QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath(m_tablePath)}}, error);
    // Without a query the error is already set, and no client is asked for.
    if (!query)
        return {};
    return readKeys(m_dbc, *query, QStringLiteral("SnowflakeAlterForeignKeysLogic:loadForeignKeys"), error);
}

SnowflakeForeignKeyList SnowflakeAlterForeignKeysLogic::loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                           QBError* error)
{
    const QString identifier = QStringLiteral("SnowflakeAlterForeignKeysLogic:loadAllForeignKeys");
    // A local error lets the failure be logged even when the caller passes no error out; it is
    // handed over at the end.
    QBError loadError;
    const std::optional<QString> query = SnowflakeScript::namedQuery(dbc, QStringLiteral("List_AllForeignKeys"), {}, &loadError);
    SnowflakeForeignKeyList keys;
    if (query)
        keys = readKeys(dbc, *query, identifier, &loadError);
    if (!loadError.isNull())
        QBLog(QStringLiteral("%1 - Failed to load foreign keys with error: %2").arg(identifier, loadError.localizedDescription()));
    else
        QBLog(QStringLiteral("%1 - Loaded %2 foreign keys.").arg(identifier, QString::number(keys.size())));
    QBSetError(error, loadError);
    return keys;
}

bool SnowflakeAlterForeignKeysLogic::populateResults(QMap<QString, std::shared_ptr<SnowflakeForeignKeyModel>>& results,
                                                     DatabaseResultSet& rows, QBError* error)
{
    results.clear();
    const auto text = [&rows](const char* label) {
        // NULL and missing values become empty text.
        return rows.stringForColumn(QString::fromLatin1(label)).value_or(QString());
    };
    while (rows.next(error)) {
        const QString name = text("fk_name");
        const QStringList parent{text("fk_schema_name"), text("fk_table_name")};
        // Key names are unique per table only.
        const QString mapKey = QStringList{parent.first(), parent.last(), name}.join(QChar(0x1f));
        // The lookup inserts a null pointer for a key not seen before, and the block below fills
        // it. Later rows of the key add only their column pair: rows a to x and b to y give one
        // model with two pairs, in row order.
        auto& key = results[mapKey];
        if (!key) {
            key = std::make_shared<SnowflakeForeignKeyModel>();
            key->keyName = name;
            key->setParentTablePath(parent);
            key->setTargetTablePath({text("pk_schema_name"), text("pk_table_name")});
            key->onUpdate = text("update_rule");
            key->onDelete = text("delete_rule");
        }
        auto mapping = key->columnMapping();
        mapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>(text("fk_column_name"), text("pk_column_name")));
        key->setColumnMapping(mapping);
    }
    return !error || error->isNull();
}

QString SnowflakeAlterForeignKeysLogic::creationQueryForForeignKey(const SnowflakeForeignKeyModel& key,
                                                                   const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    QStringList local;
    QStringList target;
    for (const auto& pair : key.columnMapping()) {
        // Both lists grow together or not at all, since the server matches local and target
        // columns by position: pairs a to x and b to y give (a, b) and (x, y).
        if (!pair)
            continue;
        local.append(escaper->escapeObject(pair->localColumn()));
        target.append(escaper->escapeObject(pair->targetColumn()));
    }
    // Starts at ADD CONSTRAINT, so the caller has to put the ALTER TABLE in front. All values go
    // into one arg() call, which keeps a "%1" inside a name from being taken for a placeholder.
    QString clause = QStringLiteral("ADD CONSTRAINT %1\r\n\tFOREIGN KEY (%2)\r\n\tREFERENCES %3 (%4)")
                         .arg(key.keyName.isEmpty() ? QString() : escaper->escapeObject(key.keyName),
                              local.join(QStringLiteral(", ")), escaper->escapeObjectPath(key.targetTablePath()),
                              target.join(QStringLiteral(", ")));
    if (isWrittenRule(key.onDelete))
        clause += QStringLiteral("\r\n\tON DELETE %1").arg(key.onDelete);
    if (isWrittenRule(key.onUpdate))
        clause += QStringLiteral("\r\n\tON UPDATE %1").arg(key.onUpdate);
    return clause + u';';
}
