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

#include <functional>

namespace {

using DesignerValues = QHash<QString, MorrowQueryTemplateValue>;

// A one-element path names a table of the connection's current database.
DesignerValues designerQueryValues(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
{
    const QString table = tablePath.value(tablePath.size() - 1);
    const bool hasDatabase = tablePath.size() >= 2;
    const QString database = hasDatabase ? tablePath.at(tablePath.size() - 2) : dbc->database();
    return {{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table)},
            {QStringLiteral("TABLE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(table)},
            {QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath(tablePath)},
            {QStringLiteral("DATABASE_NAME"), hasDatabase ? MorrowQueryTemplateValue::literal(database)
                                                          : MorrowQueryTemplateValue::clause(QStringLiteral("DATABASE()"))},
            {QStringLiteral("DATABASE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(database)}};
}

std::optional<quint64> designerColumnIndex(DatabaseResultSet& rows, const QString& name)
{
    const QStringList names = rows.columnNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return quint64(i);
    return std::nullopt;
}

QVariant designerValue(DatabaseResultSet& rows, const QString& name)
{
    const auto index = designerColumnIndex(rows, name);
    return index ? rows.objectForColumnIndex(*index) : QVariant();
}

std::optional<QString> designerText(DatabaseResultSet& rows, const QString& name)
{
    const auto index = designerColumnIndex(rows, name);
    return index ? rows.stringForColumnIndex(*index) : std::nullopt;
}

QString designerString(DatabaseResultSet& rows, const QString& name)
{
    return designerText(rows, name).value_or(QString());
}

bool designerBool(DatabaseResultSet& rows, const QString& name)
{
    const auto index = designerColumnIndex(rows, name);
    return index && rows.boolForColumnIndex(*index).toBool();
}

QVariant designerNumber(DatabaseResultSet& rows, const QString& name)
{
    const auto index = designerColumnIndex(rows, name);
    const QVariant value = index ? rows.numberForColumnIndex(*index) : QVariant();
    return isQBNull(value) ? QVariant() : value;
}

// Runs the named query through the pool, on the calling thread, and hands
// its rows to the reader.
void designerLoadRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const DesignerValues& values,
                      const QString& identifier,
                      const std::function<void(MorrowDatabaseClient&, DatabaseResultSet&, QBError*)>& read,
                      QBError* error, const std::function<bool(MorrowDatabaseClient&, QBError*)>& before = {})
{
    QBError loadError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (before && !before(*client, blockError))
                return;
            const std::optional<QString> text = dbc->queryLoader()->queryByTitle(title, blockError);
            if (!text)
                return;
            const std::optional<QString> sql = MorrowQueryTemplate::fill(*text, values, *dbc->escaper(), blockError);
            if (!sql)
                return;
            QBError runError;
            const auto rows = client->executeQuery(*sql, &runError);
            if (!runError.isNull() || !rows) {
                QBSetError(blockError, runError.isNull() ? QBError::withDescription(QStringLiteral("mysql.tabledesigner"), 0,
                                                                                    QStringLiteral("No result."))
                                                         : runError);
                return;
            }
            read(*client, *rows, blockError);
        },
        identifier, dbc, &loadError);
    QBSetError(error, loadError);
}

QString designerLogTablePath(const QStringList& tablePath)
{
    return tablePath.join(u'.');
}

} // namespace

QString mySQLForeignKeysErrorDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".tabledesigner.foreignkey");
}

// Columns.

MySQLAlterColumnsLogic::MySQLAlterColumnsLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<MySQLColumnModel>> MySQLAlterColumnsLogic::loadColumns(QBError* error) const
{
    return loadColumns(std::nullopt, error);
}

std::shared_ptr<MySQLColumnModel> MySQLAlterColumnsLogic::loadColumn(const QString& name, QBError* error) const
{
    const auto columns = loadColumns(QStringList{name}, error);
    return columns.isEmpty() ? nullptr : columns.first();
}

