/*
 * Decides whether a table edit can be made with ALTER TABLE, index and trigger statements, and
 * writes those statements. canPerformSimpleQueries is the gate, and the statement writers rely on
 * its answer for the same two tables and the same column mapping, because they do not repeat its
 * checks. The mapping takes an old column name to its new name, or to null for a dropped column.
 * Gate and writer both work out added columns through columnsAfterStatements, so they agree on
 * them. A changed foreign key instead rebuilds the table from its edited stored text. The writers
 * append to the caller's list in the order the statements must run.
 */
#include "Schema/SQLiteSimpleChangeHelper.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Escaping/SQLiteEscaper.h"
#include <QBCore/Platform/QBNull.h>
#include "Schema/SQLTableIndexColumn.h"
#include "Schema/SQLiteDefinitionText.h"
#include "Schema/SQLiteForeignKeyColumnMapping.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableForeignKey.h"
#include "Schema/SQLiteTableIndex.h"
#include "Schema/SQLiteTableManager.h"
#include "Schema/SQLiteTableTrigger.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

using Table = SQLiteSimpleChangeHelper::Table;
using Dbc = SQLiteSimpleChangeHelper::Dbc;

// Uses the connection's escaper when there is one, else the shared SQLite escaper. The fallback
// matters to canPerformSimpleQueries, which asks for column statements without a connection.
QString escapeChangedName(const Dbc& dbc, const QString& name)
{
    if (dbc) {
        if (const auto escaper = dbc->escaper())
            return escaper->escapeObject(name);
    }
    return SQLiteDatabaseConnectionDetails::sharedEscaper()->escapeObject(name);
}

// True only for a variant that holds a QString. A number is not converted, so it never counts as a
// rename.
bool isText(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString;
}


// The lower-case column names the column statements leave, in table order.
QStringList columnsAfterStatements(const Table& oldTable, const Table& newTable, const QVariantMap& mapping,
                                   QList<std::shared_ptr<SQLiteTableColumn>>* added)
{
    // Simulates the statements of updateColumnsForTable on a list of names, so the two must treat
    // the mapping alike. With columns id, a, b, the mapping a to null and b to c, and new columns
    // id, c, d, the list goes from id, a, b to id, b, then id, c, and d is appended and reported
    // in added.
    QStringList names;
    for (const auto& column : oldTable->columns())
        names.append(column->name().toLower());
    // Mapping keys are checked against the names before any change, so an entry for a column the
    // old table does not have is skipped.
    const QSet<QString> original(names.cbegin(), names.cend());
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it) {
        const QString key = it.key().toLower();
        if (key.isEmpty() || !original.contains(key))
            continue;
        if (isQBNull(it.value())) {
            names.removeAll(key);
        } else if (isText(it.value()) && !it.value().toString().isEmpty()) {
            const QString value = it.value().toString().toLower();
            // Entries apply one after another in key order, on the names as changed so far.
            // Swapping a and b gives b, b and then a, b, which differs from the wanted b, a, so
            // the gate sends a swap to the rebuild.
            const qsizetype at = names.indexOf(key);
            if (value != key && at >= 0)
                names[at] = value;
        }
    }
    for (const auto& column : newTable->columns()) {
        const QString name = column->name().toLower();
        if (!name.isEmpty() && !names.contains(name)) {
            names.append(name);
            if (added)
                added->append(column);
        }
    }
    return names;
}

// Compares columns and target table only. Actions such as ON DELETE are not looked at here, which
// is why createTextWithForeignKeys also compares sql().
bool sameKey(const SQLiteDefinitionText::ForeignKeyClause& clause, const SQLiteTableForeignKey& key)
{
    return clause.matches(key.localColumns(), key.targetTable(), key.targetColumns());
}

} // namespace

