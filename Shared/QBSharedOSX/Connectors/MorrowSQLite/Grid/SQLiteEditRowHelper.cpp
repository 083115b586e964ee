/*
 * Turns one edited grid row into an INSERT or UPDATE and runs it on the connection's pool. Loading
 * copies the table's columns into edit columns with their initial and current values, and the
 * statements are built from those. Applying picks UPDATE when the row has initial values,
 * otherwise INSERT, and after success reads the row again by its primary key. An UPDATE of a table
 * runs in a savepoint, so it can be undone when the number of changed rows is not accepted.
 */
#include "Grid/SQLiteEditRowHelper.h"

#include <optional>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include "Client/SQLiteClient.h"
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Connection/SQLiteDatabaseConnectionHelper.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Grid/SQLiteRowLocator.h"
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Extensions/StringDiacriticFolding.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowCore/Client/MorrowOneRowChange.h>
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableManager.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

const QString errorDomain = QStringLiteral("SQLiteEditRowHelper");
const QString savePointName = QStringLiteral("EditRowSavePoint");

bool isAbsentOrNull(const QVariant& value)
{
    return !value.isValid() || isQBNull(value);
}

// A value as an SQLite literal; the default marker as DEFAULT.
QString literalFor(const QVariant& value)
{
    if (isQBDefaultValue(value))
        return QStringLiteral("DEFAULT");
    return SQLiteTableManager::prepareObjectForInsertStatement(value);
}

// The condition that a column still holds the value the grid read; empty
// for a value whose form the grid may have changed.
QString unchangedCondition(const QString& escapedName, const QVariant& initial)
{
    if (isAbsentOrNull(initial))
        return QStringLiteral("%1 IS NULL").arg(escapedName);
    const QString literal = SQLiteTableManager::prepareObjectForInsertStatement(initial);
    // IS gives a plain false where = would give NULL if the cell has become NULL since. Types not
    // handled here or below end in the empty string, and the caller then adds no condition for
    // that column.
    if (QBVariant::isNumber(initial) || initial.metaType().id() == QMetaType::QString)
        return QStringLiteral("%1 IS %2").arg(escapedName, literal);
    // Text that is not valid UTF-8 reads as bytes: compared as bytes.
    if (initial.metaType().id() == QMetaType::QByteArray)
        return QStringLiteral("CAST(%1 AS BLOB) IS %2").arg(escapedName, literal);
    return QString();
}

} // namespace

SQLiteEditRowHelper::SQLiteEditRowHelper() = default;

SQLiteEditRowHelper::~SQLiteEditRowHelper() = default;

void SQLiteEditRowHelper::setTablePath(const QStringList& value)
{
    QBEditRowHelper::setTablePath(value.isEmpty() ? QStringList() : QStringList{value.first()});
}

QString SQLiteEditRowHelper::tableName() const
{
    // A query tab's grid names the table after its database ("main").
    const QStringList path = tablePath();
    return path.isEmpty() ? QString() : path.last();
}

std::shared_ptr<SQLiteDatabaseConnectionDetails> SQLiteEditRowHelper::sqliteDBC() const
{
    // Null without a connection or with one of another kind; findTable() then finds no table.
    return std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc());
}

std::shared_ptr<SQLiteTable> SQLiteEditRowHelper::findTable() const
{
    const auto details = sqliteDBC();
    if (!details)
        return nullptr;
    // Both names are folded alike, so two tables whose names differ only in what folding removes
    // count as several matches.
    const QString wanted = QBString::foldedForSearch(tableName());
    // Has three outcomes: the table, a null pointer inside the optional when several match, and an
    // empty optional when none does. Only the last leads to the reload below; several matches end
    // the search at once.
    const auto find = [&]() -> std::optional<std::shared_ptr<SQLiteTable>> {
        std::shared_ptr<SQLiteTable> match;
        for (const auto& table : details->dbcHelper()->sqliteTables()) {
            if (!table || QBString::foldedForSearch(table->name()) != wanted)
                continue;
            if (match)
                return nullptr;
            match = table;
        }
        return match ? std::optional(match) : std::nullopt;
    };
    if (const auto found = find())
        return *found;
    // A table made since the cache was read (by a statement of a query tab).
    details->dbcHelper()->reloadTables();
    // After the reload, no match and several matches both come out as null.
    return find().value_or(nullptr);
}

