/*
 * Answers a result grid's questions about a MySQL column, mostly from the field type code the
 * result set reports, refined by the value where the code alone does not settle it. It also finds
 * the keys of the table behind the grid. One entry point filters out unsuitable statements, starts
 * the foreign key load, then takes primary keys from the shared cache or queries them on a global
 * queue. Results cross back to the main thread through weak references, so a closed grid is not
 * kept alive by a pending load.
 */
#include "Grid/MySQLResultSetViewControllerHelper.h"

#include "Designer/MySQLAlterForeignKeysLogic.h"
#include "Designer/MySQLDesignerLoaders.h"
#include "Scripts/MySQLScriptDeleteDataFromTableQueryLoader.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Extensions/DataDataTypeHelper.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowGridKeyLoader.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyCache.h>
#include <MorrowCore/Keys/MorrowPrimaryKeyModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Grid/QBDataTypeDetector.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDate>
#include <QRegularExpression>

namespace {

// Passed as the reader to the background foreign key load. Each loaded key becomes one model, and
// a key over several columns adds one local and target pair per column to that same model.
std::optional<MorrowGridKeyLoader::ForeignKeys> readMySQLForeignKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                     const QStringList& tablePath)
{
    QBError error;
    const auto loaded = MySQLAlterForeignKeysLogic(tablePath, dbc).loadForeignKeys(&error);
    // A server that reports foreign keys as unsupported is an expected case, so that code is kept
    // out of the log.
    if (!error.isNull() && error.code() != MySQLForeignKeysUnsupportedCode)
        QBLog(QStringLiteral("Failed to load mysql foreign keys with error: %1").arg(error.localizedDescription()));
    MorrowGridKeyLoader::ForeignKeys keys;
    for (const auto& key : loaded) {
        if (key->targetTablePath().isEmpty()) {
            QBLog(QStringLiteral("MySQLResultSetViewControllerHelper:doLoadForeignKeys targetTable is blank."));
            continue;
        }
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

// A one-byte boolean number: how the client reads a BIT(1) value.
bool isMySQLBitBoolean(const QVariant& value)
{
    return value.metaType().id() == QMetaType::Bool;
}

} // namespace

MySQLResultSetViewControllerHelper::MySQLResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc)
    : MorrowResultSetViewControllerHelper(std::move(dbc))
{
}

MySQLResultSetViewControllerHelper::~MySQLResultSetViewControllerHelper() = default;

void MySQLResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList& tablePath)
{
    // White space is needed on both sides of the word, so "FROM a JOIN b" matches while a column
    // called joined_at does not.
    static const QRegularExpression join(QStringLiteral("\\sJOIN\\s"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString statement = executedQuery();
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (statement.isEmpty() || statement.size() > longestKeyedStatement || join.match(statement).hasMatch() || !details
        || tablePath.isEmpty())
        return;
    // Started before the cache is consulted, because the cache holds primary keys only: the early
    // return on a hit must not skip the foreign keys.
    beginLoadingForeignKeys(tablePath);
    const std::weak_ptr<MySQLResultSetViewControllerHelper> weakHelper = weak_from_this();
    if (const auto cached = MorrowPrimaryKeyCache::sharedInstance().primaryKeysForDBC(details, tablePath)) {
        MorrowGridKeyLoader::reportPrimaryKeys(weakHelper, tablePath, cached->primaryKeys());
        return;
    }
    // The connection details are captured by value, so the keys are cached under the connection
    // they were read from. The helper is held strongly only while the query runs.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakHelper, details, tablePath] {
        const auto helper = weakHelper.lock();
        const std::optional<QStringList> keys = helper ? helper->loadPrimaryKeys(tablePath) : std::nullopt;
        // Covers both a helper that is gone and a failed query. An empty list passes, since it is
        // the valid answer for a table without a primary key.
        if (!keys)
            return;
        fc_executeOnMainThread([weakHelper, details, tablePath, keys] {
            MorrowGridKeyLoader::reportPrimaryKeys(weakHelper, tablePath, *keys);
            MorrowPrimaryKeyCache::sharedInstance().setPrimaryKeys(*keys, details, tablePath);
        });
    });
}

