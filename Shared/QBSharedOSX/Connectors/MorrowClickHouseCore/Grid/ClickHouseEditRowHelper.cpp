/*
 * Edits one table row through SQL: it reads the table's columns from the catalogue, turns the
 * modified ones into an INSERT or an ALTER TABLE ... UPDATE, runs that and reads the row back. The
 * column objects are the shared state: loading fills their type, default, key flag and initial
 * value, and the row's statements are built from them, with valueSQL writing each value for its
 * column's type. So the table path must be set before loading, and the columns loaded before
 * generating or applying. The presence of initial values alone decides between update and insert,
 * in generateQuery and applyChanges alike.
 */
#include "Grid/ClickHouseEditRowHelper.h"

#include "Queries/ClickHouseSystemDatabaseQueries.h"
#include "bridge/ClickHouseColumnTypes.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowCore/Client/MorrowOneRowChange.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <limits>

namespace {

// The text of a value as a literal of a date or time column reads it: the
// server takes no time in a Date ("String is too long for Date").
std::optional<QString> clickHouseTemporalText(unsigned facts, const QVariant& value)
{
    const bool date = facts & ClickHouseColumnTypes::Day;
    const bool fraction = facts & ClickHouseColumnTypes::DateTime64;
    // Other types get no text here, and valueSQL goes on to its remaining forms.
    if (!(facts & ClickHouseColumnTypes::Moment))
        return std::nullopt;
    const QString format = date ? QStringLiteral("yyyy-MM-dd")
                                : fraction ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        // A plain date stays a date even for a time column; no midnight is added.
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format);
    default:
        break;
    }
    // Texts for a time column are not reshaped here; valueSQL casts them as they stand, trimmed.
    if (!date)
        return std::nullopt;
    // A day shown with an empty time is cut to the day: "2024-05-01 00:00:00.000" gives
    // "2024-05-01". A text with another time does not match and reaches the cast whole, so its
    // time is not dropped silently.
    static const QRegularExpression midnight(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[ T]00:00:00(\\.0*)?$"));
    const QRegularExpressionMatch match = midnight.match(value.toString().trimmed());
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

} // namespace

void ClickHouseEditRowHelper::setTablePath(const QStringList& value)
{
    QBEditRowHelper::setTablePath(value);
    // With fewer than two parts the database is taken from the details as they are now; a later
    // change there is not followed. Of three or more parts only the first and the last count.
    m_databaseName = value.size() < 2 ? (dbc() ? dbc()->database() : QString()) : value.first();
    m_tableName = value.isEmpty() ? QString() : value.last();
}

QString ClickHouseEditRowHelper::tableReference() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    // A one-part path stays unqualified, so the server looks the table up in the session's current
    // database.
    if (tablePath().size() < 2)
        return escaping->escapeObject(m_tableName);
    return QStringLiteral("%1.%2").arg(escaping->escapeObject(m_databaseName), escaping->escapeObject(m_tableName));
}

void ClickHouseEditRowHelper::loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error)
{
    QList<QBEditRowColumnPtr> columns;
    const std::optional<QVariantMap> initial = initialColumnValues();
    const QString query = ClickHouseSystemDatabaseQueries::filledQuery(dbc(), QStringLiteral("ColumnsForTable"),
                                                                       m_databaseName, m_tableName);
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The block may run again after an error, so the rows of a broken attempt are dropped
            // first.
            columns.clear();
            const auto rows = client->executeQuery(query, blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                // This filter ignores case, the duplicate check below does not: ClickHouse names
                // are case-sensitive, so "ID" and "id" are two columns and both pass a filter of
                // "id".
                if (columnNames && !columnNames->contains(name, Qt::CaseInsensitive))
                    continue;
                if (std::any_of(columns.cbegin(), columns.cend(), [&](const QBEditRowColumnPtr& one) { return one->columnName() == name; }))
                    continue;
                auto column = std::make_shared<QBEditRowColumn>();
                column->setColumnName(name);
                // Fields are read by position, so the ColumnsForTable query must keep its order: 0
                // name, 1 type, 3 default, 5 key flag.
                column->setColumnType(rows->stringForColumnIndex(1).value_or(QString()));
                column->setColumnDefaultValue(rows->stringForColumnIndex(3).value_or(QString()));
                column->setIsPrimaryKey(rows->boolForColumnIndex(5).toBool());
                // Both start out equal; afterwards the initial value names the row in the WHERE
                // part, and the current one carries the edit.
                if (initial && initial->contains(name)) {
                    column->setInitialColumnValue(initial->value(name));
                    column->setColumnCurrentValue(initial->value(name));
                }
                // Statements take only modified columns as input, so a loaded row that nobody
                // touches yields no update.
                column->setHasBeenModified(false);
                columns.append(column);
            }
        },
        QStringLiteral("ClickHouseEditRowHelper:loadTableColumns"), dbc(), error, MorrowPoolRunOptions{.retryOnError = true});
    // This also happens after a failed run, so the error, not the list, tells whether loading
    // succeeded.
    setTableColumns(columns);
}