void SQLiteEditRowHelper::loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error)
{
    // Without a table the function returns before setTableColumns(), so the columns loaded earlier
    // stay.
    const auto table = findTable();
    if (!table) {
        QBSetError(error, QBError::withDescription(errorDomain, -1,
                                                   QStringLiteral("Table not found or multiple tables match")));
        return;
    }
    const std::optional<QVariantMap> initialValues = initialColumnValues();
    QList<QBEditRowColumnPtr> columns;
    for (const auto& tableColumn : table->columns()) {
        if (!tableColumn)
            continue;
        const QString name = tableColumn->name();
        // SQLite's column names ignore case, so a grid's "ID" selects the column "Id". Without a
        // list of names all columns are loaded.
        if (columnNames && !columnNames->contains(name, Qt::CaseInsensitive))
            continue;
        auto column = std::make_shared<QBEditRowColumn>();
        column->setColumnName(name);
        if (!tableColumn->defaultValue().isNull())
            column->setColumnDefaultValue(tableColumn->defaultValue());
        column->setIsPrimaryKey(tableColumn->isPrimaryKey());
        column->setIsIdentity(tableColumn->autoIncrement());
        // A new row has no initial values, and neither value is then set here.
        if (initialValues && initialValues->contains(name)) {
            const QVariant value = initialValues->value(name);
            column->setInitialColumnValue(value);
            column->setColumnCurrentValue(value);
        }
        // Both statement builders write only columns with this flag, so a freshly loaded row has
        // nothing to write until it is edited.
        column->setHasBeenModified(false);
        columns.append(column);
    }
    setTableColumns(columns);
}

