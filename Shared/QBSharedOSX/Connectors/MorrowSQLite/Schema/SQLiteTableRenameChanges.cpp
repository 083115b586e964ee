// SQLiteTable: the text rewrites that rename records are built from.
#include "Schema/SQLiteTable.h"

#include "Schema/SQLiteChange.h"
#include "Schema/SQLiteDefinitionText.h"
#include "Schema/SQLiteTableForeignKey.h"

// Replacement starts where the SELECT part begins, so the view's own name in the head is left
// alone. In CREATE VIEW v AS SELECT * FROM a it starts at offset 17.
QString SQLiteTable::changesForTableNameForView(const QString& oldName, const QString& newName) const
{
    const QString& stored = origionalSQL();
    const auto statement = origionalSQLViewStatement();
    // Without a SELECT part to tell apart, the view stays as it is.
    if (!statement || statement->isEmpty())
        return stored;
    const qsizetype start = stored.indexOf(*statement);
    if (start < 0)
        return stored;
    return SQLiteDefinitionText::replaceTableReferences(stored, start, oldName, escapeTableNamed(newName));
}

// Describes how this table's text changes when another table it refers to is renamed. Null means
// that the text stays the same, so callers must test the result before using it.
std::shared_ptr<SQLiteChange> SQLiteTable::changeForTable(const QString& oldName, const QString& newName) const
{
    auto change = std::make_shared<SQLiteChange>();
    change->setPreviousTableName(oldName);
    change->setTargetTableName(newName);
    // The foreign keys are retargeted on the copy, so that the target's fields match the rewritten
    // text. Names are compared without regard to case, as SQLite does.
    const auto copy = copyTable();
    for (const auto& key : copy->foreignKeys()) {
        if (key->targetTable().compare(oldName, Qt::CaseInsensitive) == 0)
            key->setTargetTable(newName);
    }
    change->setTarget(copy);
    change->setOrigionalSQL(origionalSQL());
    change->setShouldApply(true);
    int rewrites = 0;
    const QString updated =
        SQLiteDefinitionText::replaceForeignKeyTargets(origionalSQL(), oldName, escapeTableNamed(newName), &rewrites);
    if (rewrites > 0)
        change->setChangeDescription(QStringLiteral("Update foreign key"));
    change->setUpdatedSQL(updated);
    if (updated == origionalSQL())
        return nullptr;
    return change;
}
