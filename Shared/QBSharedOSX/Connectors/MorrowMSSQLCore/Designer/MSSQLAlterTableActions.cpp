/*
 * Turns edits from the table designer into T-SQL text without running it. Each action compares a
 * loaded model with its edited copy, when the kind of change has one, and returns an empty list if
 * there is nothing to do. The loaded model supplies the names the server still knows, the edited
 * one the wanted state. The order of statements matters, since later ones rely on earlier drops
 * and renames. The connection passed in supplies the escaping and must not be null where
 * statements are built.
 */
#include "Designer/MSSQLAlterTableActions.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

MSSQLAlterTableAction::~MSSQLAlterTableAction() = default;

QStringList MSSQLAlterTableAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>&) const
{
    QB_MUST_BE_OVERRIDDEN("queriesForAction");
}

std::shared_ptr<void> MSSQLAlterTableAction::representedObject() const
{
    QB_MUST_BE_OVERRIDDEN("representedObject");
}

const QStringList& MSSQLAlterTableAction::tablePath() const
{
    QB_MUST_BE_OVERRIDDEN("tablePath");
}

bool MSSQLAlterTableAction::isNewEntry() const
{
    QB_MUST_BE_OVERRIDDEN("isNewEntry");
}

QStringList MSSQLAlterTableDropIndexAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    return {QStringLiteral("DROP INDEX %1 ON %2;")
                .arg(escaper->escapeObject(indexModel()->indexName), escaper->escapeObjectPath(tablePath()))};
}

// Has three outcomes: nothing for an unchanged index, a rename when only the name differs, and
// otherwise the creation query of the edited index.
QStringList MSSQLAlterTableAlterIndexAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto& loaded = *indexModel();
    const auto edited = loaded.modifiedIndex();
    if (!edited)
        return {};
    // A new index is its own edited copy and would always compare equal, so the flag is tested
    // first; otherwise it would never be created.
    if (!edited->isNewIndex && loaded == *edited)
        return {};
    // The action's own connection takes precedence for the creation queries; the one passed in is
    // the fallback.
    const auto own = this->dbc() ? this->dbc() : dbc;
    // A rename keeps the index only when nothing else about it changed.
    if (!loaded.isNewIndex && loaded.indexName != edited->indexName && loaded.isUnique == edited->isUnique &&
        loaded.isNonClustered == edited->isNonClustered && loaded.hasSameColumns(*edited)) {
        const auto escaper = dbc->escaper();
        // sp_rename takes the old name as an escaped path inside a string literal, but the new
        // name unescaped, because delimiters there would become part of the name.
        const QString object = escaper->escapeObjectPath(tablePath()) + u'.' + escaper->escapeObject(loaded.indexName);
        return {QStringLiteral("EXEC sp_rename %1, %2, N'INDEX';")
                    .arg(MSSQLDesignerTexts::literal(object), MSSQLDesignerTexts::literal(edited->indexName))};
    }
    if (loaded.isNewIndex)
        return {edited->creationQueryForTable(tablePath(), QString(), own)};
    // The loaded name goes along because the server still has the index under it, even if the edit
    // renames it as well.
    return {edited->creationQueryForTable(tablePath(), loaded.indexName, own)};
}

QStringList MSSQLAlterTableDropForeignKeyAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    return {MSSQLDesignerTexts::queryForDropConstraint(foreignKeyModel()->keyName, tablePath(), dbc)};
}

// A changed key is dropped and added again, as two entries with the drop first. A new key is only
// added; the flag is tested before the comparison because such a key equals its edited copy.
QStringList MSSQLAlterTableAlterForeignKeyAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto& key = *foreignKeyModel();
    const auto edited = key.modifiedKey();
    if (!edited || (!key.isNewKey && key == *edited))
        return {};
    QStringList queries;
    if (!key.isNewKey)
        queries.append(MSSQLDesignerTexts::queryForDropConstraint(key.keyName, tablePath(), dbc));
    queries.append(QStringLiteral("ALTER TABLE %1 %2")
                       .arg(dbc->escaper()->escapeObjectPath(tablePath()),
                            MSSQLDesignerTexts::creationQueryForForeignKey(*edited, tablePath(), dbc)));
    return queries;
}