// Each test can only turn the edit down, and false means the table has to be rebuilt. Reaching the
// end means the statements of queriesForSimpleTableUpdate lead from the old table to the new one.
bool SQLiteSimpleChangeHelper::canPerformSimpleQueries(const Table& oldTable, const Table& newTable,
                                                       const QVariantMap& mappedColumns)
{
    if (!oldTable || !newTable)
        return false;
    // ALTER TABLE cannot switch WITHOUT ROWID or STRICT on an existing table.
    if (oldTable->withoutRowId() != newTable->withoutRowId() || oldTable->isStrict() != newTable->isStrict())
        return false;
    if (oldTable->virtualModDetails() != newTable->virtualModDetails())
        return false;

    const auto& oldColumns = oldTable->columns();
    const auto& newColumns = newTable->columns();
    const qsizetype o = oldColumns.size();
    const qsizetype n = newColumns.size();
    // Fewer columns are accepted only with a mapping, and only when each new column has an old one
    // of exactly the same name and equal attributes. Going from id, a, b to id, a passes, while
    // going to id, c fails because c has no match. More columns than before always fail the count
    // test below.
    bool dropTest = !mappedColumns.isEmpty() && n < o;
    for (qsizetype i = 0; dropTest && i < n; ++i) {
        std::shared_ptr<SQLiteTableColumn> match;
        for (const auto& column : oldColumns) {
            if (column->name() == newColumns[i]->name()) {
                match = column;
                break;
            }
        }
        dropTest = match && _columnsEqualForSimple(match, newColumns[i]);
    }
    if (n != o && !dropTest)
        return false;
    // Columns are compared by position and without their names, so a plain rename passes. Dropping
    // a from id, a TEXT, b INTEGER does not, because a and b then meet at position 1 with
    // different types.
    for (qsizetype i = 0; i < std::min(o, n); ++i) {
        if (!_columnsEqualForSimple(oldColumns[i], newColumns[i]))
            return false;
    }
    // Names are compared here, so renaming a primary key column takes the rebuild. The unique sets
    // below work the same way.
    if (!_primaryKeysEqualByNames(oldTable->primaryKeys(), newTable->primaryKeys()))
        return false;
    if (!_uniqueSetsEqual(oldTable->uniqueColumns(), newTable->uniqueColumns()))
        return false;
    const QString& oldSQL = oldTable->origionalSQL();
    // An edited copy carries no text of its own: its clauses are the stored ones.
    const QString& newSQL = newTable->origionalSQL().isEmpty() ? oldSQL : newTable->origionalSQL();
    // A plain substring search, so a column called "checked" counts as CHECK too. Such a false hit
    // only makes the test stricter: once the word occurs, the two texts must be identical.
    for (const char* word : {"CHECK", "GENERATED"}) {
        const bool inOld = oldSQL.contains(QLatin1String(word), Qt::CaseInsensitive);
        if (inOld != newSQL.contains(QLatin1String(word), Qt::CaseInsensitive))
            return false;
        if (inOld && oldSQL != newSQL)
            return false;
    }

    // The statements must leave exactly the new columns, in order: a removed
    // column that no statement drops, or a clause ADD COLUMN cannot write,
    // takes the rebuild instead.
    QList<std::shared_ptr<SQLiteTableColumn>> added;
    // Lower case on both sides, because SQLite ignores letter case in column names.
    QStringList expected;
    for (const auto& column : newColumns)
        expected.append(column->name().toLower());
    if (columnsAfterStatements(oldTable, newTable, mappedColumns, &added) != expected)
        return false;
    // SQLite's ADD COLUMN refuses PRIMARY KEY and UNIQUE columns, and a NOT NULL column needs a
    // default to fill the existing rows.
    for (const auto& column : added) {
        if (column->isPrimaryKey() || column->isIndividuallyUnique() || column->autoIncrement())
            return false;
        if (!column->allowsNulls() && column->defaultValue().isEmpty())
            return false;
    }
    // Unnamed indexes and triggers cannot be matched by name.
    for (const auto& index : newTable->indexes()) {
        if (index->indexName().isEmpty())
            return false;
    }
    for (const auto& trigger : newTable->triggers()) {
        if (trigger->name().isEmpty())
            return false;
    }
    if (!areForeignKeysEqual(oldTable->foreignKeys(), newTable->foreignKeys())) {
        // Keys are changed by rebuilding from the stored text, which only
        // holds when the columns stay as they are.
        QStringList columnStatements;
        // Only whether the list stays empty matters here, so no connection is needed for escaping.
        // Renaming or dropping a column together with a key change therefore ends in false.
        updateColumnsForTable(oldTable, newTable, mappedColumns, nullptr, &columnStatements);
        if (!columnStatements.isEmpty() || oldSQL.isEmpty())
            return false;
        // An empty text means the new keys could not be placed in a column list.
        // updateForeignKeysForTable would then write nothing, so the edit is turned down here.
        if (createTextWithForeignKeys(oldTable, newTable).isEmpty())
            return false;
    }
    return true;
}

