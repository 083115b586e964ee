/*
 * Reads a table's column descriptions from the server and turns edited values into one INSERT or
 * UPDATE. The three loaders share one catalogue query, and differ in whether they store the
 * columns, return them or refresh the caller's own objects. The statement builders then work from
 * the stored columns, their modified marks and their initial values, so the table path and columns
 * must be set before changes are applied. The presence of initial row values decides between
 * updating and inserting.
 */
#include "Grid/MySQLEditRowHelper.h"

#include "Client/MySQLClient.h"
#include "Client/MySQLClientResultSet.h"
#include "Scripts/MySQLScriptSupport.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/Client/MorrowOneRowChange.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString mySQLEditRowErrorDomain = QStringLiteral("mysql.editRow");

// An empty string is not absent: just an invalid variant or the null marker is, so callers test
// for empty text themselves.
bool mySQLEditRowIsAbsent(const QVariant& value)
{
    return !value.isValid() || isQBNull(value);
}

} // namespace

MySQLEditRowHelper::MySQLEditRowHelper() = default;

MySQLEditRowHelper::~MySQLEditRowHelper() = default;

void MySQLEditRowHelper::setTablePath(const QStringList& value)
{
    // Accepts a table name alone or a two-part path, with no empty part. Anything else, such as
    // three parts, is ignored and the earlier path stays in force.
    if ((value.size() == 1 || value.size() == 2) && !value.last().isEmpty() && !value.first().isEmpty())
        m_tablePath = value;
}

// Runs the catalogue query for the current path and returns fresh column objects, leaving the
// stored columns alone. The caller chooses through retry whether the pool may run the block again
// after an error.
QList<QBEditRowColumnPtr> MySQLEditRowHelper::readColumns(const QString& identifier, bool retry, QBError* error)
{
    QList<QBEditRowColumnPtr> collected;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The pool may run this block more than once. Without the clear, rows gathered before
            // a failed attempt would appear twice.
            collected.clear();
            const std::optional<QString> text = dbc()->queryLoader()->queryByTitle(QStringLiteral("ColumnsForTable"), blockError);
            const std::optional<QString> sql =
                text ? MorrowQueryTemplate::fill(*text, MySQLScript::objectValues(m_tablePath), *dbc()->escaper(), blockError)
                     : std::nullopt;
            // Either the query text or its filling failed; both were given blockError to report
            // through, and the result stays empty.
            if (!sql)
                return;
            const auto rows = client->executeQuery(*sql, blockError);
            while (rows && rows->next(blockError)) {
                auto column = std::make_shared<QBEditRowColumn>();
                column->setColumnName(rows->stringForColumn(QStringLiteral("COLUMN_NAME")).value_or(QString()));
                column->setColumnType(rows->stringForColumn(QStringLiteral("DATA_TYPE")).value_or(QString()));
                column->setIsNullable(rows->stringForColumn(QStringLiteral("IS_NULLABLE")).value_or(QString()) == QLatin1String("YES"));
                const std::optional<QString> defaultValue = rows->stringForColumn(QStringLiteral("COLUMN_DEFAULT"));
                // A missing default becomes the null marker, which keeps it distinct from a
                // default that is an empty string.
                column->setColumnDefaultValue(defaultValue ? QVariant(*defaultValue) : QBNull());
                // Just primary key columns count. A table with nothing but a unique index has no
                // key here, so generateUpdate matches its rows on all the loaded columns.
                column->setIsPrimaryKey(rows->stringForColumn(QStringLiteral("COLUMN_KEY")).value_or(QString()) == QLatin1String("PRI"));
                const QString extra = rows->stringForColumn(QStringLiteral("EXTRA")).value_or(QString());
                column->setIsIdentity(extra.contains(QLatin1String("auto_increment"), Qt::CaseInsensitive));
                // "VIRTUAL GENERATED" or "STORED GENERATED".
                column->setIsGenerated(extra.contains(QLatin1String("GENERATED"), Qt::CaseInsensitive));
                collected.append(column);
            }
        },
        identifier, dbc(), &runError, MorrowPoolRunOptions{.retryOnError = retry});
    QBSetError(error, runError);
    return collected;
}

