#include "Grid/PostgresResultSetViewControllerHelper.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Designer/PostgresForeignKeyModel.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptDeleteDataFromTableQueryLoader.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBEnumHelper.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowGridKeyLoader.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <algorithm>

namespace {

// Statements longer than this are not worth a key query.
constexpr qsizetype longestKeyedStatement = 5000;

qint64 gridDataTypeForPostgresType(qint64 typeId)
{
    switch (typeId) {
    case 16: // boolean
        return MorrowGridDataTypeBoolean;
    case 18: // char
    case 19: // name
    case 24: // regproc
    case 25: // text
    case 1043: // varchar
        return MorrowGridDataTypeText;
    case 20: // bigint
    case 21: // smallint
    case 23: // integer
    case 26: // oid
        return MorrowGridDataTypeInteger;
    case 114: // json
    case 1009: // text[]
        return MorrowGridDataTypeJSON;
    case 142: // xml
        return MorrowGridDataTypeXML;
    case 1082: // date
    case 1114: // timestamp without time zone
        return MorrowGridDataTypeDate;
    case 1700: // numeric
        return MorrowGridDataTypeDecimal;
    default: // bytea, timestamptz, jsonb, floats, uuid, ...
        return MorrowGridDataTypeOther;
    }
}

// The truth of a cell: the server's booleans arrive as "True" or "False".
bool postgresCellTruth(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (QBVariant::isNumber(value))
        return value.toDouble() != 0;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return false;
    const QChar first = text.front().toLower();
    return first == u't' || first == u'y' || (first >= u'1' && first <= u'9');
}

std::optional<MorrowGridKeyLoader::ForeignKeys> readPostgresForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                        const QStringList& tablePath)
{
    QBError error;
    QList<std::shared_ptr<PostgresForeignKeyModel>> loaded = PostgresAlterForeignKeysLogic(tablePath, dbc).loadForeignKeys(&error);
    if (!error.isNull())
        QBLog(QStringLiteral("Failed to load postgres foreign keys with error: %1").arg(error.localizedDescription()));
    std::sort(loaded.begin(), loaded.end(), [](const auto& a, const auto& b) { return a->keyName < b->keyName; });
    MorrowGridKeyLoader::ForeignKeys keys;
    for (const auto& key : loaded) {
        auto model = std::make_shared<MorrowResultsForeignKeyModel>();
        model->setParentTablePath(tablePath);
        model->setTargetTablePath(key->targetTablePath());
        for (const auto& mapping : key->columnMapping()) {
            if (mapping)
                model->addColumnMapping(mapping->localColumn(), mapping->targetColumn());
        }
        keys.append(model);
    }
    return keys;
}

} // namespace

PostgresResultSetViewControllerHelper::PostgresResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc)
    : MorrowResultSetViewControllerHelper(std::move(dbc))
{
}

PostgresResultSetViewControllerHelper::~PostgresResultSetViewControllerHelper() = default;

qint64 PostgresResultSetViewControllerHelper::columnTypeId(qint64 columnIndex) const
{
    const std::shared_ptr<QBDatabaseResultSet> set = resultSet();
    const QVariantList types = set ? set->columnTypes() : QVariantList();
    if (columnIndex < 0 || columnIndex >= types.size())
        return -1;
    return types.at(columnIndex).toLongLong();
}

const PostgresEnumTypeHelperDetails* PostgresResultSetViewControllerHelper::enumerationOfColumn(qint64 columnIndex) const
{
    const qint64 typeId = columnTypeId(columnIndex);
    if (typeId < 0)
        return nullptr;
    for (const PostgresEnumTypeHelperDetails& type : m_internalEnumTypes) {
        if (type.typeId == typeId)
            return &type;
    }
    return nullptr;
}

QStringList PostgresResultSetViewControllerHelper::popupTitlesAtIndex(qint64 columnIndex) const
{
    QStringList titles;
    if (const PostgresEnumTypeHelperDetails* enumeration = enumerationOfColumn(columnIndex)) {
        for (const PostgresEnumDetails& entry : enumeration->enumEntries)
            titles.append(entry.display);
    }
    return titles;
}

QVariant PostgresResultSetViewControllerHelper::processSetObject(const QVariant& value, qint64 columnIndex) const
{
    const PostgresEnumTypeHelperDetails* enumeration = enumerationOfColumn(columnIndex);
    if (!enumeration || !QBVariant::isNumber(value))
        return value;
    // An index outside the pick list is kept as typed.
    const qint64 index = value.toLongLong();
    if (index < 0 || index >= enumeration->enumEntries.size())
        return value;
    return enumeration->enumEntries.at(index).value;
}

std::shared_ptr<QBEnumHelper> PostgresResultSetViewControllerHelper::enumDetailsForColumn(
    const QString& columnIdentifier) const
{
    auto helper = std::make_shared<QBEnumHelper>();
    if (const PostgresEnumTypeHelperDetails* enumeration = enumerationOfColumn(columnIdentifier.toLongLong())) {
        helper->setEnumTitle(enumeration->typeName);
        QList<QBEnumEditorEntry> entries;
        for (const PostgresEnumDetails& entry : enumeration->enumEntries)
            entries.append(QBEnumEditorEntry(entry.display, entry.value));
        helper->setEntries(entries);
    }
    return helper;
}

qint64 PostgresResultSetViewControllerHelper::dataTypeForTableColumn(const QString& columnIdentifier,
                                                                     const QVariant& value) const
{
    return dataTypeForTableColumnIndex(columnIdentifier.toLongLong(), value);
}

