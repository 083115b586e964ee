/*
 * Loads a table's columns, builds the INSERT or UPDATE that saves one grid row, runs it and reads
 * the row back. Whether initial values are present decides between the two: with them the row is
 * an edit, without them a new one. The column objects from tableColumns() are the shared state:
 * loading fills in names, types and flags, edits show as current values and modified flags, and
 * the generators read both. Loading must therefore come before generating, and applyChanges()
 * writes the server's values back into the same objects when a key value is known.
 */
#include "Grid/SnowflakeEditRowHelper.h"

#include "Designer/SnowflakeColumnTypes.h"
#include "Queries/SnowflakeScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowOneRowChange.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

namespace {

const QString editRowErrorDomain = QStringLiteral("snowflake.editRow");

bool isEmptyOrNull(const QVariant& value)
{
    return !value.isValid() || isQBNull(value) || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty());
}

// A default the server fills: an identity or a sequence.
bool isGeneratedDefault(const QString& text)
{
    // Substring tests on the default's text: ORDER_SEQ.NEXTVAL matches through the dot that
    // follows the sequence name.
    return text.contains(QLatin1String("IDENTITY"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)
        || text.contains(QLatin1String(".NEXTVAL"), Qt::CaseInsensitive);
}

} // namespace

SnowflakeEditRowHelper::SnowflakeEditRowHelper() = default;

SnowflakeEditRowHelper::~SnowflakeEditRowHelper() = default;

std::optional<QString> SnowflakeEditRowHelper::columnsQuery(QBError* error) const
{
    // Both loaders run this query and depend on its layout: column 0 is the name, 1 the type and 7
    // the default, while the flags are found by their headings.
    return SnowflakeScript::namedQuery(dbc(), QStringLiteral("ColumnsForTable"),
                                       {{QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath(tablePath())}},
                                       error);
}

void SnowflakeEditRowHelper::loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error)
{
    // Rows gather in a local list that outlives a repeated run of the block; setTableColumns()
    // replaces the old list once the pool call is over.
    QList<QBEditRowColumnPtr> collected;
    const std::optional<QVariantMap> initialValues = initialColumnValues();
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::optional<QString> query = columnsQuery(blockError);
            const auto rows = query ? SnowflakeScript::run(*client, *query, blockError) : nullptr;
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                // Without a list every column is taken. This filter ignores letter case, while the
                // name lookups below are exact, as "id" and "ID" can be two columns of one table.
                if (columnNames && !columnNames->contains(name, Qt::CaseInsensitive))
                    continue;
                // A retry after a lost connection adds only what the first run did not.
                const bool known = std::any_of(collected.cbegin(), collected.cend(),
                                               [&](const QBEditRowColumnPtr& column) { return column->columnName() == name; });
                if (known)
                    continue;
                auto column = std::make_shared<QBEditRowColumn>();
                column->setColumnName(name);
                column->setColumnType(rows->stringForColumnIndex(1).value_or(QString()));
                const QVariant defaultValue = rows->objectForColumnIndex(7);
                column->setColumnDefaultValue(defaultValue);
                column->setIsIdentity(!isEmptyOrNull(defaultValue) && isGeneratedDefault(defaultValue.toString()));
                column->setIsPrimaryKey(rows->boolForColumn(QStringLiteral("primary key")).toBool());
                column->setIsNullable(rows->boolForColumn(QStringLiteral("null?")).toBool());
                // Both values start out the same: the initial one later finds the row in WHERE,
                // the current one takes the edits. For a new row neither is set here.
                if (initialValues && initialValues->contains(name)) {
                    column->setInitialColumnValue(initialValues->value(name));
                    column->setColumnCurrentValue(initialValues->value(name));
                }
                // Comes after the values are filled in, so that loading does not count as an edit;
                // the generators choose the columns to write by this flag.
                column->setHasBeenModified(false);
                collected.append(column);
            }
        },
        QStringLiteral("SnowflakeEditRowHelper:loadTableColumns"), dbc(), &runError,
        MorrowPoolRunOptions{.retryOnError = true});
    QBSetError(error, runError);
    setTableColumns(collected);
}

