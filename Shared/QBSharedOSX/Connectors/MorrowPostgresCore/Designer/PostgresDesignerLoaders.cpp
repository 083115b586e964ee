#include "Designer/PostgresDesignerLoaders.h"

#include "Client/PostgresDatabaseClient.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

using PostgresScript::Values;
using Value = MorrowQueryTemplateValue;

namespace {

// The placeholders of a designer query. Only the index, foreign-key and
// trigger queries read a one-element path as a table of the search path's
// first schema.
Values designerLoaderValues(const QStringList& tablePath, bool searchPathSchema)
{
    const QString table = tablePath.value(tablePath.size() - 1);
    return {{QStringLiteral("TABLE_SCHEMA"), searchPathSchema && tablePath.size() <= 1
                                                 ? Value::clause(QStringLiteral("(current_schemas(false))[1]"))
                                                 : Value::literal(tablePath.value(0))},
            {QStringLiteral("TABLE_NAME"), Value::literal(table)},
            {QStringLiteral("ESCAPED_TABLE_NAME"), Value::identifier(table)},
            {QStringLiteral("ESCAPED_TABLE_PATH"), Value::objectPath(tablePath)}};
}

QString designerLoaderText(DatabaseResultSet& rows, const QString& column)
{
    return rows.stringForColumn(column).value_or(QString());
}

bool designerLoaderHasColumn(DatabaseResultSet& rows, const QString& column)
{
    return rows.columnNames().contains(column);
}

// Runs the named query through the pool and hands its rows to the reader;
// a failure is reported under the domain with the query and the path.
void designerLoaderRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const Values& values,
              const QString& identifier, const QString& domain, const QStringList& tablePath,
              const std::function<void(DatabaseResultSet&, QBError*)>& read, QBError* error, bool retry = false,
              const std::function<void(MorrowDatabaseClient&)>& prelude = {})
{
    QBError poolError;
    const auto query = MorrowNamedQuery::filledQuery(dbc, title, values, &poolError);
    if (query)
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                if (prelude)
                    prelude(*client);
                const auto rows = PostgresScript::run(*client, *query, blockError);
                if (rows)
                    read(*rows, blockError);
            },
            identifier, dbc, &poolError, {.retryOnError = retry});
    if (poolError.isNull())
        return;
    QBSetError(error, poolError);
    dbc->reportSQLError(QBError(domain, poolError.code(), poolError.userInfo()),
                        {{QStringLiteral("Query"), query.value_or(QString())},
                         {QStringLiteral("tablePath"), tablePath},
                         {QStringLiteral("schema"), tablePath.value(0)}});
}

} // namespace

// Columns.

