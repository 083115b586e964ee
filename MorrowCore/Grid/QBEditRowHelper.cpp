/*
 * Keeps the columns of one edited row and turns their values into SET and WHERE terms, while
 * loading columns and writing or running statements stop at QB_MUST_BE_OVERRIDDEN until a
 * connector supplies them. Both clauseForValue overloads share the same NULL handling and take
 * their quoting from escaper(), so the connection details should be set before terms are built. A
 * connector's statement can then pass through withReturnedColumns, which asks returnedColumnNames
 * what to append. readStoredRow closes the round trip by writing a fetched row into the same
 * column objects.
 */
#include "QBEditRowHelper.h"

#include "Client/DatabaseResultSet.h"
#include "Client/MorrowDBC.h"
#include "Client/MorrowDatabaseClient.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Escaping/SQLEscaper.h"
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

#include <cmath>


namespace {

bool isNumericType(const QString& type)
{
    // The whole type name must match, in any case: "INT" counts as numeric, while "decimal(10,2)"
    // does not and its values go through the escaper.
    static const QStringList types = {
        QStringLiteral("int"),     QStringLiteral("bigint"), QStringLiteral("integer"),
        QStringLiteral("smallint"), QStringLiteral("decimal"), QStringLiteral("numeric"),
        QStringLiteral("float"),   QStringLiteral("real"),   QStringLiteral("money"),
    };
    return types.contains(type, Qt::CaseInsensitive);
}

bool isAbsentOrNull(const QVariant& value)
{
    return !value.isValid() || isQBNull(value);
}

QString nullTerm(const QString& name, bool isSet)
{
    // An assignment takes "= NULL", but in a WHERE that comparison is never true, so a NULL there
    // needs IS NULL.
    return isSet ? QStringLiteral("%1 = NULL").arg(name) : QStringLiteral("%1 IS NULL").arg(name);
}

} // namespace

QBEditRowHelper::QBEditRowHelper() : QBEditRowHelper(false) {}

QBEditRowHelper::QBEditRowHelper(bool isInsert) : m_isInsert(isInsert) {}

QBEditRowHelper::~QBEditRowHelper() = default;

void QBEditRowHelper::clearChanges()
{
    // The columns are shared pointers, so whoever else holds one of these objects sees it reset
    // too.
    for (const QBEditRowColumnPtr& column : std::as_const(m_tableColumns)) {
        column->setHasBeenModified(false);
        column->setInitialColumnValue(QVariant());
        column->setColumnCurrentValue(QVariant());
    }
}

void QBEditRowHelper::loadTableColumns()
{
    QBError ignored;
    loadTableColumns(std::nullopt, &ignored);
}

void QBEditRowHelper::loadTableColumns(const std::optional<QStringList>&, QBError*)
{
    QB_MUST_BE_OVERRIDDEN("loadTableColumns:error:");
}

QList<QBEditRowColumnPtr> QBEditRowHelper::loadColumnsForInsert(QBError*)
{
    QB_MUST_BE_OVERRIDDEN("loadColumnsForInsert:");
}

bool QBEditRowHelper::loadColumnDetails(const QList<QBEditRowColumnPtr>&, QBError*)
{
    QB_MUST_BE_OVERRIDDEN("loadColumnDetails:error:");
}

bool QBEditRowHelper::applyChanges(QBError*)
{
    QB_MUST_BE_OVERRIDDEN("applyChanges:");
}

QString QBEditRowHelper::generateInsert()
{
    QB_MUST_BE_OVERRIDDEN("generateInsert");
}

QString QBEditRowHelper::generateUpdate()
{
    QB_MUST_BE_OVERRIDDEN("generateUpdate");
}

bool QBEditRowHelper::isNumericLiteral(const QString& text)
{
    return QBDecimal::isValid(text);
}

void QBEditRowHelper::readStoredRow(MorrowDatabaseClient& client, const QString& select, QBError* error)
{
    // Values are matched to columns by position, so the SELECT must list them in tableColumns
    // order. If the query yields no row, the current values stay as they were; if it yields
    // several, the last one wins.
    const auto rows = client.executeQuery(select, error);
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    while (rows && rows->next(error))
        for (qsizetype i = 0; i < columns.size(); ++i)
            columns.at(i)->setColumnCurrentValue(rows->objectForColumnIndex(quint64(i)));
}

QStringList QBEditRowHelper::returnedColumnNames(bool)
{
    return {};
}

QString QBEditRowHelper::withReturnedColumns(const QString& statement, bool insert)
{
    // No text (a table the connector could not find) stays none.
    const QStringList names = statement.trimmed().isEmpty() ? QStringList() : returnedColumnNames(insert);
    if (names.isEmpty())
        return statement;
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    QStringList escaped;
    for (const QString& name : names)
        escaped.append(escaping->escapeObject(name));
    // The clause has to land inside the statement, so closing semicolons and the spaces between
    // them go first: "SET a = 1; ;" becomes "SET a = 1".
    QString text = statement.trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    // Both texts go in through one arg call, so a "%2" inside a value of the statement is left
    // alone.
    return QStringLiteral("%1\r\nRETURNING %2;").arg(text, escaped.join(QStringLiteral(", ")));
}

bool QBEditRowHelper::placesIdenticalRows()
{
    return false;
}

QStringList QBEditRowHelper::keyColumnNames() const
{
    QStringList names;
    for (const QBEditRowColumnPtr& column : m_tableColumns) {
        if (column->isPrimaryKey())
            names.append(column->columnName());
    }
    return names;
}

std::shared_ptr<MorrowEscapingProtocol> QBEditRowHelper::escaper() const
{
    // Without details, names are still quoted by the plain rules.
    if (!m_dbc)
        return std::make_shared<SQLEscaper>(QStringList());
    return m_dbc->escaper();
}

QString QBEditRowHelper::clauseForValue(const QVariant& value, const QBEditRowColumnPtr& column, bool isSet)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    const QString name = escaping->escapeObject(column->columnName());
    if (isAbsentOrNull(value))
        return nullTerm(name, isSet);
    // For an int column, the number 12 and the text "12" both give "= 12"; the text "12abc" is no
    // literal and falls through to the escaper below.
    if (isNumericType(column->columnType())) {
        if (const std::optional<QString> text = QBVariant::numberText(value))
            return QStringLiteral("%1 = %2").arg(name, *text);
        // Typed text goes in bare only when it cannot change the statement.
        if (value.metaType().id() == QMetaType::QString && isNumericLiteral(value.toString()))
            return QStringLiteral("%1 = %2").arg(name, value.toString());
    }
    return QStringLiteral("%1 = %2").arg(name, escaping->escapeColumnValue(value));
}

QString QBEditRowHelper::clauseForValue(const QVariant& value, const QString& columnName, bool isSet)
{
    for (const QBEditRowColumnPtr& column : std::as_const(m_tableColumns)) {
        const QString name = column->columnName();
        // QString's == treats null and empty as equal, so the isNull checks keep a null name from
        // matching a column with an empty one. Case matters here, and the first match wins.
        if ((columnName.isNull() && name.isNull()) || (!columnName.isNull() && name == columnName))
            return clauseForValue(value, column, isSet);
    }
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    const QString name = escaping->escapeObject(columnName);
    // With no column the type is unknown, so even a number goes through the escaper.
    if (isAbsentOrNull(value))
        return nullTerm(name, isSet);
    return QStringLiteral("%1 = %2").arg(name, escaping->escapeColumnValue(value));
}