QList<std::shared_ptr<MySQLColumnModel>> MySQLAlterColumnsLogic::loadColumns(const std::optional<QStringList>& names,
                                                                             QBError* error) const
{
    QList<std::shared_ptr<MySQLColumnModel>> columns;
    const bool old = MySQLVersionHelper::sharedInstance().isVersion4OrOlder(m_dbc->connectionId());
    designerLoadRows(
        m_dbc, QStringLiteral("TableDesigner_ListColumnsForTable"), designerQueryValues(m_tablePath, m_dbc),
        QStringLiteral("MySQLAlterTableLogic:loadColumns"),
        [&](MorrowDatabaseClient&, DatabaseResultSet& rows, QBError* rowError) {
            columns.clear();
            const bool hasExtra = designerColumnIndex(rows, QStringLiteral("EXTRA")).has_value();
            const bool hasComment = designerColumnIndex(rows, QStringLiteral("COLUMN_COMMENT")).has_value();
            while (rows.next(rowError)) {
                const QString name = designerString(rows, old ? QStringLiteral("Field") : QStringLiteral("COLUMN_NAME"));
                if (names && !names->contains(name))
                    continue;
                auto column = std::make_shared<MySQLColumnModel>();
                column->setIsNullable(designerBool(rows, old ? QStringLiteral("Null") : QStringLiteral("IS_NULLABLE")));
                column->setColumnName(name);
                const QVariant value = designerValue(rows, old ? QStringLiteral("Default") : QStringLiteral("COLUMN_DEFAULT"));
                // MariaDB writes a NULL default as the text NULL (a text
                // default comes quoted).
                if (!value.isValid() || isQBNull(value) || value.toString() == QStringLiteral("NULL")) {
                    if (column->isNullable())
                        column->setColumnDefault(QBNull());
                } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
                    column->setColumnDefault(value.toString());
                }
                if (old) {
                    column->setIsPrimaryKey(
                        designerString(rows, QStringLiteral("Key")).compare(QStringLiteral("PRI"), Qt::CaseInsensitive) == 0);
                    const QString type = designerString(rows, QStringLiteral("Type")).trimmed();
                    const qsizetype open = type.indexOf(u'(');
                    column->setColumnType(open < 0 ? type : type.left(open));
                    if (open >= 0) {
                        const qsizetype close = type.indexOf(u')', open);
                        column->setColumnSize(type.mid(open + 1, close < 0 ? -1 : close - open - 1).section(u',', 0, 0));
                    }
                    column->setServerColumnType(type);
                    column->setCollation(designerString(rows, QStringLiteral("Collation")));
                } else {
                    column->setColumnType(designerString(rows, QStringLiteral("DATA_TYPE")));
                    QString size = designerString(rows, QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
                    if (size.isEmpty()) {
                        size = designerString(rows, QStringLiteral("NUMERIC_PRECISION"));
                        const QString scale = designerString(rows, QStringLiteral("NUMERIC_SCALE"));
                        if (!size.isEmpty() && scale.toLongLong() != 0)
                            size = QStringLiteral("%1,%2").arg(size, scale);
                    }
                    column->setColumnSize(size);
                    const QString fullType = designerString(rows, QStringLiteral("COLUMN_TYPE"));
                    column->setIsUnsigned(fullType.contains(QStringLiteral("unsigned"), Qt::CaseInsensitive));
                    column->setIsZerofill(fullType.contains(QStringLiteral("zerofill"), Qt::CaseInsensitive));
                    column->setIsPrimaryKey(designerString(rows, QStringLiteral("COLUMN_KEY"))
                                                .compare(QStringLiteral("PRI"), Qt::CaseInsensitive) == 0);
                    column->setServerColumnType(fullType);
                    column->setCharacterSet(designerString(rows, QStringLiteral("CHARACTER_SET_NAME")));
                    column->setCollation(designerString(rows, QStringLiteral("COLLATION_NAME")));
                    column->setGenerationExpression(designerString(rows, QStringLiteral("GENERATION_EXPRESSION")));
                }
                if (hasExtra) {
                    column->setExtra(designerString(rows, QStringLiteral("EXTRA")));
                    column->setIsAutoIncrement(column->extra().contains(QStringLiteral("AUTO_INCREMENT"), Qt::CaseInsensitive));
                }
                if (hasComment)
                    column->setComment(designerString(rows, QStringLiteral("COLUMN_COMMENT")));
                columns.append(column);
            }
        },
        error);
    return columns;
}

// Indexes.