PostgresAlterColumnsLogic::PostgresAlterColumnsLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<PostgresColumnModel>> PostgresAlterColumnsLogic::loadColumns(QBError* error) const
{
    QList<std::shared_ptr<PostgresColumnModel>> columns;
    const Values values = designerLoaderValues(m_tablePath, false);
    QBError ignored;
    const auto identityQuery =
        MorrowNamedQuery::filledQuery(m_dbc, QStringLiteral("Table_ListIncrementColumns"), values, &ignored);
    QHash<QString, QString> identities;
    designerLoaderRows(m_dbc, QStringLiteral("Table_ColumnsForDesigner"), values, QStringLiteral("PostgresAlterColumnsLogic:loadColumns"),
             QStringLiteral("postgres.tabledesigner.loadColumns"), m_tablePath,
             [&](DatabaseResultSet& rows, QBError* rowError) {
                 columns.clear();
                 while (rows.next(rowError)) {
                     auto column = std::make_shared<PostgresColumnModel>();
                     column->setIsNullable(designerLoaderText(rows, QStringLiteral("is_nullable"))
                                               .compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0);
                     column->setColumnName(designerLoaderText(rows, QStringLiteral("column_name")));
                     const auto defaultValue = rows.stringForColumn(QStringLiteral("column_default"));
                     column->setColumnDefault(defaultValue ? QVariant(*defaultValue) : QBNull());
                     const QString type = designerLoaderText(rows, QStringLiteral("data_type"));
                     const QString length = designerLoaderText(rows, QStringLiteral("character_maximum_length"));
                     column->setColumnType(length.isEmpty() ? type : QStringLiteral("%1(%2)").arg(type, length));
                     column->setIsAutoIncrement(
                         type.compare(QStringLiteral("SMALLSERIAL"), Qt::CaseInsensitive) == 0 ||
                         type.compare(QStringLiteral("SERIAL"), Qt::CaseInsensitive) == 0 ||
                         type.compare(QStringLiteral("BIGSERIAL"), Qt::CaseInsensitive) == 0 ||
                         (defaultValue && defaultValue->contains(QStringLiteral("nextval"), Qt::CaseInsensitive)));
                     column->setColumnSize(length.isEmpty() ? designerLoaderText(rows, QStringLiteral("numeric_precision")) : length);
                     column->setPrimaryKeyConstraintName(designerLoaderText(rows, QStringLiteral("pk_constraint_name")));
                     column->setIsPrimaryKey(!column->primaryKeyConstraintName().isEmpty());
                     if (designerLoaderHasColumn(rows, QStringLiteral("comment")))
                         column->setComment(designerLoaderText(rows, QStringLiteral("comment")));
                     column->setColumnIdentity(identities.value(column->columnName()));
                     columns.append(column);
                 }
             },
             error, false, [&](MorrowDatabaseClient& client) {
                 // Identity clauses first; without them the columns still load.
                 identities.clear();
                 QBError ownError;
                 const auto rows = identityQuery ? PostgresScript::run(client, *identityQuery, &ownError) : nullptr;
                 while (rows && rows->next(&ownError)) {
                     const QString text = PostgresScript::identityClause(
                         rows->stringForColumnIndex(1).value_or(QString()), rows->stringForColumnIndex(2).value_or(QString()),
                         rows->stringForColumnIndex(3).value_or(QString()), false);
                     if (!text.isEmpty())
                         identities.insert(rows->stringForColumnIndex(0).value_or(QString()), text);
                 }
             });
    return columns;
}

// Indexes.

PostgresAlterIndexLogic::PostgresAlterIndexLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<PostgresIndexModel>> PostgresAlterIndexLogic::loadIndexes(QBError* error) const
{
    QBLog(QStringLiteral("Want to load indexes"));
    QList<std::shared_ptr<PostgresIndexModel>> indexes;
    QBError loadError;
    designerLoaderRows(m_dbc, QStringLiteral("Table_IndexesForDesigner"), designerLoaderValues(m_tablePath, true),
             QStringLiteral("PostgresAlterIndexLogic:loadIndexes"), QStringLiteral("postgres.tabledesigner.loadIndexes"),
             m_tablePath,
             [&](DatabaseResultSet& rows, QBError* rowError) { indexes = indexesFromRows(rows, m_dbc, rowError); },
             &loadError);
    QBSetError(error, loadError);
    if (loadError.isNull())
        QBLog(QStringLiteral("Loaded %1 indexes for table %2").arg(indexes.size()).arg(m_tablePath.join(u'.')));
    return indexes;
}

QList<std::shared_ptr<PostgresIndexModel>>
PostgresAlterIndexLogic::indexesFromRows(DatabaseResultSet& rows, const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const auto escaper = dbc->escaper();
    QList<std::shared_ptr<PostgresIndexModel>> indexes;
    const bool hasComment = designerLoaderHasColumn(rows, QStringLiteral("comment"));
    while (rows.next(error)) {
        const QString name = designerLoaderText(rows, QStringLiteral("index_name"));
        std::shared_ptr<PostgresIndexModel> index;
        for (const auto& known : std::as_const(indexes))
            if (known->indexName.compare(name, Qt::CaseInsensitive) == 0)
                index = known;
        if (!index) {
            index = std::make_shared<PostgresIndexModel>();
            index->indexName = name;
            index->indexType = designerLoaderText(rows, QStringLiteral("index_type"));
            index->isUnique = rows.boolForColumn(QStringLiteral("index_is_unique")).toBool();
            if (hasComment)
                index->comment = designerLoaderText(rows, QStringLiteral("comment"));
            indexes.append(index);
        }
        const QString fields = designerLoaderText(rows, QStringLiteral("index_fields"));
        if (fields.isEmpty())
            continue;
        for (const QString& element : PostgresDatabaseClient::splitPostgresArray(fields).value_or(QStringList())) {
            auto entry = std::make_shared<PostgresIndexColumnEntry>();
            entry->name = escaper->unescapeObject(element);
            index->columns.append(entry);
            // An expression, not a column: kept, and reported.
            if (element.contains(u' '))
                dbc->reportSQLError(QBError::withDescription(QStringLiteral("PostgresColumnIndex"), 0,
                                                             QStringLiteral("PostgresColumnIndex")),
                                    {{QStringLiteral("details"), element}});
        }
    }
    return indexes;
}

