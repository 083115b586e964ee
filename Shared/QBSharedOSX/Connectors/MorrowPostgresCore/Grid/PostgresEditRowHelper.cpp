/*
 * Loads the columns of one table for a row editor and turns the edited row into a single INSERT or
 * UPDATE. The table path is set first; loading columns then fills in a missing schema from the
 * client's defaults, and the statement builders reuse that stored schema, so they depend on a load
 * having run when the path had only a table name. Initial column values decide the kind of
 * statement: with them the row is updated, without them it is inserted. Queries go through the
 * connection pool, and the blocks handed to it write their results into locals of the calling
 * method.
 */
#include "Grid/PostgresEditRowHelper.h"

#include "Client/PostgresDatabaseClient.h"
#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowOneRowChange.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

namespace {

const QString editRowErrorDomain = QStringLiteral("postgres.editRow");

// Compares the whole type name without regard to case, so "bigserial" matches but "bigserial[]"
// does not.
bool isSerialType(const QString& type)
{
    return type.compare(QLatin1String("SMALLSERIAL"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1String("SERIAL"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1String("BIGSERIAL"), Qt::CaseInsensitive) == 0;
}

// Empty means an invalid variant, a database null or a zero-length string. The type check keeps
// other values out: 0 and false are values, and so is an empty byte array.
bool isEmptyValue(const QVariant& value)
{
    return !value.isValid() || isQBNull(value)
        || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty());
}

} // namespace

PostgresEditRowHelper::PostgresEditRowHelper() = default;

PostgresEditRowHelper::~PostgresEditRowHelper() = default;

void PostgresEditRowHelper::setTablePath(const QStringList& value)
{
    // With one component an earlier schema stays in force, including one that columnsQuery filled
    // in from the client's defaults.
    if (value.size() == 1) {
        m_tableName = value.first();
    } else if (value.size() == 2) {
        m_tableSchema = value.first();
        m_tableName = value.last();
    }
}

QStringList PostgresEditRowHelper::tablePath() const
{
    // The schema alone decides for the two-part form, so the result has two components even while
    // the table name is still empty.
    if (!m_tableSchema.isEmpty())
        return {m_tableSchema, m_tableName};
    if (!m_tableName.isEmpty())
        return {m_tableName};
    return {};
}

// Builds the query that both column loaders run, and has a side effect they share: a missing
// schema is stored in the member, where tablePath, generateInsert and generateUpdate pick it up.
// Callers treat an empty optional as a failure and run nothing.
std::optional<QString> PostgresEditRowHelper::columnsQuery(const QStringList& defaultSchemas, QBError* error)
{
    // Only an empty schema is filled, so the first default found stays for later calls, even if
    // another client lists its default schemas in a different order.
    if (m_tableSchema.isEmpty() && !defaultSchemas.isEmpty())
        m_tableSchema = defaultSchemas.first();
    return MorrowNamedQuery::filledQuery(
        dbc(), QStringLiteral("Table_ColumnsForEditRow"),
        {{QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(m_tableSchema)},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(m_tableName)},
         {QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath({m_tableSchema, m_tableName})}},
        error);
}

