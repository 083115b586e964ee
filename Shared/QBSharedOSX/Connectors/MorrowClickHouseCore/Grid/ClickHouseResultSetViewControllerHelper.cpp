/*
 * Tells the result grid what it needs to know about a ClickHouse result: cell types and JSON
 * export from the column type names, the key columns, and the statement that deletes selected
 * rows. Keys pass through the shared MorrowPrimaryKeyCache: beginLoadingPrimaryKeys fills it from
 * a background queue, and the delete loader only reads it, so a delete is refused while the cache
 * has no key for the table. The loader checks the selection against the server before it returns
 * its ALTER TABLE ... DELETE. Values are written by ClickHouseEditRowHelper::valueSQL, so deletes
 * compare them just as edits do.
 */
#include "Grid/ClickHouseResultSetViewControllerHelper.h"

#include "Grid/ClickHouseEditRowHelper.h"
#include "Queries/ClickHouseSystemDatabaseQueries.h"
#include "bridge/ClickHouseColumnTypes.h"
#include "bridge/ClickHouseValueText.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/JSONExporter.h>
#include <MorrowCore/Keys/MorrowGridKeyLoader.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QHash>

ClickHouseResultSetViewControllerHelper::ClickHouseResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc)
    : MorrowResultSetViewControllerHelper(std::move(dbc))
{
}

ClickHouseResultSetViewControllerHelper::~ClickHouseResultSetViewControllerHelper() = default;

QStringList ClickHouseResultSetViewControllerHelper::databaseAndTable(const MorrowDBC& dbc, const QStringList& tablePath)
{
    const QString database = tablePath.size() >= 2 ? tablePath.first() : ClickHouseSystemDatabaseQueries::effectiveDatabase(dbc);
    // For an empty path the index is -1 and the name comes out empty; the callers here rule that
    // out beforehand.
    return {database, tablePath.value(tablePath.size() - 1)};
}

qint64 ClickHouseResultSetViewControllerHelper::gridDataTypeOfTypeName(const QString& typeName)
{
    using Types = ClickHouseColumnTypes;
    const unsigned facts = Types::factsOf(Types::baseTypeName(typeName));
    // The narrower flag is tested before the wider one: Integer before Number, Day before Moment.
    // In the other order an integer that also counts as a number would be shown as a decimal.
    if (facts & Types::Integer)
        return MorrowGridDataTypeInteger;
    if (facts & Types::Number)
        return MorrowGridDataTypeDecimal;
    if (facts & Types::Day)
        return MorrowGridDataTypeDate;
    if (facts & Types::Moment)
        return MorrowGridDataTypeDateTime;
    return MorrowGridDataTypeText;
}

qint64 ClickHouseResultSetViewControllerHelper::dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const
{
    // The identifier has to be the column's index as text; toLongLong makes 0, the first column,
    // of anything else.
    return dataTypeForTableColumnIndex(columnIdentifier.toLongLong(), value);
}

qint64 ClickHouseResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant&) const
{
    const std::shared_ptr<QBDatabaseResultSet> set = resultSet();
    const QVariantList types = set ? set->columnTypes() : QVariantList();
    // No result set, an index out of range and a type that is not given as text all end as plain
    // text. The cell's value plays no part.
    if (columnIndex < 0 || columnIndex >= types.size() || types.at(columnIndex).metaType().id() != QMetaType::QString)
        return MorrowGridDataTypeText;
    return gridDataTypeOfTypeName(types.at(columnIndex).toString());
}

MorrowResultSetViewControllerHelper::JSONExportConverter
ClickHouseResultSetViewControllerHelper::jsonExportConverter(qint64 columnIndex) const
{
    const std::shared_ptr<QBDatabaseResultSet> set = resultSet();
    const QVariantList types = set ? set->columnTypes() : QVariantList();
    if (columnIndex < 0 || columnIndex >= types.size() || types.at(columnIndex).metaType().id() != QMetaType::QString
        || !ClickHouseColumnTypes::has(types.at(columnIndex).toString(), ClickHouseColumnTypes::Composite))
        return {};
    // The converter captures nothing, so it stays usable after the helper and its result set are
    // gone.
    return [](quint64, const QVariant& value) -> QVariant {
        if (value.metaType().id() != QMetaType::QString)
            return value;
        // A literal that cannot be turned into JSON is exported as the text it was.
        const std::optional<std::string> json = ClickHouseValueText::literalAsJSON(value.toString().toStdString());
        if (!json)
            return value;
        // The wrapper marks the result as JSON, which sets it apart from an ordinary string value.
        return QVariant::fromValue(MorrowJSONText{QString::fromStdString(*json)});
    };
}

void ClickHouseResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList& tablePath)
{
    const QString statement = executedQuery();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // In these cases nothing is reported at all, so a caller must not wait for an answer.
    if (statement.isEmpty() || statement.size() > longestKeyedStatement || tablePath.isEmpty() || !details)
        return;
    // Weak pointers keep the queued work from prolonging the helper's life. They require that the
    // helper is owned by a shared_ptr; otherwise they are empty and the work below ends at once.
    const std::weak_ptr<MorrowResultSetViewControllerHelper> weakHelper = weak_from_this();
    if (const auto cached = MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(details, tablePath)) {
        MorrowGridKeyLoader::reportPrimaryKeys(weakHelper, tablePath, cached->primaryKeys());
        return;
    }
    const std::weak_ptr<ClickHouseResultSetViewControllerHelper> weakSelf = weak_from_this();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakSelf, weakHelper, details, tablePath] {
        // The helper may have gone while the work was queued; if not, this reference holds it
        // until the lookup is done.
        const auto helper = weakSelf.lock();
        if (!helper)
            return;
        const QStringList keys = helper->loadPrimaryKeys(tablePath);
        // A table without key columns is asked again next time.
        if (!keys.isEmpty())
            MorrowPrimaryKeyCache::sharedInstance().setPrimaryKeys(keys, details, tablePath);
        // An empty list is reported too, so the receiver learns that the lookup ended.
        MorrowGridKeyLoader::reportPrimaryKeys(weakHelper, tablePath, keys);
    });
}

QStringList ClickHouseResultSetViewControllerHelper::loadPrimaryKeys(const QStringList& tablePath) const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details || tablePath.isEmpty())
        return {};
    const QStringList names = databaseAndTable(*details, tablePath);
    const QString query =
        ClickHouseSystemDatabaseQueries::filledQuery(details, QStringLiteral("List_PrimaryKeysForTable"), names.first(), names.last());
    if (query.isEmpty())
        return {};
    QStringList keys;
    // The error is not passed on; callers get the list alone.
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Each run of the block starts with an empty list, so a repeated run does not mix two
            // answers.
            keys.clear();
            const auto rows = client->executeQuery(query, blockError);
            while (rows && rows->next(blockError)) {
                const QString key = rows->stringForColumnIndex(0).value_or(QString());
                // Keys keep the server's order, and empty or repeated names are dropped. The
                // delete below compares its number of terms with the number of keys, so a repeated
                // name would make it refuse.
                if (!key.isEmpty() && !keys.contains(key))
                    keys.append(key);
            }
        },
        QStringLiteral("ClickHouse:pk"), details, &error);
    return keys;
}

