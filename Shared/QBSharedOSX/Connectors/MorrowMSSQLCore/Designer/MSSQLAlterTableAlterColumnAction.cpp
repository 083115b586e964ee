#include "Designer/MSSQLAlterTableAlterColumnAction.h"

#include "Designer/MSSQLColumnModel.h"
#include "Designer/MSSQLDesignerTexts.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QStringList>

#include <memory>

namespace {

std::shared_ptr<MSSQLColumnModel> alterColumnWithoutDefault(const MSSQLColumnModel& column)
{
    auto copy = column.copy();
    copy->setColumnDefault(QVariant());
    return copy;
}

bool alterColumnSameDefault(const QVariant& a, const QVariant& b)
{
    const bool aNull = MorrowDesignerColumnModel::isNullDefault(a);
    const bool bNull = MorrowDesignerColumnModel::isNullDefault(b);
    if (aNull || bNull)
        return aNull == bNull;
    return a.toString() == b.toString();
}

bool alterColumnDetourType(const QString& type)
{
    return !type.contains(QStringLiteral("char"), Qt::CaseInsensitive);
}

} // namespace

QStringList MSSQLAlterTableAlterColumnAction::queriesForNewColumn(const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto edited = columnModel()->modifiedColumn();
    return {(edited ? *edited : *columnModel()).queryForAddColumn(tablePath(), dbc)};
}

bool MSSQLAlterTableAlterColumnAction::hasOnlyDefaultChanged() const
{
    const auto edited = columnModel()->modifiedColumn();
    if (!edited || !dbc())
        return false;
    return alterColumnWithoutDefault(*columnModel())
               ->queryForAddColumn(tablePath(), dbc())
               .compare(alterColumnWithoutDefault(*edited)->queryForAddColumn(tablePath(), dbc()),
                        Qt::CaseInsensitive) == 0;
}

QStringList MSSQLAlterTableAlterColumnAction::queriesForAction(bool tableHasRows,
                                                               const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto& loaded = *columnModel();
    if (loaded.isNewColumn)
        return queriesForNewColumn(dbc);
    const auto editedPointer = loaded.modifiedColumn();
    if (!editedPointer)
        return {};
    const auto& edited = *editedPointer;
    const QString editedText = edited.queryForAddColumn(tablePath(), dbc);
    // Letter case alone in a type or default changes nothing; in the name it
    // is a rename.
    if (loaded.columnName() == edited.columnName() &&
        loaded.queryForAddColumn(tablePath(), dbc).compare(editedText, Qt::CaseInsensitive) == 0)
        return {};

    const auto escaper = dbc->escaper();
    const QString table = escaper->escapeObjectPath(tablePath());
    const QString name = escaper->escapeObject(edited.columnName());
    QStringList steps;
    if (loaded.columnName() != edited.columnName()) {
        const QString rename =
            QStringLiteral("EXEC sp_rename %1, %2, 'COLUMN'")
                .arg(MSSQLDesignerTexts::literal(table + u'.' + escaper->escapeObject(loaded.columnName())),
                     MSSQLDesignerTexts::literal(edited.columnName()));
        auto renamed = loaded.copy();
        renamed->setColumnName(edited.columnName());
        if (renamed->queryForAddColumn(tablePath(), dbc).compare(editedText, Qt::CaseInsensitive) == 0)
            return {rename};
        steps.append(rename);
    }

    const QString editedType = edited.displayForColumnType();
    const QString loadedType = loaded.displayForColumnType();
    // Converting through NVARCHAR(MAX) loses what its default text form drops
    // (seconds and fractions of dates and times), so it is taken only where
    // there are no rows to lose; timestamp columns cannot be converted at all.
    if (!edited.isNewColumn && !tableHasRows && editedType.compare(loadedType, Qt::CaseInsensitive) != 0 &&
        editedType.compare(QStringLiteral("timestamp"), Qt::CaseInsensitive) != 0 &&
        loadedType.compare(QStringLiteral("timestamp"), Qt::CaseInsensitive) != 0 &&
        alterColumnDetourType(editedType) && alterColumnDetourType(loadedType))
        steps.append(QStringLiteral("/* Some column data types no not like to change. We will convert\r\nthe column to be an "
                                    "nvarchar first, then to our target column type to prevent issues. */\r\n") +
                     QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 NVARCHAR(MAX)").arg(table, name));

    QString alter = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3 ").arg(table, name, editedType);
    if (edited.identity)
        alter += QStringLiteral("IDENTITY(%1,%2) ").arg(edited.identity->seed).arg(edited.identity->increment);
    if (!edited.isNullable())
        alter += QStringLiteral("NOT NULL ");
    alter = alter.trimmed() + u';';

    const QString editedDefault = MSSQLColumnModel::stringForDefault(edited.columnDefault(), edited.isNullable()).value_or(QString());
    const QString loadedDefault = MSSQLColumnModel::stringForDefault(loaded.columnDefault(), loaded.isNullable()).value_or(QString());
    const bool defaultUnchanged = alterColumnSameDefault(edited.columnDefault(), loaded.columnDefault()) ||
                                  loadedDefault.isEmpty() || loadedDefault == editedDefault;
    const bool onlyDefault = hasOnlyDefaultChanged();
    const bool loadedHasDefault = !MorrowDesignerColumnModel::isNullDefault(loaded.columnDefault());
    const bool named = !loaded.columnConstraintName.isEmpty();
    // Without a constraint name there is nothing the server could drop.
    if (named && ((defaultUnchanged && !onlyDefault && loadedHasDefault) || (!defaultUnchanged && onlyDefault) ||
                  (!defaultUnchanged && !onlyDefault)))
        steps.append(MSSQLDesignerTexts::queryForDropConstraint(loaded.columnConstraintName, tablePath(), dbc));
    if (!onlyDefault)
        steps.append(alter);
    if (!editedDefault.isEmpty() && !edited.identity)
        steps.append(QStringLiteral("ALTER TABLE %1 ADD DEFAULT(%2) FOR %3;").arg(table, editedDefault, name));
    return {steps.join(QStringLiteral("\r\n"))};
}