QList<QBEditRowColumnPtr> ClickHouseEditRowHelper::loadColumnsForInsert(QBError* error)
{
    loadTableColumns(std::nullopt, error);
    return tableColumns();
}

bool ClickHouseEditRowHelper::loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error)
{
    const QString query = ClickHouseSystemDatabaseQueries::filledQuery(dbc(), QStringLiteral("ColumnsForTable"),
                                                                       m_databaseName, m_tableName);
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = client->executeQuery(query, blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                for (const QBEditRowColumnPtr& column : columns) {
                    // Names must match exactly. The caller's objects are changed in place and keep
                    // their current values and modified flags; a column the catalogue does not
                    // list keeps its old type and default.
                    if (column->columnName() != name)
                        continue;
                    column->setColumnType(rows->stringForColumnIndex(1).value_or(QString()));
                    column->setColumnDefaultValue(rows->stringForColumnIndex(3).value_or(QString()));
                    break;
                }
            }
        },
        QStringLiteral("ClickHouseEditRowHelper:loadColumnDetails"), dbc(), error);
    return true;
}

QString ClickHouseEditRowHelper::valueSQL(const MorrowEscapingProtocol& escaper, const QString& columnType, const QVariant& value)
{
    // NULL is settled first, as the branches below would turn it into an ordinary text and cast
    // that.
    if (isQBNull(value) || !value.isValid())
        return escaper.escapeColumnValue(value);
    // The text read as the column's type. The server finds no common type of
    // a String (or a number literal's own type) and most others in an
    // assignment or a comparison, so what is not a plain text or a small
    // number is written this way.
    const auto typed = [&](const QString& text) {
        // The cast names the column's full declared type, while the facts below are looked up by
        // its base name.
        return QStringLiteral("CAST(%1, %2)").arg(escaper.escapeStringLiteral(text), escaper.escapeStringLiteral(columnType.trimmed()));
    };
    using Types = ClickHouseColumnTypes;
    const unsigned facts = Types::factsOf(Types::baseTypeName(columnType));
    if (facts & Types::Number) {
        const QString text = QBVariant::isNumber(value) ? QBVariant::numberText(value).value_or(QString()) : value.toString().trimmed();
        // A decimal is the exact text cast to its type, never a float on the way.
        if (isNumericLiteral(text) && (facts & Types::Decimal))
            return typed(text);
        // A literal past 32 bits is a UInt64 or Int64 of its own, which a
        // column of the other kind has no common type with.
        bool small = false;
        // Integers from -2147483648 to 4294967295 stay bare: 42 is written 42, but 5000000000 for
        // an Int64 column becomes CAST('5000000000', 'Int64'). A number too large for qlonglong,
        // such as 18446744073709551615 for a UInt64 column, fails to parse here and is therefore
        // cast as well, from its exact digits.
        const qlonglong number = text.toLongLong(&small);
        small = small && number >= std::numeric_limits<qint32>::min() && number <= qlonglong(std::numeric_limits<quint32>::max());
        if (isNumericLiteral(text) && !small && (facts & Types::Integer))
            return typed(text);
        // What remains are small integers and the numbers of columns that are neither decimal nor
        // integer. Text that is no number falls through to the forms below.
        if (isNumericLiteral(text))
            return text;
    }
    // This must come before the general cast of texts, which would hand a Date column its midnight
    // time as well.
    if (const std::optional<QString> temporal = clickHouseTemporalText(facts, value))
        return typed(*temporal);
    // Spaces around a date or time carry no meaning and are trimmed; in an enum or composite text
    // they can belong to the value, so those are cast unchanged.
    const bool dateOrTime = facts & Types::Moment;
    // An array, map or tuple is shown as the server's own literal, which the
    // server takes as such only from a text cast to the column's type.
    if ((facts & (Types::Moment | Types::Enumeration | Types::Composite)) && value.canConvert<QString>())
        return typed(dateOrTime ? value.toString().trimmed() : value.toString());
    if (facts & Types::Bool) {
        // A real boolean, the words in any case and the digits 1 and 0 are understood, so " TRUE "
        // gives true. Other text goes on to the escaper.
        const QString text = value.metaType().id() == QMetaType::Bool ? (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                                                      : value.toString().trimmed().toLower();
        if (text == QStringLiteral("true") || text == QStringLiteral("1"))
            return QStringLiteral("true");
        if (text == QStringLiteral("false") || text == QStringLiteral("0"))
            return QStringLiteral("false");
    }
    return escaper.escapeColumnValue(value);
}

QString ClickHouseEditRowHelper::valueSQL(const QBEditRowColumnPtr& column, const QVariant& value) const
{
    // The column's type must have been loaded by now, since it decides the form of the literal.
    return valueSQL(*escaper(), column->columnType(), value);
}

QString ClickHouseEditRowHelper::generateQuery()
{
    // Only presence counts: an empty map of initial values still means an existing row.
    return initialColumnValues() ? generateUpdate() : generateInsert();
}

QString ClickHouseEditRowHelper::generateInsert()
{
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    QStringList names;
    QStringList values;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        // A column left alone or set to its default is omitted, which makes the server fill in the
        // default itself.
        if (isQBDefaultValue(column->columnCurrentValue()) || !column->hasBeenModified())
            continue;
        names.append(escaping->escapeObject(column->columnName()));
        values.append(valueSQL(column, column->columnCurrentValue()));
    }
    if (names.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES;").arg(tableReference());
    // The three parts are filled in by one call, so a "%2" inside a value stays text; chained
    // calls would replace it.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(tableReference(), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString ClickHouseEditRowHelper::updateCondition() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    // One key column among the loaded ones is enough to leave the others out. With initial values
    // id 7 and name "x" and the key id, the result is id = 7; without a key it is id = 7 AND name
    // = 'x'.
    const bool keyed = std::any_of(columns.cbegin(), columns.cend(), [](const QBEditRowColumnPtr& one) { return one->isPrimaryKey(); });
    QStringList conditions;
    for (const QBEditRowColumnPtr& column : columns) {
        if (keyed && !column->isPrimaryKey())
            continue;
        // The initial value is used because the server still holds it, even when the key itself is
        // being edited.
        const QVariant initial = column->initialColumnValue();
        const QString name = escaping->escapeObject(column->columnName());
        // A comparison with NULL by "=" matches no row, so NULL needs its own form.
        if (!initial.isValid() || isQBNull(initial))
            conditions.append(QStringLiteral("%1 IS NULL").arg(name));
        else
            conditions.append(QStringLiteral("%1 = %2").arg(name, valueSQL(column, initial)));
    }
    return conditions.join(QStringLiteral(" AND "));
}

QString ClickHouseEditRowHelper::generateUpdate()
{
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    QStringList assignments;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        if (column->hasBeenModified())
            assignments.append(QStringLiteral("%1 = %2").arg(escaping->escapeObject(column->columnName()),
                                                             valueSQL(column, column->columnCurrentValue())));
    }
    // No SET at all is no statement the server takes: nothing to run.
    if (assignments.isEmpty())
        return QString();
    // Ended like every statement the grid joins: several rows' updates are
    // then several statements, each run on its own.
    return QStringLiteral("ALTER TABLE %1 UPDATE\r\n\t%2\r\nWHERE\r\n\t%3;")
        .arg(tableReference(), assignments.join(QStringLiteral(",\r\n\t")), updateCondition());
}