std::shared_ptr<MorrowQueryLoader> ClickHouseResultSetViewControllerHelper::createQueryLoaderForDeleteFromTablePath(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data)
{
    // The block works on a copy of the details and on its own path, columns and rows. It does not
    // use the helper, which may be gone when it runs.
    const std::shared_ptr<MorrowDBC> details = dbc() ? dbc()->copyWithZone() : nullptr;
    return MorrowQueryLoader::queryLoaderWithBlock(
        [details, tablePath, columns, data](QBError* error) -> QString {
            // An empty statement together with an error is how the block says that nothing may
            // run.
            const auto refuse = [error](const QString& message) {
                QBSetError(error, QBError::withDescription(ClickHouseEditRowHelper::errorDomain, -4, message));
                return QString();
            };
            if (!details || tablePath.isEmpty() || data.isEmpty())
                return refuse(QStringLiteral("There are no rows to delete."));
            // Without a key every matching copy of a row would go.
            const auto cached = MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(details, tablePath);
            // The keys are not looked up here: they must have reached the cache before, for
            // instance through beginLoadingPrimaryKeys.
            const QStringList keys = cached ? cached->primaryKeys() : QStringList();
            if (keys.isEmpty())
                return refuse(QStringLiteral("The rows of a table without a known key cannot be deleted here."));
            const QStringList names = databaseAndTable(*details, tablePath);
            const std::shared_ptr<MorrowEscapingProtocol> escaper = details->escaper();
            const QString table =
                QStringLiteral("%1.%2").arg(escaper->escapeObject(names.first()), escaper->escapeObject(names.last()));
            // The types are fetched because valueSQL needs them: a key value must be written as
            // its column's type to be comparable.
            const QString typesQuery =
                ClickHouseSystemDatabaseQueries::filledQuery(details, QStringLiteral("ColumnsForTable"), names.first(), names.last());
            // This stays empty unless the block passes all its checks; the test at the end relies
            // on that.
            QString statement;
            QBError runError;
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    QHash<QString, QString> types;
                    const auto typeRows = client->executeQuery(typesQuery, blockError);
                    while (typeRows && typeRows->next(blockError))
                        types.insert(typeRows->stringForColumnIndex(0).value_or(QString()),
                                     typeRows->stringForColumnIndex(1).value_or(QString()));
                    // With the types incomplete, values could be written in the wrong form, so the
                    // work stops here.
                    if (blockError && !blockError->isNull())
                        return;
                    QStringList rowConditions;
                    for (const QVariantList& row : data) {
                        QStringList terms;
                        for (qsizetype i = 0; i < columns.size(); ++i) {
                            if (!keys.contains(columns.at(i)))
                                continue;
                            // A row shorter than the column list gives an invalid value here,
                            // which is written as IS NULL.
                            const QVariant value = row.value(i);
                            const QString name = escaper->escapeObject(columns.at(i));
                            terms.append(!value.isValid() || isQBNull(value)
                                             ? QStringLiteral("%1 IS NULL").arg(name)
                                             : QStringLiteral("%1 = %2").arg(
                                                   name, ClickHouseEditRowHelper::valueSQL(*escaper, types.value(columns.at(i)), value)));
                        }
                        // With the keys id and day and a selection showing only id there is one
                        // term for two keys. Such a condition would match other rows too, so the
                        // statement stays empty and the delete is refused.
                        if (terms.size() != keys.size())
                            return;
                        rowConditions.append(QStringLiteral("(%1)").arg(terms.join(QStringLiteral(" AND "))));
                    }
                    // There is at least one row here, as an empty selection was refused above, so
                    // the condition is not empty.
                    const QString condition = rowConditions.join(QStringLiteral(" OR "));
                    const auto counted = client->executeQuery(QStringLiteral("SELECT count() FROM %1 WHERE %2").arg(table, condition),
                                                              blockError);
                    if (!counted || !counted->next(blockError))
                        return;
                    const qint64 matched = counted->stringForColumnIndex(0).value_or(QString()).toLongLong();
                    // ClickHouse does not enforce unique keys, so the count decides: two selected
                    // rows whose keys match three rows are refused. Fewer matches are accepted,
                    // for rows that have gone since they were shown.
                    if (matched > data.size()) {
                        QBSetError(blockError,
                                   QBError::withDescription(ClickHouseEditRowHelper::errorDomain, -2,
                                                            QStringLiteral("The selected rows' keys match %1 rows of the table, more "
                                                                           "than the %2 selected; nothing is deleted.")
                                                                .arg(matched)
                                                                .arg(data.size())));
                        return;
                    }
                    // The statement is only built here, not run; the count is the one query sent
                    // against the table's data.
                    statement = QStringLiteral("ALTER TABLE %1 DELETE WHERE %2").arg(table, condition);
                },
                QStringLiteral("ClickHouse:delete"), details, &runError);
            // An error from the server or the count goes first, as the refusal below would hide
            // its cause.
            if (!runError.isNull()) {
                QBSetError(error, runError);
                return QString();
            }
            if (statement.isEmpty())
                return refuse(QStringLiteral("The selected rows do not carry every key column of the table."));
            return statement;
        },
        details);
}