// Returns the statements in the order they must run, or an empty list when either table is null.
// The caller is expected to have had true from canPerformSimpleQueries for the same arguments.
QStringList SQLiteSimpleChangeHelper::queriesForSimpleTableUpdate(const Table& oldTable, const Table& newTable,
                                                                  const QVariantMap& columnNameMapping,
                                                                  const Dbc& dbc, QBError*)
{
    QStringList queries;
    if (!oldTable || !newTable)
        return queries;
    // The statements must address the table by the name it has now, so a copy carries the old
    // name. A new table name produces no statement here.
    const Table edited = newTable->copy();
    edited->setName(oldTable->name());
    // Columns come first, so that an index or trigger created afterwards can name an added or
    // renamed column.
    updateColumnsForTable(oldTable, edited, columnNameMapping, dbc, &queries);
    if (!areForeignKeysEqual(oldTable->foreignKeys(), edited->foreignKeys())) {
        // The rebuild creates every index and trigger again.
        updateForeignKeysForTable(oldTable, edited, dbc, &queries);
        return queries;
    }
    updateIndexesForTable(oldTable, edited, dbc, &queries);
    updateTriggersForTable(oldTable, edited, dbc, &queries);
    updateForeignKeysForTable(oldTable, edited, dbc, &queries);
    return queries;
}

// Writes drops and renames in the mapping's key order, then the added columns. Mapping a to null
// and b to c, with a new column d, gives DROP COLUMN a, RENAME COLUMN b TO c and ADD COLUMN d.
void SQLiteSimpleChangeHelper::updateColumnsForTable(const Table& oldTable, const Table& newTable,
                                                     const QVariantMap& columnNameMapping, const Dbc& dbc,
                                                     QStringList* queriesToExecute)
{
    if (!oldTable || !newTable || !queriesToExecute)
        return;
    QSet<QString> names;
    for (const auto& column : oldTable->columns())
        names.insert(column->name().toLower());
    const QString table = escapeChangedName(dbc, newTable->name());
    for (auto it = columnNameMapping.cbegin(); it != columnNameMapping.cend(); ++it) {
        const QString& key = it.key();
        // Keys for unknown columns are skipped, as in columnsAfterStatements, since SQLite would
        // reject a statement on a column that does not exist.
        if (key.isEmpty() || !names.contains(key.toLower()))
            continue;
        if (isQBNull(it.value())) {
            queriesToExecute->append(
                QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, escapeChangedName(dbc, key)));
        } else if (isText(it.value()) && !it.value().toString().isEmpty()
                   && key.toLower() != it.value().toString().toLower()) {
            queriesToExecute->append(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                                         .arg(table, escapeChangedName(dbc, key), escapeChangedName(dbc, it.value().toString())));
        }
    }
    QList<std::shared_ptr<SQLiteTableColumn>> added;
    // The returned names are not needed here, only the columns that no rename accounts for.
    columnsAfterStatements(oldTable, newTable, columnNameMapping, &added);
    for (const auto& column : added) {
        queriesToExecute->append(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, addedColumnDefinition(column, dbc)));
    }
}

