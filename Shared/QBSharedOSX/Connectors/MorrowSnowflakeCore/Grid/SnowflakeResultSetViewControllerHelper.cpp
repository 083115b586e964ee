/*
 * Works out how a result grid's Snowflake columns are typed and written as SQL text, and finds the
 * primary and foreign keys of the table behind the grid. Type questions go through valueTypeCode,
 * which reads the current result set, so without one there are no types. Key loading starts in
 * beginLoadingPrimaryKeys and moves to a global queue, where loadPrimaryKeys starts the foreign
 * keys, asks the cache and then the server; fresh keys go back to the main thread to be reported
 * and cached. The queued job holds the helper weakly, so a helper destroyed before it starts ends
 * it quietly.
 */
#include "Grid/SnowflakeResultSetViewControllerHelper.h"

#include "Designer/SnowflakeAlterForeignKeysLogic.h"
#include "Designer/SnowflakeForeignKeyModel.h"
#include "Library/SnowflakeLibrary.h"
#include "Queries/SnowflakeScriptSupport.h"
#include "Scripts/SnowflakeScriptDeleteDataFromTableQueryLoader.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowGridKeyLoader.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>
#include <QTimeZone>

namespace {

// Serves as the reader callback of both foreign key methods below. A failed load is only logged,
// and the optional returned always holds a list, empty when no key was read.
std::optional<MorrowGridKeyLoader::ForeignKeys> readSnowflakeForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                         const QStringList& tablePath)
{
    QBError error;
    const SnowflakeForeignKeyList loaded = SnowflakeAlterForeignKeysLogic(tablePath, dbc).loadForeignKeys(&error);
    if (!error.isNull())
        QBLog(QStringLiteral("Failed to load snowflake foreign keys with error: %1").arg(error.localizedDescription()));
    MorrowGridKeyLoader::ForeignKeys keys;
    for (const auto& key : loaded) {
        auto model = MorrowResultsForeignKeyModel::fromKey(*key);
        model->setParentTablePath(tablePath);
        keys.append(model);
    }
    return keys;
}

} // namespace

SnowflakeResultSetViewControllerHelper::SnowflakeResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc)
    : MorrowResultSetViewControllerHelper(std::move(dbc))
{
}

SnowflakeResultSetViewControllerHelper::~SnowflakeResultSetViewControllerHelper() = default;

// Answers -1 when there is no result set or the index is out of range: with three column types, 2
// gives the last code and 3 gives -1. stringValueForObject relies on the negative answer to stop
// early.
qint64 SnowflakeResultSetViewControllerHelper::valueTypeCode(qint64 columnIndex) const
{
    const std::shared_ptr<QBDatabaseResultSet> set = resultSet();
    const QVariantList types = set ? set->columnTypes() : QVariantList();
    if (columnIndex < 0 || columnIndex >= types.size())
        return -1;
    return types.at(columnIndex).toLongLong();
}

// The identifier is the column index as text, so "2" asks about the third column. Callers must
// pass digits, since toLongLong turns other text into 0, the first column.
qint64 SnowflakeResultSetViewControllerHelper::dataTypeForTableColumn(const QString& columnIdentifier,
                                                                      const QVariant& value) const
{
    return dataTypeForTableColumnIndex(columnIdentifier.toLongLong(), value);
}

qint64 SnowflakeResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant&) const
{
    // The column's code alone decides and the value is not looked at, so a null cell gets the same
    // type as the rest of its column. A code without a case here becomes Other.
    switch (SFCType(valueTypeCode(columnIndex))) {
    case SFCType::Int8:
    case SFCType::UInt8:
    case SFCType::Int64:
    case SFCType::UInt64:
        return MorrowGridDataTypeInteger;
    case SFCType::Float64:
    case SFCType::Decimal:
        return MorrowGridDataTypeDecimal;
    case SFCType::String:
        return MorrowGridDataTypeText;
    case SFCType::Timestamp:
        return MorrowGridDataTypeDateTime;
    case SFCType::Date:
        return MorrowGridDataTypeDate;
    case SFCType::Time:
        return MorrowGridDataTypeTime;
    case SFCType::Boolean:
        return MorrowGridDataTypeBoolean;
    default:
        return MorrowGridDataTypeOther;
    }
}