// Foreign keys.

PostgresAlterForeignKeysLogic::PostgresAlterForeignKeysLogic(const QStringList& tablePath,
                                                             const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<PostgresForeignKeyModel>> PostgresAlterForeignKeysLogic::loadForeignKeys(QBError* error) const
{
    QHash<QString, std::shared_ptr<PostgresForeignKeyModel>> keys;
    designerLoaderRows(m_dbc, QStringLiteral("Table_ForeignKeysForDesigner"), designerLoaderValues(m_tablePath, true),
             QStringLiteral("PostgresAlterForeignKeysLogic:loadForeignKeys"),
             QStringLiteral("postgres.tabledesigner.loadForeignKeys"), m_tablePath,
             [&](DatabaseResultSet& rows, QBError* rowError) { populateResults(keys, rows, m_dbc, rowError); }, error,
             true);
    return keys.values();
}

QString PostgresAlterForeignKeysLogic::creationQueryForForeignKey(const PostgresForeignKeyModel& key, const QStringList&,
                                                                  const std::shared_ptr<MorrowDBC>& dbc)
{
    return key.constraintClause(dbc);
}

QList<std::shared_ptr<PostgresForeignKeyModel>>
PostgresAlterForeignKeysLogic::loadAllForeignKeys(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QHash<QString, std::shared_ptr<PostgresForeignKeyModel>> keys;
    QBError poolError;
    const auto query = MorrowNamedQuery::filledQuery(dbc, QStringLiteral("List_AllForeignKeys"), {}, &poolError);
    if (query)
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = PostgresScript::run(*client, *query, blockError);
                if (rows)
                    populateResults(keys, *rows, dbc, blockError);
            },
            QStringLiteral("PostgresAlterForeignKeysLogic:loadAllForeignKeys:error:"), dbc, &poolError);
    QBSetError(error, poolError);
    return keys.values();
}

