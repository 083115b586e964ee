/*
 * Fills a named catalogue query, runs it on a pooled connection and folds the rows, one per column
 * pair, into foreign key models. The two loaders differ in the query title and the values they
 * fill in; the shared helper does the rest and passes the rows to populateResults. Errors of the
 * filling, the connection and the reading meet in one local error, which is handed to the caller
 * at the end.
 */
#include "Designer/OracleAlterForeignKeysLogic.h"

#include "Connection/OracleSchemaHelper.h"
#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowOracle/Designer/OracleForeignKeyModel.h>
#include <QBCore/Platform/QBError.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

OracleAlterForeignKeysLogic::OracleAlterForeignKeysLogic(QStringList tablePath, std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(std::move(tablePath))
    , m_dbc(std::move(dbc))
{
}

QString OracleAlterForeignKeysLogic::schemaClause(const QStringList& tablePath)
{
    if (tablePath.size() != 2 || tablePath.first().isEmpty())
        return {};
    QString owner = tablePath.first();
    // The owner is put into the SQL as plain clause text, so its quotes are doubled here: A'B
    // gives AND b.owner = 'A''B'.
    owner.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("AND b.owner = '%1'").arg(owner);
}
namespace {

OracleForeignKeyList oracleReadKeys(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                    const OracleScriptSupport::Values& values, const QString& identifier,
                                    QBError* error)
{
    OracleForeignKeyList keys;
    QBError loadError;
    // Without a filled query no connection is asked for, and the caller gets an empty list with
    // the error.
    const std::optional<QString> sql = MorrowNamedQuery::filledQuery(dbc, title, values, &loadError);
    if (sql) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // The block writes to locals of this function by reference, so it has to finish
                // before executeQuery returns. A null result set leaves the list empty.
                const auto rows = client->executeQuery(*sql, blockError);
                keys = rows ? OracleAlterForeignKeysLogic::populateResults(*rows, blockError) : OracleForeignKeyList();
            },
            identifier, dbc, &loadError);
    }
    QBSetError(error, loadError);
    return keys;
}

} // namespace

OracleForeignKeyList OracleAlterForeignKeysLogic::loadForeignKeys(QBError* error) const
{
    // For an empty path the index is -1, for which value gives an empty name where at would
    // assert.
    return oracleReadKeys(m_dbc, QStringLiteral("List_ForeignKeysForTable"),
                          {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(schemaClause(m_tablePath))},
                           {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(m_tablePath.value(m_tablePath.size() - 1))}},
                          QStringLiteral("OracleAlterForeignKeysLogic:loadForeignKeys:"), error);
}

OracleForeignKeyList OracleAlterForeignKeysLogic::loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QString clause = OracleSchemaHelper::skipSystemSchemasClause(QStringLiteral("b.owner"), dbc->connectionId());
    return oracleReadKeys(dbc, QStringLiteral("List_AllForeignKeys"),
                          {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}},
                          QStringLiteral("OracleAlterForeignKeysLogic:loadAllForeignKeys:error:"), error);
}

OracleForeignKeyList OracleAlterForeignKeysLogic::populateResults(DatabaseResultSet& rows, QBError* error)
{
    OracleForeignKeyList keys;
    QHash<QPair<QString, QString>, std::shared_ptr<OracleForeignKeyModel>> byOwnerAndName;
    const auto text = [&rows](const char* column) {
        return rows.stringForColumn(QLatin1String(column)).value_or(QString());
    };
    while (rows.next(error)) {
        const QString name = text("CONSTRAINT_NAME");
        const QString owner = text("PARENT_TABLE_SCHEMA");
        // The reference points into the hash, so filling it below also stores the key for later
        // rows. A key over two columns gives two rows: the first creates the model, the second
        // finds it and only adds its pair.
        std::shared_ptr<OracleForeignKeyModel>& key = byOwnerAndName[{owner, name}];
        if (!key) {
            key = std::make_shared<OracleForeignKeyModel>();
            key->keyName = name;
            key->setParentTablePath({owner, text("PARENT_TABLE_NAME")});
            const QStringList target{text("REFERENCED_TABLE_SCHEMA"), text("REFERENCED_TABLE_NAME")};
            // A key whose target cannot be read has no target at all.
            if (!target.last().isEmpty())
                key->setTargetTablePath(target);
            keys.append(key);
        }
        // This is a copy of the list, so the longer one has to be set back. Pairs keep the order
        // of the rows.
        auto pairs = key->columnMapping();
        pairs.append(std::make_shared<MorrowForeignKeyColumnMapModel>(text("SRC_COLUMN_NAME"), text("REFERENCED_COLUMN_NAME")));
        key->setColumnMapping(pairs);
    }
    // If next stopped on an error, the keys read so far are still returned, so callers must look
    // at the error too.
    return keys;
}
