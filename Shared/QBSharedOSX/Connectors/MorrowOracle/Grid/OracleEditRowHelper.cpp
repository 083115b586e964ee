/*
 * Loads a table's columns from the catalogue and turns the edits made to them into one statement
 * that is run and read back. The columns held by the base class are the shared state:
 * loadTableColumns fills them through readColumns, edits set their current value and modified
 * flag, and the two generators and applyChanges read them. Columns must therefore be loaded before
 * a statement is generated. Whether initial values are present decides between UPDATE and INSERT.
 * Initial values find the row, current values are written and later locate it for the read-back.
 */
#include "Grid/OracleEditRowHelper.h"

#include "Client/OracleHelper.h"
#include "Grid/OracleDataFormatter.h"
#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowOneRowChange.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

namespace {

const QString oracleEditRowDomain = QStringLiteral("oracle.editRow");

bool oracleEditRowIsNull(const QVariant& value)
{
    // An invalid QVariant and the explicit null marker count alike.
    return !value.isValid() || isQBNull(value);
}

// Oracle stores '' as NULL, so a key read as '' is matched like a NULL.
bool oracleEditRowMatchesNull(const QVariant& value)
{
    return oracleEditRowIsNull(value) || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

} // namespace

OracleEditRowHelper::OracleEditRowHelper() = default;

OracleEditRowHelper::~OracleEditRowHelper() = default;

QString OracleEditRowHelper::catalogueName(const QString& name)
{
    // "employees" becomes EMPLOYEES, while "my table" has a space, could only have been created
    // quoted, and is returned unchanged.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    return plain.match(name).hasMatch() ? name.toUpper() : name;
}

QStringList OracleEditRowHelper::cataloguePath(const QStringList& tablePath, const QString& userName)
{
    // The path's names are the catalogue's, exact: "MixedCase" is not
    // MIXEDCASE. Only the login name is typed text, stored folded.
    QStringList path = tablePath.size() > 2 ? tablePath.mid(tablePath.size() - 2) : tablePath;
    // With the user "scott", ["EMP"] becomes ["SCOTT", "EMP"]. Longer paths were already cut to
    // their last two parts, and an empty path stays empty.
    if (path.size() == 1)
        path.prepend(catalogueName(userName));
    return path;
}

QStringList OracleEditRowHelper::tablePath() const
{
    const QStringList path = QBEditRowHelper::tablePath();
    if (path.isEmpty())
        return path;
    return cataloguePath(path, dbc() ? dbc()->username() : QString());
}

QList<OracleEditRowHelper::CatalogueColumn> OracleEditRowHelper::readColumns(const QString& identifier,
                                                                             QBError* error) const
{
    const QStringList path = tablePath();
    QList<CatalogueColumn> columns;
    QBError loadError;
    // The names go in as literals, compared with the catalogue's stored texts, so they must be in
    // stored form and unescaped; tablePath sees to that.
    const std::optional<QString> sql = MorrowNamedQuery::filledQuery(
        dbc(), QStringLiteral("DatabaseTree_ListColumnsForTable"),
        {{QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(path.value(0))},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(path.value(1))}},
        &loadError);
    if (sql) {
        // The block works on this method's locals by reference and the result is used right after,
        // so the call has to finish the block before it returns.
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // The run is asked to retry on error, so the block can start again; without
                // clearing, rows read before the failure would appear twice.
                columns.clear();
                const auto rows = client->executeQuery(*sql, blockError);
                while (rows && rows->next(blockError)) {
                    CatalogueColumn column;
                    // Fields are read by position: 0 is the name, 1 the type, 2 the length passed
                    // on for display, and 5 the key flag. Reordering the columns of the named
                    // query breaks this; only the default is found by name.
                    column.name = rows->stringForColumnIndex(0).value_or(QString());
                    const QString typeName = rows->stringForColumnIndex(1).value_or(QString());
                    column.type = OracleHelper::columnDataTypeDisplay(typeName, rows->stringForColumnIndex(2).value_or(QString()).toLongLong());
                    column.isPrimaryKey = rows->stringForColumnIndex(5).value_or(QString()).toLongLong() != 0;
                    const std::optional<QString> defaultText = rows->stringForColumn(QStringLiteral("DATA_DEFAULT"));
                    // A default of blanks alone counts as none and leaves the value invalid.
                    if (defaultText && !defaultText->trimmed().isEmpty())
                        column.defaultValue = defaultText->trimmed();
                    columns.append(column);
                }
            },
            identifier, dbc(), &loadError, MorrowPoolRunOptions{.retryOnError = true});
    }
    // A failure to fill the query and a failure to run it both end up here. The list returned with
    // an error can be empty or partial, so the error has to be looked at as well.
    QBSetError(error, loadError);
    return columns;
}

