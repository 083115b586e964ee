// SQLiteTableManager: what renaming or dropping a table, or dropping a
// column, means for the views, triggers and foreign keys that name it.
#include "Schema/SQLiteTableManager.h"

#include "Escaping/SQLiteRegex.h"
#include "Schema/SQLiteChange.h"
#include "Schema/SQLiteDefinitionText.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableTrigger.h"

#include <QUuid>

namespace {

using Changes = QList<std::shared_ptr<SQLiteChange>>;

// Records one proposed rewrite as its text before and after, together with the object it belongs
// to. Nothing is run here: the change is marked to be applied, and whoever receives it can still
// decide otherwise.
std::shared_ptr<SQLiteChange> makeChange(const QString& previousName, const QString& newName,
                                         const std::shared_ptr<SQLObject>& target, const QString& description,
                                         const QString& before, const QString& after)
{
    auto change = std::make_shared<SQLiteChange>();
    change->setPreviousTableName(previousName);
    change->setTargetTableName(newName);
    change->setTarget(target);
    change->setChangeDescription(description);
    change->setOrigionalSQL(before);
    change->setUpdatedSQL(after);
    change->setShouldApply(true);
    return change;
}

// Table and column names match without regard to letter case, as in SQLite: "Orders" and "orders"
// are the same. Two empty names do not match, so a key with no target name is never taken for one
// that points at the table.
bool sameRenamedName(const QString& a, const QString& b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The rebuild of one table without the keys that `drops` selects, from its
// stored text where there is one.
template <typename Drops>
QStringList rebuildWithoutKeys(const SQLiteTableManager::Table& table, const SQLiteTableManager::Dbc& dbc,
                               Drops&& drops)
{
    if (table->isView())
        return {};
    // The keys are taken out of a copy, so the caller's model stays as it was read.
    const auto copy = table->copyTable();
    SQLiteTable::ForeignKeys kept;
    for (const auto& key : copy->foreignKeys()) {
        if (!drops(key->targetTable(), key->targetColumns()))
            kept.append(key);
    }
    // No key was selected, so the table needs no rebuild and adds nothing to the caller's list.
    if (kept.size() == copy->foreignKeys().size())
        return {};
    copy->setForeignKeys(kept);

    QString text;
    // Cutting the clauses out of the stored text leaves the rest of the definition as it was
    // written. The selector is asked again for the clauses found in the text, so it must give the
    // same answer for the same key each time.
    if (!table->origionalSQL().isEmpty()) {
        QList<SQLiteDefinitionText::ForeignKeyClause> removed;
        for (const auto& clause : SQLiteDefinitionText::foreignKeyClauses(table->origionalSQL())) {
            if (drops(clause.targetTable, clause.targetColumns))
                removed.append(clause);
        }
        text = SQLiteDefinitionText::removingClauses(table->origionalSQL(), removed);
    } else {
        // Without stored text the definition is generated from the copy, which has already lost
        // the keys.
        text = SQLiteTableManager::createTableQueryForTable(copy, false, false, dbc);
    }
    return SQLiteTableManager::queriesForRebuild(table, text, copy, dbc);
}

} // namespace

// Collects what has to change in other objects when a table is renamed, without touching the
// database. The three steps append to one list, and its order is the order in which the changes
// are meant to be applied.
QList<std::shared_ptr<SQLiteChange>> SQLiteTableManager::changesForTableRename(const Table& table,
                                                                              const QString& newName,
                                                                              const Tables& allTables, const Dbc& dbc)
{
    Changes changes;
    if (!table)
        return changes;
    const Table renamed = table->copyTable();
    changesForViews(changes, newName, renamed, allTables);
    changesForForeignKey(changes, newName, renamed, allTables, dbc);
    // Last: a table rebuilt for its keys makes its triggers again as they
    // were read, and a trigger's rewrite must come after that.
    changesForTriggers(changes, newName, renamed, allTables);
    return changes;
}

// Goes through all objects, not just views: the second test asks each one for a change of its own.
// A view can therefore add two entries, one for its text and one from changeForTable.
void SQLiteTableManager::changesForViews(QList<std::shared_ptr<SQLiteChange>>& changes, const QString& newTableName,
                                         const Table& tableToRename, const Tables& tables)
{
    const QString oldName = tableToRename->name();
    for (const Table& object : tables) {
        if (object->isView()) {
            const QString updated = object->changesForTableNameForView(oldName, newTableName);
            // Text that comes back unchanged means the view does not name the table, and no entry
            // is made.
            if (updated != object->origionalSQL()) {
                changes.append(makeChange(oldName, newTableName, object, QStringLiteral("Altering view."),
                                          object->origionalSQL(), updated));
            }
        }
        if (auto change = object->changeForTable(oldName, newTableName))
            changes.append(change);
    }
}

void SQLiteTableManager::changesForTriggers(QList<std::shared_ptr<SQLiteChange>>& changes,
                                            const QString& newTableName, const Table& tableToRename,
                                            const Tables& tables)
{
    const QString oldName = tableToRename->name();
    // The escaped name goes into the trigger's SQL, while the plain one is kept in the change
    // record.
    const QString escapedName = SQLiteTable::escapeTableNamed(newTableName);
    for (const Table& object : tables) {
        for (const auto& trigger : object->triggers()) {
            const QString updated = trigger->changesForTableRename(oldName, escapedName);
            if (updated != trigger->creationQuery()) {
                changes.append(makeChange(oldName, newTableName, trigger, QStringLiteral("Altering trigger."),
                                          trigger->creationQuery(), updated));
            }
        }
    }
}

// Finds the affected tables by generating each definition twice from the same copy, before and
// after its keys are pointed at the new name. With users renamed to people, a table with a key to
// users gives two different texts and is listed; one without such a key gives equal texts and is
// not.
void SQLiteTableManager::changesForForeignKey(QList<std::shared_ptr<SQLiteChange>>& changes,
                                              const QString& newTableName, const Table& tableToRename,
                                              const Tables& tables, const Dbc& dbc)
{
    const QString oldName = tableToRename->name();
    for (const Table& object : tables) {
        const Table copy = object->copyTable();
        // Has to be generated before the loop alters the keys. Using generated text on both sides,
        // and not the stored text, keeps mere differences in layout from looking like a change.
        const QString before = createTableQueryForTable(copy, true, true, dbc);
        for (const auto& key : copy->foreignKeys()) {
            if (sameRenamedName(key->targetTable(), oldName))
                key->setTargetTable(newTableName);
        }
        const QString after = createTableQueryForTable(copy, true, true, dbc);
        if (before != after)
            changes.append(makeChange(oldName, newTableName, copy, QStringLiteral("Altering foreign key."), before,
                                      after));
    }
}

// Drops the table, then rebuilds each other table that has a foreign key to it, leaving that key
// out. Tables without such a key add no statements.
QStringList SQLiteTableManager::queriesForTableDrop(const Table& table, const Tables& allTables, const Dbc& dbc)
{
    QStringList statements{table->generateDrop()};
    for (const Table& object : allTables) {
        if (sameRenamedName(object->name(), table->name()))
            continue; // goes with the drop
        statements.append(rebuildWithoutKeys(object, dbc, [&](const QString& target, const QStringList&) {
            return sameRenamedName(target, table->name());
        }));
    }
    // A dropped table loses its planner statistics, and so does each rebuilt one, as its old
    // version is dropped too; ANALYZE gathers them again at the end.
    statements.append(QStringLiteral("ANALYZE"));
    return statements;
}

// Answers the rebuilds that free a column from the foreign keys pointing at it; removing the
// column itself is not among these statements. Empty if there is no column or it has no parent
// table.
QStringList SQLiteTableManager::queriesForRemoveColumn(const std::shared_ptr<SQLiteTableColumn>& column,
                                                       const Tables& tables, const Dbc& dbc)
{
    QStringList statements;
    const auto parent = column ? column->parentTable() : nullptr;
    if (!parent)
        return statements;
    for (const Table& object : tables) {
        statements.append(rebuildWithoutKeys(object, dbc, [&](const QString& target, const QStringList& columns) {
            if (!sameRenamedName(target, parent->name()))
                return false;
            // One matching column drops the whole key. A key to parent (x, y) goes entirely when y
            // is removed, since half of it would no longer be the same constraint.
            for (const QString& name : columns) {
                if (sameRenamedName(name, column->name()))
                    return true;
            }
            return false;
        }));
    }
    // Statistics are gathered again only if some table was rebuilt; otherwise the list stays empty
    // and the caller has nothing to run.
    if (!statements.isEmpty())
        statements.append(QStringLiteral("ANALYZE"));
    return statements;
}

// Rebuilds a table from a given CREATE text: create under a temporary name, copy the rows, drop
// the old table, rename the new one. `table` supplies the stored name and columns, `definition`
// the triggers and indexes to make again. The steps depend on their order and belong in one
// transaction, as the table is missing between the drop and the rename.
QStringList SQLiteTableManager::queriesForRebuild(const Table& table, const QString& createText,
                                                  const Table& definition, const Dbc& dbc)
{
    // A random name of letters, digits and underscores, which is why it can stand unquoted in the
    // statements below.
    const QString temporaryName =
        QStringLiteral("morrow_rebuild_") + QUuid::createUuid().toString(QUuid::Id128);
    const auto text = SQLiteDefinitionText::renamingCreatedTable(createText, temporaryName);
    if (!text)
        return {};
    // The catalogue's columns: generated ones are not listed and not copied.
    QStringList columns;
    // Copying the row id keeps each row's number, which SQLite would otherwise be free to assign
    // anew. A WITHOUT ROWID table has none to select, so it is left out there.
    if (const QString rowId = rowIdNameForCopy(table, table);
        !rowId.isEmpty() && !SQLiteRegex::withoutRowIdRegex().match(createText).hasMatch())
        columns.append(rowId);
    for (const auto& column : table->columns())
        columns.append(column->nameForQuery());
    const QString columnList = columns.join(QStringLiteral(", "));

    QStringList statements{*text};
    // Must come before the drop, which would take the old table's autoincrement counter with it.
    if (const QString sequence = queryForCarryingSequence(table->name(), temporaryName, table); !sequence.isEmpty())
        statements.append(sequence);
    // The same list is used on both sides, so values land by name and not by position, as in
    // "(rowid, id, name) SELECT rowid, id, name". Passing all the names in one arg call keeps a
    // percent sign in a column name from being read as a placeholder.
    statements.append(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                          .arg(temporaryName, columnList, table->nameForQuery()));
    statements.append(QStringLiteral("DROP TABLE %1").arg(table->nameForQuery()));
    statements.append(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temporaryName, table->nameForQuery()));
    // Renamed on a copy, so the caller's definition keeps its own name while the triggers and
    // indexes are generated for the final one.
    const Table named = definition->copy();
    named->setName(table->name());
    QStringList triggers;
    QStringList indexes;
    createTableQueryForTable(named, false, &triggers, &indexes, dbc);
    // Both come after the rename, because they name the table by its final name and the old ones
    // went with the drop.
    statements.append(indexes);
    statements.append(triggers);
    return statements;
}
