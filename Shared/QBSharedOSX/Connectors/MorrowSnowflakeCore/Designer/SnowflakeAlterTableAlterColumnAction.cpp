/*
 * Builds the statements for one added or edited column by comparing the loaded model with its
 * modified one. A new column gives a single ADD COLUMN; an existing one gives a statement for each
 * difference, in the order name, type, nullability, default. The order matters, because the
 * statements after the rename use the new name.
 */
#include "Designer/SnowflakeAlterTableAlterColumnAction.h"

#include "Designer/SnowflakeColumnModel.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <memory>

QStringList SnowflakeAlterTableAlterColumnAction::queriesForAction(bool) const
{
    const SnowflakeColumnModel& loaded = *columnModel();
    const std::shared_ptr<SnowflakeColumnModel>& modified = loaded.modifiedColumn;
    // A new column has nothing on the server to compare with, so its latest state is written
    // whole.
    if (loaded.isNewColumn)
        return {(modified ? *modified : loaded).queryForAddColumn(tablePath(), dbc())};
    if (!modified || loaded.queryForAddColumn(tablePath(), dbc()).compare(modified->queryForAddColumn(tablePath(), dbc()),
                                                                          Qt::CaseInsensitive) == 0)
        return {};
    const auto escaper = dbc()->escaper();
    const QString path = escaper->escapeObjectPath(tablePath());
    const QString name = escaper->escapeObject(modified->columnName);
    QStringList statements;
    // Has to come first: renaming a to b and changing the type gives RENAME COLUMN a TO b, then
    // ALTER COLUMN b SET DATA TYPE.
    if (modified->columnName != loaded.columnName)
        statements.append(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                              .arg(path, escaper->escapeObject(loaded.columnName), name));
    // Snowflake changes few types in place; what it cannot change it refuses, and says why.
    if (modified->displayForColumnType().compare(loaded.displayForColumnType(), Qt::CaseInsensitive) != 0)
        statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DATA TYPE %3").arg(path, name, modified->displayForColumnType()));
    if (modified->isNullable != loaded.isNullable)
        statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3 NOT NULL")
                              .arg(path, name, modified->isNullable ? QStringLiteral("DROP") : QStringLiteral("SET")));
    const std::optional<QString> oldDefault = SnowflakeColumnModel::stringForDefault(loaded.columnDefault, loaded.isNullable);
    const std::optional<QString> newDefault = SnowflakeColumnModel::stringForDefault(modified->columnDefault, modified->isNullable);
    // No default and a default of NULL count as the same, so going from one to the other adds no
    // statement. From 0 to NULL gives DROP DEFAULT, and from 0 to 1 gives SET DEFAULT 1.
    const auto effective = [](const std::optional<QString>& text) {
        return text && *text != QLatin1String("NULL") ? *text : QString();
    };
    if (effective(oldDefault) != effective(newDefault)) {
        statements.append(effective(newDefault).isEmpty()
                              ? QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(path, name)
                              : QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3").arg(path, name, effective(newDefault)));
    }
    return statements;
}