// Blocks until the pool has run the query, then tells three outcomes apart: nothing on failure, an
// empty list for a table without a key, and otherwise the column names in the order the server
// returned them.
std::optional<QStringList> MySQLResultSetViewControllerHelper::loadPrimaryKeys(const QStringList& tablePath) const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details || tablePath.isEmpty())
        return std::nullopt;
    // The path's database, when it names one, is kept: the keys are that table's.
    const QString table = tablePath.last();
    const bool hasDatabase = tablePath.size() >= 2;
    const QString database = hasDatabase ? tablePath.at(tablePath.size() - 2) : details->database();
    // Each name is offered both as a string literal and as a quoted identifier, so a template can
    // compare it with a catalogue value or name the object itself. The path {"shop", "orders"}
    // gives the literal 'shop' for DATABASE_NAME, while {"orders"} gives the call DATABASE(),
    // which follows the session.
    const QHash<QString, MorrowQueryTemplateValue> values{
        {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table)},
        {QStringLiteral("TABLE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(table)},
        {QStringLiteral("DATABASE_NAME"), hasDatabase ? MorrowQueryTemplateValue::literal(database)
                                                      : MorrowQueryTemplateValue::clause(QStringLiteral("DATABASE()"))},
        {QStringLiteral("DATABASE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(database)}};
    std::optional<QStringList> keys;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::optional<QString> text = details->queryLoader()->queryByTitle(QStringLiteral("List_PrimaryKeysForTable"), blockError);
            const std::optional<QString> sql =
                text ? MorrowQueryTemplate::fill(*text, values, *details->escaper(), blockError) : std::nullopt;
            if (!sql)
                return;
            QBError runError;
            const auto rows = client->executeQuery(*sql, &runError);
            QStringList names;
            while (rows && runError.isNull() && rows->next(&runError)) {
                // SHOW KEYS (old servers) names the column in Column_name.
                const std::optional<QString> name = rows->columnNames().contains(QStringLiteral("Column_name"))
                                                        ? rows->stringForColumn(QStringLiteral("Column_name"))
                                                        : rows->stringForColumnIndex(0);
                if (name)
                    names.append(*name);
            }
            // Names read before an error are dropped. Half of a two-column key would look like a
            // complete key and could match several rows.
            if (!rows || !runError.isNull()) {
                QBSetError(blockError, runError);
                return;
            }
            keys = names;
        },
        QStringLiteral("MySQLResultSetViewControllerHelper:loadPrimaryKeysModern"), details, &error);
    if (!error.isNull())
        return std::nullopt;
    return keys;
}

// Does nothing unless a shared_ptr owns the helper: locking weak_from_this then yields null, where
// shared_from_this would throw.
void MySQLResultSetViewControllerHelper::beginLoadingForeignKeys(const QStringList& tablePath)
{
    if (const auto self = weak_from_this().lock())
        MorrowGridKeyLoader::loadForeignKeysInBackground(self, tablePath, &readMySQLForeignKeys);
}

// Returns -1 when there is no result set or the index is out of range. No case below uses -1, so
// such a column falls through to the general handling.
qint64 MySQLResultSetViewControllerHelper::columnTypeCode(qint64 columnIndex) const
{
    const std::shared_ptr<QBDatabaseResultSet> set = resultSet();
    const QVariantList types = set ? set->columnTypes() : QVariantList();
    if (columnIndex < 0 || columnIndex >= types.size())
        return -1;
    return types.at(columnIndex).toLongLong();
}

// Strips zeros and separators and checks whether a character is left; it does not parse a date.
// "0000-00-00 00:00:00" leaves nothing and is refused, while "2024-01-05" leaves "22415" and is
// accepted.
bool MySQLResultSetViewControllerHelper::isStringValidDateTime(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return false;
    QString text = value.toString();
    if (text.isEmpty())
        return false;
    for (const QChar c : {u'0', u':', u'-', u' ', u'.'})
        text.remove(c);
    return !text.isEmpty();
}

qint64 MySQLResultSetViewControllerHelper::dataTypeForTableColumn(const QString& columnIdentifier,
                                                                  const QVariant& value) const
{
    return dataTypeForTableColumnIndex(columnIdentifier.toLongLong(), value);
}

// The type code picks the group and the value can narrow it, so two cells of one column may get
// different types.
qint64 MySQLResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const
{
    // Asked without a value (the filter asks of the column), a date column is a date.
    const bool isDateValue = !value.isValid() || value.metaType().id() == QMetaType::QDate
                             || value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QTime;
    switch (columnTypeCode(columnIndex)) {
    case 0:
    case 4:
    case 5:
    case 246:
        return MorrowGridDataTypeDecimal;
    case 1:
    case 2:
    case 3:
    // BIGINT (COUNT(*) among them) and MEDIUMINT are integers too: aligned,
    // filtered and sorted as numbers.
    case 8:
    case 9:
        return MorrowGridDataTypeInteger;
    // A zero date held as text fails the check and is shown as a plain value, since no date editor
    // could represent it.
    case 7:
    case 12:
        return isDateValue || isStringValidDateTime(value) ? MorrowGridDataTypeDateTime : MorrowGridDataTypeOther;
    case 10:
        return isDateValue || isStringValidDateTime(value) ? MorrowGridDataTypeDate : MorrowGridDataTypeOther;
    case 11:
        return isDateValue || isStringValidDateTime(value) ? MorrowGridDataTypeTime : MorrowGridDataTypeOther;
    // Only a value that arrived as a boolean counts. Asked without a value, the column is
    // therefore not reported as boolean.
    case 16:
        return isMySQLBitBoolean(value) ? MorrowGridDataTypeBoolean : MorrowGridDataTypeOther;
    case 245:
        return MorrowGridDataTypeJSON;
    case 249:
    case 252: {
        if (value.metaType().id() == QMetaType::QByteArray) {
            const QByteArray data = value.toByteArray();
            // Zero is taken as not examined yet, so the detector inspects the bytes only then and
            // its answer is stored for the next request.
            quint64 detected = QBData::morrowDetectedDataType(data);
            if (detected == 0) {
                detected = QBDataTypeDetector::sharedInstance().dataTypeForData(data);
                QBData::setMorrowDetectedDataType(data, detected);
            }
            if (QBDataTypeDetector::isDetectedDataTypeImage(detected))
                return MorrowGridDataTypeImage;
            return detected == QBDetectedDataTypePDF ? MorrowGridDataTypePDF : MorrowGridDataTypeOther;
        }
        // These codes also carry values that are not byte arrays. Such a value is shown as text,
        // unless it is null or absent.
        return !value.isValid() || isQBNull(value) ? MorrowGridDataTypeOther : MorrowGridDataTypeText;
    }
    case 253:
    case 254:
        return MorrowGridDataTypeText;
    default:
        return MorrowGridDataTypeOther;
    }
}

std::shared_ptr<MorrowQueryLoader> MySQLResultSetViewControllerHelper::createQueryLoaderForDeleteFromTablePath(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data)
{
    return std::make_shared<MySQLScriptDeleteDataFromTableQueryLoader>(tablePath, columns, data, dbc());
}

// Null becomes nothing rather than an empty string, so a caller can tell the two apart. Special
// forms come first and the rest goes to the base class.
std::optional<QString> MySQLResultSetViewControllerHelper::stringValueForObject(const QVariant& value, qint64 column,
                                                                                bool forInsert, bool allowTruncate) const
{
    if (!value.isValid() || isQBNull(value))
        return std::nullopt;
    const qint64 code = columnTypeCode(column);
    // The fixed pattern keeps the text independent of the locale: 5 January 2024 becomes
    // 2024-01-05. A date column's value that is not a QDate, such as a zero date in text form,
    // goes to the base class.
    if (code == 10 && value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The words match what the edit row helper accepts for BIT columns, so the text can be written
    // back.
    if (code == 16 && isMySQLBitBoolean(value))
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return MorrowResultSetViewControllerHelper::stringValueForObject(value, column, forInsert, allowTruncate);
}