// A column that was never saved needs no statement. For the others, the default constraint has to
// go before the column does.
QStringList MSSQLAlterTableDropColumnAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto& column = *columnModel();
    if (column.isNewColumn)
        return {};
    const auto escaper = dbc->escaper();
    const QString table = escaper->escapeObjectPath(tablePath());
    // Line breaks in the column name are replaced by blanks in the comment text below: whatever
    // followed a break would leave the "--" comment and be run as SQL.
    QStringList queries;
    // Any default constraint, even one of NULL, keeps the column from going.
    if (!column.columnConstraintName.isEmpty())
        queries.append(QStringLiteral("-- Need to drop the default constraint for column %1.\r\n")
                           .arg(QString(column.columnName()).replace(u'\r', u' ').replace(u'\n', u' ')) +
                       MSSQLDesignerTexts::queryForDropConstraint(column.columnConstraintName, tablePath(), dbc));
    queries.append(
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;").arg(table, escaper->escapeObject(column.columnName())));
    return queries;
}

// Uses the edited copy when there is one, else the model itself.
QStringList MSSQLAlterTableAlterColumnAction::queriesForNewColumn(const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto edited = columnModel()->modifiedColumn();
    return {(edited ? *edited : *columnModel()).queryForAddColumn(tablePath(), dbc)};
}

namespace {

// Works on a copy, so the model keeps its default. An invalid QVariant stands for no default.
std::shared_ptr<MSSQLColumnModel> alterColumnWithoutDefault(const MSSQLColumnModel& column)
{
    auto copy = column.copy();
    copy->setColumnDefault(QVariant());
    return copy;
}

// Two null defaults are equal, and a null one differs from any other. The remaining values are
// compared as text with letter case, so getdate() and GETDATE() count as different here.
bool alterColumnSameDefault(const QVariant& a, const QVariant& b)
{
    const bool aNull = MorrowDesignerColumnModel::isNullDefault(a);
    const bool bNull = MorrowDesignerColumnModel::isNullDefault(b);
    if (aNull || bNull)
        return aNull == bNull;
    return a.toString() == b.toString();
}

// False for types with "char" in their name, such as varchar(20) or NCHAR(5). The caller asks this
// of both types, so int to date may take the detour while varchar(20) to int does not.
bool alterColumnDetourType(const QString& type)
{
    return !type.contains(QStringLiteral("char"), Qt::CaseInsensitive);
}

} // namespace

// Compares the add-column texts of both models with their defaults removed, ignoring letter case.
// It is therefore also true when nothing differs at all. It uses the action's own connection, not
// the one given to queriesForAction, and says false when that is unset.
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