MySQLAlterIndexLogic::MySQLAlterIndexLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<MySQLIndexModel>> MySQLAlterIndexLogic::loadIndexes(QBError* error) const
{
    QList<std::shared_ptr<MySQLIndexModel>> indexes;
    designerLoadRows(
        m_dbc, QStringLiteral("List_IndexesForTable"), designerQueryValues(m_tablePath, m_dbc),
        QStringLiteral("MySQLAlterIndexLogic:loadIndexes"),
        [&](MorrowDatabaseClient&, DatabaseResultSet& rows, QBError* rowError) { indexes = indexesFromRows(rows, rowError); },
        error);
    return indexes;
}

QList<std::shared_ptr<MySQLIndexModel>> MySQLAlterIndexLogic::indexesFromRows(DatabaseResultSet& rows, QBError* error)
{
    QList<std::shared_ptr<MySQLIndexModel>> indexes;
    const bool hasComment = rows.columnNames().contains(QStringLiteral("Index_comment"));
    while (rows.next(error)) {
        const QString name = designerString(rows, QStringLiteral("Key_name"));
        std::shared_ptr<MySQLIndexModel> index;
        for (const auto& known : std::as_const(indexes))
            if (known->indexName.compare(name, Qt::CaseInsensitive) == 0) {
                index = known;
                break;
            }
        if (!index) {
            index = std::make_shared<MySQLIndexModel>();
            index->isUnique = !designerBool(rows, QStringLiteral("Non_unique"));
            index->indexName = name;
            index->indexType = designerString(rows, QStringLiteral("Index_type"));
            index->isFullText = index->indexType.compare(QStringLiteral("FULLTEXT"), Qt::CaseInsensitive) == 0;
            if (hasComment)
                index->comment = designerString(rows, QStringLiteral("Index_comment"));
            indexes.append(index);
        }
        auto entry = std::make_shared<MySQLIndexColumnEntry>();
        entry->name = designerString(rows, QStringLiteral("Column_name"));
        entry->subpart = designerNumber(rows, QStringLiteral("Sub_part"));
        entry->sequenceInIndex = designerNumber(rows, QStringLiteral("Seq_in_index"));
        entry->collation = designerString(rows, QStringLiteral("Collation"));
        entry->cardinality = designerString(rows, QStringLiteral("Cardinality"));
        entry->null = designerString(rows, QStringLiteral("Null"));
        index->columns.append(entry);
    }
    return indexes;
}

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
    bool supported = true;
    designerLoadRows(
        m_dbc, QStringLiteral("List_ForeignKeysForTable"), designerQueryValues(m_tablePath, m_dbc),
        QStringLiteral("MySQLAlterForeignKeysLogic:loadForeignKeys:%1").arg(designerLogTablePath(m_tablePath)),
        [&](MorrowDatabaseClient&, DatabaseResultSet& rows, QBError* rowError) { populateResults(keys, rows, rowError); },
        error, [&](MorrowDatabaseClient& client, QBError*) {
            QBError ignored;
            supported = doesTableSupportForeignKeys(&ignored, client);
            return supported;
        });
    // The designer tells this table apart by the domain and code alone.
    if (!supported)
        QBSetError(error, QBError(mySQLForeignKeysErrorDomain(), MySQLForeignKeysUnsupportedCode));
    return keys.values();
}

bool MySQLAlterForeignKeysLogic::doesTableSupportForeignKeys(QBError* error, MorrowDatabaseClient& client) const
{
    const auto escaper = m_dbc->escaper();
    const QString table = m_tablePath.value(m_tablePath.size() - 1);
    const QString schema = m_tablePath.size() >= 2 ? escaper->escapeStringLiteral(m_tablePath.at(m_tablePath.size() - 2))
                                                   : QStringLiteral("DATABASE()");
    const QString sql = QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = %1 AND "
                                       "TABLE_NAME = %2")
                            .arg(schema, escaper->escapeStringLiteral(table));
    QBError runError;
    const auto rows = client.executeQuery(sql, &runError);
    bool supported = false;
    while (rows && runError.isNull() && rows->next(&runError))
        if (rows->stringForColumnIndex(0).value_or(QString()).compare(QStringLiteral("InnoDB"), Qt::CaseInsensitive) == 0)
            supported = true;
    QBSetError(error, runError);
    return supported;
}