// Replaces the stored columns with those read, narrowed to columnNames when given. Names are
// filtered without regard to case, but initial values are looked up by exact name, so their keys
// must be spelled as the server returns them.
void MySQLEditRowHelper::loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error)
{
    // With no table the stored columns are emptied, and the failure goes to reportError while the
    // error argument is left untouched.
    if (m_tablePath.isEmpty()) {
        setTableColumns({});
        MySQLClient::reportError(QBError::withDescription(QStringLiteral("mysql.loadTableColumns.noTableName"), 0, QString()), {});
        return;
    }
    const std::optional<QVariantMap> initialValues = initialColumnValues();
    QList<QBEditRowColumnPtr> columns;
    for (const QBEditRowColumnPtr& column : readColumns(QStringLiteral("MySQLEditRowHelper:loadTableColumns"), true, error)) {
        if (columnNames && !columnNames->contains(column->columnName(), Qt::CaseInsensitive))
            continue;
        if (initialValues && initialValues->contains(column->columnName())) {
            column->setInitialColumnValue(initialValues->value(column->columnName()));
            column->setColumnCurrentValue(initialValues->value(column->columnName()));
        }
        // The mark is cleared after the values are filled in, because both statement builders
        // write just the columns marked as modified.
        column->setHasBeenModified(false);
        columns.append(column);
    }
    setTableColumns(columns);
}

// Hands the columns to the caller without storing them, and without a retry.
QList<QBEditRowColumnPtr> MySQLEditRowHelper::loadColumnsForInsert(QBError* error)
{
    if (m_tablePath.isEmpty())
        return {};
    return readColumns(QStringLiteral("MySQLEditRowHelper:loadColumnsForInsert"), false, error);
}

// Copies type, nullability and default into the caller's own column objects, matched by exact
// name. Their values, modified marks and key, identity and generated flags are not touched.
bool MySQLEditRowHelper::loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error)
{
    if (columns.isEmpty() || m_tablePath.isEmpty())
        return true;
    for (const QBEditRowColumnPtr& loaded : readColumns(QStringLiteral("MySQLEditRowHelper:loadColumnDetails"), false, error)) {
        const auto found = std::find_if(columns.cbegin(), columns.cend(), [&](const QBEditRowColumnPtr& column) {
            return column && column->columnName() == loaded->columnName();
        });
        if (found == columns.cend())
            continue;
        (*found)->setColumnType(loaded->columnType());
        (*found)->setIsNullable(loaded->isNullable());
        (*found)->setColumnDefaultValue(loaded->columnDefaultValue());
    }
    return true;
}

// Builds the statement once, before the pool runs it, and succeeds when the run leaves no error.
// For an update, finding no row also counts as an error.
bool MySQLEditRowHelper::applyChanges(QBError* error)
{
    const bool update = initialColumnValues().has_value();
    const QString statement = update ? generateUpdate() : generateInsert();
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            QBError statementError;
            const auto cursor = client->executeQuery(statement, &statementError);
            // Reads the result to its end, since an error can also surface while rows are fetched;
            // the loop stops at the first one.
            while (cursor && statementError.isNull() && cursor->next(&statementError)) {
            }
            if (!cursor || !statementError.isNull()) {
                // A null cursor may come without an error in statementError, in which case the
                // client's last error is reported instead.
                QBSetError(blockError, statementError.isNull() ? client->lastError() : statementError);
                return;
            }
            // Matched, not changed: an UPDATE to the same value changes no row but finds it.
            const auto* mySQLCursor = dynamic_cast<MySQLClientResultSet*>(cursor.get());
            const qint64 matched = mySQLCursor ? mySQLCursor->numberOfMatchedRows() : cursor->numberOfAffectedRows();
            // No match means the WHERE clause built from the initial values no longer finds the
            // row, for example because it was deleted meanwhile. Inserts are not checked this way.
            if (update && matched == 0)
                QBSetError(blockError, MorrowOneRowChange::errorForChangedRows(0, mySQLEditRowErrorDomain));
        },
        QStringLiteral("MySQLEditRowHelper:applyChanges"), dbc(), &runError, MorrowDatabaseConnectionPool::onTabSession(dbc()));
    QBSetError(error, runError);
    return runError.isNull();
}