void OracleEditRowHelper::loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error)
{
    const auto loaded = readColumns(QStringLiteral("OracleEditRowHelper:loadTableColumns:error:"), error);
    const std::optional<QVariantMap> initialValues = initialColumnValues();
    QList<QBEditRowColumnPtr> columns;
    QStringList names;
    for (const CatalogueColumn& model : loaded) {
        // The requested names are matched in any case, but repeats are judged by exact name: a
        // second ID row is skipped, while "Id" beside ID is a column of its own.
        if ((columnNames && !columnNames->contains(model.name, Qt::CaseInsensitive)) || names.contains(model.name))
            continue;
        auto column = std::make_shared<QBEditRowColumn>();
        column->setColumnName(model.name);
        column->setColumnDefaultValue(model.defaultValue);
        column->setIsPrimaryKey(model.isPrimaryKey);
        column->setIsIdentity(false);
        column->setColumnType(model.type);
        if (initialValues) {
            // The grid names columns as the result did; the catalogue as stored.
            auto found = initialValues->constFind(model.name);
            // An exact match wins. The loop is entered only when there was none and stops at the
            // first name that differs merely in case.
            for (auto it = initialValues->cbegin(); found == initialValues->cend() && it != initialValues->cend(); ++it)
                if (it.key().compare(model.name, Qt::CaseInsensitive) == 0)
                    found = it;
            if (found != initialValues->cend()) {
                // Both values start out equal. The initial one must stay as read, since
                // generateUpdate builds the WHERE clause from it.
                column->setInitialColumnValue(found.value());
                column->setColumnCurrentValue(found.value());
            }
        }
        // Filling in values is not an edit. The generators write only columns with this flag set,
        // so a true here would put untouched columns into the statement.
        column->setHasBeenModified(false);
        columns.append(column);
        names.append(model.name);
    }
    setTableColumns(columns);
}

QList<QBEditRowColumnPtr> OracleEditRowHelper::loadColumnsForInsert(QBError* error)
{
    loadTableColumns(std::nullopt, error);
    return tableColumns();
}

bool OracleEditRowHelper::loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error)
{
    QBError loadError;
    for (const CatalogueColumn& model : readColumns(QStringLiteral("OracleEditRowHelper:loadColumnDetails"), &loadError)) {
        for (const QBEditRowColumnPtr& column : columns) {
            // Only the details are refreshed; the values and modified flags of the given columns
            // stay. Null entries are skipped, and each catalogue column updates the first match
            // alone.
            if (column && column->columnName().compare(model.name, Qt::CaseInsensitive) == 0) {
                column->setColumnType(model.type);
                column->setIsPrimaryKey(model.isPrimaryKey);
                column->setColumnDefaultValue(model.defaultValue);
                break;
            }
        }
    }
    QBSetError(error, loadError);
    // Success means the catalogue was read, not that every given column was found in it.
    return loadError.isNull();
}

bool OracleEditRowHelper::hasKey() const
{
    // Judged from the columns currently held, so without loaded columns the answer is false.
    const auto columns = tableColumns();
    return std::any_of(columns.cbegin(), columns.cend(), [](const QBEditRowColumnPtr& c) { return c->isPrimaryKey(); });
}