// Rebuilds the helper's column list from the server. Without columnNames every column is taken;
// with them only the named ones, in the order the server returns them, not the order of the
// request.
void PostgresEditRowHelper::loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error)
{
    // Declared outside the block because the pool may run the block a second time; what the first
    // run gathered is still here then.
    QList<QBEditRowColumnPtr> collected;
    QString queryText;
    QBError runError;
    // Present only when an existing row is edited; each loaded column then starts from that row's
    // value.
    const std::optional<QVariantMap> initialValues = initialColumnValues();
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::optional<QString> query = columnsQuery(client->dbc() ? client->dbc()->defaultSchemas() : QStringList(),
                                                              blockError);
            if (!query)
                return;
            // Kept for the failure report below; it stays empty if the query could not be built.
            queryText = *query;
            const auto rows = PostgresScript::run(*client, *query, blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumn(QStringLiteral("column_name")).value_or(QString());
                // The filter ignores case, so a request for "ID" finds the column id. The
                // duplicate check below is exact, so "Id" and id in one table both stay.
                if (columnNames && !columnNames->contains(name, Qt::CaseInsensitive))
                    continue;
                // A retry after a lost connection adds only what the first run did not.
                const bool known = std::any_of(collected.cbegin(), collected.cend(), [&](const QBEditRowColumnPtr& column) {
                    return column->columnName() == name;
                });
                if (known)
                    continue;
                auto column = std::make_shared<QBEditRowColumn>();
                column->setColumnName(name);
                const std::optional<QString> defaultValue = rows->stringForColumn(QStringLiteral("column_default"));
                if (defaultValue)
                    column->setColumnDefaultValue(*defaultValue);
                // A null constraint name becomes an empty string, which means the column is not
                // part of the key.
                column->setIsPrimaryKey(!rows->stringForColumn(QStringLiteral("pk_constraint_name")).value_or(QString()).isEmpty());
                if (initialValues && initialValues->contains(name)) {
                    // Initial and current value start out equal. The initial one later finds the
                    // row in the WHERE clause, while the current one is what the SET list writes.
                    column->setInitialColumnValue(initialValues->value(name));
                    column->setColumnCurrentValue(initialValues->value(name));
                }
                const QString dataType = rows->stringForColumn(QStringLiteral("data_type")).value_or(QString());
                // Identity columns have no default but are filled by the server all the same.
                const bool identity = !rows->stringForColumn(QStringLiteral("identity_kind")).value_or(QString()).isEmpty();
                // Three signs count: a declared identity, a default that draws on a sequence, or a
                // serial type name. A column of type integer with the default
                // nextval('orders_id_seq'::regclass) is caught by the second. generateInsert
                // relies on this flag to leave an empty column to the server.
                column->setIsIdentity(identity || defaultValue.value_or(QString()).contains(QLatin1String("nextval"), Qt::CaseInsensitive)
                                      || isSerialType(dataType));
                column->setIsGenerated(!rows->stringForColumn(QStringLiteral("generated_kind")).value_or(QString()).isEmpty());
                column->setColumnType(dataType);
                column->setIsNullable(rows->boolForColumn(QStringLiteral("is_nullable")).toBool());
                collected.append(column);
            }
        },
        QStringLiteral("PostgresEditRowHelper:loadTableColumns"), dbc(), &runError,
        MorrowPoolRunOptions{.retryOnError = true});
    if (!runError.isNull()) {
        QBLog(QStringLiteral("Error loading columns for table. Error is: %1").arg(runError.localizedDescription()));
        PostgresScript::reportFailure(QStringLiteral("postgres.queryLoader.columnsForEditRow"), runError, queryText);
        QBSetError(error, runError);
    }
    // Runs after an error too, replacing the previous list with whatever was collected, so a
    // caller has to look at the error before using the columns.
    setTableColumns(collected);
}

QList<QBEditRowColumnPtr> PostgresEditRowHelper::loadColumnsForInsert(QBError* error)
{
    loadTableColumns(std::nullopt, error);
    return tableColumns();
}