// Lists just the modified columns that are not generated, so the server fills in the rest. Names
// and values grow together, one of each per column, and must stay in step.
QString MySQLEditRowHelper::generateInsert()
{
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    QStringList names;
    QStringList values;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        if (!column->hasBeenModified() || column->isGenerated())
            continue;
        const QVariant value = column->columnCurrentValue();
        const bool isText = value.metaType().id() == QMetaType::QString;
        // An auto-increment column left empty takes the next number.
        if (column->isIdentity() && (mySQLEditRowIsAbsent(value) || (isText && value.toString().isEmpty())))
            continue;
        names.append(escaping->escapeObject(column->columnName()));
        // The typed word NULL in any letter case means a null, just as an absent value does.
        const bool isNull = mySQLEditRowIsAbsent(value) || (isText && value.toString().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0);
        if (!isNull)
            values.append(escaping->escapeColumnValue(value));
        else
            values.append(column->isNullable() ? QStringLiteral("NULL") : QStringLiteral("''"));
    }
    const QString table = escaping->escapeObjectPath(m_tablePath);
    // With no column to write, the empty lists ask for a row made of defaults alone.
    if (names.isEmpty())
        return QStringLiteral("INSERT INTO %1 () VALUES();").arg(table);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

// The WHERE clause uses initial values and SET uses current ones, so a key changed from 7 to 8
// still finds the row under 7. Without a key, every stored column joins the WHERE clause, and
// LIMIT 1 keeps identical rows from being changed together.
QString MySQLEditRowHelper::generateUpdate()
{
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    const bool hasKey = std::any_of(columns.cbegin(), columns.cend(),
                                    [](const QBEditRowColumnPtr& column) { return column->isPrimaryKey(); });
    QStringList sets;
    QStringList wheres;
    for (const QBEditRowColumnPtr& column : columns) {
        if (column->isPrimaryKey() || !hasKey)
            wheres.append(clauseForValue(column->initialColumnValue(), column, false));
        if (column->hasBeenModified())
            sets.append(clauseForValue(column->columnCurrentValue(), column, true));
    }
    return QStringLiteral("UPDATE\r\n\t%1\r\nSET\r\n\t%2\r\nWHERE\r\n\t%3\r\nLIMIT 1;")
        .arg(escaping->escapeObjectPath(m_tablePath), sets.join(QStringLiteral(",\r\n\t")), wheres.join(QStringLiteral(" AND ")));
}

// Writes bit values in a form the server reads as bits, and leaves other types and absent values
// to the base class.
QString MySQLEditRowHelper::clauseForValue(const QVariant& value, const QBEditRowColumnPtr& column, bool isSet)
{
    if (!mySQLEditRowIsAbsent(value) && column->columnType().startsWith(QLatin1String("bit"), Qt::CaseInsensitive)) {
        const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
        const QString name = escaping->escapeObject(column->columnName());
        const QString text = value.toString();
        // Left unquoted, true and false are MySQL's own constants for 1 and 0; in quotes they
        // would be plain strings.
        if (value.metaType().id() == QMetaType::QString
            && (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0))
            return QStringLiteral("%1 = %2").arg(name, text);
        static const QRegularExpression binaryDigits(QStringLiteral("^[01]+$"));
        // Text of zeros and ones is read as binary digits: "101" becomes 0b101, which is 5, not
        // one hundred and one.
        if (binaryDigits.match(text).hasMatch())
            return QStringLiteral("%1 = 0b%2").arg(name, text);
        return QStringLiteral("%1 = %2").arg(name, escaping->escapeColumnValue(value));
    }
    return QBEditRowHelper::clauseForValue(value, column, isSet);
}

// Names the key columns an INSERT can hand back, which needs MariaDB 10.5 or later, where INSERT
// accepts RETURNING. Updates, other servers and an unknown version get an empty list.
QStringList MySQLEditRowHelper::returnedColumnNames(bool insert)
{
    const std::optional<QString> version =
        dbc() ? MySQLVersionHelper::sharedInstance().versionForIdentifier(dbc()->connectionId()) : std::nullopt;
    if (!insert || !version || !version->contains(QLatin1String("mariadb"), Qt::CaseInsensitive))
        return {};
    // An older MariaDB told clients "5.5.5-" before its own version.
    QString own = *version;
    // The prefix is six characters long, so "5.5.5-10.5-MariaDB" becomes "10.5-MariaDB". Left in
    // place, it would be parsed as 5.5 and fail the check below.
    if (own.startsWith(QLatin1String("5.5.5-")))
        own = own.mid(6);
    const auto [major, minor] = MySQLVersionInfo::parse(own);
    if (major < 10 || (major == 10 && minor < 5))
        return {};
    return keyColumnNames();
}