QString SQLiteEditRowHelper::generateInsert()
{
    // The result is a null string, which applyChanges() tells apart from a statement and reports
    // as a missing table.
    if (!findTable())
        return {};
    const auto escaping = escaper();
    QStringList names;
    QStringList values;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        const QVariant value = column->columnCurrentValue();
        // A column left out of the INSERT gets its default from SQLite.
        if (isQBDefaultValue(value) || !column->hasBeenModified())
            continue;
        const bool emptyText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
        // A cleared identity column is left out so that SQLite assigns the number; an empty text
        // would not fit an integer key.
        if (column->isIdentity() && (isAbsentOrNull(value) || emptyText))
            continue;
        names.append(escaping->escapeObject(column->columnName()));
        values.append(literalFor(value));
    }
    // SQL allows no empty column list, so a row without entered values needs this form.
    if (names.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES;").arg(escaping->escapeObjectPath(tablePath()));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(escaping->escapeObject(tableName()), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString SQLiteEditRowHelper::generateUpdate()
{
    const auto escaping = escaper();
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    // With a key among the loaded columns, the key finds the row and the other conditions only
    // guard edited cells. Without one, the initial values of all loaded columns together have to
    // find it.
    const bool hasKey = std::any_of(columns.cbegin(), columns.cend(),
                                    [](const QBEditRowColumnPtr& column) { return column->isPrimaryKey(); });
    QStringList conditions;
    QStringList assignments;
    for (const QBEditRowColumnPtr& column : columns) {
        const QString name = escaping->escapeObject(column->columnName());
        if (column->isPrimaryKey() || !hasKey) {
            // The initial value, since the stored row still has the old key while the key itself
            // is edited: changing id from 3 to 4 sets id = 4 where id = 3. NULL needs its own
            // form, as "= NULL" matches no row.
            const QVariant initial = column->initialColumnValue();
            if (isAbsentOrNull(initial))
                conditions.append(QStringLiteral("%1 IS NULL").arg(name));
            else
                conditions.append(QStringLiteral("%1 = %2").arg(name, escaping->escapeColumnValue(initial)));
        }
        if (column->hasBeenModified()) {
            assignments.append(QStringLiteral("%1 = %2").arg(name, literalFor(column->columnCurrentValue())));
            // The cell still holds what the grid showed: a value another
            // program wrote since is never overwritten unseen (no row then
            // matches, and the edit stays pending with the reason).
            if (hasKey && !column->isPrimaryKey()) {
                if (const QString unchanged = unchangedCondition(name, column->initialColumnValue()); !unchanged.isEmpty())
                    conditions.append(unchanged);
            }
        }
    }
    const QString escapedTable = escaping->escapeObject(tableName());
    QString whereClause = conditions.join(QStringLiteral(" AND "));
    if (!hasKey && !conditions.isEmpty()) {
        // Identical keyless rows all match the values; the rowid picks the
        // one the grid shows, by its place among them.
        const auto table = findTable();
        const QString rowId = table ? SQLiteRowLocator::rowIdNameForTable(*table) : QString();
        // Without a usable rowid name the values alone stay as the condition, and the row count in
        // runStatement() decides whether the update stands.
        if (!rowId.isEmpty())
            whereClause = SQLiteRowLocator::singleRowCondition(escapedTable, rowId, whereClause, identicalRowsAbove());
    }
    // With key id 3 and name edited from 'a' to 'b', table t gets, quoting aside: UPDATE t SET
    // name = 'b' WHERE id = 3 AND name IS 'a'.
    return QStringLiteral("UPDATE\r\n\t%1\r\nSET\r\n\t%2\r\nWHERE\r\n\t%3;")
        .arg(escapedTable, assignments.join(QStringLiteral(",\r\n\t")), whereClause);
}

QStringList SQLiteEditRowHelper::returnedColumnNames(bool)
{
    // SQLite knows the RETURNING clause from 3.35.0 on, written as 3 * 1000000 + 35 * 1000. The
    // library loaded at run time is asked, not the header compiled against.
    if (sqlite3_libversion_number() < 3035000)
        return {};
    const auto table = findTable();
    if (!table || table->isView() || !table->virtualModDetails().isNull())
        return {};
    // The rowid is preferred because it names a single row even in a table without a key; the key
    // columns serve where no rowid name can be used.
    if (const QString rowId = SQLiteRowLocator::rowIdNameForTable(*table); !rowId.isEmpty())
        return {rowId};
    return keyColumnNames();
}

bool SQLiteEditRowHelper::placesIdenticalRows()
{
    // Must agree with generateUpdate(), which uses the row's place among identical ones under the
    // same two conditions: no key column loaded, and a rowid name at hand.
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    if (std::any_of(columns.cbegin(), columns.cend(), [](const QBEditRowColumnPtr& column) { return column->isPrimaryKey(); }))
        return false;
    const auto table = findTable();
    return table && !SQLiteRowLocator::rowIdNameForTable(*table).isEmpty();
}

bool SQLiteEditRowHelper::applyChanges(QBError* error)
{
    // The presence of initial values decides, not their content: an empty map still means an
    // update.
    const bool isUpdate = initialColumnValues().has_value();
    // Built before the run: reading the table cache may itself need the pool.
    const QString statement = isUpdate ? generateUpdate() : generateInsert();
    if (statement.isNull()) {
        QBSetError(error, QBError::withDescription(errorDomain, -1,
                                                   QStringLiteral("Table not found or multiple tables match")));
        return false;
    }
    // A view's INSTEAD OF triggers change rows SQLite does not count.
    const auto table = isUpdate ? findTable() : nullptr;
    // Inserts are not counted. Only a table known to be a view is exempt among updates; one that
    // is not found is still checked.
    const bool checkSingleRow = isUpdate && !(table && table->isView());
    if (!runStatement(statement, checkSingleRow, error))
        return false;
    readBackRow();
    return true;
}

bool SQLiteEditRowHelper::runStatement(const QString& statement, bool checkSingleRow, QBError* error)
{
    // A local error, so that failure can be tested below even when the caller passed no error
    // pointer.
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            auto* sqlite = dynamic_cast<SQLiteClient*>(client.get());
            // Without the SQLite client there are no savepoints to undo with, so the statement
            // runs uncounted, as it does for inserts and views.
            if (!checkSingleRow || !sqlite) {
                client->executeNonQuery(statement, blockError);
                return;
            }
            // A savepoint also works inside a transaction that is already open, where BEGIN would
            // fail, and undoing it leaves the earlier work of that transaction alone.
            if (!sqlite->startSavePointWithName(savePointName, blockError))
                return;
            // Rolling back undoes the changes but leaves the savepoint itself in place, so the
            // release must follow; otherwise a transaction it started would stay open. Neither
            // call is given the error pointer, so the reason for the undo is what gets reported.
            const auto undo = [&] {
                sqlite->rollbackToSavePointWithName(savePointName);
                sqlite->releaseSavePointWithName(savePointName);
            };
            // Kept apart from blockError so that the statement's failure can be tested and undone
            // before it is passed on.
            QBError statementError;
            client->executeNonQuery(statement, &statementError);
            if (statementError) {
                undo();
                QBSetError(blockError, statementError);
                return;
            }
            // changes() counts the rows this UPDATE itself changed, not those of triggers.
            QBError countError;
            // No real count is negative, so -1 shows that the query gave neither a row nor an
            // error.
            qint64 changed = -1;
            // Has to use the same client, with no other change in between, because changes()
            // speaks for the latest INSERT, UPDATE or DELETE of its own connection.
            const auto cursor = client->executeQuery(QStringLiteral("SELECT changes()"), &countError);
            if (cursor && !countError && cursor->next(&countError))
                changed = cursor->numberForColumnIndex(0).toLongLong();
            if (countError) {
                undo();
                QBSetError(blockError, countError);
                return;
            }
            // When another program has altered the edited cell, the guard condition fails, the
            // count is 0 and the update is undone with this error.
            if (QBError wrongCount = MorrowOneRowChange::errorForChangedRows(changed, errorDomain); !wrongCount.isNull()) {
                undo();
                QBSetError(blockError, wrongCount);
                return;
            }
            // The change is kept from here on. If the savepoint began the transaction, the release
            // is also the commit and can itself fail, so this one passes the error on.
            sqlite->releaseSavePointWithName(savePointName, blockError);
        },
        QStringLiteral("SQLiteEditRowHelper:applyChanges:"), dbc(), &runError, MorrowDatabaseConnectionPool::onTabSession(dbc()));
    if (runError) {
        QBSetError(error, runError);
        return false;
    }
    return true;
}