// Builds the text after ADD COLUMN. A column qty of type DECIMAL, length 10,2, default 0 and no
// nulls becomes the escaped name followed by DECIMAL(10,2) DEFAULT 0 NOT NULL.
QString SQLiteSimpleChangeHelper::addedColumnDefinition(const std::shared_ptr<SQLiteTableColumn>& column,
                                                        const Dbc& dbc)
{
    QStringList parts{escapeChangedName(dbc, column->name())};
    if (!column->dataType().isEmpty()) {
        // A length is written only behind a type, as it has no meaning alone.
        parts.append(column->dataTypeLength().isEmpty()
                         ? column->dataType()
                         : QStringLiteral("%1(%2)").arg(column->dataType(), column->dataTypeLength()));
    }
    if (!column->collation().isEmpty()) {
        // The reader keeps the keyword with the name.
        parts.append(column->collation().startsWith(QStringLiteral("COLLATE"), Qt::CaseInsensitive)
                         ? column->collation()
                         : QStringLiteral("COLLATE %1").arg(column->collation()));
    }
    if (!column->defaultValue().isEmpty()) {
        // The default goes in exactly as held, so a text default must already carry its SQL
        // quotes.
        parts.append(QStringLiteral("DEFAULT %1").arg(column->defaultValue()));
        // NOT NULL is written only beside a default, because SQLite refuses to add the column
        // otherwise. The gate has already turned down a NOT NULL column without one.
        if (!column->allowsNulls()) {
            parts.append(QStringLiteral("NOT NULL"));
            if (!column->onConflict().isEmpty())
                parts.append(QStringLiteral("ON CONFLICT %1").arg(column->onConflict()));
        }
    }
    return parts.join(u' ');
}

// Pairs old and new indexes by name. With old indexes x and y and new ones y, changed, and z, the
// result is drop x, drop y, create y, create z.
void SQLiteSimpleChangeHelper::updateIndexesForTable(const Table& oldTable, const Table& newTable, const Dbc& dbc,
                                                     QStringList* queriesToExecute)
{
    if (!oldTable || !newTable || !queriesToExecute)
        return;
    QStringList triggers;
    QStringList statements;
    // Called for the index statements alone; the trigger list is filled but not read.
    SQLiteTableManager::createTableQueryForTable(newTable, false, &triggers, &statements, dbc);
    QMap<QString, std::shared_ptr<SQLiteTableIndex>> oldIndexes;
    // Holds positions rather than indexes, because a position also finds the matching entry in
    // statements. Keys are lower case, as SQLite ignores case in index names.
    QMap<QString, qsizetype> newIndexes;
    for (const auto& index : oldTable->indexes())
        oldIndexes.insert(index->indexName().toLower(), index);
    for (qsizetype i = 0; i < newTable->indexes().size(); ++i)
        newIndexes.insert(newTable->indexes()[i]->indexName().toLower(), i);
    // Statements come one per index, in index order.
    const auto create = [&](qsizetype position) {
        if (position < statements.size())
            queriesToExecute->append(statements[position]);
    };
    for (auto it = oldIndexes.cbegin(); it != oldIndexes.cend(); ++it) {
        const QString drop = QStringLiteral("DROP INDEX IF EXISTS %1").arg(escapeChangedName(dbc, it.value()->indexName()));
        if (!newIndexes.contains(it.key())) {
            queriesToExecute->append(drop);
        } else {
            const qsizetype position = newIndexes.value(it.key());
            if (!areIndexesEqual(it.value(), newTable->indexes()[position])) {
                // The drop has to come first, since the new index takes the same name.
                queriesToExecute->append(drop);
                create(position);
            }
        }
    }
    for (auto it = newIndexes.cbegin(); it != newIndexes.cend(); ++it) {
        if (!oldIndexes.contains(it.key()))
            create(it.value());
    }
}

