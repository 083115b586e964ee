/*
 * Models one foreign key of the table designer and writes the SQL that brings an edited key to the
 * server. creationQuery() compares the key with the loaded one through operator==, and answers
 * with a comment statement alone or with an ALTER TABLE that adds the constraint, dropping the
 * loaded one first where there is one. constraintClause() writes the constraint itself from the
 * column pairs, the target and the rules. Copies are deep in their column pairs, so that an edited
 * copy and the loaded key can be compared.
 */
#include "Designer/PostgresForeignKeyModel.h"

#include "Designer/PostgresDesignerModels.h"

#include "Designer/PostgresAlterTableLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

namespace {

// An empty rule and NO ACTION mean the same to PostgreSQL, whose default is NO ACTION, so neither
// needs to be written out.
bool designerIsNoRule(const QString& rule)
{
    return rule.isEmpty() || rule.compare(QStringLiteral("NO ACTION"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Foreign keys.

PostgresForeignKeyModel::~PostgresForeignKeyModel() = default;

// Gives the base class an object of this type to work with; the unchecked cast in copyWithZone()
// relies on it.
std::shared_ptr<MorrowForeignKeyModel> PostgresForeignKeyModel::makeInstance() const
{
    return std::make_shared<PostgresForeignKeyModel>();
}

std::shared_ptr<MorrowForeignKeyModel> PostgresForeignKeyModel::copyWithZone() const
{
    auto copy = std::static_pointer_cast<PostgresForeignKeyModel>(MorrowForeignKeyModel::copyWithZone());
    // The column maps are edited in place by the key sheet: the copy gets its own.
    ColumnMapping mapping;
    for (const auto& map : columnMapping())
        mapping.append(map->copyWithZone());
    copy->setColumnMapping(mapping);
    // The fields are copied by hand: one added to the class must be added here too, or copies lose
    // it and designerNeedsRecreate(), which compares a copy, misjudges the key.
    copy->keyName = keyName;
    copy->onUpdate = onUpdate;
    copy->onDelete = onDelete;
    copy->comment = comment;
    copy->isNewKey = isNewKey;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

std::shared_ptr<PostgresForeignKeyModel> PostgresForeignKeyModel::copy() const
{
    return std::static_pointer_cast<PostgresForeignKeyModel>(copyWithZone());
}

// Decides through designerNeedsRecreate() whether a key is made again, so a field compared here
// forces a new constraint when it changes. Names and rules are compared with their case; the
// modified version takes no part.
bool PostgresForeignKeyModel::operator==(const PostgresForeignKeyModel& other) const
{
    return morrowSamePointees(columnMapping(), other.columnMapping()) && keyName == other.keyName && parentTablePath() == other.parentTablePath() &&
           targetTablePath() == other.targetTablePath() && PostgresDesignerModels::designerSameText(comment, other.comment) &&
           onUpdate == other.onUpdate && onDelete == other.onDelete && isNewKey == other.isNewKey;
}

void PostgresForeignKeyModel::addNewColumn()
{
    // The list is changed in a copy and handed back through the setter. The new pair starts with
    // both names empty, to be filled in later.
    ColumnMapping mapping = columnMapping();
    mapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>(QString(), QString()));
    setColumnMapping(mapping);
}

void PostgresForeignKeyModel::removeColumnAtIndex(qsizetype index)
{
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (index < 0 || index >= columnMapping().size())
        return;
    ColumnMapping mapping = columnMapping();
    mapping.removeAt(index);
    setColumnMapping(mapping);
}

QString PostgresForeignKeyModel::constraintClause(const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    QStringList local;
    QStringList target;
    // Both lists are filled in one pass because PostgreSQL matches the columns by position: the
    // pairs a-x and b-y must become (a, b) and (x, y).
    for (const auto& map : columnMapping()) {
        local.append(escaper->escapeObject(map->localColumn()));
        target.append(escaper->escapeObject(map->targetColumn()));
    }
    // The places are filled by one arg() call, so a name that itself contains %2 is not taken for
    // a place.
    QString clause = QStringLiteral("ADD CONSTRAINT %1\r\n\tFOREIGN KEY (%2)\r\n\tREFERENCES %3 (%4)")
                         .arg(keyName.isEmpty() ? QString() : escaper->escapeObject(keyName),
                              local.join(QStringLiteral(", ")), escaper->escapeObjectPath(targetTablePath()),
                              target.join(QStringLiteral(", ")));
    if (!designerIsNoRule(onDelete))
        clause += QStringLiteral("\r\n\tON DELETE %1").arg(onDelete);
    if (!designerIsNoRule(onUpdate))
        clause += QStringLiteral("\r\n\tON UPDATE %1").arg(onUpdate);
    return clause + u';';
}

// Without an old key the answer is an ALTER TABLE that adds the constraint. A loaded key whose
// comment alone differs gives just the COMMENT statement. With equal comments
// designerNeedsRecreate() answers true without comparing the rest, so the caller must decide
// beforehand whether there is a change at all.
QStringList PostgresForeignKeyModel::creationQuery(const QStringList& tablePath, const PostgresForeignKeyModel* oldKey,
                                                   const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    const QString escapedPath = escaper->escapeObjectPath(tablePath);
    const bool recreate = PostgresDesignerModels::designerNeedsRecreate(*this, oldKey);
    const bool dropFirst = oldKey && !isNewKey;
    QString commentStatement;
    // Dropping a constraint takes its comment along, so a key that replaces a loaded one gets its
    // comment statement even when the text is unchanged. An empty comment is written as NULL,
    // which removes it.
    if ((isNewKey && !comment.isEmpty()) || (oldKey && (comment != oldKey->comment || dropFirst)))
        commentStatement = QStringLiteral("COMMENT ON CONSTRAINT %1 ON %2 IS %3;")
                               .arg(escaper->escapeObject(keyName), escapedPath,
                                    comment.isEmpty() ? QStringLiteral("NULL") : PostgresScript::commentLiteral(comment));
    if (!recreate)
        return commentStatement.isEmpty() ? QStringList() : QStringList{commentStatement};
    // Drop and add share one ALTER TABLE, so if the new constraint is refused the old one stays.
    // The drop uses the old key's name, since the key may have been renamed.
    QString statement = dropFirst ? QStringLiteral("ALTER TABLE %1\r\n\tDROP CONSTRAINT IF EXISTS %2, ")
                                        .arg(escapedPath, escaper->escapeObject(oldKey->keyName))
                                  : QStringLiteral("ALTER TABLE %1 ").arg(escapedPath);
    statement += QStringLiteral("\r\n\t") + PostgresAlterForeignKeysLogic::creationQueryForForeignKey(*this, tablePath, dbc);
    QStringList statements{statement};
    // The comment comes last, as it names a constraint that must exist by then.
    if (!commentStatement.isEmpty())
        statements.append(commentStatement);
    return statements;
}