void SQLiteEditRowHelper::readBackRow()
{
    // Fetches what SQLite really stored, which can differ from what was entered through defaults,
    // triggers or type conversion: the text '5' in an INTEGER column comes back as the number 5.
    const auto escaping = escaper();
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    QStringList names;
    QStringList conditions;
    for (const QBEditRowColumnPtr& column : columns) {
        const QString name = escaping->escapeObject(column->columnName());
        // One name per column, in the order of the list; the loop over the result relies on this
        // to match values by index.
        names.append(name);
        // The current value, not the initial one, because the change just made may have altered
        // the key.
        const QVariant current = column->columnCurrentValue();
        if (column->isPrimaryKey() && !isAbsentOrNull(current) && !isQBDefaultValue(current))
            conditions.append(QStringLiteral("%1 = %2").arg(name, literalFor(current)));
    }
    // A new row whose key SQLite assigned has no value to search by, so it keeps the values as
    // entered.
    if (conditions.isEmpty())
        return;
    const QString query = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                              .arg(names.join(QStringLiteral(", ")), escaping->escapeObject(tableName()),
                                   conditions.join(QStringLiteral(" AND ")));
    // A failed read-back leaves the values as entered; the change itself stands.
    QBError ignored;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto cursor = client->executeQuery(query, blockError);
            // If the row is not found, for instance because it is gone again, the columns stay
            // untouched.
            if (!cursor || !cursor->next(blockError))
                return;
            for (qsizetype index = 0; index < columns.size(); ++index)
                columns.at(index)->setColumnCurrentValue(cursor->objectForColumnIndex(quint64(index)));
        },
        QStringLiteral("SQLiteEditRowHelper:applyChanges:"), dbc(), &ignored, MorrowDatabaseConnectionPool::onTabSession(dbc()));
}