void PostgresAlterForeignKeysLogic::populateResults(QHash<QString, std::shared_ptr<PostgresForeignKeyModel>>& results,
                                                    DatabaseResultSet& rows, const std::shared_ptr<MorrowDBC>& dbc,
                                                    QBError* error)
{
    static const QRegularExpression definition(
        QStringLiteral("FOREIGN\\s+KEY\\s+\\(([^\\)]+)\\)\\s+REFERENCES\\s+([^(]+)\\(([^\\)]+)\\)\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    const auto escaper = dbc->escaper();
    results.clear();
    const bool hasComment = designerLoaderHasColumn(rows, QStringLiteral("comment"));
    while (rows.next(error)) {
        const QString name = designerLoaderText(rows, QStringLiteral("conname"));
        if (name.isEmpty())
            continue;
        const QString schema = designerLoaderText(rows, QStringLiteral("parentschema"));
        const QRegularExpressionMatch match = definition.match(designerLoaderText(rows, QStringLiteral("condef")));
        const QStringList local =
            escaper->unescapeTablePathsAsArray(match.captured(1).split(u',', Qt::SkipEmptyParts));
        const QStringList target =
            escaper->unescapeTablePathsAsArray(match.captured(3).split(u',', Qt::SkipEmptyParts));
        QStringList targetPath = match.captured(2).trimmed().split(u'.');
        if (targetPath.size() == 1 && !schema.isEmpty())
            targetPath.prepend(schema);
        auto& key = results[name];
        if (!key) {
            key = std::make_shared<PostgresForeignKeyModel>();
            key->keyName = name;
            key->setParentTablePath(escaper->unescapeTablePathsAsArray({schema, designerLoaderText(rows, QStringLiteral("parenttable"))}));
            key->setTargetTablePath(escaper->unescapeTablePathsAsArray(targetPath));
            const QString onUpdate = designerLoaderText(rows, QStringLiteral("update_rule"));
            const QString onDelete = designerLoaderText(rows, QStringLiteral("delete_rule"));
            key->onUpdate = onUpdate.isEmpty() ? QStringLiteral("No action") : onUpdate;
            key->onDelete = onDelete.isEmpty() ? QStringLiteral("No action") : onDelete;
            if (hasComment)
                key->comment = designerLoaderText(rows, QStringLiteral("comment"));
        }
        if (local.size() != target.size())
            continue;
        auto mapping = key->columnMapping();
        for (qsizetype i = 0; i < local.size(); ++i)
            mapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>(local.at(i).trimmed(), target.at(i).trimmed()));
        key->setColumnMapping(mapping);
    }
}

// Triggers.

PostgresAlterTriggersLogic::PostgresAlterTriggersLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<PostgresTriggerModel>> PostgresAlterTriggersLogic::loadTriggers(QBError* error) const
{
    QList<std::shared_ptr<PostgresTriggerModel>> triggers;
    QBError loadError;
    designerLoaderRows(m_dbc, QStringLiteral("Table_TriggersForDesigner"), designerLoaderValues(m_tablePath, true),
             QStringLiteral("PostgresAlterTriggersLogic:loadTriggers"), QStringLiteral("postgres.tabledesigner.loadTriggers"),
             m_tablePath, [&](DatabaseResultSet& rows, QBError* rowError) { triggers = triggersFromRows(rows, rowError); },
             &loadError);
    QBSetError(error, loadError);
    if (loadError.isNull())
        QBLog(QStringLiteral("Loaded %1 triggers for table %2").arg(triggers.size()).arg(m_tablePath.join(u'.')));
    return triggers;
}

QList<std::shared_ptr<PostgresTriggerModel>> PostgresAlterTriggersLogic::triggersFromRows(DatabaseResultSet& rows,
                                                                                          QBError* error)
{
    QList<std::shared_ptr<PostgresTriggerModel>> triggers;
    const bool hasComment = designerLoaderHasColumn(rows, QStringLiteral("comment"));
    while (rows.next(error)) {
        const QString name = designerLoaderText(rows, QStringLiteral("trigger_name"));
        const QString event = designerLoaderText(rows, QStringLiteral("event_manipulation"));
        if (!triggers.isEmpty() && triggers.last()->triggerName == name) {
            triggers.last()->events.append(event);
            continue;
        }
        auto trigger = std::make_shared<PostgresTriggerModel>();
        trigger->triggerName = name;
        trigger->events = {event};
        trigger->timing = designerLoaderText(rows, QStringLiteral("action_timing"));
        trigger->statement = designerLoaderText(rows, QStringLiteral("trigger_definition"));
        // The level and condition go back into the trigger when it is re-created.
        const QString level = designerLoaderText(rows, QStringLiteral("action_orientation"));
        if (!level.isEmpty())
            trigger->level = level.toUpper();
        trigger->condition = designerLoaderText(rows, QStringLiteral("action_condition")).trimmed();
        if (hasComment)
            trigger->comment = designerLoaderText(rows, QStringLiteral("comment"));
        triggers.append(trigger);
    }
    return triggers;
}

QString PostgresAlterTriggersLogic::queryForDropTrigger(const QString& triggerName, const QStringList& tablePath,
                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    return QStringLiteral("DROP TRIGGER %1 ON %2;").arg(escaper->escapeObject(triggerName), escaper->escapeObjectPath(tablePath));
}
