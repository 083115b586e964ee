/*
 * Answers a result grid's questions about an SQLite table: which keys it has, what type a column
 * shows as, how a cell reads as text and how rows are deleted. The key loads look tables up in the
 * connection's table cache and report through MorrowGridKeyLoader, and they hold the helper
 * weakly, so it can be released while a load is pending. Column types come from the current result
 * set, with the cell's own value as fallback. Timestamp styles affect only displayed text, while
 * deletes fall back to a rowid when no key column is among the grid's columns.
 */
#include "Grid/SQLiteResultSetViewControllerHelper.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Connection/SQLiteDatabaseConnectionHelper.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Grid/SQLiteRowLocator.h"
#include <MorrowCore/Keys/MorrowGridKeyLoader.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include "Scripts/SQLiteScriptDeleteDataFromTableQueryLoader.h"
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

#include <algorithm>

namespace {

// The storage classes the client reports per column.
enum StorageClass : qint64 {
    // These numbers equal SQLite's own codes for its fundamental types. SQLite's code for NULL is
    // 5, which is not listed here, so such a column takes the default branch in
    // dataTypeForTableColumnIndex() and is typed by the cell's value.
    StorageInteger = 1,
    StorageFloat = 2,
    StorageText = 3,
    StorageBlob = 4,
};

qint64 dataTypeForValue(const QVariant& value)
{
    // Numbers are sorted out by kind first, so a boolean counts as an integer and an exact decimal
    // is grouped with the floating values; only non-numbers reach the switch on the Qt type.
    switch (QBVariant::numberKind(value)) {
    case QBVariant::NumberKind::Floating:
    case QBVariant::NumberKind::Decimal:
        return MorrowGridDataTypeDecimal;
    case QBVariant::NumberKind::Boolean:
    case QBVariant::NumberKind::Signed:
    case QBVariant::NumberKind::Unsigned:
        return MorrowGridDataTypeInteger;
    case QBVariant::NumberKind::None:
        break;
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return MorrowGridDataTypeDateTime;
    case QMetaType::QString:
        return MorrowGridDataTypeText;
    default:
        // No value, NULL, bytes and anything else.
        return MorrowGridDataTypeOther;
    }
}

} // namespace

SQLiteResultSetViewControllerHelper::SQLiteResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc)
    : MorrowResultSetViewControllerHelper(std::move(dbc))
{
}

SQLiteResultSetViewControllerHelper::~SQLiteResultSetViewControllerHelper() = default;

std::shared_ptr<SQLiteDatabaseConnectionDetails> SQLiteResultSetViewControllerHelper::sqliteDBC() const
{
    return std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc());
}

void SQLiteResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList& tablePath)
{
    const auto details = sqliteDBC();
    if (tablePath.isEmpty() || !details)
        return;
    const QString tableName = details->escaper()->unescapeObject(tablePath.last());
    // Foreign keys are looked up by the unescaped name, unlike the primary key report below, which
    // carries the name as written.
    beginLoadingForeignKeys({tableName});
    // The grid takes the path as the statement writes it, and unescapes it
    // itself: an unescaped name would be unescaped twice ([br] read as br).
    const QStringList reported{tablePath.last()};
    const std::weak_ptr<SQLiteResultSetViewControllerHelper> weakHelper = weak_from_this();
    // The block holds the connection strongly, so its cache outlives the wait, but the helper only
    // weakly: if the grid has gone by then, nothing is stored or reported.
    const auto report = [weakHelper, details, reported, tableName] {
        const auto helper = weakHelper.lock();
        if (!helper)
            return;
        const QStringList keys = details->dbcHelper()->sqlitePrimaryKeyColumnsInTable(tableName);
        // Stored before the report goes out, so code reacting to the report already finds the new
        // names in the helper.
        helper->setInternalPrimaryKeyNames(keys);
        MorrowGridKeyLoader::reportPrimaryKeys(weakHelper, reported, keys);
    };
    // The cache answers from memory, so the main thread never waits on the
    // database; a table made since it was read (by a query tab's statement)
    // is read first, off the main thread.
    if (details->dbcHelper()->tableFromTableName(tableName)) {
        fc_executeOnMainThread(report);
        return;
    }
    QBDispatch::globalQueue()->async([details, report] {
        details->dbcHelper()->reloadTables();
        fc_executeOnMainThread(report);
    });
}

void SQLiteResultSetViewControllerHelper::beginLoadingForeignKeys(const QStringList& tablePath)
{
    // A helper no one holds any more loads nothing.
    if (const auto self = weak_from_this().lock())
        MorrowGridKeyLoader::loadForeignKeysInBackground(self, tablePath, &readForeignKeys);
}

void SQLiteResultSetViewControllerHelper::doLoadForeignKeys(const QStringList& tablePath)
{
    MorrowGridKeyLoader::loadForeignKeys(weak_from_this(), sqliteDBC(), tablePath, &readForeignKeys);
}

