#include "Grid/MSSQLResultSetViewControllerHelper.h"

#include "Designer/MSSQLDesignerLoaders.h"
#include "Scripts/MSSQLScriptQueryLoaders.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowGridKeyLoader.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Grid/QBDataTypeDetector.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>
#include <QTimeZone>

namespace {

constexpr qsizetype mssqlLongestKeyedStatement = 10000;

// Schema and table: a database in front is the connection's, a lone table
// is in the first default schema.
QStringList mssqlGridKeyPath(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& tablePath)
{
    if (tablePath.size() >= 2)
        return tablePath.mid(tablePath.size() - 2);
    const QString schema = dbc ? dbc->defaultSchemas().value(0) : QString();
    if (tablePath.isEmpty() || schema.isEmpty())
        return {};
    return {schema, tablePath.first()};
}

std::optional<MorrowGridKeyLoader::ForeignKeys> readMSSQLForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                     const QStringList& tablePath)
{
    QBError error;
    const auto loaded = MSSQLDesignerLoaders::loadForeignKeys(mssqlGridKeyPath(dbc, tablePath), dbc, &error);
    if (!error.isNull())
        QBLog(QStringLiteral("Failed to load mssql foreign keys with error: %1").arg(error.localizedDescription()));
    MorrowGridKeyLoader::ForeignKeys keys;
    for (const auto& key : loaded) {
        auto model = std::make_shared<MorrowResultsForeignKeyModel>();
        model->setParentTablePath(tablePath);
        model->setTargetTablePath(key->targetTablePath());
        for (const auto& mapping : key->columnMapping())
            model->addColumnMapping(mapping->localColumn(), mapping->targetColumn());
        keys.append(model);
    }
    return keys;
}

} // namespace

MSSQLResultSetViewControllerHelper::MSSQLResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc)
    : MorrowResultSetViewControllerHelper(std::move(dbc))
{
}

MSSQLResultSetViewControllerHelper::~MSSQLResultSetViewControllerHelper() = default;

void MSSQLResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList& tablePath)
{
    if (executedQuery().isEmpty() || executedQuery().size() > mssqlLongestKeyedStatement || !resultSet())
        return;
    const std::shared_ptr<MorrowDBC> details = dbc();
    beginLoadingForeignKeys(tablePath);
    if (const auto cached = MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(details, tablePath)) {
        MorrowGridKeyLoader::reportPrimaryKeys(weak_from_this(), tablePath, cached->primaryKeys());
        return;
    }
    const std::weak_ptr<MSSQLResultSetViewControllerHelper> weakHelper = weak_from_this();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakHelper, details, tablePath] {
        const QStringList path = mssqlGridKeyPath(details, tablePath);
        if (path.isEmpty() || path.last().isEmpty())
            return;
        QBError error;
        const auto key = MSSQLDesignerLoaders::loadPrimaryKey(path, details, &error);
        if (!key) {
            QBLog(QStringLiteral("Failed to look up primary keys."));
            return;
        }
        const QStringList columns = key->columns;
        fc_executeOnMainThread([weakHelper, details, tablePath, columns] {
            if (!weakHelper.lock())
                return;
            MorrowGridKeyLoader::reportPrimaryKeys(weakHelper, tablePath, columns);
            MorrowPrimaryKeyCache::sharedInstance().setPrimaryKeys(columns, details, tablePath);
        });
    });
}

void MSSQLResultSetViewControllerHelper::beginLoadingForeignKeys(const QStringList& tablePath)
{
    MorrowGridKeyLoader::loadForeignKeysInBackground(shared_from_this(), tablePath, &readMSSQLForeignKeys);
}

qint64 MSSQLResultSetViewControllerHelper::columnTypeCode(qint64 columnIndex) const
{
    const std::shared_ptr<QBDatabaseResultSet> set = resultSet();
    const QVariantList types = set ? set->columnTypes() : QVariantList();
    if (columnIndex < 0 || columnIndex >= types.size())
        return -1;
    return types.at(columnIndex).toLongLong();
}