// Pairs triggers by lower-case name and compares their creation texts, so any difference in the
// text, even in spacing, drops and recreates the trigger.
void SQLiteSimpleChangeHelper::updateTriggersForTable(const Table& oldTable, const Table& newTable, const Dbc& dbc,
                                                      QStringList* queriesToExecute)
{
    if (!oldTable || !newTable || !queriesToExecute)
        return;
    QMap<QString, std::shared_ptr<SQLiteTableTrigger>> oldTriggers;
    QMap<QString, std::shared_ptr<SQLiteTableTrigger>> newTriggers;
    for (const auto& trigger : oldTable->triggers())
        oldTriggers.insert(trigger->name().toLower(), trigger);
    for (const auto& trigger : newTable->triggers())
        newTriggers.insert(trigger->name().toLower(), trigger);
    for (auto it = oldTriggers.cbegin(); it != oldTriggers.cend(); ++it) {
        const QString drop = QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(escapeChangedName(dbc, it.value()->name()));
        // The map yields a null pointer for a missing name, which marks the trigger as removed.
        const auto replacement = newTriggers.value(it.key());
        if (!replacement) {
            queriesToExecute->append(drop);
        } else if (replacement->creationQuery() != it.value()->creationQuery()) {
            // The drop must run before the create. With IF NOT EXISTS, SQLite would otherwise keep
            // the old trigger and skip the new one without an error.
            queriesToExecute->append(drop);
            queriesToExecute->append(SQLiteDefinitionText::triggerWithIfNotExists(replacement->creationQuery()));
        }
    }
    for (auto it = newTriggers.cbegin(); it != newTriggers.cend(); ++it) {
        if (!oldTriggers.contains(it.key()))
            queriesToExecute->append(SQLiteDefinitionText::triggerWithIfNotExists(it.value()->creationQuery()));
    }
}

// SQLite has no ALTER TABLE form for foreign keys, so any difference leads to a rebuild of the
// whole table from the edited text. Equal keys add nothing.
void SQLiteSimpleChangeHelper::updateForeignKeysForTable(const Table& oldTable, const Table& newTable,
                                                         const Dbc& dbc, QStringList* queriesToExecute)
{
    if (!oldTable || !newTable || !queriesToExecute)
        return;
    if (areForeignKeysEqual(oldTable->foreignKeys(), newTable->foreignKeys()))
        return;
    const QString text = createTextWithForeignKeys(oldTable, newTable);
    if (text.isEmpty())
        return;
    queriesToExecute->append(SQLiteTableManager::queriesForRebuild(oldTable, text, newTable, dbc));
}

// Returns the stored CREATE text with its foreign keys brought in line with the new table, or an
// empty string when added keys find no column list. Unchanged clauses stay as written. If only the
// ON DELETE action of the key on b changes, the clause on a stays, the one on b is cut out, and
// the new key on b is appended as a table constraint.
QString SQLiteSimpleChangeHelper::createTextWithForeignKeys(const Table& oldTable, const Table& newTable)
{
    const QString& stored = oldTable->origionalSQL();
    const auto clauses = SQLiteDefinitionText::foreignKeyClauses(stored);
    QList<SQLiteDefinitionText::ForeignKeyClause> removed;
    // Both sets hold positions already paired, so that two clauses over the same columns pair with
    // two different keys.
    QSet<qsizetype> kept;
    QSet<qsizetype> matchedOld;
    for (const auto& clause : clauses) {
        // The key as read: a key whose actions were edited is written anew.
        std::shared_ptr<SQLiteTableForeignKey> before;
        for (qsizetype i = 0; i < oldTable->foreignKeys().size(); ++i) {
            if (!matchedOld.contains(i) && sameKey(clause, *oldTable->foreignKeys()[i])) {
                matchedOld.insert(i);
                before = oldTable->foreignKeys()[i];
                break;
            }
        }
        bool found = false;
        for (qsizetype i = 0; i < newTable->foreignKeys().size(); ++i) {
            const auto& key = newTable->foreignKeys()[i];
            // A clause stays only if its key is unchanged in full. When no old key was found for
            // it, columns and target alone decide.
            if (!kept.contains(i) && sameKey(clause, *key) && (!before || before->sql() == key->sql())) {
                kept.insert(i);
                found = true;
                break;
            }
        }
        if (!found)
            removed.append(clause);
    }
    // Keys that no clause accounted for are new or edited and get written out again.
    QStringList added;
    for (qsizetype i = 0; i < newTable->foreignKeys().size(); ++i) {
        if (!kept.contains(i))
            added.append(newTable->foreignKeys()[i]->sql());
    }
    const QString text = SQLiteDefinitionText::removingClauses(stored, removed);
    if (added.isEmpty())
        return text;
    return SQLiteDefinitionText::appendingTableConstraints(text, added).value_or(QString());
}