QList<QBEditRowColumnPtr> SnowflakeEditRowHelper::loadColumnsForInsert(QBError* error)
{
    loadTableColumns(std::nullopt, error);
    return tableColumns();
}

// Writes type, nullability and default into the caller's own column objects, not into
// tableColumns(), and sets neither their values nor their modified flags.
bool SnowflakeEditRowHelper::loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error)
{
    if (tablePath().size() < 2)
        QBLog(QStringLiteral("Failed to get tableSchema."));
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::optional<QString> query = columnsQuery(blockError);
            if (!query)
                return;
            QBLog(QStringLiteral("Going to loadColumnDetails with query:\r\n%1").arg(*query));
            const auto rows = SnowflakeScript::run(*client, *query, blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                const auto found = std::find_if(columns.cbegin(), columns.cend(), [&](const QBEditRowColumnPtr& column) {
                    return column && column->columnName() == name;
                });
                if (found == columns.cend())
                    break;
                (*found)->setColumnType(rows->stringForColumnIndex(1).value_or(QString()));
                (*found)->setIsNullable(rows->boolForColumn(QStringLiteral("null?")).toBool());
                (*found)->setColumnDefaultValue(rows->objectForColumnIndex(7));
            }
        },
        QStringLiteral("SnowflakeEditRowHelper:loadColumnDetails"), dbc(), &runError);
    QBSetError(error, runError);
    return true;
}

QString SnowflakeEditRowHelper::clauseForValue(const QVariant& value, const QBEditRowColumnPtr& column, bool isSet)
{
    const bool number = column && SnowflakeColumnTypes::has(column->columnType(), SnowflakeColumnTypes::Number);
    // The text goes into the statement unescaped, so it must pass isNumericLiteral() first: "42"
    // for a NUMBER column QTY gives QTY = 42, while "abc" and values that are not text go to the
    // base class.
    if (number && value.metaType().id() == QMetaType::QString && isNumericLiteral(value.toString()))
        return QStringLiteral("%1 = %2").arg(escaper()->escapeObject(column->columnName()), value.toString());
    return QBEditRowHelper::clauseForValue(value, column, isSet);
}

