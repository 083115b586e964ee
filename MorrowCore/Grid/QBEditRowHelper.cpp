#include "QBEditRowHelper.h"

#include "Client/MorrowDBC.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Escaping/SQLEscaper.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

#include <cmath>


namespace {

bool isNumericType(const QString& type)
{
    static const QStringList types = {
        QStringLiteral("int"),     QStringLiteral("bigint"), QStringLiteral("integer"),
        QStringLiteral("smallint"), QStringLiteral("decimal"), QStringLiteral("numeric"),
        QStringLiteral("float"),   QStringLiteral("real"),   QStringLiteral("money"),
    };
    return types.contains(type, Qt::CaseInsensitive);
}

// The plain text of a number value, or nothing when the value is no number
// or has no SQL literal (NaN, infinities).
std::optional<QString> numberText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return value.toString();
    }
    default:
        return std::nullopt;
    }
}

bool isAbsentOrNull(const QVariant& value)
{
    return !value.isValid() || isQBNull(value);
}

QString nullTerm(const QString& name, bool isSet)
{
    return isSet ? QStringLiteral("%1 = NULL").arg(name) : QStringLiteral("%1 IS NULL").arg(name);
}

} // namespace

QBEditRowHelper::QBEditRowHelper() : QBEditRowHelper(false) {}

QBEditRowHelper::QBEditRowHelper(bool isInsert) : m_isInsert(isInsert) {}

QBEditRowHelper::~QBEditRowHelper() = default;

void QBEditRowHelper::clearChanges()
{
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
    static const QRegularExpression literal(
        QStringLiteral("\\A[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    return literal.match(text).hasMatch();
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
    if (isNumericType(column->columnType())) {
        if (const std::optional<QString> text = numberText(value))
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
        if ((columnName.isNull() && name.isNull()) || (!columnName.isNull() && name == columnName))
            return clauseForValue(value, column, isSet);
    }
    const std::shared_ptr<MorrowEscapingProtocol> escaping = escaper();
    const QString name = escaping->escapeObject(columnName);
    if (isAbsentOrNull(value))
        return nullTerm(name, isSet);
    return QStringLiteral("%1 = %2").arg(name, escaping->escapeColumnValue(value));
}