// Names are left out on purpose of the comparison; the gate checks them separately through
// columnsAfterStatements.
bool SQLiteSimpleChangeHelper::_columnsEqualForSimple(const std::shared_ptr<SQLiteTableColumn>& a,
                                                      const std::shared_ptr<SQLiteTableColumn>& b)
{
    // Absent texts count as empty. Types keep the user's spelling, and SQLite
    // reads them without regard to case.
    const auto same = [](const QString& x, const QString& y) { return (x.isEmpty() && y.isEmpty()) || x == y; };
    const bool sameType = a->dataType().compare(b->dataType(), Qt::CaseInsensitive) == 0;
    return sameType && same(a->dataTypeLength(), b->dataTypeLength())
        && same(a->collation(), b->collation()) && same(a->defaultValue(), b->defaultValue())
        && same(a->onConflict(), b->onConflict()) && a->allowsNulls() == b->allowsNulls()
        && a->autoIncrement() == b->autoIncrement() && a->isPrimaryKey() == b->isPrimaryKey()
        && a->isIndividuallyUnique() == b->isIndividuallyUnique();
}

// Order counts: a key over a, b differs from one over b, a.
bool SQLiteSimpleChangeHelper::_primaryKeysEqualByNames(const QList<std::shared_ptr<SQLiteTableColumn>>& pk1,
                                                        const QList<std::shared_ptr<SQLiteTableColumn>>& pk2)
{
    if (pk1.size() != pk2.size())
        return false;
    for (qsizetype i = 0; i < pk1.size(); ++i) {
        if (pk1[i]->name() != pk2[i]->name())
            return false;
    }
    return true;
}

bool SQLiteSimpleChangeHelper::_uniqueSetsEqual(const QList<QList<SQLiteUniqueColumnEntry>>& u1,
                                                const QList<QList<SQLiteUniqueColumnEntry>>& u2)
{
    if (u1.size() != u2.size())
        return false;
    // Turns each group into one text, so the order of groups does not matter but the order of
    // columns inside a group does. A group of b and c with no sort order becomes "b|,c|", which
    // differs from "c|,b|".
    const auto texts = [](const QList<QList<SQLiteUniqueColumnEntry>>& groups) {
        QSet<QString> result;
        for (const auto& group : groups) {
            QStringList items;
            for (const auto& entry : group)
                items.append(QStringLiteral("%1|%2").arg(entry.column ? entry.column->name() : QString(),
                                                         entry.sortOrder.value_or(QString())));
            result.insert(items.join(u','));
        }
        return result;
    };
    return texts(u1) == texts(u2);
}

bool SQLiteSimpleChangeHelper::areIndexesEqual(const std::shared_ptr<SQLiteTableIndex>& index,
                                               const std::shared_ptr<SQLiteTableIndex>& toIndex)
{
    if (!index || !toIndex || index->unique() != toIndex->unique())
        return false;
    // Exact comparison, although the caller pairs names in lower case, so a change of letter case
    // alone recreates the index.
    if (index->indexName().isEmpty() || index->indexName() != toIndex->indexName())
        return false;
    if (index->numberOfColumns() != toIndex->numberOfColumns())
        return false;
    for (qsizetype i = 0; i < index->numberOfColumns(); ++i) {
        const auto a = index->columnAtIndex(i);
        const auto b = toIndex->columnAtIndex(i);
        // A column without a name never counts as equal, so an index holding one is dropped and
        // created again.
        if (a->name().isEmpty() || a->name() != b->name())
            return false;
        if (a->collate() != b->collate() && !(a->collate().isEmpty() && b->collate().isEmpty()))
            return false;
        if (a->sortMode() != b->sortMode() && !(a->sortMode().isEmpty() && b->sortMode().isEmpty()))
            return false;
    }
    return true;
}

// Compares the keys' SQL position by position, so the same keys in another order count as a
// change.
bool SQLiteSimpleChangeHelper::areForeignKeysEqual(const QList<std::shared_ptr<SQLiteTableForeignKey>>& keys,
                                                   const QList<std::shared_ptr<SQLiteTableForeignKey>>& toForeignKeys)
{
    if (keys.size() != toForeignKeys.size())
        return false;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i]->sql() != toForeignKeys[i]->sql())
            return false;
    }
    return true;
}