// Updates type, nullability and default on the column objects passed in, leaving the helper's own
// list unassigned. Names are matched exactly, case included.
bool PostgresEditRowHelper::loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error)
{
    if (columns.isEmpty())
        return true;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::optional<QString> query = columnsQuery(client->dbc() ? client->dbc()->defaultSchemas() : QStringList(),
                                                              blockError);
            const auto rows = query ? PostgresScript::run(*client, *query, blockError) : nullptr;
            while (rows && rows->next(blockError)) {
                // Values are read by position here: 0 is the name, 1 the type, 3 the default and 5
                // the nullability. A change to the select list of the query must keep these
                // places.
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                const auto found = std::find_if(columns.cbegin(), columns.cend(), [&](const QBEditRowColumnPtr& column) {
                    return column && column->columnName() == name;
                });
                if (found == columns.cend())
                    break;
                (*found)->setColumnType(rows->stringForColumnIndex(1).value_or(QString()));
                (*found)->setIsNullable(rows->boolForColumnIndex(5).toBool());
                (*found)->setColumnDefaultValue(rows->objectForColumnIndex(3));
            }
        },
        QStringLiteral("PostgresEditRowHelper:loadColumnDetails"), dbc(), &runError);
    QBSetError(error, runError);
    return true;
}

bool PostgresEditRowHelper::applyChanges(QBError* error)
{
    // The statement is built before a connection is taken, so the schema must already be known at
    // this point.
    const QString statement = initialColumnValues() ? generateUpdate() : generateInsert();
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            MorrowOneRowChange::apply(*client, statement, editRowErrorDomain, blockError);
        },
        QStringLiteral("PostgresEditRowHelper:applyChanges"), dbc(), &runError, MorrowDatabaseConnectionPool::onTabSession(dbc()));
    QBSetError(error, runError);
    return runError.isNull();
}

// Lists only columns that were modified and are not generated, since PostgreSQL rejects an
// explicit value for a generated column.
QString PostgresEditRowHelper::generateInsert()
{
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    QStringList names;
    QStringList values;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        if (!column->hasBeenModified() || column->isGenerated())
            continue;
        // A serial or identity column left empty takes its default.
        if (column->isIdentity() && isEmptyValue(column->columnCurrentValue()))
            continue;
        names.append(escaping->escapeObject(column->columnName()));
        values.append(escaping->escapeColumnValue(column->columnCurrentValue()));
    }
    // An empty column list is not valid SQL. If only an identity column was touched and then left
    // blank, no name remains and the row is created from defaults alone.
    if (names.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES;").arg(escaping->escapeObjectPath(tablePath()));
    // All four parts go into one arg call, which replaces the markers in a single pass. With
    // chained calls, a value containing text such as "%4" would itself be taken for a marker.
    return QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4);")
        .arg(escaping->escapeObject(m_tableSchema), escaping->escapeObject(m_tableName), names.join(QStringLiteral(", ")),
             values.join(QStringLiteral(", ")));
}

// Finds the row by its initial values and writes the current ones. If the key id goes from 5 to 7,
// the SET list carries 7 while the WHERE clause still looks for 5.
QString PostgresEditRowHelper::generateUpdate()
{
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    // Without a primary key every loaded column joins the WHERE clause. Two identical rows would
    // then both match, which is why applyChanges runs the statement as a one-row change.
    const bool hasKey = std::any_of(columns.cbegin(), columns.cend(),
                                    [](const QBEditRowColumnPtr& column) { return column->isPrimaryKey(); });
    QStringList sets;
    QStringList wheres;
    for (const QBEditRowColumnPtr& column : columns) {
        // The last argument tells the two uses apart: false for a condition, true for an
        // assignment.
        if (column->isPrimaryKey() || !hasKey)
            wheres.append(clauseForValue(column->initialColumnValue(), column, false));
        if (column->hasBeenModified())
            sets.append(clauseForValue(column->columnCurrentValue(), column, true));
    }
    return QStringLiteral("UPDATE\r\n\t%1.%2\r\nSET\r\n\t%3\r\nWHERE\r\n\t%4;")
        .arg(escaping->escapeObject(m_tableSchema), escaping->escapeObject(m_tableName),
             sets.join(QStringLiteral(",\r\n\t")), wheres.join(QStringLiteral(" AND ")));
}

// The answer is the same for an insert and an update, so the argument is unnamed.
QStringList PostgresEditRowHelper::returnedColumnNames(bool)
{
    return keyColumnNames();
}