qint64 MSSQLResultSetViewControllerHelper::gridDataTypeForTypeCode(qint64 code, const QVariant& value)
{
    switch (code) {
    case 35: case 43: case 47:
        return MorrowGridDataTypeText;
    case 40:
        return MorrowGridDataTypeDate;
    case 41: case 51: case 188:
        return MorrowGridDataTypeTime;
    case 42: case 58: case 61: case 111:
        return MorrowGridDataTypeDateTime;
    case 48: case 52: case 56: case 127:
        return MorrowGridDataTypeInteger;
    case 50:
        return MorrowGridDataTypeBoolean;
    case 59: case 60: case 62: case 106: case 108: case 122:
        return MorrowGridDataTypeDecimal;
    case 98:
        return value.typeId() == QMetaType::QString ? MorrowGridDataTypeText : MorrowGridDataTypeBoolean;
    case 45: {
        if (value.typeId() != QMetaType::QByteArray)
            return MorrowGridDataTypeOther;
        const quint64 type = QBDataTypeDetector::sharedInstance().dataTypeForData(value.toByteArray());
        if (type == QBDetectedDataTypePDF)
            return MorrowGridDataTypePDF;
        return QBDataTypeDetector::isDetectedDataTypeImage(type) ? MorrowGridDataTypeImage : MorrowGridDataTypeOther;
    }
    default:
        return MorrowGridDataTypeOther;
    }
}

qint64 MSSQLResultSetViewControllerHelper::dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const
{
    return dataTypeForTableColumnIndex(columnIdentifier.toLongLong(), value);
}

qint64 MSSQLResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const
{
    return gridDataTypeForTypeCode(columnTypeCode(columnIndex), value);
}

std::optional<QString> MSSQLResultSetViewControllerHelper::stringValueForObject(const QVariant& value, qint64 column,
                                                                               bool forInsert, bool allowTruncate) const
{
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    const qint64 code = columnTypeCode(column);
    if (code < 0)
        return std::nullopt;
    const qint64 kind = gridDataTypeForTypeCode(code, value);
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QTime) {
        QDateTime moment = value.toDateTime();
        if (value.typeId() == QMetaType::QTime)
            moment = QDateTime(QDate(1970, 1, 1), value.toTime(), Qt::UTC);
        else if (value.typeId() == QMetaType::QDate)
            moment = QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
        moment = moment.toUTC();
        if (kind == MorrowGridDataTypeTime)
            return moment.toString(QStringLiteral("HH:mm:ss.zzz"));
        if (kind == MorrowGridDataTypeDateTime)
            return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return moment.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (kind == MorrowGridDataTypeBoolean && !forInsert && code == 50)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return MorrowResultSetViewControllerHelper::stringValueForObject(value, column, forInsert, allowTruncate);
}

QString MSSQLResultSetViewControllerHelper::updateQueryForTablePath(const QStringList& tablePath, const QString& setClause,
                                                                    const QString& whereClause) const
{
    const QString table = dbc()->escaper()->escapeObjectPath(tablePath);
    const bool quoted = table.contains(u'"') || setClause.contains(u'"') || whereClause.contains(u'"');
    QString batch = QStringLiteral("BEGIN\r\n\r\n");
    if (quoted)
        batch += QStringLiteral("SET QUOTED_IDENTIFIER OFF\r\n");
    batch += QStringLiteral("UPDATE\r\n\t%1\r\nSET\r\n\t%2\r\nWHERE\r\n\t%3").arg(table, setClause, whereClause);
    if (quoted)
        batch += QStringLiteral("\r\nSET QUOTED_IDENTIFIER ON");
    return batch + QStringLiteral("\r\n\r\nEND");
}

std::shared_ptr<MorrowQueryLoader> MSSQLResultSetViewControllerHelper::createQueryLoaderForDeleteFromTablePath(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    return MSSQLScriptQueryLoaders::loader(details, [tablePath, columns, data, details](QBError*) {
        return MSSQLScriptQueryLoaders::deleteRows(tablePath, columns, data, details);
    });
}