std::optional<QString> SnowflakeResultSetViewControllerHelper::stringValueForObject(const QVariant& value, qint64 column,
                                                                                   bool forInsert, bool allowTruncate) const
{
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    const qint64 code = valueTypeCode(column);
    if (code < 0)
        return std::nullopt;
    const auto utc = [](const QDateTime& moment) { return moment.toTimeZone(QTimeZone::utc()); };
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        // The column's type, not the variant's, picks the pattern. A moment of 14:30 at +02:00 on
        // 2024-03-01 is written "12:30:00.000" in a time column and "2024-03-01 12:30:00.000" in a
        // timestamp column.
        const qint64 type = dataTypeForTableColumnIndex(column, value);
        const QString pattern = type == MorrowGridDataTypeTime       ? QStringLiteral("HH:mm:ss.zzz")
                                : type == MorrowGridDataTypeDateTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                                     : QStringLiteral("yyyy-MM-dd");
        return utc(value.toDateTime()).toString(pattern);
    }
    // A bare date or time carries no zone, so it is written as it stands, without the UTC step.
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    default:
        break;
    }
    // Goes by the column's code because the cell may hold a bool or a text. Text counts as true
    // only when it spells "true" in any letter case.
    if (SFCType(code) == SFCType::Boolean) {
        const bool truth = value.metaType().id() == QMetaType::Bool
                               ? value.toBool()
                               : value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return truth ? QStringLiteral("true") : QStringLiteral("false");
    }
    return MorrowResultSetViewControllerHelper::stringValueForObject(value, column, forInsert, allowTruncate);
}

std::shared_ptr<MorrowQueryLoader> SnowflakeResultSetViewControllerHelper::createQueryLoaderForDeleteFromTablePath(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data)
{
    return std::make_shared<SnowflakeScriptDeleteDataFromTableQueryLoader>(tablePath, columns, data, dbc());
}

QString SnowflakeResultSetViewControllerHelper::updateQueryForTablePath(const QStringList& tablePath,
                                                                        const QString& setClause,
                                                                        const QString& whereClause) const
{
    // All three texts go into one arg call, which substitutes them in a single pass, so a "%1"
    // inside a clause stays plain text; chained calls would take it for a place marker. Only the
    // path is escaped here, so both clauses must arrive as finished SQL.
    return QStringLiteral("UPDATE\r\n\t%1\r\nSET\r\n\t%2\r\nWHERE\r\n\t%3")
        .arg(dbc()->escaper()->escapeObjectPath(tablePath), setClause, whereClause);
}

std::optional<QString> SnowflakeResultSetViewControllerHelper::primaryKeysQuery(const QStringList& tablePath,
                                                                                QBError* error) const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const auto queries = details ? details->queryLoader() : nullptr;
    std::optional<QString> text = queries ? queries->queryByTitle(QStringLiteral("List_PrimaryKeysForTable"), error)
                                          : std::nullopt;
    // Text can only be set when details was, so this return also guards the use of the escaper at
    // the end.
    if (!text)
        return std::nullopt;
    SnowflakeScript::Values values{{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::identifier(tablePath.value(tablePath.size() - 1))}};
    // For {"PUBLIC", "ORDERS"} both placeholders get a value. For {"ORDERS"} the schema prefix has
    // to be cut out before filling, or the template would keep a placeholder that values has no
    // entry for.
    if (tablePath.size() == 2 && !tablePath.first().isEmpty())
        values.insert(QStringLiteral("SCHEMA"), MorrowQueryTemplateValue::identifier(tablePath.first()));
    else
        text->remove(QStringLiteral("{SCHEMA}."));
    return MorrowQueryTemplate::fill(*text, values, *details->escaper(), error);
}