// Runs the statement, waits for an update to finish and reads the row back into the columns. It is
// true when nothing was modified. Among the errors set here, code -2 means the condition did not
// match exactly one row, and -3 that the wait ran out.
bool ClickHouseEditRowHelper::applyChanges(QBError* error)
{
    const bool update = initialColumnValues().has_value();
    const QString statement = generateQuery();
    if (statement.isEmpty())
        return true;
    // This is the same text as the update's own WHERE part, so the count below measures exactly
    // the rows the update would change.
    const QString condition = updateCondition();
    // The mutations table is searched by database name, so an empty name is replaced by the
    // database in effect for the connection.
    const QString database = m_databaseName.isEmpty() ? ClickHouseSystemDatabaseQueries::effectiveDatabase(*dbc()) : m_databaseName;
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    const std::chrono::milliseconds timeout = m_mutationTimeout;
    QBError runError;
    bool refused = false;
    // Count, change and wait share one client. Unlike loadTableColumns this asks for no retry: a
    // repeated block would send an INSERT a second time.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (update) {
                // ALTER ... UPDATE changes every row it matches: it runs only for exactly one.
                const QString count = QStringLiteral("SELECT count() FROM %1 WHERE %2").arg(tableReference(), condition);
                const auto rows = client->executeQuery(count, blockError);
                if (!rows || !rows->next(blockError))
                    return;
                const qint64 matched = rows->stringForColumnIndex(0).value_or(QString()).toLongLong();
                // Two identical rows in a table without a key give 2 here, and nothing is sent. A
                // count that cannot be read parses as 0 and stops the update too.
                if (matched != 1) {
                    QBSetError(blockError,
                               QBError::withDescription(errorDomain, -2,
                                                        matched == 0
                                                            ? MorrowOneRowChange::noRowText()
                                                            : QStringLiteral("No row was changed: the row's values match %1 rows of the "
                                                                             "table, and ClickHouse would change them all.")
                                                                  .arg(matched)));
                    return;
                }
            }
            if (!client->executeNonQuery(statement, blockError)) {
                // This marks an error of the statement itself, so that a failed count or a timeout
                // is not later reported as a refusal of the changed columns.
                refused = true;
                return;
            }
            if (!update)
                return;
            // The update is a mutation the server applies after answering: wait for it.
            const QString pending =
                QStringLiteral("SELECT count() FROM system.mutations WHERE database = %1 AND table = %2 AND is_done = 0")
                    .arg(escaping->escapeStringLiteral(database), escaping->escapeStringLiteral(m_tableName));
            QElapsedTimer waited;
            waited.start();
            // The server is asked at once and then about every 50 ms, until the table has no
            // unfinished mutation. The limit is checked after an answer, so even a limit of zero
            // asks once. The thread and the client stay occupied meanwhile.
            while (true) {
                const auto rows = client->executeQuery(pending, blockError);
                if (!rows || !rows->next(blockError))
                    return;
                if (rows->stringForColumnIndex(0).value_or(QString()).toLongLong() == 0)
                    return;
                // Giving up does not cancel anything: the server has accepted the mutation and may
                // still finish it after this error.
                if (waited.elapsed() > timeout.count()) {
                    QBSetError(blockError, QBError::withDescription(errorDomain, -3,
                                                                    QStringLiteral("The server has not finished the change yet.")));
                    return;
                }
                QThread::msleep(50);
            }
        },
        QStringLiteral("ClickHouseEditRowHelper:applyChanges"), dbc(), &runError);
    if (!runError.isNull()) {
        if (refused) {
            // Which cells the server refused, as the grid shows them.
            QStringList changed;
            // This repeats the choice generateInsert makes: a column left to its default was not
            // sent, so it is not named as refused.
            for (const QBEditRowColumnPtr& column : tableColumns())
                if (column->hasBeenModified() && !(!update && isQBDefaultValue(column->columnCurrentValue())))
                    changed.append(column->columnName());
            // Domain, code and the remaining info are kept, so callers can still tell errors
            // apart; only the description is wrapped.
            QVariantMap info = runError.userInfo();
            info.insert(QBLocalizedDescriptionKey, QStringLiteral("The server refused the change of %1: %2")
                                                       .arg(changed.join(QStringLiteral(", ")), runError.localizedDescription()));
            runError = QBError(runError.domain(), runError.code(), info);
        }
        QBSetError(error, runError);
        return false;
    }
    // Read back what the server now holds for the key.
    QStringList select;
    QStringList clauses;
    // Current values are used here, since an edited key now finds the row under its new value. The
    // select list follows the order of tableColumns, which lets the reload assign results by
    // index.
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        select.append(escaping->escapeObject(column->columnName()));
        const QVariant value = column->columnCurrentValue();
        if (column->isPrimaryKey() && value.isValid() && !isQBNull(value))
            clauses.append(QStringLiteral("%1 = %2").arg(escaping->escapeObject(column->columnName()), valueSQL(column, value)));
    }
    // Without a key value there is no way to find the row again, so the columns keep what was
    // entered and the change counts as done.
    if (clauses.isEmpty())
        return true;
    const QString reload = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                               .arg(select.join(QStringLiteral(", ")), tableReference(), clauses.join(QStringLiteral(" AND ")));
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = client->executeQuery(reload, blockError);
            // If no row comes back, the columns keep their values and this is no error.
            while (rows && rows->next(blockError)) {
                for (qsizetype i = 0; i < columns.size(); ++i)
                    columns.at(i)->setColumnCurrentValue(rows->objectForColumnIndex(qint32(i)));
            }
        },
        QStringLiteral("ClickHouseEditRowHelper:reload"), dbc(), &runError);
    // The change has already been made at this point, so false from here only tells that the
    // read-back failed.
    QBSetError(error, runError);
    return runError.isNull();
}
