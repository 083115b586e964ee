/*
 * Writes the ALTER TABLE statement for one column edited in the designer. queriesForAction sends a
 * new column to queriesForNewColumn; for a loaded one it compares the ADD COLUMN texts of the
 * model and its edited copy to see whether anything changed, then picks RENAME COLUMN, CHANGE
 * COLUMN or MODIFY. MySQL replaces the whole definition on CHANGE and MODIFY, so
 * alterActionColumnDefinition also writes the attributes the edit left alone. At most one
 * statement comes back.
 */
#include "Designer/MySQLAlterTableAlterColumnAction.h"

#include "Designer/MySQLColumnTypes.h"
#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

namespace {

// Cuts at the first parenthesis, then at the first space: "INT(10) unsigned" and "int unsigned"
// both give "int".
QString alterActionBareType(const QString& type)
{
    return type.section(u'(', 0, 0).section(u' ', 0, 0).trimmed().toLower();
}

bool alterActionTypeTakesCharacterSet(const QString& type)
{
    return MySQLColumnTypes::has(alterActionBareType(type), MySQLColumnTypes::CharacterSet);
}

// Whether the edit touches the type, its size or its attributes; otherwise
// the server's own column type (enum values, fractional seconds, display
// width) is written back unchanged.
bool alterActionTypeChanged(const MySQLColumnModel& loaded, const MySQLColumnModel& edited)
{
    // Without a server type there is no text to write back, so that case counts as changed too.
    return edited.serverColumnType().isEmpty() || edited.hasColumnTypeBeenModified() ||
           edited.columnType() != loaded.columnType() || edited.columnSize() != loaded.columnSize() ||
           edited.isUnsigned() != loaded.isUnsigned() || edited.isZerofill() != loaded.isZerofill();
}

// Takes the word after ON UPDATE, precision included: "on update CURRENT_TIMESTAMP(6)" gives
// "CURRENT_TIMESTAMP(6)". Without a match the result is empty.
QString alterActionOnUpdate(const QString& extra)
{
    static const QRegularExpression onUpdate(QStringLiteral("\\bon\\s+update\\s+(\\S+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return onUpdate.match(extra).captured(1);
}

// The whole definition of an existing column after the edit: every loaded
// attribute the user did not touch goes back as the catalogue gave it.
// PRIMARY KEY only when this statement makes the column the table's key
// (auto-increment added); repeating it on a key column fails with 1068.
QString alterActionColumnDefinition(const MySQLColumnModel& loaded, const MySQLColumnModel& edited)
{
    const bool typeChanged = alterActionTypeChanged(loaded, edited);
    QString definition;
    if (typeChanged) {
        definition = edited.displayForColumnType() + u' ';
        if (edited.isUnsigned())
            definition += QStringLiteral("UNSIGNED ");
        if (edited.isZerofill())
            definition += QStringLiteral("ZEROFILL ");
    } else {
        definition = edited.serverColumnType() + u' ';
    }
    // The type that will stand in the statement decides which clauses may follow. After an edit
    // from varchar to a type without character sets, the old character set still held by the model
    // is left out.
    const QString newType = typeChanged ? edited.columnType() : edited.serverColumnType();
    if (alterActionTypeTakesCharacterSet(newType)) {
        if (!edited.characterSet().isEmpty())
            definition += QStringLiteral("CHARACTER SET %1 ").arg(edited.characterSet());
        if (!edited.collation().isEmpty())
            definition += QStringLiteral("COLLATE %1 ").arg(edited.collation());
    }
    if (!edited.generationExpression().isEmpty()) {
        // A generated column takes no default, and MariaDB refuses NULL on it.
        const bool stored = edited.extra().contains(QStringLiteral("STORED"), Qt::CaseInsensitive) ||
                            edited.extra().contains(QStringLiteral("PERSISTENT"), Qt::CaseInsensitive);
        // PERSISTENT is MariaDB's other word for STORED. With neither word in extra the column is
        // written as VIRTUAL.
        definition += QStringLiteral("GENERATED ALWAYS AS (%1) %2 ")
                          .arg(edited.generationExpression(), stored ? QStringLiteral("STORED") : QStringLiteral("VIRTUAL"));
        if (!edited.isNullable())
            definition += QStringLiteral("NOT NULL ");
    } else {
        if (edited.isAutoIncrement())
            definition += QStringLiteral("AUTO_INCREMENT ");
        definition += edited.isNullable() ? QStringLiteral("NULL ") : QStringLiteral("NOT NULL ");
        if (edited.isAutoIncrement() && !loaded.isAutoIncrement())
            definition += QStringLiteral("PRIMARY KEY ");
        // No value means no DEFAULT clause at all, which differs from a literal that is present.
        if (const auto literal =
                MySQLColumnModel::stringForDefault(edited.columnDefault(), edited.isNullable(), edited.columnType()))
            definition += QStringLiteral("DEFAULT %1 ").arg(*literal);
        const QString onUpdate = alterActionOnUpdate(edited.extra());
        static const QStringList temporal{QStringLiteral("timestamp"), QStringLiteral("datetime")};
        // MySQL takes ON UPDATE only on these two types, so an edit from datetime to date drops
        // the clause although extra still holds it.
        if (!onUpdate.isEmpty() && temporal.contains(alterActionBareType(newType)))
            definition += QStringLiteral("ON UPDATE %1 ").arg(onUpdate);
    }
    if (!edited.comment().isEmpty())
        definition += QStringLiteral("COMMENT %1 ").arg(MySQLColumnModel::stringForComment(edited.comment()));
    return definition;
}

// "first" in any letter case is read as the keyword; other text is a column name and gets escaped.
QString alterActionPosition(const QString& position, const MorrowEscapingProtocol& escaper)
{
    if (position.compare(QStringLiteral("first"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("FIRST");
    return QStringLiteral("AFTER %1").arg(escaper.escapeObject(position));
}

// RENAME COLUMN came with MySQL 8.0 and MariaDB 10.5.2; an unknown server
// gets CHANGE COLUMN, which every version reads.
bool alterActionServerRenamesColumns(const std::shared_ptr<MorrowDBC>& dbc)
{
    const std::optional<QString> version = MySQLVersionHelper::sharedInstance().versionForIdentifier(dbc->connectionId());
    if (!version)
        return false;
    // Three numbers are needed at the start: "8.0" alone does not match and counts as an unknown
    // server.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = numbers.match(*version);
    if (!match.hasMatch())
        return false;
    const int major = match.captured(1).toInt();
    const int minor = match.captured(2).toInt();
    const int patch = match.captured(3).toInt();
    // MariaDB has to be told apart first, since its major version 10 would pass the MySQL test
    // below. 10.5.1 answers no, 10.5.2 and 10.6.0 answer yes.
    if (version->contains(QStringLiteral("mariadb"), Qt::CaseInsensitive))
        return major > 10 || (major == 10 && (minor > 5 || (minor == 5 && patch >= 2)));
    return major >= 8;
}

} // namespace

QStringList MySQLAlterTableAlterColumnAction::queriesForNewColumn() const
{
    const auto& column = columnModel();
    const auto modified = column->modifiedColumn();
    const auto& source = modified ? modified : column;
    QString query = source->queryForAddColumn(tablePath(), dbc());
    // A position on the action's own model wins over the one on the edited copy. With neither, no
    // clause is written and the server puts the column last.
    const QString position =
        !column->moveAfterColumnNamed().isEmpty() ? column->moveAfterColumnNamed() : source->moveAfterColumnNamed();
    if (!position.isEmpty())
        query += u' ' + alterActionPosition(position, *dbc()->escaper());
    return {query};
}

QStringList MySQLAlterTableAlterColumnAction::queriesForAction() const
{
    const auto& loaded = columnModel();
    if (loaded->isNewColumn())
        return queriesForNewColumn();
    const auto edited = loaded->modifiedColumn();
    // This compares pointers, not values: a missing copy, or the model itself, means there is no
    // edit.
    if (!edited || edited == loaded)
        return {};
    const QString target = edited->queryForAddColumn(tablePath(), dbc());
    const bool moved = !edited->moveAfterColumnNamed().isEmpty();
    // The ADD COLUMN text serves as the comparison of the two models. A move is tested apart, so a
    // column that is only moved still gets its statement.
    if (loaded->queryForAddColumn(tablePath(), dbc()) == target && !moved)
        return {};

    const auto escaper = dbc()->escaper();
    const QString path = escaper->escapeObjectPath(tablePath());
    const bool renamed = edited->columnName() != loaded->columnName();
    if (renamed && !moved && alterActionServerRenamesColumns(dbc())) {
        // RENAME COLUMN can carry no other change, so a copy takes back the old name and must then
        // give the loaded column's text. Renaming a to b alone passes; renaming it and editing its
        // comment falls through to CHANGE COLUMN. Working on a copy leaves the user's edit
        // untouched.
        auto unrenamed = edited->copy();
        unrenamed->setColumnName(loaded->columnName());
        if (unrenamed->queryForAddColumn(tablePath(), dbc()) == loaded->queryForAddColumn(tablePath(), dbc()))
            return {QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                        .arg(path, escaper->escapeObject(loaded->columnName()), escaper->escapeObject(edited->columnName()))};
    }
    // CHANGE COLUMN takes the old name and then the new one; MODIFY takes a single name and cannot
    // rename.
    QString query = renamed ? QStringLiteral("ALTER TABLE %1 CHANGE COLUMN %2 %3 ")
                                  .arg(path, escaper->escapeObject(loaded->columnName()),
                                       escaper->escapeObject(edited->columnName()))
                            : QStringLiteral("ALTER TABLE %1 MODIFY %2 ").arg(path, escaper->escapeObject(edited->columnName()));
    query += alterActionColumnDefinition(*loaded, *edited);
    if (moved)
        query += alterActionPosition(edited->moveAfterColumnNamed(), *escaper);
    // Each clause of the definition ends in a space so that the next can follow directly; the last
    // space is cut here.
    return {query.trimmed()};
}