QString OracleEditRowHelper::generateInsert()
{
    const auto escaping = escaper();
    QStringList names;
    QStringList values;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        const QVariant value = column->columnCurrentValue();
        // Leaving a column out of the list lets Oracle apply its default. A column set to NULL by
        // the user is modified and stays in.
        if (isQBDefaultValue(value) || !column->hasBeenModified())
            continue;
        if (column->isIdentity() &&
            (oracleEditRowIsNull(value) || (value.typeId() == QMetaType::QString && value.toString().isEmpty())))
            continue;
        names.append(escaping->escapeObject(column->columnName()));
        values.append(OracleDataFormatter::sqlLiteral(value, column->columnType()));
    }
    const QString table = escaping->escapeObjectPath(tablePath());
    if (names.isEmpty())
        return QStringLiteral("INSERT INTO %1\nDEFAULT VALUES;").arg(table);
    // All three texts go into a single arg call, which replaces the markers in one pass. Chained
    // calls would also replace a "%1" found inside a user's value.
    return QStringLiteral("INSERT INTO %1\n(%2)\nVALUES (%3);")
        .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString OracleEditRowHelper::generateUpdate()
{
    // Without a key there would be no WHERE terms to limit the update to one row.
    if (!hasKey())
        return {};
    const auto escaping = escaper();
    QStringList sets;
    QStringList wheres;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        const QString name = escaping->escapeObject(column->columnName());
        if (column->isPrimaryKey()) {
            // The row as it was read: a key the user changed is set below.
            const QVariant read = column->initialColumnValue();
            // A comparison with NULL is never true in SQL, so "= NULL" would find no row. Oracle
            // reads '' as NULL too, hence the wider check.
            wheres.append(oracleEditRowMatchesNull(read)
                              ? QStringLiteral("%1 IS NULL").arg(name)
                              : QStringLiteral("%1 = %2").arg(name, OracleDataFormatter::sqlLiteral(read, column->columnType())));
        }
        // This is a separate step, not an else, because a key column can need both: changing ID
        // from 7 to 9 gives SET ID = 9 with WHERE ID = 7.
        if (column->hasBeenModified() && !isQBDefaultValue(column->columnCurrentValue()))
            sets.append(QStringLiteral("%1 = %2").arg(
                name, OracleDataFormatter::sqlLiteral(column->columnCurrentValue(), column->columnType())));
        else if (column->hasBeenModified())
            sets.append(QStringLiteral("%1 = DEFAULT").arg(name));
    }
    // No assignments means nothing to do, which applyChanges treats as success.
    if (sets.isEmpty())
        return {};
    return QStringLiteral("UPDATE %1\nSET %2\nWHERE %3;")
        .arg(escaping->escapeObjectPath(tablePath()), sets.join(QStringLiteral(",\n    ")), wheres.join(QStringLiteral(" AND ")));
}

bool OracleEditRowHelper::applyChanges(QBError* error)
{
    const bool isUpdate = initialColumnValues().has_value();
    // This must come before generateUpdate, whose empty text for a missing key would otherwise be
    // taken below for an unchanged row and reported as success.
    if (isUpdate && !hasKey()) {
        QBSetError(error, QBError::withDescription(oracleEditRowDomain, -1,
                                                   QStringLiteral("The table has no primary key, so the row cannot be "
                                                                  "identified. Nothing was changed.")));
        return false;
    }
    const QString statement = isUpdate ? generateUpdate() : generateInsert();
    if (statement.isEmpty())
        return true;
    const auto escaping = escaper();
    QStringList names;
    QStringList keyTerms;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        names.append(escaping->escapeObject(column->columnName()));
        const QVariant value = column->columnCurrentValue();
        // The terms use the current values, because after an UPDATE that changes the key the row
        // is found only under the new one. A NULL or a default is left out, as its stored value
        // isn't known here.
        if (column->isPrimaryKey() && !oracleEditRowIsNull(value) && !isQBDefaultValue(value))
            keyTerms.append(QStringLiteral("%1 = %2").arg(escaping->escapeObject(column->columnName()),
                                                           OracleDataFormatter::sqlLiteral(value, column->columnType())));
    }
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // When the change fails there is no new row to read, and the error is already in
            // blockError.
            if (!MorrowOneRowChange::apply(*client, statement, oracleEditRowDomain, blockError))
                return;
            // An insert whose key Oracle fills in leaves no term to search by, so the change
            // stands without a read-back.
            if (keyTerms.isEmpty())
                return;
            readStoredRow(*client,
                        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND rownum = 1")
                            .arg(names.join(QStringLiteral(", ")), escaping->escapeObjectPath(tablePath()),
                                 keyTerms.join(QStringLiteral(" AND "))),
                        blockError);
        },
        QStringLiteral("OracleEditRowHelper:applyChanges:"), dbc(), &runError, MorrowDatabaseConnectionPool::onTabSession(dbc()));
    QBSetError(error, runError);
    return runError.isNull();
}
