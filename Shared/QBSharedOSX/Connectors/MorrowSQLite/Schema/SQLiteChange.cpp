/*
 * Turns one proposed change into the SQL statements that carry it out. A trigger or view is
 * dropped and created again from the updated text. A table is rebuilt from that text if it is a
 * single statement and the table manager returns statements for it. Otherwise it is rebuilt from
 * the model under a temporary name, filled from the old table and renamed at the end.
 */
#include "Schema/SQLiteChange.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Schema/SQLiteDefinitionText.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableManager.h"
#include "Schema/SQLiteTableTrigger.h"

#include <QUuid>

namespace {

// The loop leaves out the last lexeme, so "CREATE TABLE t(a);" passes while a semicolon with
// anything behind it fails. Text without lexemes, such as a lone comment, is no statement.
bool isSingleStatement(const QString& sql)
{
    const auto lexemes = SQLiteDefinitionText::lexemes(sql);
    for (qsizetype i = 0; i + 1 < lexemes.size(); ++i) {
        if (lexemes[i].isPunct(u';'))
            return false;
    }
    return !lexemes.isEmpty();
}

} // namespace

SQLiteChange::SQLiteChange() = default;
SQLiteChange::~SQLiteChange() = default;

QStringList SQLiteChange::queriesForChange(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc) const
{
    if (const auto trigger = std::dynamic_pointer_cast<SQLiteTableTrigger>(m_target))
        return {trigger->generateDrop(), m_updatedSQL};
    const auto table = std::dynamic_pointer_cast<SQLiteTable>(m_target);
    if (!table)
        return {};
    if (table->isView())
        return {table->generateDrop(), m_updatedSQL};

    // A single CREATE TABLE text (the stored one, rewritten or edited by the
    // user) rebuilds the table with every clause the model does not hold.
    if (isSingleStatement(m_updatedSQL)) {
        const QStringList statements = SQLiteTableManager::queriesForRebuild(table, m_updatedSQL, table, dbc);
        if (!statements.isEmpty())
            return statements;
    }

    // Taken before the rename below, because the copy, the drop and the final rename all need the
    // old name.
    const QString oldName = table->name();
    const QString temporaryName = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    table->setName(temporaryName);
    QStringList triggers;
    QStringList indexes;
    QStringList statements = SQLiteTableManager::createTableQueryForTable(table, false, &triggers, &indexes, dbc);
    if (const QString sequence = SQLiteTableManager::queryForCarryingSequence(oldName, temporaryName, table);
        !sequence.isEmpty())
        statements.append(sequence);
    statements.append(SQLiteTableManager::queryForCopyDataFromTableNamed(oldName, table, {}, table));
    statements.append(QStringLiteral("DROP TABLE %1").arg(SQLiteTable::escapeTableNamed(oldName)));
    // Index names are unique within a database, so the new indexes can only be made once the drop
    // has removed the old ones.
    statements.append(indexes);
    statements.append(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                          .arg(SQLiteTable::escapeTableNamed(temporaryName), SQLiteTable::escapeTableNamed(oldName)));
    // Added after the copy, so that the copied rows do not fire them.
    statements.append(triggers);
    return statements;
}