// Static, so a background load can run it with the connection alone. No value means the connection
// is not SQLite or the table is unknown, whereas an empty list means a known table without usable
// foreign keys. The path must have at least one component.
std::optional<MorrowGridKeyLoader::ForeignKeys> SQLiteResultSetViewControllerHelper::readForeignKeys(
    const std::shared_ptr<MorrowDBC>& dbc, const QStringList& tablePath)
{
    const auto details = std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc);
    if (!details)
        return std::nullopt;
    const auto tableCache = details->dbcHelper();
    tableCache->reloadTablesIfNeeded();
    const auto table = tableCache->tableFromTableName(tablePath.last());
    if (!table)
        return std::nullopt;
    MorrowGridKeyLoader::ForeignKeys keys;
    for (const auto& foreignKey : table->foreignKeys()) {
        if (foreignKey && !foreignKey->targetTable().isEmpty())
            keys.append(foreignKey->resultsForeignKey(table->name()));
    }
    return keys;
}

qint64 SQLiteResultSetViewControllerHelper::dataTypeForTableColumn(const QString& columnIdentifier,
                                                                   const QVariant& value) const
{
    return dataTypeForTableColumnIndex(columnIdentifier.toLongLong(), value);
}

qint64 SQLiteResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const
{
    const std::shared_ptr<QBDatabaseResultSet> set = resultSet();
    // Without a result set the list is empty, so every index fails the range check and the type is
    // Other.
    const QVariantList types = set ? set->columnTypes() : QVariantList();
    if (columnIndex < 0 || columnIndex >= types.size())
        return MorrowGridDataTypeOther;
    switch (types.at(columnIndex).toLongLong()) {
    case StorageInteger:
        return MorrowGridDataTypeInteger;
    case StorageFloat:
        return MorrowGridDataTypeDecimal;
    case StorageText:
        return MorrowGridDataTypeText;
    case StorageBlob:
        return MorrowGridDataTypeOther;
    default:
        return dataTypeForValue(value);
    }
}

std::optional<QString> SQLiteResultSetViewControllerHelper::timestampText(const QVariant& value, qint32 style)
{
    // Booleans count as numbers in numberKind(), so they need their own test to stay out of the
    // date display.
    if (style < 1 || style > 3 || QBVariant::numberKind(value) == QBVariant::NumberKind::None
        || QBVariant::numberKind(value) == QBVariant::NumberKind::Boolean)
        return std::nullopt;
    // Seconds between 1970-01-01 and 2001-01-01.
    constexpr double referenceOffset = 978307200.0;
    // Rounds down rather than towards zero, so times before the epoch keep the right second: -0.5
    // in style 1 becomes -1, the last second of 1969 in UTC. In style 2 a stored 0 becomes
    // 978307200 and reads "2001-01-01 00:00:00".
    const double seconds = std::floor(value.toDouble() + (style == 1 ? 0.0 : referenceOffset));
    // Years 1 to 9999: the dates both SQLite and Qt write alike.
    if (!std::isfinite(seconds) || seconds < -62135596800.0 || seconds > 253402300799.0)
        return std::nullopt;
    const QDateTime time = style == 2 ? QDateTime::fromSecsSinceEpoch(qint64(seconds), QTimeZone::utc())
                                      : QDateTime::fromSecsSinceEpoch(qint64(seconds));
    if (!time.isValid())
        return std::nullopt;
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<QString> SQLiteResultSetViewControllerHelper::stringValueForObject(const QVariant& value, qint64 column,
                                                                                bool forInsert, bool allowTruncate) const
{
    // Text meant for an insert skips the date form, so the statement gets the stored number and
    // not its display.
    if (!forInsert) {
        if (const auto style = m_timestampStyles.constFind(column); style != m_timestampStyles.cend()) {
            // A NULL, a text or an out-of-range number in a styled column gives no date and falls
            // through to the base class's text.
            if (std::optional<QString> text = timestampText(value, *style))
                return text;
        }
    }
    return MorrowResultSetViewControllerHelper::stringValueForObject(value, column, forInsert, allowTruncate);
}

std::shared_ptr<MorrowQueryLoader> SQLiteResultSetViewControllerHelper::createQueryLoaderForDeleteFromTablePath(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data)
{
    const auto details = sqliteDBC();
    const QString tableName = tablePath.isEmpty() ? QString() : tablePath.last();
    auto loader = std::make_shared<SQLiteScriptDeleteDataFromTableQueryLoader>(tableName, columns, data, details);
    // Without a key among the columns, identical rows would all go.
    const auto table = details ? details->dbcHelper()->tableFromTableName(tableName) : nullptr;
    if (table) {
        // Names are compared without regard to case, as SQLite does for column names: a key column
        // "id" is found in a grid column "ID", and the rowid is then not needed.
        const bool byKey = std::any_of(table->columns().cbegin(), table->columns().cend(), [&](const auto& column) {
            return column && column->isPrimaryKey() && columns.contains(column->name(), Qt::CaseInsensitive);
        });
        if (!byKey)
            loader->setRowIdName(SQLiteRowLocator::rowIdNameForTable(*table));
    }
    return loader;
}