QString MySQLAlterForeignKeysLogic::creationQueryForForeignKey(const MySQLForeignKeyModel& key, const QStringList&,
                                                               const std::shared_ptr<MorrowDBC>& dbc)
{
    // Written only when it asks for more than the server does anyway.
    const auto writesAction = [](const QString& action) {
        return !action.isEmpty() && action.compare(QStringLiteral("NO ACTION"), Qt::CaseInsensitive) != 0;
    };
    const auto escaper = dbc->escaper();
    QStringList local;
    QStringList target;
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
    QBError loadError;
    designerLoadRows(
        dbc, QStringLiteral("List_AllForeignKeys"), designerQueryValues({}, dbc), identifier,
        [&](MorrowDatabaseClient&, DatabaseResultSet& rows, QBError* rowError) { populateResults(keys, rows, rowError); },
        &loadError);
    if (!loadError.isNull())
        QBLog(QStringLiteral("%1 - Failed to load foreign keys with error: %2").arg(identifier, loadError.localizedDescription()));
    else
        QBLog(QStringLiteral("%1 - Loaded %2 foreign keys.").arg(identifier).arg(keys.size()));
    QBSetError(error, loadError);
    return keys.values();
}

void MySQLAlterForeignKeysLogic::populateResults(QHash<QString, std::shared_ptr<MySQLForeignKeyModel>>& results,
                                                 DatabaseResultSet& rows, QBError* error)
{
    while (rows.next(error)) {
        const QString name = designerString(rows, QStringLiteral("CONSTRAINT_NAME"));
        auto key = results.value(name);
        if (!key) {
            const QString table = designerString(rows, QStringLiteral("TABLE_NAME"));
            const QString target = designerString(rows, QStringLiteral("REFERENCED_TABLE_NAME"));
            if (table.isEmpty() || target.isEmpty())
                continue;
            key = std::make_shared<MySQLForeignKeyModel>();
            key->keyName = name;
            key->setParentTablePath({table});
            key->setTargetTablePath({target});
            key->onUpdate = designerString(rows, QStringLiteral("UPDATE_RULE"));
            key->onDelete = designerString(rows, QStringLiteral("DELETE_RULE"));
            results.insert(name, key);
        }
        auto mapping = key->columnMapping();
        mapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>(
            designerString(rows, QStringLiteral("COLUMN_NAME")), designerString(rows, QStringLiteral("REFERENCED_COLUMN_NAME"))));
        key->setColumnMapping(mapping);
    }
}

// Triggers.

MySQLAlterTriggersLogic::MySQLAlterTriggersLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<MySQLTriggerModel>> MySQLAlterTriggersLogic::loadTriggers(QBError* error) const
{
    QList<std::shared_ptr<MySQLTriggerModel>> triggers;
    designerLoadRows(
        m_dbc, QStringLiteral("List_TriggersForTable"), designerQueryValues(m_tablePath, m_dbc),
        QStringLiteral("MySQLAlterTriggersLogic:loadTriggers"),
        [&](MorrowDatabaseClient&, DatabaseResultSet& rows, QBError* rowError) {
            triggers.clear();
            while (rows.next(rowError)) {
                auto trigger = std::make_shared<MySQLTriggerModel>();
                trigger->triggerName = designerString(rows, QStringLiteral("TRIGGER_NAME"));
                trigger->timing = designerString(rows, QStringLiteral("ACTION_TIMING"));
                trigger->event = designerString(rows, QStringLiteral("EVENT_MANIPULATION"));
                trigger->statement = designerString(rows, QStringLiteral("ACTION_STATEMENT"));
                trigger->definer = designerString(rows, QStringLiteral("DEFINER"));
                triggers.append(trigger);
            }
        },
        error);
    QBLog(QStringLiteral("Loaded %1 triggers for table %2").arg(triggers.size()).arg(m_tablePath.value(m_tablePath.size() - 1)));
    return triggers;
}

QString MySQLAlterTriggersLogic::queryForDropTrigger(const QString& triggerName, const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("DROP TRIGGER %1;").arg(dbc->escaper()->escapeObject(triggerName));
}