qint64 PostgresResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant&) const
{
    if (enumerationOfColumn(columnIndex))
        return MorrowGridDataTypeEnum;
    return gridDataTypeForPostgresType(columnTypeId(columnIndex));
}

MorrowResultSetViewControllerHelper::JSONExportConverter PostgresResultSetViewControllerHelper::jsonExportConverter(qint64 columnIndex) const
{
    switch (columnTypeId(columnIndex)) {
    case 700: // real
    case 701: // double precision
        return floatingPointTextConverter();
    default:
        return {};
    }
}

std::optional<QString> PostgresResultSetViewControllerHelper::stringValueForObject(const QVariant& value, qint64 column,
                                                                                  bool forInsert, bool allowTruncate) const
{
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    const qint64 typeId = columnTypeId(column);
    if (typeId < 0)
        return std::nullopt;
    if (!forInsert && typeId == 16)
        return postgresCellTruth(value) ? QStringLiteral("true") : QStringLiteral("false");
    return MorrowResultSetViewControllerHelper::stringValueForObject(value, column, false, allowTruncate);
}

std::shared_ptr<MorrowQueryLoader> PostgresResultSetViewControllerHelper::createQueryLoaderForDeleteFromTablePath(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data)
{
    return std::make_shared<PostgresScriptDeleteDataFromTableQueryLoader>(
        tablePath, columns, data, std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc()));
}

QString PostgresResultSetViewControllerHelper::updateQueryForTablePath(const QStringList& tablePath,
                                                                       const QString& setClause,
                                                                       const QString& whereClause) const
{
    const auto escaper = PostgresScript::escaper(dbc());
    const QString name = tablePath.value(tablePath.size() - 1);
    const QString table = tablePath.size() == 2 && !tablePath.first().isNull()
                              ? QStringLiteral("%1.%2").arg(escaper->escapeObject(tablePath.first()),
                                                            escaper->escapeObject(name))
                              : escaper->escapeObject(name);
    return QStringLiteral("UPDATE\r\n\t%1\r\nSET\r\n\t%2\r\nWHERE\r\n\t%3;").arg(table, setClause, whereClause);
}

void PostgresResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList& tablePath)
{
    const std::weak_ptr<PostgresResultSetViewControllerHelper> weakHelper = weak_from_this();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakHelper, tablePath] {
        const auto helper = weakHelper.lock();
        if (!helper || !helper->loadPrimaryKeys(tablePath))
            return;
        const QString name = tablePath.value(tablePath.size() - 1);
        if (name.isEmpty())
            return;
        const std::shared_ptr<MorrowDBC> details = helper->dbc();
        QString schema;
        if (tablePath.size() == 2)
            schema = tablePath.first();
        else if (tablePath.size() == 1 && details)
            schema = details->defaultSchemas().value(0);
        const QStringList path = schema.isEmpty() ? QStringList{name} : QStringList{schema, name};
        const QStringList keys = helper->internalPrimaryKeyNames();
        fc_executeOnMainThread([weakHelper, details, path, keys] {
            MorrowGridKeyLoader::reportPrimaryKeys(weakHelper, path, keys);
            if (details)
                MorrowPrimaryKeyCache::sharedInstance().setPrimaryKeys(keys, details, path);
        });
    });
}

bool PostgresResultSetViewControllerHelper::loadPrimaryKeys(const QStringList& tablePath)
{
    const QString caller = QStringLiteral("PostgresResultSetViewControllerHelper:loadPrimaryKeys");
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (tablePath.isEmpty() || !details) {
        QBLog(QStringLiteral("Warning: %1 no tablePath.").arg(caller));
        return false;
    }
    if (PostgresScript::escaper(details)->escapeObjectPath(tablePath).isEmpty()) {
        QBLog(QStringLiteral("%1 - failed to escape table path: %2").arg(caller, tablePath.join(u'.')));
        return false;
    }
    beginLoadingForeignKeys(tablePath);
    if (const auto cached = MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(details, tablePath)) {
        MorrowGridKeyLoader::reportPrimaryKeys(weak_from_this(), tablePath, cached->primaryKeys());
        return false;
    }
    if (executedQuery().size() > longestKeyedStatement)
        return true;
    QBError error;
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(
        details, QStringLiteral("List_PrimaryKeysForTable"),
        {{QStringLiteral("ESCAPED_TABLE_PATH"),
          MorrowQueryTemplateValue::literal(PostgresScript::escaper(details)->escapeObjectPath(tablePath))}},
        &error);
    if (!query)
        return false;
    std::optional<QStringList> keys;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = PostgresScript::run(*client, *query, blockError);
            if (!rows)
                return;
            QStringList names;
            while (rows->next(blockError))
                names.append(rows->stringForColumnIndex(0).value_or(QString()));
            if (!blockError || blockError->isNull())
                keys = names;
        },
        caller, details, &error);
    // A failed query is neither reported nor cached: the next load asks again.
    if (!keys || !error.isNull())
        return false;
    m_internalPrimaryKeyNames = *keys;
    return true;
}

void PostgresResultSetViewControllerHelper::beginLoadingForeignKeys(const QStringList& tablePath)
{
    if (const auto self = weak_from_this().lock())
        MorrowGridKeyLoader::loadForeignKeysInBackground(self, tablePath, &readPostgresForeignKeys);
}

void PostgresResultSetViewControllerHelper::doLoadForeignKeys(const QStringList& tablePath)
{
    MorrowGridKeyLoader::loadForeignKeys(weak_from_this(), dbc(), tablePath, &readPostgresForeignKeys);
}