// Builds the steps in the order rename, detour, constraint drop, alter, new default, and leaves
// out those not needed. A new column, an unchanged one and a pure rename return early.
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
    // The edited name is right for the statements after the rename, which runs first.
    const QString name = escaper->escapeObject(edited.columnName());
    QStringList steps;
    if (loaded.columnName() != edited.columnName()) {
        const QString rename =
            QStringLiteral("EXEC sp_rename %1, %2, 'COLUMN'")
                .arg(MSSQLDesignerTexts::literal(table + u'.' + escaper->escapeObject(loaded.columnName())),
                     MSSQLDesignerTexts::literal(edited.columnName()));
        // Applies just the new name to a copy of the loaded column. If that already gives the
        // edited text, the rename is the whole change.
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

    // The three texts are filled in by one arg() call, so a "%1" inside a name is not replaced
    // again. The optional parts end in a blank, which is why the text is trimmed before the
    // semicolon.
    QString alter = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3 ").arg(table, name, editedType);
    if (edited.identity)
        alter += QStringLiteral("IDENTITY(%1,%2) ").arg(edited.identity->seed).arg(edited.identity->increment);
    if (!edited.isNullable())
        alter += QStringLiteral("NOT NULL ");
    alter = alter.trimmed() + u';';

    // Both defaults are rendered as SQL text, with an empty string for none, so differently stored
    // values with the same text can count as unchanged.
    const QString editedDefault = MSSQLColumnModel::stringForDefault(edited.columnDefault(), edited.isNullable()).value_or(QString());
    const QString loadedDefault = MSSQLColumnModel::stringForDefault(loaded.columnDefault(), loaded.isNullable()).value_or(QString());
    // A loaded column without a default counts as unchanged even if the edit adds one, since there
    // is no old constraint to replace. Adding 5 to such a column gives only the ADD DEFAULT(5)
    // step.
    const bool defaultUnchanged = alterColumnSameDefault(edited.columnDefault(), loaded.columnDefault()) ||
                                  loadedDefault.isEmpty() || loadedDefault == editedDefault;
    const bool onlyDefault = hasOnlyDefaultChanged();
    // A bound default blocks a type change, so it is dropped even when it stays the same: int to
    // bigint with default 0 drops the constraint, alters the column and adds DEFAULT(0) again.
    // Changing 0 to 1 alone drops and adds without the alter.
    const bool loadedHasDefault = !MorrowDesignerColumnModel::isNullDefault(loaded.columnDefault());
    const bool named = !loaded.columnConstraintName.isEmpty();
    // Without a constraint name there is nothing the server could drop.
    if (named && ((defaultUnchanged && !onlyDefault && loadedHasDefault) || (!defaultUnchanged && onlyDefault) ||
                  (!defaultUnchanged && !onlyDefault)))
        steps.append(MSSQLDesignerTexts::queryForDropConstraint(loaded.columnConstraintName, tablePath(), dbc));
    if (!onlyDefault)
        steps.append(alter);
    // SQL Server allows no default on an identity column, so none is added there.
    if (!editedDefault.isEmpty() && !edited.identity)
        steps.append(QStringLiteral("ALTER TABLE %1 ADD DEFAULT(%2) FOR %3;").arg(table, editedDefault, name));
    // Joined into one entry, so the caller gets the whole change as a single step.
    return {steps.join(QStringLiteral("\r\n"))};
}

QStringList MSSQLAlterTableDropTriggerAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    return {MSSQLDesignerTexts::queryForDropTrigger(triggerModel()->triggerName, tablePath(), dbc)};
}

// An existing trigger is dropped under its loaded name and created from the edited statement. The
// two stay separate entries because CREATE TRIGGER must be the first statement of its batch. There
// is no comparison, so an edited copy equal to the loaded trigger also gives both.
QStringList MSSQLAlterTableAlterTriggerAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto edited = triggerModel()->modifiedTrigger();
    if (!edited)
        return {};
    QStringList queries;
    if (!edited->isNewTrigger)
        queries.append(MSSQLDesignerTexts::queryForDropTrigger(triggerModel()->triggerName, tablePath(), dbc));
    // The replacement works on a copy of the text, leaving the model's statement with its own line
    // ends.
    queries.append(QString(edited->statement).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return queries;
}

// Takes name and state from the edited copy without comparing it with the loaded trigger, so an
// unchanged state gives a statement too.
QStringList MSSQLAlterTableEnableDisableTriggerAction::queriesForAction(bool,
                                                                        const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto edited = triggerModel()->modifiedTrigger();
    if (!edited)
        return {};
    const auto escaper = dbc->escaper();
    return {QStringLiteral("%1 TRIGGER %2 ON %3;")
                .arg(edited->enabled ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE"),
                     escaper->escapeObject(edited->triggerName), escaper->escapeObjectPath(tablePath()))};
}
