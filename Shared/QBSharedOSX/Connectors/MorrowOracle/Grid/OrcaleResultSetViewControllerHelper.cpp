/*
 * Supplies a result grid with Oracle's key information, column kinds and row statements. Opening a
 * keyed result starts at beginLoadingPrimaryKeys, which completes the table path, starts the
 * foreign keys, and then answers from the shared primary key cache or reads the catalogue on a
 * background queue. Reads that fail are logged or dropped and leave the cache as it was. The
 * remaining methods work on the result's column types or on text passed in, without a query.
 */
#include "Grid/OrcaleResultSetViewControllerHelper.h"

#include "Designer/OracleAlterForeignKeysLogic.h"
#include "Designer/OracleColumnTypes.h"
#include "Grid/OracleEditRowHelper.h"
#include "Scripts/OracleScriptDeleteDataFromTableQueryLoader.h"
#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowGridKeyLoader.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QDateTime>

namespace {

std::optional<MorrowGridKeyLoader::ForeignKeys> readOracleForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                      const QStringList& tablePath)
{
    QBError error;
    const OracleForeignKeyList loaded = OracleAlterForeignKeysLogic(tablePath, dbc).loadForeignKeys(&error);
    if (!error.isNull()) {
        // Nothing cached: the next grid asks again.
        QBLog(QStringLiteral("Failed to load oracle foreign keys with error: %1").arg(error.localizedDescription()));
        return std::nullopt;
    }
    MorrowGridKeyLoader::ForeignKeys keys;
    for (const auto& key : loaded) {
        auto model = MorrowResultsForeignKeyModel::fromKey(*key);
        // Each key is tied to the table it was asked for, in the path form the loader was given.
        model->setParentTablePath(tablePath);
        keys.append(model);
    }
    return keys;
}

} // namespace

OrcaleResultSetViewControllerHelper::OrcaleResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc)
    : MorrowResultSetViewControllerHelper(std::move(dbc))
{
}

OrcaleResultSetViewControllerHelper::~OrcaleResultSetViewControllerHelper() = default;

QStringList OrcaleResultSetViewControllerHelper::completedPath(const QStringList& tablePath) const
{
    // The same completion as for row editing, so "EMP" and "SCOTT.EMP" lead to one cache entry for
    // that user.
    return OracleEditRowHelper::cataloguePath(tablePath, dbc() ? dbc()->username() : QString());
}

std::optional<QStringList> OrcaleResultSetViewControllerHelper::readPrimaryKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                               const QStringList& path)
{
    QBError error;
    // The path must already be [schema, table]; a missing part would be passed on as an empty
    // literal.
    const std::optional<QString> sql = MorrowNamedQuery::filledQuery(
        dbc, QStringLiteral("List_PrimaryKeysForTable"),
        {{QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(path.value(0))},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(path.value(1))}},
        &error);
    if (!sql)
        return std::nullopt;
    QStringList keys;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Each run of the block starts from an empty list, so keys from an earlier run can't
            // mix in.
            keys.clear();
            const auto rows = client->executeQuery(*sql, blockError);
            while (rows && rows->next(blockError))
                keys.append(rows->stringForColumnIndex(0).value_or(QString()));
        },
        QStringLiteral("OrcaleResultSetViewControllerHelper:beginLoadingPrimaryKeys:"), dbc, &error);
    if (!error.isNull()) {
        QBLog(QStringLiteral("Failed to load oracle primary keys with error: %1").arg(error.localizedDescription()));
        return std::nullopt;
    }
    // An empty list is a real answer, a table without a primary key, and gets cached. Only nullopt
    // means the keys are unknown.
    return keys;
}

void OrcaleResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList& tablePath)
{
    // Statements above the length limit load no keys at all, foreign keys included.
    if (executedQuery().size() > longestKeyedStatement || tablePath.isEmpty())
        return;
    const QStringList path = completedPath(tablePath);
    const std::shared_ptr<MorrowDBC> details = dbc();
    // This stands before the cache lookup because a cached primary key returns early, and the
    // foreign keys would then not be loaded.
    beginLoadingForeignKeys(path);
    if (const auto cached = MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(details, path)) {
        MorrowGridKeyLoader::reportPrimaryKeys(weak_from_this(), path, cached->primaryKeys());
        return;
    }
    // The task holds the helper weakly, so a slow query doesn't keep it alive after its grid is
    // gone. The connection and path are copied in, and readPrimaryKeys is given all it needs, so
    // the cache is filled even then.
    const std::weak_ptr<OrcaleResultSetViewControllerHelper> weakHelper = weak_from_this();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakHelper, details, path] {
        const std::optional<QStringList> keys = readPrimaryKeys(details, path);
        // Nothing is stored or reported after a failure, so a later call queries again.
        if (!keys)
            return;
        MorrowPrimaryKeyCache::sharedInstance().setPrimaryKeys(*keys, details, path);
        MorrowGridKeyLoader::reportPrimaryKeys(weakHelper, path, *keys);
    });
}

void OrcaleResultSetViewControllerHelper::beginLoadingForeignKeys(const QStringList& tablePath)
{
    // Completing the path again is harmless for beginLoadingPrimaryKeys, since a two-part path
    // comes back unchanged, and needed for callers with a bare table name. shared_from_this
    // requires the helper to be owned by a shared_ptr.
    MorrowGridKeyLoader::loadForeignKeysInBackground(shared_from_this(), completedPath(tablePath), &readOracleForeignKeys);
}

qint64 OrcaleResultSetViewControllerHelper::dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const
{
    // The identifier is the column's index written as text: "3" asks for index 3.
    return dataTypeForTableColumnIndex(columnIdentifier.toLongLong(), value);
}

qint64 OrcaleResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const
{
    const std::shared_ptr<QBDatabaseResultSet> set = resultSet();
    const QVariantList types = set ? set->columnTypes() : QVariantList();
    // Without a result set the type list is empty, so every index ends here as the neutral kind.
    if (columnIndex < 0 || columnIndex >= types.size())
        return MorrowGridDataTypeOther;
    return gridDataTypeForOracleType(types.at(columnIndex).toString(), value);
}

qint64 OrcaleResultSetViewControllerHelper::gridDataTypeForOracleType(const QString& typeName, const QVariant& value)
{
    if (OracleColumnTypes::has(typeName, OracleColumnTypes::Number))
        return MorrowGridDataTypeDecimal;
    // Asked without a value (the filter asks of the column), a date column is a
    // date; a cell whose text reads as no date shows as it is.
    if (OracleColumnTypes::has(typeName, OracleColumnTypes::Moment)) {
        // Only a string is put to the test; any other value type in a date column counts as a
        // date.
        const bool isDate = !value.isValid() || value.metaType().id() != QMetaType::QString
                            || QDateTime::fromString(value.toString(), Qt::ISODate).isValid();
        return isDate ? MorrowGridDataTypeDateTime : MorrowGridDataTypeOther;
    }
    return OracleColumnTypes::has(typeName, OracleColumnTypes::Text) ? MorrowGridDataTypeText : MorrowGridDataTypeOther;
}

QString OrcaleResultSetViewControllerHelper::updateQueryForTablePath(const QStringList& tablePath,
                                                                     const QString& setClause,
                                                                     const QString& whereClause) const
{
    // Only the path is escaped here. Both clauses go in as given, so callers must pass finished
    // SQL, and the single arg call leaves any "%1" inside them untouched. The connection must be
    // present.
    return QStringLiteral("UPDATE\r\n\t%1\r\nSET\r\n\t%2\r\nWHERE\r\n\t%3;")
        .arg(dbc()->escaper()->escapeObjectPath(tablePath), setClause, whereClause);
}

std::shared_ptr<MorrowQueryLoader> OrcaleResultSetViewControllerHelper::createQueryLoaderForDeleteFromTablePath(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data)
{
    return std::make_shared<OracleScriptDeleteDataFromTableQueryLoader>(tablePath, columns, data, dbc());
}
