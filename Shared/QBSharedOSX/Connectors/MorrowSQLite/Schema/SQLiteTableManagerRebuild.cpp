// SQLiteTableManager: applying an edited table model to the database.
#include "Schema/SQLiteTableManager.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include "Client/SQLiteClient.h"
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/QBCoreConstants.h>
#include "Schema/SQLiteSimpleChangeHelper.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace {

// Names the outer savepoint of a structure change. executeStructureChange opens it, runs the
// statements and the checks inside it, then either releases it to keep the work or rolls back to
// it and releases it. The dependents check opens a second savepoint under another name, so its
// rollback undoes its own probe table and not the change.
const QString kRebuildSavePointName = QStringLiteral("UpdateTableSavePoint");

// Answers the pragma's value, or nothing when it cannot be read.
std::optional<bool> pragmaFlag(MorrowDatabaseClient& client, const QString& pragma)
{
    QBError ignored;
    const auto cursor = client.executeQuery(QStringLiteral("PRAGMA %1").arg(pragma), &ignored);
    if (!cursor || !cursor->next(&ignored))
        return std::nullopt;
    return cursor->numberForColumnIndex(0).toLongLong() != 0;
}

// Tells whether the batch needs legacy_alter_table. "ALTER TABLE a RENAME TO b" matches, while
// "ALTER TABLE a RENAME COLUMN x TO y" does not, because TO has to follow RENAME directly. The dot
// also matches line breaks, so a statement spread over several lines is found too.
bool renamesATable(const QStringList& statements)
{
    static const QRegularExpression rename(QStringLiteral("^\\s*ALTER\\s+TABLE\\s.*\\sRENAME\\s+TO\\s"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    for (const QString& statement : statements) {
        if (rename.match(statement).hasMatch())
            return true;
    }
    return false;
}

// "PRAGMA foreign_keys = ON" and the like: a no-op inside the savepoint, so
// callers' settings are applied once the change is committed.
std::optional<bool> foreignKeySetting(const QString& statement)
{
    static const QRegularExpression setting(QStringLiteral("^\\s*PRAGMA\\s+foreign_keys\\s*=\\s*(ON|OFF|1|0|TRUE|FALSE)\\s*;?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The pattern is anchored at both ends, so a statement that holds more than this one setting
    // is not taken for one and stays in the batch.
    const auto match = setting.match(statement);
    if (!match.hasMatch())
        return std::nullopt;
    const QString value = match.captured(1).toUpper();
    return value == QStringLiteral("ON") || value == QStringLiteral("1") || value == QStringLiteral("TRUE");
}

// The stored columns the edit renames (old name, new name) where SQLite's
// own RENAME COLUMN can do it after the rebuild: it rewrites every view,
// trigger, index and key that names them, which a rebuild does not. None
// when a new name is taken by a stored column (a swap) or differs only in
// letter case.
QList<std::pair<QString, QString>> sqliteColumnRenames(const std::shared_ptr<SQLiteTable>& stored,
                                                       const QVariantMap& mappedColumns)
{
    // Lower-cased because SQLite compares column names without regard to letter case.
    QSet<QString> storedNames;
    for (const auto& column : stored->columns())
        storedNames.insert(column->name().toLower());
    QList<std::pair<QString, QString>> renames;
    // The map runs from stored name to new name. With stored columns a and c, {a: b} gives the one
    // rename (a, b). With stored columns a and b, the same map gives an empty list, and the
    // rebuild then creates the new names itself and copies by the mapping.
    for (auto it = mappedColumns.cbegin(); it != mappedColumns.cend(); ++it) {
        if (isQBNull(it.value()) || it.value().metaType().id() != QMetaType::QString)
            continue;
        const QString now = it.value().toString();
        if (now.isEmpty() || !storedNames.contains(it.key().toLower()) || now == it.key())
            continue;
        // One taken name gives up all the renames, not just this one, so the caller has a single
        // way of handling the whole mapping.
        if (storedNames.contains(now.toLower()))
            return {};
        renames.append({it.key(), now});
    }
    return renames;
}

QBError foreignKeyCheckError(const QString& table)
{
    return QBError::withDescription(QBApplicationIdentifier, 0,
                                    QStringLiteral("FOREIGN KEY constraint failed (table %1)").arg(table));
}

// SQLite's own words for what is broken among the views, triggers and
// virtual tables, read inside the change's savepoint. The views and
// triggers are tested as ALTER TABLE tests them (a throwaway table renamed,
// with legacy_alter_table off, then rolled back); each virtual table is read
// once, which a full-text table whose content table lost a column refuses.
QStringList brokenDependents(SQLiteClient& sqlite, SQLiteTableManager::Dependents dependents)
{
    MorrowDatabaseClient& client = sqlite;
    QStringList broken;
    const QString savePoint = QStringLiteral("MorrowDependentsCheck");
    QBError ignored;
    // Dependents other than KeepWorking skip the rename probe but still have their virtual tables
    // read below. If the savepoint cannot be opened, the probe is skipped as well.
    if (dependents == SQLiteTableManager::Dependents::KeepWorking
        && sqlite.startSavePointWithName(savePoint, &ignored)) {
        // The change itself may have switched the legacy mode on, and in that mode ALTER TABLE
        // does not check views and triggers, so the probe would find nothing.
        const bool legacy = pragmaFlag(client, QStringLiteral("legacy_alter_table")).value_or(false);
        if (legacy)
            client.executeNonQuery(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        // Id128 gives 32 hex digits without braces or dashes, so the name needs no quoting and
        // will not meet an existing table.
        const QString probe = QStringLiteral("morrow_check_") + QUuid::createUuid().toString(QUuid::Id128);
        QBError error;
        // A failed CREATE adds nothing to the list; an entry comes from the rename alone. The
        // rename fails when SQLite cannot resolve some view or trigger in the schema, and its
        // message names that object.
        if (client.executeNonQuery(QStringLiteral("CREATE TABLE %1 (x)").arg(probe), &ignored)
            && !client.executeNonQuery(QStringLiteral("ALTER TABLE %1 RENAME TO %1_renamed").arg(probe), &error))
            broken.append(error.localizedDescription());
        if (legacy)
            client.executeNonQuery(QStringLiteral("PRAGMA legacy_alter_table = ON"));
        // Rolling back undoes the probe table but leaves the savepoint open; the release then
        // takes it off the stack, so the next check can open it anew.
        sqlite.rollbackToSavePointWithName(savePoint, &ignored);
        sqlite.releaseSavePointWithName(savePoint, &ignored);
    }
    // The names are collected before the tables are read, so the reads do not run in the middle of
    // the catalogue query.
    QStringList virtualTables;
    if (const auto cursor = client.executeQuery(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE 'CREATE VIRTUAL TABLE%'"),
            &ignored)) {
        while (cursor->next(&ignored))
            virtualTables.append(cursor->stringForColumnIndex(0).value_or(QString()));
    }
    for (const QString& name : virtualTables) {
        QBError error;
        const auto cursor = client.executeQuery(
            QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(SQLiteTable::escapeTableNamed(name)), &error);
        if (cursor)
            cursor->next(&error);
        // Judged by the error and not by whether a row came back: an empty virtual table gives no
        // row and is still in order.
        if (!error.isNull())
            broken.append(QStringLiteral("error in virtual table %1: %2").arg(name, error.localizedDescription()));
    }
    return broken;
}

} // namespace

// Runs the statements as one unit: all of them take effect or none does. The connection flags are
// set before the savepoint opens and put back after it ends, on success and failure alike. The
// caller's foreign_keys settings are taken out of the list and decide the state the connection is
// left in. An error is reported through the out parameter when the answer is false.
bool SQLiteTableManager::executeStructureChange(const QStringList& allStatements, const Dbc& dbc,
                                                const QString& queryIdentifier, Dependents dependents,
                                                QBError* error)
{
    QStringList statements;
    std::optional<bool> requestedForeignKeys;
    for (const QString& statement : allStatements) {
        // The condition tests whether a setting was found, not its value, so OFF is collected as
        // well. With several settings the last one wins.
        if (const auto setting = foreignKeySetting(statement))
            requestedForeignKeys = setting;
        else
            statements.append(statement);
    }
    // An empty batch succeeds without a connection. A batch with nothing but a foreign_keys
    // setting still goes on, because the setting has to reach the connection.
    if (statements.isEmpty() && !requestedForeignKeys)
        return true;
    bool ran = false;
    bool success = false;
    QBError failure;
    QBError poolError;
    const bool renames = renamesATable(statements);
    // The block writes to locals captured by reference, and they are read right after this call,
    // so the block has to be finished by the time executeQuery returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
            ran = true;
            const auto sqlite = std::dynamic_pointer_cast<SQLiteClient>(client);
            if (!sqlite) {
                failure = QBError::withDescription(QBApplicationIdentifier, 0,
                                                   QStringLiteral("Structure changes need an SQLite client."));
                return;
            }
            // Foreign keys can only be switched outside a transaction; off, a
            // dropped table never deletes rows of its child tables.
            const bool foreignKeysWereOn = pragmaFlag(*client, QStringLiteral("foreign_keys")).value_or(false);
            if (foreignKeysWereOn)
                client->executeNonQuery(QStringLiteral("PRAGMA foreign_keys = OFF"));
            // The table under its new name may be named by views and triggers
            // that point at the dropped one for a moment.
            const bool legacyWasOn = pragmaFlag(*client, QStringLiteral("legacy_alter_table")).value_or(false);
            // Switched on for batches that rename a table, and only if it was off, so that a
            // connection already in legacy mode is left in it.
            if (renames && !legacyWasOn)
                client->executeNonQuery(QStringLiteral("PRAGMA legacy_alter_table = ON"));

            // If the savepoint cannot be opened, success stays false and failure holds the reason;
            // the flags below are still restored.
            if (sqlite->startSavePointWithName(kRebuildSavePointName, &failure)) {
                // What was broken before the change is not the change's doing.
                const bool checked = dependents != Dependents::MayBreak;
                // Taken inside the savepoint and before the first statement, so it describes the
                // schema as the change found it.
                const QStringList brokenBefore = checked ? brokenDependents(*sqlite, dependents) : QStringList();
                success = true;
                for (const QString& statement : statements) {
                    if (!client->executeNonQuery(statement, &failure)) {
                        success = false;
                        break;
                    }
                }
                if (success && checked) {
                    for (const QString& broken : brokenDependents(*sqlite, dependents)) {
                        // Compared by message text. A view that already failed with the same words
                        // before the change does not stop it; a message that was not there before
                        // does.
                        if (!brokenBefore.contains(broken)) {
                            success = false;
                            failure = QBError::withDescription(
                                QBApplicationIdentifier, 0,
                                QStringLiteral("The change was not made: it would leave an object that depends on "
                                               "the table unable to run (%1).")
                                    .arg(broken));
                            break;
                        }
                    }
                }
                // Checked when keys will be enforced afterwards. If they were on and the batch
                // asks for OFF, value_or gives false and the check is skipped; without a request,
                // the earlier state decides.
                if (success && requestedForeignKeys.value_or(foreignKeysWereOn)) {
                    QBError checkError;
                    const auto cursor = client->executeQuery(QStringLiteral("PRAGMA foreign_key_check"), &checkError);
                    if (!cursor) {
                        success = false;
                        failure = checkError;
                    } else if (cursor->next(&checkError)) {
                        success = false;
                        failure = foreignKeyCheckError(cursor->stringForColumnIndex(0).value_or(QString()));
                    }
                }
                if (success) {
                    // When this savepoint is the outermost transaction, releasing it is the
                    // commit, which can still fail; the result therefore replaces success.
                    success = sqlite->releaseSavePointWithName(kRebuildSavePointName, &failure);
                } else {
                    // A separate error object, so that the rollback cannot overwrite the failure
                    // that caused it.
                    QBError ignored;
                    sqlite->rollbackToSavePointWithName(kRebuildSavePointName, &ignored);
                    sqlite->releaseSavePointWithName(kRebuildSavePointName, &ignored);
                }
            }

            if (renames && !legacyWasOn)
                client->executeNonQuery(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
            if (requestedForeignKeys.value_or(foreignKeysWereOn))
                client->executeNonQuery(QStringLiteral("PRAGMA foreign_keys = ON"));
        },
        queryIdentifier, dbc, &poolError);

    if (!ran) {
        // The pool never ran the block: nothing was applied.
        QBSetError(error, !poolError.isNull() ? poolError
                                              : QBError::withDescription(QBApplicationIdentifier, 0,
                                                                         QStringLiteral("The database could not be opened.")));
        return false;
    }
    // The failure is handed over only when the change did not succeed, so the caller's error is
    // left alone otherwise.
    if (!success)
        QBSetError(error, failure);
    return success;
}

// Builds the statements first and then runs them as one change. Here `table` is the stored table
// and `fromTable` the edited one. The edited model is altered while the statements are built, so
// it may carry the stored name even if running them fails.
bool SQLiteTableManager::updateTable(const Table& table, const Table& fromTable,
                                     const std::shared_ptr<SQLiteClient>& client, const QVariantMap& mappedColumns,
                                     QBError* error)
{
    const Dbc dbc = client ? client->sqliteDbc() : nullptr;
    // No list means the build failed and has filled in the error. An empty list is different: it
    // goes on and counts as success.
    const auto statements = queriesForUpdateTable(table, fromTable, dbc, mappedColumns, nullptr, error);
    if (!statements)
        return false;
    return executeStructureChange(*statements, dbc,
                                  QStringLiteral("SQLiteTableManager:updateTable:fromTable:sqliteClient:"
                                                 "mappedColumns:error:"),
                                  Dependents::KeepWorking, error);
}

// Picks one of four ways: a view is dropped and made again, a small edit goes to the simple change
// helper, an existing table is rebuilt, and a table not yet in the database is created. Nothing is
// changed in the database here, but the edited model is: its primary keys are set anew, and on the
// last two ways it takes the stored table's name.
std::optional<QStringList> SQLiteTableManager::queriesForUpdateTable(const Table& table, const Table& fromTable,
                                                                     const Dbc& dbc, const QVariantMap& mappedColumns,
                                                                     bool* pIsSimpleUpdate, QBError* error)
{
    // Set first, so that every early return below leaves a defined answer.
    if (pIsSimpleUpdate)
        *pIsSimpleUpdate = false;
    const Table& stored = table;
    const Table& edited = fromTable;
    if (!edited)
        return QStringList();
    if (edited->isView())
        return queriesForUpdateView(dbc, error, stored, edited);

    // The key list is derived from the columns' own flags, in column order, so an edit to a flag
    // reaches the generated SQL.
    SQLiteTable::Columns keys;
    for (const auto& column : edited->columns()) {
        if (column->isPrimaryKey())
            keys.append(column);
    }
    edited->setPrimaryKeys(keys);

    bool exists = false;
    // Creating over a table that may exist would lose its rows: a probe
    // that cannot run ends the build.
    if (stored && !tableExists(dbc, stored->name(), &exists, error))
        return std::nullopt;

    // `exists` can be true only when there is a stored table, so `stored` may be used freely from
    // here on.
    if (exists && SQLiteSimpleChangeHelper::canPerformSimpleQueries(stored, edited, mappedColumns)) {
        if (pIsSimpleUpdate)
            *pIsSimpleUpdate = true;
        return SQLiteSimpleChangeHelper::queriesForSimpleTableUpdate(stored, edited, mappedColumns, dbc, error);
    }

    // SQLite's documented rebuild: the new table under the temporary name,
    // the rows, the old table dropped, the new one renamed.
    QStringList statements;
    QStringList triggers;
    QStringList indexes;
    // A copy of the name, taken before setName changes the model below. For a rebuild the edited
    // table has to come in under a name other than the stored one, since both tables exist side by
    // side until the drop.
    const QString temporaryName = edited->name();
    if (exists) {
        // Renamed columns keep their stored names through the rebuild and are
        // renamed by SQLite at its end, which carries the views and triggers
        // that name them along.
        const auto renames = sqliteColumnRenames(stored, mappedColumns);
        Table built = edited;
        QVariantMap copyMapping = mappedColumns;
        if (!renames.isEmpty()) {
            // Worked on as a copy so that the edited model keeps its new column names. If a
            // becomes b, the built table still has a, the rows are copied from a to a, and the
            // last statement renames a to b.
            built = edited->copy();
            for (const auto& [storedName, newName] : renames) {
                built->renameColumn(newName, storedName);
                copyMapping.remove(storedName);
            }
        }
        // Triggers generated now would name the temporary table, so they are thrown away; the call
        // after the rename collects the ones to use.
        QStringList unused;
        statements.append(createTableQueryForTable(built, false, &unused, nullptr, dbc));
        // Queued ahead of the drop, because SQLite removes a table's autoincrement counter
        // together with the table.
        if (const QString sequence = queryForCarryingSequence(stored->name(), temporaryName, built); !sequence.isEmpty())
            statements.append(sequence);
        statements.append(queryForCopyDataFromTableNamed(stored->name(), built, copyMapping, stored));
        statements.append(QStringLiteral("DROP TABLE %1").arg(stored->nameForQuery()));
        statements.append(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                              .arg(SQLiteTable::escapeTableNamed(temporaryName), stored->nameForQuery()));
        edited->setName(stored->name());
        built->setName(stored->name());
        // Called again for its triggers and indexes alone, now that the model has its final name;
        // the CREATE text it returns is not used. These can be made only once the drop has freed
        // the old ones' names.
        createTableQueryForTable(built, false, &triggers, &indexes, dbc);
        // Added to the index list, which is appended last, so the renames run after the triggers
        // and indexes exist and SQLite rewrites the column names in them.
        for (const auto& [storedName, newName] : renames)
            indexes.append(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                               .arg(stored->nameForQuery(), SQLiteTable::escapeTableNamed(storedName),
                                    SQLiteTable::escapeTableNamed(newName)));
    } else {
        // A stored model whose table is not in the database still gives the new table its name.
        if (stored)
            edited->setName(stored->name());
        statements.append(createTableQueryForTable(edited, false, &triggers, &indexes, dbc));
    }
    QBLog(QStringLiteral("Triggers are: %1").arg(triggers.join(QStringLiteral(", "))));
    statements.append(triggers);
    statements.append(indexes);
    return statements;
}

// A view holds no rows, so it needs no temporary name or copying. Dropping it also drops its
// triggers, which is why they are made again after it. Without a stored view there is only the
// creation.
QStringList SQLiteTableManager::queriesForUpdateView(const Dbc& dbc, QBError*, const Table& tableToUpdate,
                                                     const Table& newTable)
{
    QStringList statements;
    if (tableToUpdate)
        statements.append(QStringLiteral("DROP VIEW %1").arg(tableToUpdate->nameForQuery()));
    QStringList triggers;
    statements.append(createTableQueryForTable(newTable, false, &triggers, nullptr, dbc));
    statements.append(triggers);
    return statements;
}