// Waits for the query to finish, so it belongs on a background thread, where
// beginLoadingPrimaryKeys calls it. Keys it returns are still to be reported and cached by the
// caller.
std::optional<QStringList> SnowflakeResultSetViewControllerHelper::loadPrimaryKeys(const QStringList& tablePath)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details || tablePath.isEmpty() || executedQuery().size() > longestKeyedStatement)
        return std::nullopt;
    // Has to come before the cache lookup: a cache hit, a failed query and a table without a key
    // all return early below and would otherwise skip the foreign keys.
    beginLoadingForeignKeys(tablePath);
    // A hit is reported right here, and the empty return keeps the caller from reporting and
    // storing the same keys again.
    if (const auto cached = MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(details, tablePath)) {
        MorrowGridKeyLoader::reportPrimaryKeys(weak_from_this(), tablePath, cached->primaryKeys());
        return std::nullopt;
    }
    QBError error;
    const std::optional<QString> query = primaryKeysQuery(tablePath, &error);
    if (!query)
        return std::nullopt;
    QStringList keys;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            keys.clear();
            const auto rows = SnowflakeScript::run(*client, *query, blockError);
            while (rows && rows->next(blockError)) {
                if (rows->boolForColumn(QStringLiteral("primary key")).toBool())
                    keys.append(rows->stringForColumn(QStringLiteral("name")).value_or(QString()));
            }
        },
        QStringLiteral("SnowflakeResultSetViewControllerHelper:beginLoadingPrimaryKeys..."), details, &error);
    // Some rows may have been read before the failure. Dropping them keeps part of a composite key
    // from passing for the whole key.
    if (!error.isNull()) {
        QBLog(QStringLiteral("Failed to look up primary keys."));
        return std::nullopt;
    }
    // The caller stores only returned lists, so a table without a key is not cached and the next
    // load asks the server again.
    if (keys.isEmpty()) {
        QBLog(QStringLiteral("No pk columns found for %1").arg(tablePath.join(u'.')));
        return std::nullopt;
    }
    return keys;
}

void SnowflakeResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList& tablePath)
{
    // Tested before queueing, so a long statement costs no job. Foreign keys are then not started
    // from here either, because loadPrimaryKeys is what starts them.
    if (executedQuery().size() > longestKeyedStatement)
        return;
    // Needs the helper to be owned by a shared_ptr; otherwise the weak pointer is empty and the
    // job returns without loading.
    const std::weak_ptr<SnowflakeResultSetViewControllerHelper> weakHelper = weak_from_this();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakHelper, tablePath] {
        const auto helper = weakHelper.lock();
        if (!helper)
            return;
        const std::optional<QStringList> keys = helper->loadPrimaryKeys(tablePath);
        if (!keys)
            return;
        const std::shared_ptr<MorrowDBC> details = helper->dbc();
        // The block keeps the connection details alive but not the helper, so the keys still reach
        // the cache when the helper is gone by the time the main thread runs it.
        fc_executeOnMainThread([weakHelper, details, tablePath, keys] {
            MorrowGridKeyLoader::reportPrimaryKeys(weakHelper, tablePath, *keys);
            MorrowPrimaryKeyCache::sharedInstance().setPrimaryKeys(*keys, details, tablePath);
        });
    });
}

void SnowflakeResultSetViewControllerHelper::beginLoadingForeignKeys(const QStringList& tablePath)
{
    if (const auto self = weak_from_this().lock())
        MorrowGridKeyLoader::loadForeignKeysInBackground(self, tablePath, &readSnowflakeForeignKeys);
}

void SnowflakeResultSetViewControllerHelper::doLoadForeignKeys(const QStringList& tablePath)
{
    MorrowGridKeyLoader::loadForeignKeys(weak_from_this(), dbc(), tablePath, &readSnowflakeForeignKeys);
}
