/*
 * Holds the SQL Server side of a designer column: how it is copied, how its type reads and how it
 * is added to a table. Loaders fill rawColumnType with the lengths beside it, and
 * displayForColumnType prefers that catalogue form until the type is edited. queryForAddColumn
 * builds on this text and on stringForDefault, which also supplies the defaults for
 * MSSQLAlterTableLogic::creationQuery.
 */
#include "Designer/MSSQLColumnModel.h"

#include "Client/MSSQLTypeDisplay.h"
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

MSSQLColumnModel::~MSSQLColumnModel() = default;

QString MSSQLColumnModel::description() const
{
    return QStringLiteral("MSSQLColumnModel: %1").arg(columnName());
}

std::shared_ptr<MorrowTableColumnModel> MSSQLColumnModel::makeInstance() const
{
    return std::make_shared<MSSQLColumnModel>();
}

std::shared_ptr<MorrowTableColumnModel> MSSQLColumnModel::copyWithZone() const
{
    // The cast is unchecked and relies on the base copy being the object that makeInstance builds.
    // The fields below are unknown to the base class, so a field added to this class must be added
    // here too or copies lose it.
    auto copy = std::static_pointer_cast<MSSQLColumnModel>(MorrowDesignerColumnModel::copyWithZone());
    copy->isUserDefined = isUserDefined;
    copy->isNewColumn = isNewColumn;
    copy->columnConstraintName = columnConstraintName;
    copy->computedDefinition = computedDefinition;
    copy->extra = extra;
    copy->comment = comment;
    copy->identity = identity;
    copy->precision = precision;
    copy->scale = scale;
    copy->maxLength = maxLength;
    copy->rawColumnType = rawColumnType;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

std::shared_ptr<MSSQLColumnModel> MSSQLColumnModel::copy() const
{
    return std::static_pointer_cast<MSSQLColumnModel>(copyWithZone());
}

bool MSSQLColumnModel::typeTakesSize(const QString& type) const
{
    return MSSQLTypeDisplay::columnLengthRequiredForType(type);
}

std::optional<QString> MSSQLColumnModel::stringForDefault(const QVariant& value, bool isNullable)
{
    // The function passed in quotes a text for T-SQL by doubling its quotes: O'Brien becomes
    // 'O''Brien'.
    return defaultLiteral(value, isNullable, [](const QString& text) {
        return QStringLiteral("'%1'").arg(QString(text).replace(u'\'', QStringLiteral("''")));
    });
}

bool MSSQLColumnModel::canBeIdentity() const
{
    return columnType().startsWith(QStringLiteral("INT"), Qt::CaseInsensitive);
}

QString MSSQLColumnModel::displayForColumnType() const
{
    // A user type carries its length in its definition.
    if (!hasColumnTypeBeenModified() && !rawColumnType.isEmpty() && isUserDefined)
        return rawColumnType;
    // A new column has no raw type and falls through to columnType, as does a loaded one once its
    // type was edited.
    if (!hasColumnTypeBeenModified() && !rawColumnType.isEmpty())
        return MSSQLTypeDisplay::displayForColumnType(rawColumnType, maxLength, precision, scale);
    return columnType();
}

QString MSSQLColumnModel::detailsText() const
{
    QString text = columnType();
    if (!columnSize().isEmpty() && MSSQLTypeDisplay::columnLengthRequiredForType(columnType()))
        text += QStringLiteral("(%1)").arg(columnSize());
    return text + QStringLiteral(", ") + (isNullable() ? QStringLiteral("nullable") : QStringLiteral("not null"));
}

QString MSSQLColumnModel::queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    QString query = QStringLiteral("ALTER TABLE %1 ADD %2 %3 ")
                        .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(columnName()),
                             displayForColumnType());
    if (identity)
        query += QStringLiteral("IDENTITY(%1,%2) ").arg(identity->seed).arg(identity->increment);
    if (!isNullable())
        query += QStringLiteral("NOT NULL ");
    // An identity column cannot have a default in SQL Server, so a default set on the model is
    // left out when identity is present. A default of empty text adds no clause either.
    const auto text = stringForDefault(columnDefault(), isNullable());
    if (text && !text->isEmpty() && !identity)
        query += QStringLiteral("DEFAULT(%1) ").arg(*text);
    return query;
}