QString SnowflakeEditRowHelper::generateInsert()
{
    const auto escaping = escaper();
    QStringList names;
    QStringList values;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        // A column left out of the statement gets its default from the server, so untouched
        // columns and those holding the default marker are skipped.
        if (isQBDefaultValue(column->columnCurrentValue()) || !column->hasBeenModified())
            continue;
        // An identity column left empty takes its next value.
        if (column->isIdentity() && isEmptyOrNull(column->columnCurrentValue()))
            continue;
        names.append(escaping->escapeObject(column->columnName()));
        values.append(escaping->escapeColumnValue(column->columnCurrentValue()));
    }
    const QString path = escaping->escapeObjectPath(tablePath());
    if (names.isEmpty()) {
        // Snowflake has no DEFAULT VALUES form: every column takes DEFAULT.
        for (const QBEditRowColumnPtr& column : tableColumns()) {
            // For columns ID and NAME with nothing entered this gives (ID, NAME) VALUES (DEFAULT,
            // DEFAULT).
            names.append(escaping->escapeObject(column->columnName()));
            values.append(QStringLiteral("DEFAULT"));
        }
        if (names.isEmpty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES;").arg(path);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(path, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString SnowflakeEditRowHelper::generateUpdate()
{
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    // With a primary key the row is found by its key columns alone, without one by the initial
    // values of all its columns.
    const bool hasKey = std::any_of(columns.cbegin(), columns.cend(),
                                    [](const QBEditRowColumnPtr& column) { return column->isPrimaryKey(); });
    QStringList sets;
    QStringList wheres;
    // With key ID loaded as the text 7 and QTY changed to the text 5, both NUMBER columns, the
    // result is SET QTY = 5 WHERE ID = 7.
    for (const QBEditRowColumnPtr& column : columns) {
        // Only an absent value or the null marker is NULL: the text "null" is a value.
        if (column->isPrimaryKey() || !hasKey)
            wheres.append(clauseForValue(column->initialColumnValue(), column, false));
        // An edited key column appears on both sides: WHERE holds its initial value, SET its
        // current one.
        if (column->hasBeenModified())
            sets.append(clauseForValue(column->columnCurrentValue(), column, true));
    }
    if (sets.isEmpty())
        return QString();
    return QStringLiteral("UPDATE\r\n\t%1\r\nSET\r\n\t%2\r\nWHERE\r\n\t%3")
        .arg(escaper()->escapeObjectPath(tablePath()), sets.join(QStringLiteral(",\r\n\t")), wheres.join(QStringLiteral(" AND ")));
}

QString SnowflakeEditRowHelper::generateQuery()
{
    return initialColumnValues() ? generateUpdate() : generateInsert();
}

QString SnowflakeEditRowHelper::readBackQuery()
{
    const auto escaping = escaper();
    QStringList names;
    QStringList keys;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        // Every column is selected in the order of tableColumns(), because applyChanges() assigns
        // the results by index.
        names.append(escaping->escapeObject(column->columnName()));
        // The current value is used, not the initial one, since an edited key has already changed
        // in the table when this query runs.
        const QVariant value = column->columnCurrentValue();
        if (column->isPrimaryKey() && !isEmptyOrNull(value) && !isQBDefaultValue(value))
            keys.append(QStringLiteral("%1 = %2").arg(escaping->escapeObject(column->columnName()),
                                                      escaping->escapeColumnValue(value)));
    }
    // Happens with a key the server fills in, such as an identity left empty on insert, whose new
    // value is not known here.
    if (keys.isEmpty())
        return QString();
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
        .arg(names.join(QStringLiteral(", ")), escaping->escapeObjectPath(tablePath()), keys.join(QStringLiteral(" AND ")));
}

bool SnowflakeEditRowHelper::applyChanges(QBError* error)
{
    const bool isUpdate = initialColumnValues().has_value();
    const QString statement = generateQuery();
    // An edited row without a modified value changes nothing.
    if (statement.isEmpty())
        return true;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (!isUpdate) {
                // Unlike the column load, this call asks for no retry: an INSERT run twice could
                // add a second row.
                client->executeNonQuery(statement, blockError);
                return;
            }
            // Snowflake enforces no key: a row may have twins, so an update
            // must change exactly the one row the grid shows.
            MorrowOneRowChange::apply(*client, statement, editRowErrorDomain, blockError);
        },
        QStringLiteral("SnowflakeEditRowHelper:applyChanges"), dbc(), &runError);
    if (!runError.isNull()) {
        QBSetError(error, runError);
        return false;
    }
    // Without a key value to search by, the columns keep what was entered and the call still
    // succeeds.
    const QString readBack = readBackQuery();
    if (readBack.isEmpty())
        return true;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = SnowflakeScript::run(*client, readBack, blockError);
            const QList<QBEditRowColumnPtr> columns = tableColumns();
            while (rows && rows->next(blockError)) {
                // Brings in what the server made of the row, such as filled defaults. The
                // positions match because readBackQuery() took the names from this same list.
                for (qsizetype index = 0; index < columns.size(); ++index)
                    columns.at(index)->setColumnCurrentValue(rows->objectForColumnIndex(quint64(index)));
            }
        },
        QStringLiteral("SnowflakeEditRowHelper:applyChanges"), dbc(), &runError);
    QBSetError(error, runError);
    return runError.isNull();
}
