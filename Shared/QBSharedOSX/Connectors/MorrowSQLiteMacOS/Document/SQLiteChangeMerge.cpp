#include "SQLiteChangeMerge.h"

#include "SQLiteBackup.h"

#include <MorrowHelpers/Utilities/MorrowHeldFiles.h>
#include <MorrowSQLite/Escaping/SQLiteEscaper.h>
#include <MorrowSQLite/Wrapper/SQLiteChosenKeys.h>
#include <MorrowSQLite/Wrapper/SQLitePageBase.h>
#include <MorrowSQLite/Wrapper/SQLiteStandInCollations.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr const char* mergeWorkName = "morrow_work";
constexpr const char* mergeBaseName = "morrow_base";

QBError mergeError(int code, const QString& description)
{
    return QBError::withDescription(SQLiteChangeMerge::errorDomain, code, description);
}

QBError mergeSQLiteError(sqlite3* db, int code, const QString& what)
{
    return mergeError(code, QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db))));
}

QString mergeName(const QString& name)
{
    static const SQLiteEscaper escaper;
    return escaper.escapeObject(name);
}

struct MergeStatement {
    sqlite3_stmt* statement = nullptr;
    MergeStatement(sqlite3* db, const QString& sql, int* rc)
    {
        *rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    }
    ~MergeStatement() { sqlite3_finalize(statement); }
    MergeStatement(const MergeStatement&) = delete;
    MergeStatement& operator=(const MergeStatement&) = delete;
    void bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
};

// Applies a changeset of the working copy with the file's triggers off: the
// copy ran them already, and their rows (an index kept in step with its
// table, a log) travel in the changeset with the rows that fired them.
// Run again they would write those rows twice and meet the copy's as
// another writer's.
int mergeApplyWithoutTriggers(sqlite3* db, int size, void* bytes, int (*onConflict)(void*, int, sqlite3_changeset_iter*),
                              void* context)
{
    int triggers = 1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &triggers);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, static_cast<int*>(nullptr));
    const int rc = sqlite3changeset_apply(db, size, bytes, nullptr, onConflict, context);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, triggers, static_cast<int*>(nullptr));
    return rc;
}

bool mergeExecute(sqlite3* db, const QString& sql, QBError* error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return true;
    QBSetError(error, mergeError(rc, QString::fromUtf8(message ? message : sqlite3_errstr(rc))));
    sqlite3_free(message);
    return false;
}

// Each object's definition by name (statistics left out: ANALYZE is no edit).
bool mergeSchema(sqlite3* db, const char* database, QMap<QString, QString>* schema, QBError* error)
{
    int rc = SQLITE_OK;
    MergeStatement query(db,
                         QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master "
                                        "WHERE name NOT LIKE 'sqlite\\_stat%' ESCAPE '\\'")
                             .arg(QLatin1String(database)),
                         &rc);
    if (rc == SQLITE_OK)
        rc = SQLITE_ROW;
    while (rc == SQLITE_ROW && (rc = sqlite3_step(query.statement)) == SQLITE_ROW)
        schema->insert(query.text(0) + QLatin1Char('\n') + query.text(1), query.text(2) + QLatin1Char('\n') + query.text(3));
    if (rc == SQLITE_DONE)
        return true;
    QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The database’s schema could not be read")));
    return false;
}

// The tables whose definitions differ between two schemas.
QStringList mergeSchemaDifferences(const QMap<QString, QString>& one, const QMap<QString, QString>& other)
{
    QSet<QString> tables;
    const auto note = [&tables](const QString& value) { tables.insert(value.section(QLatin1Char('\n'), 0, 0)); };
    for (auto it = one.cbegin(); it != one.cend(); ++it) {
        if (other.value(it.key()) != it.value()) {
            note(it.value());
            if (other.contains(it.key()))
                note(other.value(it.key()));
        }
    }
    for (auto it = other.cbegin(); it != other.cend(); ++it) {
        if (!one.contains(it.key()))
            note(it.value());
    }
    QStringList sorted(tables.cbegin(), tables.cend());
    sorted.sort(Qt::CaseInsensitive);
    return sorted;
}

struct MergeTable {
    QString name;
    bool hasKey = false;
};

bool mergeTables(sqlite3* db, QList<MergeTable>* tables, QBError* error)
{
    int rc = SQLITE_OK;
    MergeStatement query(db,
                         QStringLiteral("SELECT m.name, (SELECT count(*) FROM pragma_table_info(m.name, '%1') WHERE pk > 0) "
                                        "FROM %1.sqlite_master AS m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' "
                                        "ESCAPE '\\' AND m.sql NOT LIKE 'CREATE VIRTUAL%'")
                             .arg(QLatin1String(mergeWorkName)),
                         &rc);
    if (rc == SQLITE_OK)
        rc = SQLITE_ROW;
    while (rc == SQLITE_ROW && (rc = sqlite3_step(query.statement)) == SQLITE_ROW)
        tables->append({query.text(0), sqlite3_column_int(query.statement, 1) > 0});
    if (rc == SQLITE_DONE)
        return true;
    QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The working copy’s tables could not be read")));
    return false;
}

// A table without a primary key: whether its rows differ at all.
bool mergeRowsDiffer(sqlite3* db, const QString& table, bool* differ, QBError* error)
{
    const QString name = mergeName(table);
    const QString work = QStringLiteral("SELECT rowid, * FROM %1.%2").arg(QLatin1String(mergeWorkName), name);
    const QString base = QStringLiteral("SELECT rowid, * FROM %1.%2").arg(QLatin1String(mergeBaseName), name);
    int rc = SQLITE_OK;
    MergeStatement query(db,
                         QStringLiteral("SELECT EXISTS (%1 EXCEPT %2) OR EXISTS (%2 EXCEPT %1)").arg(work, base), &rc);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(query.statement);
    if (rc != SQLITE_ROW) {
        QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The table “%1” could not be compared").arg(table)));
        return false;
    }
    *differ = sqlite3_column_int(query.statement, 0) != 0;
    return true;
}

QString mergeValueText(sqlite3_value* value)
{
    if (!value)
        return QStringLiteral("NULL");
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return QString::number(sqlite3_value_double(value), 'g', 17);
    case SQLITE_TEXT: {
        QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
        if (text.size() > 40)
            text = text.left(40) + QStringLiteral("…");
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    case SQLITE_BLOB: {
        const QByteArray bytes(static_cast<const char*>(sqlite3_value_blob(value)), qMin(sqlite3_value_bytes(value), 16));
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex().toUpper()));
    }
    default:
        return QStringLiteral("NULL");
    }
}

struct MergeApply {
    sqlite3* db = nullptr;
    // The working copy, whose record says which new keys SQLite chose there.
    QString workPath;
    bool overwrite = false;
    QList<SQLiteWriteConflict>* conflicts = nullptr;
    QHash<QString, QStringList> columns;
    // Rows the other writer deleted that this side changed, by table: their keys.
    struct Lost {
        QString table;
        QString key;
        QStringList keyColumns;
        std::vector<std::shared_ptr<sqlite3_value>> keys;
    };
    QList<Lost> lost;
    // This side's new rows that take a key of the file's choosing: their keys here.
    struct Moved {
        QString table;
        QString keyColumn;
        std::shared_ptr<sqlite3_value> key;
    };
    QList<Moved> moved;
    // A declared foreign key of a table onto another's key: one column.
    struct Reference {
        QString table;
        QString column;
    };
    // Where a table's new keys are SQLite's own choice, by table.
    struct KeyRun {
        QString column;     // the rowid alias; empty where keys cannot move
        qint64 first = 0;   // the first key SQLite hands out after the base
        qint64 last = -1;   // the last one it handed out here
        QList<Reference> references;
    };
    QHash<QString, KeyRun> keyRuns;
    // Some of this side's rows were moved to other keys.
    bool movedAny = false;
    // Integers this side's new and changed rows hold in columns that may
    // refer to another row's key by value (no declared reference says what
    // they refer to, and they are not the row's own rowid key): a key one
    // of them holds does not move, since that row may mean it.
    QHash<qint64, QString> heldByValue;
    // This side's rows the file took under other keys: table, key column, new key.
    struct MovedTo {
        QString table;
        QString keyColumn;
        qint64 key = 0;
    };
    QList<MovedTo> movedTo;
    // This side's new rows the file already held as they are (both added
    // the same row): the file's row is as much theirs as this side's.
    QSet<QString> sameAdded;
    // A moved key reaches a row of the file that this side cannot tell
    // from the other writer's: asked about instead.
    QList<SQLiteWriteConflict> ambiguous;

    // A table's primary key columns in a schema, quoted and joined ("id" or
    // "a", "b"); empty without one.
    QString keyOf(const QString& table, const char* schema)
    {
        QStringList names;
        int rc = SQLITE_OK;
        MergeStatement query(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk"), &rc);
        query.bind(1, table);
        query.bind(2, QString::fromLatin1(schema));
        while (rc == SQLITE_OK && sqlite3_step(query.statement) == SQLITE_ROW)
            names.append(mergeName(query.text(0)));
        return names.join(QStringLiteral(", "));
    }

    QStringList columnsOf(const QString& table)
    {
        if (const auto found = columns.constFind(table); found != columns.cend())
            return *found;
        QStringList names;
        int rc = SQLITE_OK;
        MergeStatement query(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, 'main') ORDER BY cid"), &rc);
        query.bind(1, table);
        while (rc == SQLITE_OK && sqlite3_step(query.statement) == SQLITE_ROW)
            names.append(query.text(0));
        columns.insert(table, names);
        return names;
    }

    // A row this side added to a table whose key is its rowid: SQLite gave
    // the key (one past the base's last, as many as were added) unless the
    // user typed it, and keys nothing else refers to may take another.
    KeyRun keyRunOf(const QString& table)
    {
        if (const auto found = keyRuns.constFind(table); found != keyRuns.cend())
            return *found;
        KeyRun run;
        const auto scalar = [this, &table](const QString& sql, qint64* value) {
            int rc = SQLITE_OK;
            MergeStatement query(db, sql, &rc);
            if (rc != SQLITE_OK)
                return false;
            query.bind(1, table);
            if (sqlite3_step(query.statement) != SQLITE_ROW)
                return false;
            *value = sqlite3_column_int64(query.statement, 0);
            return true;
        };
        const QString name = mergeName(table);
        // The key: one INTEGER column, whose name the run keeps.
        QString keyColumn;
        {
            int rc = SQLITE_OK;
            MergeStatement key(db,
                               QStringLiteral("SELECT max(name) FROM pragma_table_info(?1, 'morrow_work') WHERE pk > 0 "
                                              "HAVING count(*) = 1 AND upper(max(type)) = 'INTEGER'"),
                               &rc);
            key.bind(1, table);
            if (rc == SQLITE_OK && sqlite3_step(key.statement) == SQLITE_ROW)
                keyColumn = key.text(0);
        }
        qint64 withoutRowid = 1;
        qint64 baseLast = 0;
        qint64 sequence = 0;
        qint64 added = 0;
        const bool read =
            !keyColumn.isEmpty()
            && scalar(QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema = 'morrow_work' AND name = ?1"), &withoutRowid)
            && scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM morrow_base.%1").arg(name),
                      &baseLast);
        // Rows of other tables refer to its keys: a key moves only where each
        // such reference is one column onto it, so this side's rows that
        // hold it can follow.
        bool movable = true;
        {
            int rc = SQLITE_OK;
            MergeStatement references(
                db,
                QStringLiteral("SELECT m.name, f.\"from\", f.\"to\", (SELECT count(*) FROM "
                               "pragma_foreign_key_list(m.name, 'morrow_work') AS g WHERE g.id = f.id) "
                               "FROM morrow_work.sqlite_master AS m, pragma_foreign_key_list(m.name, 'morrow_work') AS f "
                               "WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE"),
                &rc);
            references.bind(1, table);
            if (rc == SQLITE_OK)
                rc = SQLITE_ROW;
            while (rc == SQLITE_ROW && (rc = sqlite3_step(references.statement)) == SQLITE_ROW) {
                const bool ontoKey = sqlite3_column_type(references.statement, 2) == SQLITE_NULL
                                     || references.text(2).compare(keyColumn, Qt::CaseInsensitive) == 0;
                if (!ontoKey || sqlite3_column_int(references.statement, 3) != 1)
                    movable = false;
                run.references.append({references.text(0), references.text(1)});
            }
            if (rc != SQLITE_DONE)
                movable = false;
        }
        if (read && withoutRowid == 0 && movable) {
            // An AUTOINCREMENT table never hands out a key it handed out before.
            if (!scalar(QStringLiteral("SELECT seq FROM morrow_base.sqlite_sequence WHERE name = ?1"), &sequence))
                sequence = 0;
            const qint64 after = qMax(baseLast, sequence);
            if (scalar(QStringLiteral("SELECT count(*) FROM morrow_work.%1 WHERE rowid > %2")
                           .arg(name, QString::number(after)),
                       &added)) {
                run.column = keyColumn;
                run.first = after + 1;
                run.last = after + added;
            }
        }
        if (run.column.isEmpty())
            run.references.clear();
        keyRuns.insert(table, run);
        return run;
    }
};

// Whether the row as the file holds it already has every value this side's
// update writes.
bool mergeSameChange(sqlite3_changeset_iter* iterator, int columnCount)
{
    for (int column = 0; column < columnCount; ++column) {
        sqlite3_value* mine = nullptr;
        sqlite3_value* theirs = nullptr;
        if (sqlite3changeset_new(iterator, column, &mine) != SQLITE_OK || !mine)
            continue;
        if (sqlite3changeset_conflict(iterator, column, &theirs) != SQLITE_OK || !theirs)
            return false;
        const int type = sqlite3_value_type(mine);
        if (type != sqlite3_value_type(theirs))
            return false;
        const int size = sqlite3_value_bytes(mine);
        if (size != sqlite3_value_bytes(theirs))
            return false;
        switch (type) {
        case SQLITE_INTEGER:
            if (sqlite3_value_int64(mine) != sqlite3_value_int64(theirs))
                return false;
            break;
        case SQLITE_FLOAT:
            if (sqlite3_value_double(mine) != sqlite3_value_double(theirs))
                return false;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            if (size > 0 && std::memcmp(sqlite3_value_blob(mine), sqlite3_value_blob(theirs), size_t(size)) != 0)
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// A row of a changeset as "table\nkey values", to recognise it later.
QString mergeRowIdentity(const QString& table, sqlite3_changeset_iter* iterator, const unsigned char* keyFlags,
                         int columnCount)
{
    QStringList parts{table.toLower()};
    for (int column = 0; column < columnCount; ++column) {
        if (!keyFlags[column])
            continue;
        sqlite3_value* value = nullptr;
        sqlite3changeset_new(iterator, column, &value);
        parts.append(mergeValueText(value));
    }
    return parts.join(QLatin1Char('\n'));
}

// The integers this side's changes hold in columns that may refer to a key
// by value: every column of a new or changed row but the row's own rowid
// key and the columns of a declared reference (those say what they refer
// to, and moved keys follow them). The value names where it is held.
QHash<qint64, QString> mergeHeldByValue(sqlite3* db, int size, void* bytes)
{
    QHash<qint64, QString> held;
    QHash<QString, QSet<int>> skipped;
    const auto skippedColumns = [db, &skipped](const QString& table) -> const QSet<int>& {
        if (const auto found = skipped.constFind(table); found != skipped.cend())
            return *found;
        QSet<int> columns;
        QStringList names;
        int rc = SQLITE_OK;
        MergeStatement info(db, QStringLiteral("SELECT cid, name, pk, upper(type), (SELECT count(*) FROM pragma_table_info(?1, "
                                               "'morrow_work') WHERE pk > 0) FROM pragma_table_info(?1, 'morrow_work')"),
                            &rc);
        info.bind(1, table);
        QHash<QString, int> byName;
        while (rc == SQLITE_OK && sqlite3_step(info.statement) == SQLITE_ROW) {
            const int cid = sqlite3_column_int(info.statement, 0);
            byName.insert(info.text(1).toLower(), cid);
            if (sqlite3_column_int(info.statement, 2) > 0 && sqlite3_column_int(info.statement, 4) == 1
                && info.text(3) == QLatin1String("INTEGER"))
                columns.insert(cid);
        }
        MergeStatement references(db, QStringLiteral("SELECT \"from\" FROM pragma_foreign_key_list(?1, 'morrow_work')"), &rc);
        references.bind(1, table);
        while (rc == SQLITE_OK && sqlite3_step(references.statement) == SQLITE_ROW)
            columns.insert(byName.value(references.text(0).toLower(), -1));
        return *skipped.insert(table, columns);
    };
    sqlite3_changeset_iter* iterator = nullptr;
    if (sqlite3changeset_start(&iterator, size, bytes) != SQLITE_OK)
        return held;
    while (sqlite3changeset_next(iterator) == SQLITE_ROW) {
        const char* name = nullptr;
        int columns = 0;
        int operation = 0;
        sqlite3changeset_op(iterator, &name, &columns, &operation, nullptr);
        if (operation == SQLITE_DELETE)
            continue;
        const QString table = QString::fromUtf8(name);
        const QSet<int>& skip = skippedColumns(table);
        for (int column = 0; column < columns; ++column) {
            sqlite3_value* value = nullptr;
            if (skip.contains(column) || sqlite3changeset_new(iterator, column, &value) != SQLITE_OK || !value
                || sqlite3_value_type(value) != SQLITE_INTEGER)
                continue;
            held.insert(sqlite3_value_int64(value), table);
        }
    }
    sqlite3changeset_finalize(iterator);
    return held;
}

// Only conflicts on rows the other writer touched come here: the rest of
// the changeset applies as it is.
int mergeOnConflict(void* context, int kind, sqlite3_changeset_iter* iterator)
{
    auto* apply = static_cast<MergeApply*>(context);
    const char* tableName = nullptr;
    int columnCount = 0;
    int operation = 0;
    sqlite3changeset_op(iterator, &tableName, &columnCount, &operation, nullptr);
    // Only with foreign keys enforced on this connection, which they never
    // are: the references are checked row by row once the changes are in.
    if (kind == SQLITE_CHANGESET_FOREIGN_KEY)
        return SQLITE_CHANGESET_OMIT;
    // A row both deleted: both agree.
    if (kind == SQLITE_CHANGESET_NOTFOUND && operation == SQLITE_DELETE)
        return SQLITE_CHANGESET_OMIT;
    unsigned char* keyFlags = nullptr;
    sqlite3changeset_pk(iterator, &keyFlags, &columnCount);
    // Both made the same change, or added the same row: nothing to choose between.
    if (((kind == SQLITE_CHANGESET_DATA && operation == SQLITE_UPDATE)
         || (kind == SQLITE_CHANGESET_CONFLICT && operation == SQLITE_INSERT))
        && mergeSameChange(iterator, columnCount)) {
        if (operation == SQLITE_INSERT)
            apply->sameAdded.insert(mergeRowIdentity(QString::fromUtf8(tableName), iterator, keyFlags, columnCount));
        return SQLITE_CHANGESET_OMIT;
    }
    const QString table = QString::fromUtf8(tableName);
    // Both added a row and SQLite chose the same next key on each side: this
    // side's row is another row, and takes the file's next key instead.
    if (kind == SQLITE_CHANGESET_CONFLICT && operation == SQLITE_INSERT) {
        const MergeApply::KeyRun run = apply->keyRunOf(table);
        sqlite3_value* key = nullptr;
        for (int column = 0; !run.column.isEmpty() && column < columnCount && !key; ++column) {
            if (keyFlags[column])
                sqlite3changeset_new(iterator, column, &key);
        }
        // A key the user gave stays the user's: asked about, never moved.
        if (key && sqlite3_value_type(key) == SQLITE_INTEGER && sqlite3_value_int64(key) >= run.first
            && sqlite3_value_int64(key) <= run.last && !apply->heldByValue.contains(sqlite3_value_int64(key))
            && SQLiteChosenKeys::isChosen(apply->workPath, table, sqlite3_value_int64(key))) {
            apply->moved.append({table, run.column, std::shared_ptr<sqlite3_value>(sqlite3_value_dup(key), sqlite3_value_free)});
            return SQLITE_CHANGESET_OMIT;
        }
    }
    const QStringList names = apply->columnsOf(table);
    QStringList keyParts;
    MergeApply::Lost lost{table, {}, {}, {}};
    for (int column = 0; column < columnCount; ++column) {
        if (!keyFlags[column])
            continue;
        sqlite3_value* value = nullptr;
        if (operation == SQLITE_INSERT)
            sqlite3changeset_new(iterator, column, &value);
        else
            sqlite3changeset_old(iterator, column, &value);
        const QString name = names.value(column, QString::number(column + 1));
        keyParts.append(QStringLiteral("%1 = %2").arg(name, mergeValueText(value)));
        lost.keyColumns.append(name);
        lost.keys.emplace_back(sqlite3_value_dup(value), sqlite3_value_free);
    }
    SQLiteWriteConflict conflict;
    conflict.table = table;
    conflict.key = keyParts.join(QStringLiteral(", "));
    lost.key = conflict.key;
    switch (kind) {
    case SQLITE_CHANGESET_DATA:
        conflict.kind = SQLiteWriteConflict::Kind::BothChanged;
        break;
    case SQLITE_CHANGESET_NOTFOUND:
        conflict.kind = SQLiteWriteConflict::Kind::DeletedByOthers;
        break;
    case SQLITE_CHANGESET_CONFLICT:
        conflict.kind = SQLiteWriteConflict::Kind::BothAdded;
        break;
    default:
        conflict.kind = SQLiteWriteConflict::Kind::Constraint;
        break;
    }
    apply->conflicts->append(conflict);
    if (!apply->overwrite)
        return SQLITE_CHANGESET_OMIT;
    switch (kind) {
    case SQLITE_CHANGESET_DATA:
    case SQLITE_CHANGESET_CONFLICT:
        return SQLITE_CHANGESET_REPLACE;
    case SQLITE_CHANGESET_NOTFOUND:
        // Brought back whole from the working copy once the rest is in.
        apply->lost.append(lost);
        return SQLITE_CHANGESET_OMIT;
    default:
        // A constraint of the file cannot be overwritten row by row.
        return SQLITE_CHANGESET_ABORT;
    }
}

// The base follows the changes exactly: it held the rows they were made from.
int mergeOnBaseConflict(void*, int kind, sqlite3_changeset_iter*)
{
    return kind == SQLITE_CHANGESET_DATA || kind == SQLITE_CHANGESET_CONFLICT ? SQLITE_CHANGESET_REPLACE
                                                                              : SQLITE_CHANGESET_OMIT;
}

// The row of the file that holds one of the row of the working copy's
// unique values ("id = 9"); empty when none does.
QString mergeUniqueClash(sqlite3* db, MergeApply& apply, const QString& table, const QString& where,
                         const std::vector<std::shared_ptr<sqlite3_value>>& keys)
{
    const QString key = apply.keyOf(table, "main");
    QList<QStringList> indexes;
    {
        int rc = SQLITE_OK;
        MergeStatement list(db,
                            QStringLiteral("SELECT l.name, group_concat(i.name, char(10)), count(*), count(i.name) FROM "
                                           "pragma_index_list(?1, 'main') AS l, pragma_index_info(l.name, 'main') AS i "
                                           "WHERE l.\"unique\" AND l.partial = 0 GROUP BY l.name"),
                            &rc);
        list.bind(1, table);
        while (rc == SQLITE_OK && sqlite3_step(list.statement) == SQLITE_ROW) {
            // Columns only: an index on expressions is left to the error it raises.
            if (sqlite3_column_int(list.statement, 2) == sqlite3_column_int(list.statement, 3))
                indexes.append(list.text(1).split(QLatin1Char('\n')));
        }
    }
    for (const QStringList& columns : std::as_const(indexes)) {
        QStringList quoted;
        for (const QString& column : columns)
            quoted.append(mergeName(column));
        const QString list = quoted.join(QStringLiteral(", "));
        int rc = SQLITE_OK;
        MergeStatement query(db,
                             QStringLiteral("SELECT %1 FROM main.%2 WHERE (%3) = (SELECT %3 FROM %4.%2 WHERE %5) LIMIT 1")
                                 .arg(key.isEmpty() ? QStringLiteral("rowid") : key, mergeName(table), list,
                                      QLatin1String(mergeWorkName), where),
                             &rc);
        for (int i = 0; rc == SQLITE_OK && i < int(keys.size()); ++i)
            rc = sqlite3_bind_value(query.statement, i + 1, keys[size_t(i)].get());
        if (rc != SQLITE_OK || sqlite3_step(query.statement) != SQLITE_ROW)
            continue;
        QStringList parts;
        for (int column = 0; column < sqlite3_column_count(query.statement); ++column)
            parts.append(QStringLiteral("%1 = %2").arg(QString::fromUtf8(sqlite3_column_name(query.statement, column)),
                                                       mergeValueText(sqlite3_column_value(query.statement, column))));
        return parts.join(QStringLiteral(", "));
    }
    return QString();
}

// Brings back the rows the other writer deleted that this side changed. A
// row whose unique value another row of the file holds now is not written
// (replacing would delete that row too): it is a conflict named with both.
bool mergeRestoreLost(sqlite3* db, MergeApply& apply, QList<SQLiteWriteConflict>* unsettled, QBError* error)
{
    for (const MergeApply::Lost& row : std::as_const(apply.lost)) {
        QStringList where;
        for (qsizetype i = 0; i < row.keyColumns.size(); ++i)
            where.append(mergeName(row.keyColumns[i]) + QStringLiteral(" IS ?") + QString::number(i + 1));
        const QString condition = where.join(QStringLiteral(" AND "));
        // The stored columns by name: a generated column takes no value.
        QStringList stored;
        for (const QString& column : apply.columnsOf(row.table))
            stored.append(mergeName(column));
        const QString list = stored.join(QStringLiteral(", "));
        int rc = SQLITE_OK;
        MergeStatement insert(db,
                              QStringLiteral("INSERT INTO main.%1 (%4) SELECT %4 FROM %2.%1 WHERE %3")
                                  .arg(mergeName(row.table), QLatin1String(mergeWorkName), condition, list),
                              &rc);
        for (int i = 0; rc == SQLITE_OK && i < int(row.keys.size()); ++i)
            rc = sqlite3_bind_value(insert.statement, i + 1, row.keys[size_t(i)].get());
        if (rc == SQLITE_OK)
            rc = sqlite3_step(insert.statement);
        if (rc == SQLITE_DONE)
            continue;
        if ((rc & 0xff) == SQLITE_CONSTRAINT) {
            const QString other = mergeUniqueClash(db, apply, row.table, condition, row.keys);
            if (!other.isEmpty()) {
                unsettled->append({SQLiteWriteConflict::Kind::Constraint, row.table, row.key, other});
                continue;
            }
        }
        QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("A row of “%1” could not be written").arg(row.table)));
        return false;
    }
    return true;
}

// The working copy follows a row of this side that the file took under
// another key, and so do this side's rows that refer to it, in the file and
// in the copy: those the copy holds with the old key and its base does not
// (there the key was nobody's yet).
bool mergeFollowMove(sqlite3* db, MergeApply& apply, const QString& table, const QString& keyColumn, qint64 from, qint64 to,
                     QBError* error)
{
    const auto run = [&](const QString& sql) {
        int rc = SQLITE_OK;
        MergeStatement statement(db, sql, &rc);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(statement.statement, 1, from);
            sqlite3_bind_int64(statement.statement, 2, to);
            if (sqlite3_bind_parameter_count(statement.statement) >= 3)
                statement.bind(3, table);
            rc = sqlite3_step(statement.statement);
        }
        if (rc == SQLITE_DONE)
            return true;
        QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("A moved row of “%1” could not be followed").arg(table)));
        return false;
    };
    const QLatin1String work(mergeWorkName);
    for (const MergeApply::Reference& reference : apply.keyRunOf(table).references) {
        const QString key = apply.keyOf(reference.table, mergeWorkName);
        if (key.isEmpty())
            continue;
        const QString child = mergeName(reference.table);
        const QString column = mergeName(reference.column);
        const QString mine = QStringLiteral("SELECT %1 FROM %2.%3 WHERE %4 = ?1 EXCEPT SELECT %1 FROM %5.%3 WHERE %4 = ?1")
                                 .arg(key, work, child, column, QLatin1String(mergeBaseName));
        // In the file, only the rows this side wrote: each as the copy holds
        // it, whole. A row both added alike cannot be told from theirs.
        QStringList same;
        for (const QString& name : apply.columnsOf(reference.table))
            same.append(QStringLiteral("w.%1 IS %2.%1").arg(mergeName(name), child));
        const QString ownRow = QStringLiteral("EXISTS (SELECT 1 FROM %1.%2 AS w WHERE %3)")
                                   .arg(work, child, same.join(QStringLiteral(" AND ")));
        {
            int rc = SQLITE_OK;
            MergeStatement shared(db,
                                  QStringLiteral("SELECT %1 FROM %2.%3 WHERE %4 = ?1 AND (%5) IN (%6)")
                                      .arg(key, work, child, column, key, mine),
                                  &rc);
            sqlite3_bind_int64(shared.statement, 1, from);
            while (rc == SQLITE_OK && sqlite3_step(shared.statement) == SQLITE_ROW) {
                QStringList parts{reference.table.toLower()};
                QStringList keyText;
                for (int i = 0; i < sqlite3_column_count(shared.statement); ++i) {
                    parts.append(mergeValueText(sqlite3_column_value(shared.statement, i)));
                    keyText.append(QStringLiteral("%1 = %2").arg(QString::fromUtf8(sqlite3_column_name(shared.statement, i)),
                                                                 mergeValueText(sqlite3_column_value(shared.statement, i))));
                }
                if (apply.sameAdded.contains(parts.join(QLatin1Char('\n'))))
                    apply.ambiguous.append({SQLiteWriteConflict::Kind::BothAdded, reference.table,
                                            keyText.join(QStringLiteral(", "))});
            }
        }
        if (!apply.ambiguous.isEmpty())
            return true;
        if (!run(QStringLiteral("UPDATE main.%1 SET %2 = ?2 WHERE %2 = ?1 AND (%3) IN (%4) AND %5")
                     .arg(child, column, key, mine, ownRow))
            || !run(QStringLiteral("UPDATE %1.%2 SET %3 = ?2 WHERE %3 = ?1 AND (%4) IN (%5)").arg(work, child, column, key, mine)))
            return false;
    }
    if (!run(QStringLiteral("UPDATE %1.%2 SET %3 = ?2 WHERE %3 = ?1").arg(work, mergeName(table), mergeName(keyColumn))))
        return false;
    // An AUTOINCREMENT table of the copy never hands the key out again.
    int rc = SQLITE_OK;
    MergeStatement sequence(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name = 'sqlite_sequence'").arg(work), &rc);
    if (rc == SQLITE_OK && sqlite3_step(sequence.statement) == SQLITE_ROW
        && !run(QStringLiteral("UPDATE %1.sqlite_sequence SET seq = ?2 WHERE name = ?3 AND seq < ?2").arg(work)))
        return false;
    apply.movedAny = true;
    return true;
}

// The file's AUTOINCREMENT sequences before this side's rows go in, by table (lower case).
QHash<QString, qint64> mergeFileSequences(sqlite3* db)
{
    QHash<QString, qint64> sequences;
    int rc = SQLITE_OK;
    MergeStatement exists(db, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE name = 'sqlite_sequence'"), &rc);
    if (rc != SQLITE_OK || sqlite3_step(exists.statement) != SQLITE_ROW)
        return sequences;
    MergeStatement query(db, QStringLiteral("SELECT name, seq FROM main.sqlite_sequence"), &rc);
    while (rc == SQLITE_OK && sqlite3_step(query.statement) == SQLITE_ROW)
        sequences.insert(query.text(0).toLower(), sqlite3_column_int64(query.statement, 1));
    return sequences;
}

// An AUTOINCREMENT table never hands out a key twice: this side's new rows
// whose keys SQLite chose here, which the file's sequence had passed
// already (the other writer added rows under them, and may have deleted
// them since), take keys the file chooses instead, as a row whose key the
// other writer holds does. One that this side's rows may hold by value is
// asked about.
bool mergeKeepSequences(sqlite3* db, MergeApply& apply, const QHash<QString, qint64>& sequences,
                        QList<SQLiteWriteConflict>* unsettled, QBError* error)
{
    for (auto it = sequences.cbegin(); it != sequences.cend(); ++it) {
        QString table;
        {
            int rc = SQLITE_OK;
            MergeStatement name(db, QStringLiteral("SELECT name FROM morrow_work.sqlite_master WHERE type = 'table' AND lower(name) = ?1"),
                                &rc);
            name.bind(1, it.key());
            if (rc != SQLITE_OK || sqlite3_step(name.statement) != SQLITE_ROW)
                continue;
            table = name.text(0);
        }
        const MergeApply::KeyRun run = apply.keyRunOf(table);
        const qint64 last = qMin(run.last, it.value());
        if (run.column.isEmpty() || last < run.first)
            continue;
        QSet<qint64> moving;
        for (const MergeApply::Moved& row : std::as_const(apply.moved)) {
            if (row.table.compare(table, Qt::CaseInsensitive) == 0)
                moving.insert(sqlite3_value_int64(row.key.get()));
        }
        int rc = SQLITE_OK;
        MergeStatement keys(db,
                            QStringLiteral("SELECT %1 FROM morrow_work.%2 WHERE %1 BETWEEN ?1 AND ?2 ORDER BY %1")
                                .arg(mergeName(run.column), mergeName(table)),
                            &rc);
        sqlite3_bind_int64(keys.statement, 1, run.first);
        sqlite3_bind_int64(keys.statement, 2, last);
        while (rc == SQLITE_OK && (rc = sqlite3_step(keys.statement)) == SQLITE_ROW) {
            const qint64 key = sqlite3_column_int64(keys.statement, 0);
            rc = SQLITE_OK;
            // A key the user gave may be one the sequence passed, as SQLite itself allows.
            if (moving.contains(key) || !SQLiteChosenKeys::isChosen(apply.workPath, table, key))
                continue;
            const QString keyText = QStringLiteral("%1 = %2").arg(run.column, QString::number(key));
            if (apply.heldByValue.contains(key)) {
                unsettled->append({SQLiteWriteConflict::Kind::BothAdded, table, keyText});
                continue;
            }
            MergeStatement remove(db, QStringLiteral("DELETE FROM main.%1 WHERE %2 = ?1").arg(mergeName(table), mergeName(run.column)),
                                  &rc);
            if (rc == SQLITE_OK) {
                sqlite3_bind_int64(remove.statement, 1, key);
                rc = sqlite3_step(remove.statement);
            }
            if (rc != SQLITE_DONE) {
                QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("A new row of “%1” could not be written").arg(table)));
                return false;
            }
            rc = SQLITE_OK;
            sqlite3_value* value = sqlite3_value_dup(sqlite3_column_value(keys.statement, 0));
            apply.moved.append({table, run.column, std::shared_ptr<sqlite3_value>(value, sqlite3_value_free)});
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The new rows of “%1” could not be read").arg(table)));
            return false;
        }
    }
    return true;
}

// This side's rows whose keys the other writer took, added again with keys
// the file chooses; "users (id 3 → 5)" for each.
bool mergeAddMoved(sqlite3* db, MergeApply& apply, QStringList* movedRows, QBError* error)
{
    for (const MergeApply::Moved& row : std::as_const(apply.moved)) {
        QStringList columns;
        for (const QString& column : apply.columnsOf(row.table)) {
            if (column != row.keyColumn)
                columns.append(mergeName(column));
        }
        const QString list = columns.join(QStringLiteral(", "));
        int rc = SQLITE_OK;
        MergeStatement insert(db,
                              columns.isEmpty()
                                  ? QStringLiteral("INSERT INTO main.%1 DEFAULT VALUES").arg(mergeName(row.table))
                                  : QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1 WHERE %4 IS ?1")
                                        .arg(mergeName(row.table), list, QLatin1String(mergeWorkName), mergeName(row.keyColumn)),
                              &rc);
        if (rc == SQLITE_OK && !columns.isEmpty())
            rc = sqlite3_bind_value(insert.statement, 1, row.key.get());
        if (rc == SQLITE_OK)
            rc = sqlite3_step(insert.statement);
        if (rc != SQLITE_DONE || sqlite3_changes(db) != 1) {
            QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("A new row of “%1” could not be written").arg(row.table)));
            return false;
        }
        const qint64 key = sqlite3_last_insert_rowid(db);
        apply.movedTo.append({row.table, row.keyColumn, key});
        if (!mergeFollowMove(db, apply, row.table, row.keyColumn, sqlite3_value_int64(row.key.get()), key, error))
            return false;
        if (movedRows) {
            movedRows->append(QStringLiteral("%1 (%2 %3 → %4)")
                                  .arg(row.table, row.keyColumn, mergeValueText(row.key.get()), QString::number(key)));
        }
    }
    return true;
}

// What the schema declares for this side's deleted rows: their children
// under a reference ON DELETE CASCADE go with them, in the file, the copy
// and its base alike, and so on down. A child the other writer added since
// the copy was taken is not deleted unasked.
bool mergeCascadeDeletes(sqlite3* db, MergeApply& apply, int size, void* bytes, const QStringList& schemas, QBError* error)
{
    struct Deleted {
        QString table;
        QHash<QString, std::shared_ptr<sqlite3_value>> values; // by lower-case column name
    };
    QList<Deleted> queue;
    {
        sqlite3_changeset_iter* iterator = nullptr;
        if (sqlite3changeset_start(&iterator, size, bytes) != SQLITE_OK)
            return true;
        while (sqlite3changeset_next(iterator) == SQLITE_ROW) {
            const char* name = nullptr;
            int columns = 0;
            int operation = 0;
            sqlite3changeset_op(iterator, &name, &columns, &operation, nullptr);
            if (operation != SQLITE_DELETE)
                continue;
            Deleted row{QString::fromUtf8(name), {}};
            const QStringList names = apply.columnsOf(row.table);
            for (int column = 0; column < columns; ++column) {
                sqlite3_value* value = nullptr;
                if (sqlite3changeset_old(iterator, column, &value) == SQLITE_OK && value)
                    row.values.insert(names.value(column).toLower(),
                                      std::shared_ptr<sqlite3_value>(sqlite3_value_dup(value), sqlite3_value_free));
            }
            queue.append(row);
        }
        sqlite3changeset_finalize(iterator);
    }
    const auto fail = [db, error](int rc, const QString& table) {
        QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The rows of “%1” that go with a deleted row could not be deleted").arg(table)));
        return false;
    };
    for (qsizetype next = 0; next < queue.size(); ++next) {
        const Deleted parent = queue.at(next);
        int rc = SQLITE_OK;
        MergeStatement references(db,
                                  QStringLiteral("SELECT m.name, f.\"from\", coalesce(f.\"to\", (SELECT name FROM pragma_table_info(?1, 'main') "
                                                 "WHERE pk = 1)) FROM main.sqlite_master AS m, pragma_foreign_key_list(m.name, 'main') AS f "
                                                 "WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE AND upper(f.on_delete) = 'CASCADE' "
                                                 "AND (SELECT count(*) FROM pragma_foreign_key_list(m.name, 'main') AS g WHERE g.id = f.id) = 1"),
                                  &rc);
        references.bind(1, parent.table);
        while (rc == SQLITE_OK && sqlite3_step(references.statement) == SQLITE_ROW) {
            const QString child = references.text(0);
            const QString column = mergeName(references.text(1));
            const auto value = parent.values.value(references.text(2).toLower());
            if (!value)
                continue;
            const QString key = apply.keyOf(child, "main");
            if (key.isEmpty())
                continue;
            const QString table = mergeName(child);
            // Their new children stay: the check of the references after
            // the changes asks about each (it would refer to nothing).
            int childRc = SQLITE_OK;
            // The rest go, and their own children after them.
            const QStringList names = apply.columnsOf(child);
            QStringList stored;
            for (const QString& name : names)
                stored.append(mergeName(name));
            MergeStatement going(db, QStringLiteral("SELECT %5 FROM main.%1 WHERE %2 IS ?1 AND (%3) IN (SELECT %3 FROM %4.%1)")
                                         .arg(table, column, key, QLatin1String(mergeBaseName), stored.join(QStringLiteral(", "))),
                                 &childRc);
            if (childRc == SQLITE_OK)
                childRc = sqlite3_bind_value(going.statement, 1, value.get());
            while (childRc == SQLITE_OK && sqlite3_step(going.statement) == SQLITE_ROW) {
                Deleted row{child, {}};
                for (int i = 0; i < sqlite3_column_count(going.statement); ++i)
                    row.values.insert(names.value(i).toLower(),
                                      std::shared_ptr<sqlite3_value>(sqlite3_value_dup(sqlite3_column_value(going.statement, i)),
                                                                     sqlite3_value_free));
                queue.append(row);
            }
            for (const QString& schema : schemas) {
                MergeStatement remove(db,
                                      QStringLiteral("DELETE FROM %1.%2 WHERE %3 IS ?1 AND (%4) IN (SELECT %4 FROM %5.%2)")
                                          .arg(schema, table, column, key, QLatin1String(mergeBaseName)),
                                      &childRc);
                if (childRc == SQLITE_OK)
                    childRc = sqlite3_bind_value(remove.statement, 1, value.get());
                if (childRc == SQLITE_OK)
                    childRc = sqlite3_step(remove.statement);
                if (childRc != SQLITE_DONE)
                    return fail(childRc, child);
                childRc = SQLITE_OK;
                if (sqlite3_changes(db) > 0)
                    apply.movedAny = true;
            }
        }
    }
    return true;
}

// What a changeset holds, read once: the tables whose rows it changes
// (lower case), and whether it adds or deletes any.
struct MergeChangesetContent {
    QSet<QString> tables;
    bool inserts = false;
    bool deletes = false;
};

MergeChangesetContent mergeChangesetContent(int size, void* bytes)
{
    MergeChangesetContent content;
    sqlite3_changeset_iter* iterator = nullptr;
    if (sqlite3changeset_start(&iterator, size, bytes) != SQLITE_OK)
        return content;
    const char* last = nullptr;
    while (sqlite3changeset_next(iterator) == SQLITE_ROW) {
        const char* table = nullptr;
        int columns = 0;
        int operation = 0;
        sqlite3changeset_op(iterator, &table, &columns, &operation, nullptr);
        content.inserts = content.inserts || operation == SQLITE_INSERT;
        content.deletes = content.deletes || operation == SQLITE_DELETE;
        // A table's rows come one after another, under one name.
        if (table != last)
            content.tables.insert(QString::fromUtf8(table).toLower());
        last = table;
    }
    sqlite3changeset_finalize(iterator);
    return content;
}

// The tables of the file that declare references and whose own rows or
// whose parents' rows the changes touch.
QStringList mergeReferringTables(sqlite3* db, const QSet<QString>& touched)
{
    QSet<QString> tables;
    int rc = SQLITE_OK;
    MergeStatement query(db,
                         QStringLiteral("SELECT m.name, f.\"table\" FROM main.sqlite_master AS m, "
                                        "pragma_foreign_key_list(m.name, 'main') AS f WHERE m.type = 'table'"),
                         &rc);
    while (rc == SQLITE_OK && sqlite3_step(query.statement) == SQLITE_ROW) {
        if (touched.contains(query.text(0).toLower()) || touched.contains(query.text(1).toLower()))
            tables.insert(query.text(0));
    }
    return QStringList(tables.cbegin(), tables.cend());
}

// The rows of the tables that refer to a row their schema does not hold:
// "table\nkey\nparent" for each.
bool mergeBrokenReferences(sqlite3* db, MergeApply& apply, const char* schema, const QStringList& tables, QSet<QString>* broken,
                           QBError* error)
{
    for (const QString& table : tables) {
        int rc = SQLITE_OK;
        MergeStatement check(db, QStringLiteral("PRAGMA %1.foreign_key_check(%2)").arg(QLatin1String(schema), mergeName(table)), &rc);
        const QString key = apply.keyOf(table, schema);
        if (rc == SQLITE_OK)
            rc = SQLITE_ROW;
        while (rc == SQLITE_ROW && (rc = sqlite3_step(check.statement)) == SQLITE_ROW) {
            QString keyText;
            if (!key.isEmpty() && sqlite3_column_type(check.statement, 1) != SQLITE_NULL) {
                int keyRc = SQLITE_OK;
                MergeStatement row(db,
                                   QStringLiteral("SELECT %1 FROM %2.%3 WHERE rowid = ?1")
                                       .arg(key, QLatin1String(schema), mergeName(table)),
                                   &keyRc);
                sqlite3_bind_int64(row.statement, 1, sqlite3_column_int64(check.statement, 1));
                if (keyRc == SQLITE_OK && sqlite3_step(row.statement) == SQLITE_ROW) {
                    QStringList parts;
                    for (int column = 0; column < sqlite3_column_count(row.statement); ++column)
                        parts.append(QStringLiteral("%1 = %2").arg(QString::fromUtf8(sqlite3_column_name(row.statement, column)),
                                                                   mergeValueText(sqlite3_column_value(row.statement, column))));
                    keyText = parts.join(QStringLiteral(", "));
                }
            }
            broken->insert(QStringList{table, keyText, check.text(2)}.join(QLatin1Char('\n')));
        }
        // A reference SQLite itself cannot follow (onto columns that are not
        // unique: "foreign key mismatch") holds nothing a change could break.
        if (rc != SQLITE_DONE && rc != SQLITE_ERROR) {
            QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The references of “%1” could not be checked").arg(table)));
            return false;
        }
    }
    return true;
}

// Where a change of rows may break a reference, read from the changes once:
// the rows this side added or changed, by key, and the columns of the rows
// it deleted or changed whose values other rows may refer to.
struct MergeReferenceRows {
    // Table (lower case) → the keys of its added and changed rows: column names and values.
    QHash<QString, std::vector<std::vector<std::pair<QString, std::shared_ptr<sqlite3_value>>>>> keys;
    // Table (lower case) → its rows deleted (every column counts) …
    QSet<QString> deletedFrom;
    // … and the columns (lower case) its changed rows changed.
    QHash<QString, QSet<QString>> changedColumns;
};

MergeReferenceRows mergeReferenceRows(MergeApply& apply, int size, void* bytes)
{
    MergeReferenceRows rows;
    sqlite3_changeset_iter* iterator = nullptr;
    if (sqlite3changeset_start(&iterator, size, bytes) != SQLITE_OK)
        return rows;
    while (sqlite3changeset_next(iterator) == SQLITE_ROW) {
        const char* name = nullptr;
        int columns = 0;
        int operation = 0;
        sqlite3changeset_op(iterator, &name, &columns, &operation, nullptr);
        const QString table = QString::fromUtf8(name);
        const QString lower = table.toLower();
        if (operation == SQLITE_DELETE) {
            rows.deletedFrom.insert(lower);
            continue;
        }
        unsigned char* keyFlags = nullptr;
        sqlite3changeset_pk(iterator, &keyFlags, &columns);
        const QStringList names = apply.columnsOf(table);
        std::vector<std::pair<QString, std::shared_ptr<sqlite3_value>>> key;
        for (int column = 0; column < columns; ++column) {
            sqlite3_value* value = nullptr;
            if (keyFlags[column]) {
                if (operation == SQLITE_INSERT)
                    sqlite3changeset_new(iterator, column, &value);
                else
                    sqlite3changeset_old(iterator, column, &value);
                if (value)
                    key.emplace_back(names.value(column), std::shared_ptr<sqlite3_value>(sqlite3_value_dup(value), sqlite3_value_free));
            } else if (operation == SQLITE_UPDATE && sqlite3changeset_new(iterator, column, &value) == SQLITE_OK && value) {
                rows.changedColumns[lower].insert(names.value(column).toLower());
            }
        }
        rows.keys[lower].push_back(std::move(key));
    }
    sqlite3changeset_finalize(iterator);
    return rows;
}

// The references of the tables as PRAGMA foreign_key_check reads them,
// into the same entries as mergeBrokenReferences, where the changes may have
// broken one: a table that refers to rows the changes deleted, or whose
// referred-to values they changed, is checked whole; another only on the
// rows this side added or changed (and those the file took under other
// keys), since no other of its rows can have lost what it refers to (its
// parents only gained rows, which mends references and breaks none). The
// lookup compares as the check does: the parent's column, with its
// affinity and collation, against the child's value.
bool mergeBrokenReferencesOf(sqlite3* db, MergeApply& apply, const char* schema, const QStringList& tables,
                             const MergeReferenceRows& rows, QSet<QString>* broken, QBError* error)
{
    const QLatin1String database(schema);
    QStringList whole;
    for (const QString& table : tables) {
        struct Reference {
            QString parent;
            QStringList from;
            QStringList to; // empty: the parent's primary key
        };
        QList<Reference> references;
        {
            int rc = SQLITE_OK;
            MergeStatement list(db,
                                QStringLiteral("SELECT id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?1, ?2) ORDER BY id, seq"),
                                &rc);
            list.bind(1, table);
            list.bind(2, QString(database));
            int last = -1;
            while (rc == SQLITE_OK && sqlite3_step(list.statement) == SQLITE_ROW) {
                const int id = sqlite3_column_int(list.statement, 0);
                if (id != last)
                    references.append({list.text(1), {}, {}});
                last = id;
                references.last().from.append(list.text(2));
                if (sqlite3_column_type(list.statement, 3) != SQLITE_NULL)
                    references.last().to.append(list.text(3));
            }
        }
        // The parents' key columns where a reference names none.
        bool checkWhole = false;
        for (Reference& reference : references) {
            if (reference.to.isEmpty()) {
                int rc = SQLITE_OK;
                MergeStatement key(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2) WHERE pk > 0 ORDER BY pk"), &rc);
                key.bind(1, reference.parent);
                key.bind(2, QString(database));
                while (rc == SQLITE_OK && sqlite3_step(key.statement) == SQLITE_ROW)
                    reference.to.append(key.text(0));
            }
            const QString parent = reference.parent.toLower();
            if (rows.deletedFrom.contains(parent))
                checkWhole = true;
            for (const QString& column : std::as_const(reference.to)) {
                if (rows.changedColumns.value(parent).contains(column.toLower()))
                    checkWhole = true;
            }
        }
        if (checkWhole) {
            whole.append(table);
            continue;
        }
        // Rows it did not touch referring to parents that only gained rows
        // cannot have lost what they refer to.
        if (!rows.keys.contains(table.toLower()))
            continue;
        // A reference SQLite itself cannot follow holds nothing a change could
        // break, as for the whole check: its check does not prepare.
        {
            int rc = SQLITE_OK;
            MergeStatement check(db, QStringLiteral("PRAGMA %1.foreign_key_check(%2)").arg(database, mergeName(table)), &rc);
            if (rc != SQLITE_OK) {
                if (rc == SQLITE_ERROR)
                    continue;
                QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The references of “%1” could not be checked").arg(table)));
                return false;
            }
        }
        qint64 withoutRowid = 0;
        {
            int rc = SQLITE_OK;
            MergeStatement list(db, QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema = ?2 AND name = ?1"), &rc);
            list.bind(1, table);
            list.bind(2, QString(database));
            if (rc == SQLITE_OK && sqlite3_step(list.statement) == SQLITE_ROW)
                withoutRowid = sqlite3_column_int64(list.statement, 0);
        }
        const QString key = apply.keyOf(table, schema);
        // This side's rows of the table, and those the file took under other keys.
        std::vector<std::vector<std::pair<QString, std::shared_ptr<sqlite3_value>>>> candidates = rows.keys.value(table.toLower());
        for (const MergeApply::MovedTo& moved : std::as_const(apply.movedTo)) {
            if (moved.table.compare(table, Qt::CaseInsensitive) == 0) {
                sqlite3_value* value = nullptr;
                {
                    int rc = SQLITE_OK;
                    MergeStatement make(db, QStringLiteral("SELECT ?1"), &rc);
                    sqlite3_bind_int64(make.statement, 1, moved.key);
                    if (rc == SQLITE_OK && sqlite3_step(make.statement) == SQLITE_ROW)
                        value = sqlite3_value_dup(sqlite3_column_value(make.statement, 0));
                }
                if (value)
                    candidates.push_back({{moved.keyColumn, std::shared_ptr<sqlite3_value>(value, sqlite3_value_free)}});
            }
        }
        for (const Reference& reference : std::as_const(references)) {
            QStringList present;
            QStringList matches;
            for (qsizetype i = 0; i < reference.from.size(); ++i) {
                present.append(QStringLiteral("c.%1 IS NOT NULL").arg(mergeName(reference.from.at(i))));
                matches.append(QStringLiteral("p.%1 = +c.%2").arg(mergeName(reference.to.value(i)), mergeName(reference.from.at(i))));
            }
            bool parentExists = false;
            {
                int rc = SQLITE_OK;
                MergeStatement exists(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE")
                                              .arg(database),
                                      &rc);
                exists.bind(1, reference.parent);
                parentExists = rc == SQLITE_OK && sqlite3_step(exists.statement) == SQLITE_ROW;
            }
            QString lost = present.join(QStringLiteral(" AND "));
            if (parentExists && reference.to.size() == reference.from.size())
                lost += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1.%2 AS p WHERE %3)")
                            .arg(database, mergeName(reference.parent), matches.join(QStringLiteral(" AND ")));
            for (const auto& candidate : candidates) {
                QStringList where;
                for (size_t i = 0; i < candidate.size(); ++i)
                    where.append(QStringLiteral("c.%1 IS ?%2").arg(mergeName(candidate[i].first), QString::number(i + 1)));
                if (where.isEmpty())
                    continue;
                int rc = SQLITE_OK;
                MergeStatement row(db,
                                   QStringLiteral("SELECT %1 FROM %2.%3 AS c WHERE %4 AND %5")
                                       .arg(key.isEmpty() ? QStringLiteral("1") : key, database, mergeName(table),
                                            where.join(QStringLiteral(" AND ")), lost),
                                   &rc);
                for (size_t i = 0; rc == SQLITE_OK && i < candidate.size(); ++i)
                    rc = sqlite3_bind_value(row.statement, int(i + 1), candidate[i].second.get());
                if (rc == SQLITE_OK)
                    rc = sqlite3_step(row.statement);
                if (rc == SQLITE_DONE)
                    continue;
                if (rc != SQLITE_ROW) {
                    QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The references of “%1” could not be checked").arg(table)));
                    return false;
                }
                QString keyText;
                if (!key.isEmpty() && withoutRowid == 0) {
                    QStringList parts;
                    for (int column = 0; column < sqlite3_column_count(row.statement); ++column)
                        parts.append(QStringLiteral("%1 = %2").arg(QString::fromUtf8(sqlite3_column_name(row.statement, column)),
                                                                   mergeValueText(sqlite3_column_value(row.statement, column))));
                    keyText = parts.join(QStringLiteral(", "));
                }
                broken->insert(QStringList{table, keyText, reference.parent}.join(QLatin1Char('\n')));
            }
        }
    }
    return mergeBrokenReferences(db, apply, schema, whole, broken, error);
}

// Why the file cannot take a change of one of the tables: the first of their
// writing statements SQLite cannot prepare ("The changes to “t” could not be
// written: no such function: slugify"); empty when each prepares.
QString mergeUnpreparable(sqlite3* db, MergeApply& apply, const QSet<QString>& tables)
{
    int rc = SQLITE_OK;
    MergeStatement names(db, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name"), &rc);
    while (rc == SQLITE_OK && sqlite3_step(names.statement) == SQLITE_ROW) {
        const QString table = names.text(0);
        if (!tables.contains(table.toLower()))
            continue;
        QStringList columns;
        QStringList assignments;
        for (const QString& column : apply.columnsOf(table)) {
            columns.append(mergeName(column));
            assignments.append(QStringLiteral("%1 = %1").arg(mergeName(column)));
        }
        if (columns.isEmpty())
            continue;
        const QString list = columns.join(QStringLiteral(", "));
        for (const QString& sql : {QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM main.%1 WHERE 0").arg(mergeName(table), list),
                                   QStringLiteral("UPDATE main.%1 SET %2 WHERE 0").arg(mergeName(table), assignments.join(QStringLiteral(", "))),
                                   QStringLiteral("DELETE FROM main.%1 WHERE 0").arg(mergeName(table))}) {
            int probe = SQLITE_OK;
            MergeStatement statement(db, sql, &probe);
            if (probe != SQLITE_OK)
                return QStringLiteral("The changes to “%1” could not be written: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(db)));
        }
    }
    return QString();
}

struct MergeAttachments {
    sqlite3* db;
    bool work = false;
    bool base = false;
    ~MergeAttachments()
    {
        if (work)
            sqlite3_exec(db, "DETACH DATABASE morrow_work", nullptr, nullptr, nullptr);
        if (base)
            sqlite3_exec(db, "DETACH DATABASE morrow_base", nullptr, nullptr, nullptr);
    }
};

bool mergeAttach(sqlite3* db, const QString& path, const char* name, QBError* error)
{
    int rc = SQLITE_OK;
    MergeStatement attach(db, QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(QLatin1String(name)), &rc);
    if (rc == SQLITE_OK) {
        attach.bind(1, path);
        rc = sqlite3_step(attach.statement);
    }
    if (rc == SQLITE_DONE)
        return true;
    QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The working copy could not be read")));
    return false;
}

struct MergeSession {
    sqlite3_session* session = nullptr;
    ~MergeSession()
    {
        if (session)
            sqlite3session_delete(session);
    }
};

struct MergeChangeset {
    int size = 0;
    void* bytes = nullptr;
    ~MergeChangeset() { sqlite3_free(bytes); }
};

// The bases that are taking a write-back's changes, by working copy: the
// file holds them when the write-back returns, and the base follows on a
// thread of its own while the user goes on. Whatever reads, replaces,
// moves or removes a base waits for it first (SQLiteChangeMerge::settleBase).
//
// At the end of the process, however it ends with statics destroyed, the
// threads are joined before anything they read goes: statics are destroyed
// in the reverse order they were made, and what a follow reads (the chosen
// keys' record, the names' escaper) is made before this is.
struct MergeFollowing {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<std::thread>> threads;
    MergeFollowing()
    {
        SQLiteChosenKeys::makeRecord();
        mergeName(QString());
    }
    MergeFollowing(const MergeFollowing&) = delete;
    MergeFollowing& operator=(const MergeFollowing&) = delete;
    ~MergeFollowing()
    {
        for (const std::shared_ptr<std::thread>& thread : std::as_const(threads)) {
            if (thread->joinable())
                thread->join();
        }
    }
};

MergeFollowing& mergeFollowing()
{
    static MergeFollowing following;
    return following;
}

// Applies the changes to the base in one transaction of a connection of
// its own; false (logged) when the base did not take them.
bool mergeFollowBase(const QString& basePath, const QByteArray& changes)
{
    QBError error;
    sqlite3* db = SQLiteBackup::openConnection(basePath, true, &error);
    if (!db) {
        QBLog(QStringLiteral("The working copy’s base could not be updated: %1").arg(error.localizedDescription()));
        return false;
    }
    // A WAL base waits for no disk at its commits: it cannot be damaged so,
    // and a base that lost its last update to a power cut only sends again
    // what the file holds already, which the merge finds the same.
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    QByteArray bytes = changes;
    const int rc = mergeApplyWithoutTriggers(db, int(bytes.size()), bytes.data(), mergeOnBaseConflict, nullptr);
    if (rc != SQLITE_OK)
        QBLog(QStringLiteral("The working copy’s base could not be updated: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}

// Whether a table of the working copy has generated columns, which the
// session extension of this SQLite cannot carry (its changeset ends in
// SQLITE_SCHEMA); its changes are read by the statements below instead.
bool mergeHasGeneratedColumns(sqlite3* db, const QString& table)
{
    int rc = SQLITE_OK;
    MergeStatement query(db, QStringLiteral("SELECT count(*) FROM pragma_table_xinfo(?1, 'morrow_work') WHERE hidden IN (2, 3)"), &rc);
    query.bind(1, table);
    return rc == SQLITE_OK && sqlite3_step(query.statement) == SQLITE_ROW && sqlite3_column_int(query.statement, 0) > 0;
}

// The session extension's changeset format, written for one table: a
// header, then each change with its old and new records.
struct MergeChangesetWriter {
    QByteArray bytes;

    void varint(quint64 value)
    {
        char groups[10];
        int count = 0;
        do {
            groups[count++] = char(value & 0x7f);
            value >>= 7;
        } while (value != 0 && count < 9);
        for (int i = count - 1; i >= 0; --i)
            bytes.append(char(groups[i] | (i > 0 ? 0x80 : 0)));
    }
    void bigEndian(quint64 value)
    {
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.append(char((value >> shift) & 0xff));
    }
    void undefined() { bytes.append(char(0)); }
    void value(sqlite3_value* value)
    {
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            bytes.append(char(SQLITE_INTEGER));
            bigEndian(quint64(sqlite3_value_int64(value)));
            break;
        case SQLITE_FLOAT: {
            const double real = sqlite3_value_double(value);
            quint64 bits = 0;
            std::memcpy(&bits, &real, sizeof bits);
            bytes.append(char(SQLITE_FLOAT));
            bigEndian(bits);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool text = sqlite3_value_type(value) == SQLITE_TEXT;
            const void* data = text ? static_cast<const void*>(sqlite3_value_text(value)) : sqlite3_value_blob(value);
            const int size = sqlite3_value_bytes(value);
            bytes.append(char(text ? SQLITE_TEXT : SQLITE_BLOB));
            varint(quint64(size));
            if (size > 0)
                bytes.append(static_cast<const char*>(data), size);
            break;
        }
        default:
            bytes.append(char(SQLITE_NULL));
            break;
        }
    }
};

// One table's changes from the base to the working copy, over its stored
// columns only (a generated column follows the others), in the format the
// session extension applies.
// With runs, only the rows whose rowid (the table's key) lies in one of
// them are compared: the rows this program's connections changed.
using MergeRuns = std::vector<std::pair<qint64, qint64>>;

// With keys (a WITHOUT ROWID table's, as SQLiteChosenKeys records them),
// only the rows of those primary keys are.
bool mergeDiffByStatements(sqlite3* db, const QString& table, QByteArray* changes, QBError* error, const MergeRuns* runs = nullptr,
                           const std::vector<QByteArray>* keys = nullptr)
{
    QStringList columns;
    QByteArray keyFlags;
    {
        int rc = SQLITE_OK;
        MergeStatement info(db, QStringLiteral("SELECT name, pk FROM pragma_table_info(?1, 'morrow_work') ORDER BY cid"), &rc);
        info.bind(1, table);
        while (rc == SQLITE_OK && sqlite3_step(info.statement) == SQLITE_ROW) {
            columns.append(mergeName(info.text(0)));
            keyFlags.append(char(sqlite3_column_int(info.statement, 1)));
        }
    }
    QStringList keyMatch;
    QStringList differs;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (keyFlags.at(i))
            keyMatch.append(QStringLiteral("w.%1 IS b.%1").arg(columns.at(i)));
        else
            differs.append(QStringLiteral("w.%1 IS NOT b.%1 COLLATE BINARY").arg(columns.at(i)));
    }
    if (columns.isEmpty() || keyMatch.isEmpty()) {
        QBSetError(error, mergeError(SQLITE_ERROR, QStringLiteral("The changes to “%1” could not be read: it has no primary key.").arg(table)));
        return false;
    }
    const QString name = mergeName(table);
    const QString on = keyMatch.join(QStringLiteral(" AND "));
    const auto listOf = [&columns](const char* alias) {
        QStringList qualified;
        for (const QString& column : columns)
            qualified.append(QStringLiteral("%1.%2").arg(QLatin1String(alias), column));
        return qualified.join(QStringLiteral(", "));
    };
    MergeChangesetWriter writer;
    writer.bytes.append('T');
    writer.varint(quint64(columns.size()));
    writer.bytes.append(keyFlags);
    writer.bytes.append(table.toUtf8());
    writer.bytes.append(char(0));
    const qsizetype header = writer.bytes.size();
    const int count = int(columns.size());
    // Rows only one side holds: added (the copy's) and deleted (the base's).
    // The key's columns in the order of the primary key, as the keys hold them.
    QStringList keyNames;
    if (keys) {
        int rc = SQLITE_OK;
        MergeStatement order(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, 'morrow_work') WHERE pk > 0 ORDER BY pk"), &rc);
        order.bind(1, table);
        while (rc == SQLITE_OK && sqlite3_step(order.statement) == SQLITE_ROW)
            keyNames.append(mergeName(order.text(0)));
    }
    const auto within = [runs, keys, &keyNames](const char* alias) {
        if (runs)
            return QStringLiteral(" AND %1.rowid BETWEEN ?1 AND ?2").arg(QLatin1String(alias));
        if (!keys)
            return QString();
        QString terms;
        for (qsizetype i = 0; i < keyNames.size(); ++i)
            terms += QStringLiteral(" AND %1.%2 IS ?%3").arg(QLatin1String(alias), keyNames.at(i), QString::number(i + 1));
        return terms;
    };
    // Each statement runs once, or once for each run or key.
    const size_t passes = runs ? runs->size() : keys ? keys->size() : 1;
    bool bound = true;
    const auto step = [runs, keys, &bound](MergeStatement& rows, size_t pass, bool first) {
        if (first && (runs || keys)) {
            sqlite3_reset(rows.statement);
            if (runs) {
                sqlite3_bind_int64(rows.statement, 1, (*runs)[pass].first);
                sqlite3_bind_int64(rows.statement, 2, (*runs)[pass].second);
            } else if (!SQLiteChosenKeys::bindKey(rows.statement, 1, (*keys)[pass])) {
                bound = false;
                return SQLITE_MISMATCH;
            }
        }
        return sqlite3_step(rows.statement);
    };
    // Whether a value differs from the base's, byte for byte (a text's
    // length is read only of a text or a blob: reading it converts a number).
    const auto differsFrom = [](sqlite3_value* mine, sqlite3_value* before) {
        const int type = sqlite3_value_type(mine);
        if (type != sqlite3_value_type(before))
            return true;
        switch (type) {
        case SQLITE_INTEGER:
            return sqlite3_value_int64(mine) != sqlite3_value_int64(before);
        case SQLITE_FLOAT:
            return sqlite3_value_double(mine) != sqlite3_value_double(before);
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const int size = sqlite3_value_bytes(mine);
            if (size != sqlite3_value_bytes(before))
                return true;
            return size > 0 && std::memcmp(sqlite3_value_blob(mine), sqlite3_value_blob(before), size_t(size)) != 0;
        }
        default:
            return false;
        }
    };
    std::vector<bool> changed(size_t(count), false);
    // Two keys the record holds may name one row (a real and the integer it
    // equals, two texts a collation finds equal): each row is written once.
    QSet<QByteArray> writtenKeys;
    const auto firstTime = [&](sqlite3_stmt* statement, int offset) {
        if (!keys)
            return true;
        MergeChangesetWriter identity;
        for (int column = 0; column < count; ++column) {
            if (keyFlags.at(column))
                identity.value(sqlite3_column_value(statement, offset + column));
        }
        const qsizetype before = writtenKeys.size();
        writtenKeys.insert(identity.bytes);
        return writtenKeys.size() > before;
    };
    // A row of a statement that reads the copy's columns and then the base's:
    // old, the key and each changed column as the base held it; new, each
    // changed column as the copy holds it; the rest undefined.
    const auto writeUpdateOf = [&](sqlite3_stmt* mine, sqlite3_stmt* before, int beforeOffset) {
        bool any = false;
        for (int column = 0; column < count; ++column) {
            changed[size_t(column)] = !keyFlags.at(column)
                                      && differsFrom(sqlite3_column_value(mine, column),
                                                     sqlite3_column_value(before, beforeOffset + column));
            any = any || changed[size_t(column)];
        }
        if (!any || !firstTime(before, beforeOffset))
            return;
        writer.bytes.append(char(SQLITE_UPDATE));
        writer.bytes.append(char(0));
        for (int column = 0; column < count; ++column) {
            if (keyFlags.at(column) || changed[size_t(column)])
                writer.value(sqlite3_column_value(before, beforeOffset + column));
            else
                writer.undefined();
        }
        for (int column = 0; column < count; ++column) {
            if (changed[size_t(column)])
                writer.value(sqlite3_column_value(mine, column));
            else
                writer.undefined();
        }
    };
    const auto writeUpdate = [&](sqlite3_stmt* statement) { writeUpdateOf(statement, statement, count); };
    const auto writeWhole = [&](sqlite3_stmt* statement, int operation) {
        if (!firstTime(statement, 0))
            return;
        writer.bytes.append(char(operation));
        writer.bytes.append(char(0));
        for (int column = 0; column < count; ++column)
            writer.value(sqlite3_column_value(statement, column));
    };
    // With runs the key is the rowid itself (one INTEGER PRIMARY KEY column).
    int rowidColumn = -1;
    for (int column = 0; runs && column < count; ++column) {
        if (keyFlags.at(column))
            rowidColumn = rowidColumn < 0 ? column : count;
    }
    const bool onePass = runs && rowidColumn >= 0 && rowidColumn < count;
    if (onePass) {
        // The copy's rows of each run and the base's, read side by side in
        // the order of their key (the rowid): a key on one side only is a
        // row added or deleted, on both a row that may have changed.
        int rc = SQLITE_OK;
        MergeStatement mine(db, QStringLiteral("SELECT %1 FROM %2.%3 AS w WHERE w.rowid BETWEEN ?1 AND ?2 ORDER BY w.rowid")
                                    .arg(listOf("w"), QLatin1String(mergeWorkName), name),
                            &rc);
        int baseRc = SQLITE_OK;
        MergeStatement before(db, QStringLiteral("SELECT %1 FROM %2.%3 AS b WHERE b.rowid BETWEEN ?1 AND ?2 ORDER BY b.rowid")
                                      .arg(listOf("b"), QLatin1String(mergeBaseName), name),
                              &baseRc);
        if (rc == SQLITE_OK)
            rc = baseRc;
        for (const auto& [first, last] : *runs) {
            if (rc != SQLITE_OK)
                break;
            for (sqlite3_stmt* statement : {mine.statement, before.statement}) {
                sqlite3_reset(statement);
                sqlite3_bind_int64(statement, 1, first);
                sqlite3_bind_int64(statement, 2, last);
            }
            int mineRc = sqlite3_step(mine.statement);
            baseRc = sqlite3_step(before.statement);
            while (mineRc == SQLITE_ROW || baseRc == SQLITE_ROW) {
                const qint64 mineKey = mineRc == SQLITE_ROW ? sqlite3_column_int64(mine.statement, rowidColumn) : 0;
                const qint64 baseKey = baseRc == SQLITE_ROW ? sqlite3_column_int64(before.statement, rowidColumn) : 0;
                if (mineRc == SQLITE_ROW && baseRc == SQLITE_ROW && mineKey == baseKey) {
                    writeUpdateOf(mine.statement, before.statement, 0);
                    mineRc = sqlite3_step(mine.statement);
                    baseRc = sqlite3_step(before.statement);
                } else if (mineRc == SQLITE_ROW && (baseRc != SQLITE_ROW || mineKey < baseKey)) {
                    writeWhole(mine.statement, SQLITE_INSERT);
                    mineRc = sqlite3_step(mine.statement);
                } else {
                    writeWhole(before.statement, SQLITE_DELETE);
                    baseRc = sqlite3_step(before.statement);
                }
            }
            rc = mineRc != SQLITE_DONE ? mineRc : baseRc != SQLITE_DONE ? baseRc : SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The changes to “%1” could not be read").arg(table)));
            return false;
        }
        if (writer.bytes.size() > header)
            changes->append(writer.bytes);
        return true;
    }
    // Each pass: its statement, and what a row of it writes.
    using MergeDiffRow = std::function<void(sqlite3_stmt*)>;
    QList<std::pair<QString, MergeDiffRow>> statements;
    statements.append({QStringLiteral("SELECT %1 FROM %2.%3 AS w WHERE NOT EXISTS (SELECT 1 FROM %4.%3 AS b WHERE %5)%6")
                           .arg(listOf("w"), QLatin1String(mergeWorkName), name, QLatin1String(mergeBaseName), on, within("w")),
                       [&](sqlite3_stmt* statement) { writeWhole(statement, SQLITE_INSERT); }});
    statements.append({QStringLiteral("SELECT %1 FROM %2.%3 AS b WHERE NOT EXISTS (SELECT 1 FROM %4.%3 AS w WHERE %5)%6")
                           .arg(listOf("b"), QLatin1String(mergeBaseName), name, QLatin1String(mergeWorkName), on, within("b")),
                       [&](sqlite3_stmt* statement) { writeWhole(statement, SQLITE_DELETE); }});
    if (!differs.isEmpty()) {
        statements.append({QStringLiteral("SELECT %1, %2 FROM %3.%4 AS w JOIN %5.%4 AS b ON %6 WHERE (%7)%8")
                               .arg(listOf("w"), listOf("b"), QLatin1String(mergeWorkName), name, QLatin1String(mergeBaseName),
                                    on, differs.join(QStringLiteral(" OR ")), within("w")),
                           writeUpdate});
    }
    for (const auto& [sql, writeRow] : std::as_const(statements)) {
        int rc = SQLITE_OK;
        MergeStatement rows(db, sql, &rc);
        for (size_t pass = 0; pass < passes; ++pass) {
            bool first = true;
            while (rc == SQLITE_OK && (rc = step(rows, pass, std::exchange(first, false))) == SQLITE_ROW) {
                rc = SQLITE_OK;
                writeRow(rows.statement);
            }
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            QBSetError(error, bound ? mergeSQLiteError(db, rc, QStringLiteral("The changes to “%1” could not be read").arg(table))
                                    : mergeError(SQLITE_MISMATCH, QStringLiteral("The changes to “%1” could not be read: a key of "
                                                                                 "its touched rows could not be read.").arg(table)));
            return false;
        }
    }
    if (writer.bytes.size() > header)
        changes->append(writer.bytes);
    return true;
}

// How a table's rows are told apart by the record of touched rows: by
// rowid, where its key is the rowid itself (an INTEGER PRIMARY KEY of a
// rowid table), by the values of its primary key (WITHOUT ROWID), or not
// at all (another key of a rowid table: compared whole when touched).
enum class MergeRowidKey { Rowid, Other, WithoutRowid };

MergeRowidKey mergeRowidKey(sqlite3* db, const QString& table)
{
    int rc = SQLITE_OK;
    MergeStatement query(db,
                         QStringLiteral("SELECT (SELECT wr FROM pragma_table_list WHERE schema = 'morrow_work' AND name = ?1), "
                                        "(SELECT count(*) FROM pragma_table_info(?1, 'morrow_work') WHERE pk > 0), "
                                        "(SELECT count(*) FROM pragma_index_list(?1, 'morrow_work') WHERE origin = 'pk')"),
                         &rc);
    query.bind(1, table);
    if (rc != SQLITE_OK || sqlite3_step(query.statement) != SQLITE_ROW || sqlite3_column_type(query.statement, 0) == SQLITE_NULL
        || sqlite3_column_int(query.statement, 0) != 0)
        return MergeRowidKey::WithoutRowid;
    // A key of one column without an index of its own is the rowid.
    return sqlite3_column_int(query.statement, 1) == 1 && sqlite3_column_int(query.statement, 2) == 0 ? MergeRowidKey::Rowid
                                                                                                         : MergeRowidKey::Other;
}

// The schema version of the working copy.
qint64 mergeWorkSchemaVersion(sqlite3* db)
{
    int rc = SQLITE_OK;
    MergeStatement query(db, QStringLiteral("PRAGMA morrow_work.schema_version"), &rc);
    return rc == SQLITE_OK && sqlite3_step(query.statement) == SQLITE_ROW ? sqlite3_column_int64(query.statement, 0) : -1;
}

// The file's own count of its commits, as the file format keeps it: the
// change counter of the header (rollback-journal mode), or the WAL index's
// (WAL mode); -1 when it cannot be read. Read through the connection's own
// file (closing a descriptor of this process's would end SQLite's locks).
qint64 mergeFileCommits(sqlite3* db, const char* schema)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return -1;
    unsigned char header[28];
    if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK)
        return -1;
    if (header[18] == 1)
        return qint64(quint32(header[24]) << 24 | quint32(header[25]) << 16 | quint32(header[26]) << 8 | quint32(header[27]));
    if (header[18] != 2 || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return -1;
    // The WAL index's header, as this connection maps it: iChange (in the
    // machine's order) at 8, isInit at 12.
    volatile void* index = nullptr;
    if (file->pMethods->xShmMap(file, 0, 32768, 0, &index) != SQLITE_OK || !index)
        return -1;
    const volatile unsigned char* bytes = static_cast<const volatile unsigned char*>(index);
    if (bytes[12] == 0)
        return -1;
    quint32 changes = 0;
    for (int i = 0; i < 4; ++i)
        reinterpret_cast<unsigned char*>(&changes)[i] = bytes[8 + i];
    return qint64(changes);
}

// A working copy in WAL mode (a copy of a WAL file) goes over to a rollback
// journal, which it can only while no other connection has it open: the
// user's file keeps its own mode, which a write-back never changes.
void mergeRollbackJournal(const QString& workingCopyPath)
{
    // Read through SQLite, which keeps a descriptor another connection's
    // locks need open until they end.
    sqlite3* db = SQLiteBackup::openConnection(workingCopyPath, true);
    if (!db)
        return;
    bool wal = false;
    {
        int rc = SQLITE_OK;
        MergeStatement mode(db, QStringLiteral("PRAGMA main.journal_mode"), &rc);
        wal = rc == SQLITE_OK && sqlite3_step(mode.statement) == SQLITE_ROW && mode.text(0) == QLatin1String("wal");
    }
    if (!wal) {
        sqlite3_close_v2(db);
        return;
    }
    sqlite3_busy_timeout(db, 0);
    // A copy just made holds nothing the file does not: no need to wait for
    // the disk (a sync of a large new file would cost as much as the copy).
    sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

// Whether the record of touched rows tells every row the program's
// connections changed since the base matched the copy: the copy's schema is
// as it was then (a table dropped and made again, or a VACUUM, changes rows
// row by row unseen), and it has taken no commit but theirs since.
bool mergeTouchedHolds(sqlite3* db, const SQLiteChosenKeys::Touched* touched)
{
    if (!touched || !touched->known || touched->matched.schemaVersion < 0 || touched->matched.fileCommits < 0
        || touched->matched.schemaVersion != mergeWorkSchemaVersion(db))
        return false;
    const qint64 now = mergeFileCommits(db, mergeWorkName);
    return now >= 0 && quint32(now - touched->matched.fileCommits) == quint32(touched->commits - touched->matched.commits);
}

// This side's changes: the difference between the base and the working
// copy, for the tables with a primary key. With a record of the rows this
// program's connections touched that holds, a table no row of which was
// touched is left out, and a table keyed by its rowid is compared on the
// touched rows only.
bool mergeDiff(sqlite3* db, const QStringList& tables, MergeSession* session, MergeChangeset* changeset, QBError* error,
               const SQLiteChosenKeys::Touched* touched = nullptr, bool hinted = false)
{
    hinted = hinted && touched;
    int rc = sqlite3session_create(db, mergeWorkName, &session->session);
    QByteArray byStatements;
    for (const QString& table : tables) {
        if (rc != SQLITE_OK)
            break;
        if (hinted) {
            const MergeRowidKey key = mergeRowidKey(db, table);
            const QString lower = table.toLower();
            // A WITHOUT ROWID table: the rows of the keys touched; compared
            // whole where the record kept too many, or rows it could not
            // read the keys of (those it notes by rowid).
            if (key == MergeRowidKey::WithoutRowid && !touched->wholeTables.contains(lower) && !touched->runs.contains(lower)) {
                const auto keys = touched->keys.constFind(lower);
                if (keys != touched->keys.cend() && !mergeDiffByStatements(db, table, &byStatements, error, nullptr, &*keys))
                    return false;
                continue;
            }
            const auto runs = touched->runs.constFind(lower);
            if (key != MergeRowidKey::WithoutRowid && runs == touched->runs.cend())
                continue;
            if (key == MergeRowidKey::Rowid) {
                if (!mergeDiffByStatements(db, table, &byStatements, error, &*runs))
                    return false;
                continue;
            }
        }
        if (mergeHasGeneratedColumns(db, table)) {
            if (!mergeDiffByStatements(db, table, &byStatements, error))
                return false;
            continue;
        }
        const QByteArray name = table.toUtf8();
        rc = sqlite3session_attach(session->session, name.constData());
        char* message = nullptr;
        if (rc == SQLITE_OK)
            rc = sqlite3session_diff(session->session, mergeBaseName, name.constData(), &message);
        if (rc != SQLITE_OK) {
            QBSetError(error, mergeError(rc, QStringLiteral("The changes to “%1” could not be read: %2")
                                                 .arg(table, QString::fromUtf8(message ? message : sqlite3_errstr(rc)))));
            sqlite3_free(message);
            return false;
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3session_changeset(session->session, &changeset->size, &changeset->bytes);
    if (rc == SQLITE_OK && !byStatements.isEmpty()) {
        int size = 0;
        void* joined = nullptr;
        rc = sqlite3changeset_concat(changeset->size, changeset->bytes, int(byStatements.size()), byStatements.data(), &size, &joined);
        if (rc == SQLITE_OK) {
            sqlite3_free(changeset->bytes);
            changeset->size = size;
            changeset->bytes = joined;
        }
    }
    if (rc == SQLITE_OK)
        return true;
    QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("The changes could not be read")));
    return false;
}

} // namespace

QString SQLiteChangeMerge::basePath(const QString& workingCopyPath)
{
    return SQLitePageBase::basePath(workingCopyPath);
}

QStringList SQLiteChangeMerge::baseSuffixes()
{
    return {QStringLiteral("-base"), QStringLiteral("-base-journal"), QStringLiteral("-base-wal"),
            QStringLiteral("-base-shm"), QStringLiteral("-base-next")};
}

bool SQLiteChangeMerge::resetBase(const QString& workingCopyPath, QBError* error)
{
    settleBase(workingCopyPath);
    // What the program's connections touched before the copy is in it.
    const SQLiteChosenKeys::Touched touched = SQLiteChosenKeys::touchedRows(workingCopyPath);
    // A base of pages needs a copy in rollback-journal mode; a copy of a WAL
    // file is made one while nothing else has it open (the first time).
    mergeRollbackJournal(workingCopyPath);
    // Writable, though it only reads: so it sets up a WAL copy's index in
    // its file, where the count of commits is read, and the record keeps it.
    SQLiteChosenKeys::keepOpen(workingCopyPath);
    sqlite3* source = SQLiteBackup::openConnection(workingCopyPath, true, error);
    if (!source)
        return false;
    // The state of the copy and the copy are of one moment.
    SQLiteChosenKeys::Touched::Match read{-1, -1, touched.commits};
    sqlite3_exec(source, "BEGIN", nullptr, nullptr, nullptr);
    {
        int rc = SQLITE_OK;
        MergeStatement query(source, QStringLiteral("PRAGMA main.schema_version"), &rc);
        if (rc == SQLITE_OK && sqlite3_step(query.statement) == SQLITE_ROW)
            read.schemaVersion = sqlite3_column_int64(query.statement, 0);
    }
    read.fileCommits = mergeFileCommits(source, "main");
    // No connection of this program may hold the base it replaces.
    SQLiteChosenKeys::letGo(workingCopyPath, basePath(workingCopyPath));
    // The base is the pages the copy overwrites from now on; a copy in WAL
    // mode (the user made it one) takes a whole copy instead.
    QBError pageError;
    bool copied = SQLitePageBase::restart(source, "main", &pageError);
    const bool pages = copied;
    if (!copied) {
        SQLitePageBase::discard(workingCopyPath);
        copied = SQLiteBackup::copyDatabase(source, basePath(workingCopyPath), error);
    }
    sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(source);
    // Held open, a WAL base is not checkpointed at the end of every
    // write-back, when the merge's connection would be its last.
    if (copied && !pages)
        SQLiteChosenKeys::keepOpen(workingCopyPath, basePath(workingCopyPath));
    if (copied && touched.known)
        SQLiteChosenKeys::forgetTouched(workingCopyPath, touched.writing ? 0 : touched.generation, read);
    return copied;
}

SQLiteChangeMerge::Outcome SQLiteChangeMerge::apply(sqlite3* userFile, const QString& workingCopyPath,
                                                    bool overwriteOthers, QList<SQLiteWriteConflict>* conflicts,
                                                    QStringList* movedRows, QBError* error)
{
    settleBase(workingCopyPath);
    const QString base = basePath(workingCopyPath);
    if (!QFile::exists(base))
        return Outcome::NeedsWhole;
    // Read before the copy is: a change recorded after this may or may not be seen.
    const SQLiteChosenKeys::Touched touched = SQLiteChosenKeys::touchedRows(workingCopyPath);
    MergeAttachments attached{userFile};
    if (!(attached.work = mergeAttach(userFile, workingCopyPath, mergeWorkName, error)))
        return Outcome::Failed;
    if (!(attached.base = mergeAttach(userFile, base, mergeBaseName, error)))
        return Outcome::Failed;
    // One write transaction on the file, taken first: from here on the file,
    // the copy and the base are read as of one moment, and no other writer
    // commits until this one has.
    if (!mergeExecute(userFile, QStringLiteral("BEGIN IMMEDIATE"), error))
        return Outcome::Failed;
    const auto rollback = [userFile] { sqlite3_exec(userFile, "ROLLBACK", nullptr, nullptr, nullptr); };

    QMap<QString, QString> workSchema;
    QMap<QString, QString> baseSchema;
    QMap<QString, QString> fileSchema;
    if (!mergeSchema(userFile, mergeWorkName, &workSchema, error) || !mergeSchema(userFile, mergeBaseName, &baseSchema, error)
        || !mergeSchema(userFile, "main", &fileSchema, error)) {
        rollback();
        return Outcome::Failed;
    }
    QStringList whole = mergeSchemaDifferences(baseSchema, workSchema);
    const QStringList theirs = mergeSchemaDifferences(baseSchema, fileSchema);

    MergeSession session;
    MergeChangeset changeset;
    QStringList keyed;
    // The copy as this transaction reads it.
    const SQLiteChosenKeys::Touched::Match read{mergeWorkSchemaVersion(userFile), mergeFileCommits(userFile, mergeWorkName),
                                                touched.commits};
    const bool hinted = mergeTouchedHolds(userFile, &touched);
    // Once what was read is in the file and the base, the record forgets it.
    const auto forgetSeen = [&] {
        if (touched.known)
            SQLiteChosenKeys::forgetTouched(workingCopyPath, touched.writing ? 0 : touched.generation, read);
    };
    if (whole.isEmpty()) {
        QList<MergeTable> tables;
        if (!mergeTables(userFile, &tables, error)) {
            rollback();
            return Outcome::Failed;
        }
        for (const MergeTable& table : std::as_const(tables)) {
            if (table.hasKey) {
                keyed.append(table.name);
                continue;
            }
            if (hinted && !touched.runs.contains(table.name.toLower()) && mergeRowidKey(userFile, table.name) != MergeRowidKey::WithoutRowid)
                continue;
            bool differ = false;
            if (!mergeRowsDiffer(userFile, table.name, &differ, error)) {
                rollback();
                return Outcome::Failed;
            }
            if (differ)
                whole.append(table.name);
        }
        if (whole.isEmpty() && !mergeDiff(userFile, keyed, &session, &changeset, error, &touched, hinted)) {
            rollback();
            return Outcome::Failed;
        }
    }
    if (!whole.isEmpty()) {
        rollback();
        if (conflicts) {
            for (const QString& table : std::as_const(whole))
                conflicts->append({SQLiteWriteConflict::Kind::Schema, table, QString()});
        }
        return Outcome::NeedsWhole;
    }
    if (changeset.size == 0) {
        rollback();
        forgetSeen();
        return Outcome::Unchanged;
    }
    const MergeChangesetContent content = mergeChangesetContent(changeset.size, changeset.bytes);
    // A table ordered by a collation this program only has a stand-in for
    // takes no change: its index in the file would go out of order. Only a
    // definition that names a collation can name one.
    const bool namesCollations = std::any_of(fileSchema.cbegin(), fileSchema.cend(), [](const QString& definition) {
        return definition.contains(QLatin1String("collate"), Qt::CaseInsensitive);
    });
    if (namesCollations) {
        const QSet<QString>& touched = content.tables;
        for (const SQLiteStandInCollations::Use& use : SQLiteStandInCollations::unknownCollations(userFile, "main")) {
            for (const QString& table : use.tables) {
                if (touched.contains(table.toLower())) {
                    rollback();
                    QBSetError(error, mergeError(SQLITE_AUTH, SQLiteStandInCollations::refusalText(table, use.collation)));
                    return Outcome::Failed;
                }
            }
        }
    }
    if (!theirs.isEmpty()) {
        // The other writer changed the schema: rows of the old one may not fit it.
        rollback();
        if (conflicts) {
            for (const QString& table : theirs)
                conflicts->append({SQLiteWriteConflict::Kind::Schema, table, QString()});
        }
        return overwriteOthers ? Outcome::NeedsWhole : Outcome::Conflicts;
    }

    QList<SQLiteWriteConflict> found;
    MergeApply context;
    context.db = userFile;
    context.workPath = workingCopyPath;
    context.overwrite = overwriteOthers;
    context.conflicts = &found;
    // References are checked where the changes may break them: the rows
    // that refer to nothing before the changes are not theirs to answer for.
    const QStringList referring = mergeReferringTables(userFile, content.tables);
    const MergeReferenceRows referenceRows = mergeReferenceRows(context, changeset.size, changeset.bytes);
    QSet<QString> brokenBefore;
    if (!mergeBrokenReferencesOf(userFile, context, "main", referring, referenceRows, &brokenBefore, error)) {
        rollback();
        return Outcome::Failed;
    }
    // Only the keys of new rows ever move.
    if (content.inserts)
        context.heldByValue = mergeHeldByValue(userFile, changeset.size, changeset.bytes);
    const QHash<QString, qint64> sequences = mergeFileSequences(userFile);
    // What overwriting cannot settle: a unique value or a reference of the file broken.
    QList<SQLiteWriteConflict> unsettled;
    int rc = mergeApplyWithoutTriggers(userFile, changeset.size, changeset.bytes, mergeOnConflict, &context);
    if (rc == SQLITE_OK && overwriteOthers && !mergeRestoreLost(userFile, context, &unsettled, error)) {
        rollback();
        return Outcome::Failed;
    }
    QStringList moved;
    const bool writes = rc == SQLITE_OK && (overwriteOthers || found.isEmpty()) && unsettled.isEmpty();
    if (writes && !mergeKeepSequences(userFile, context, sequences, &unsettled, error)) {
        rollback();
        return Outcome::Failed;
    }
    if (writes && !mergeAddMoved(userFile, context, &moved, error)) {
        rollback();
        return Outcome::Failed;
    }
    if (writes)
        unsettled.append(context.ambiguous);
    if (writes && content.deletes
        && !mergeCascadeDeletes(userFile, context, changeset.size, changeset.bytes,
                                {QStringLiteral("main"), QString::fromLatin1(mergeWorkName)}, error)) {
        rollback();
        return Outcome::Failed;
    }
    if (writes) {
        QSet<QString> brokenAfter;
        QSet<QString> brokenHere;
        if (!mergeBrokenReferencesOf(userFile, context, "main", referring, referenceRows, &brokenAfter, error)
            || (brokenAfter != brokenBefore
                && !mergeBrokenReferencesOf(userFile, context, mergeWorkName, referring, referenceRows, &brokenHere, error))) {
            rollback();
            return Outcome::Failed;
        }
        // A reference this side left broken in its own copy is its own choice.
        QStringList broken(brokenAfter.cbegin(), brokenAfter.cend());
        broken.sort();
        for (const QString& entry : std::as_const(broken)) {
            if (brokenBefore.contains(entry) || brokenHere.contains(entry))
                continue;
            const QStringList parts = entry.split(QLatin1Char('\n'));
            unsettled.append({SQLiteWriteConflict::Kind::BrokenReference, parts.value(0), parts.value(1), parts.value(2)});
        }
    }
    if (!unsettled.isEmpty()) {
        rollback();
        if (conflicts)
            conflicts->append(unsettled);
        return Outcome::Conflicts;
    }
    // A base of pages follows the copy as this transaction leaves it; a
    // whole base takes the changes, and the rows that moved as the copy did.
    const bool pageBase = SQLitePageBase::isPageBase(base);
    MergeSession movedSession;
    MergeChangeset movedChangeset;
    if (writes && context.movedAny && !pageBase && !mergeDiff(userFile, keyed, &movedSession, &movedChangeset, error)) {
        rollback();
        return Outcome::Failed;
    }
    if (rc != SQLITE_OK || (!found.isEmpty() && !overwriteOthers)) {
        // What went wrong is read before the rollback, whose own message
        // ("no transaction is active" after SQLite rolled back by itself,
        // as it does on a full disk) would take its place.
        // When SQLite ended the transaction itself, the connection's last
        // message is that of the extension's clean-up after it: the code
        // the apply answered says what failed.
        QBError failure = sqlite3_get_autocommit(userFile)
                              ? mergeError(rc, QStringLiteral("The changes could not be written: %1")
                                                   .arg(QString::fromUtf8(sqlite3_errstr(rc))))
                              : mergeSQLiteError(userFile, rc, QStringLiteral("The changes could not be written"));
        // The extension keeps no message of a statement it could not
        // prepare (an index on a function this program lacks): the table's
        // own statements say what is missing. Its statements write every
        // column, so they need what the schema names for any of them; the
        // copy's own statements, which took the changes, needed only what
        // SQLite had. The whole copy carries them.
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED && (rc & 0xff) != SQLITE_ABORT) {
            if (const QString why = mergeUnpreparable(userFile, context, content.tables); !why.isEmpty()) {
                QBLog(why + QStringLiteral("; the whole copy is written instead."));
                rollback();
                return Outcome::NeedsWhole;
            }
        }
        rollback();
        if (conflicts)
            conflicts->append(found);
        if (rc != SQLITE_OK && !(rc == SQLITE_ABORT && overwriteOthers)) {
            QBSetError(error, failure);
            return Outcome::Failed;
        }
        if (rc == SQLITE_ABORT) {
            QBSetError(error, mergeError(SQLITE_CONSTRAINT,
                                         QStringLiteral("The changes could not be written: %1 breaks a constraint of the file.")
                                             .arg(found.isEmpty() ? QStringLiteral("a row") : describe(found.last()))));
            return Outcome::Failed;
        }
        return Outcome::Conflicts;
    }
    const bool followsCommit = pageBase && SQLitePageBase::armFollow(userFile, mergeWorkName);
    if (!mergeExecute(userFile, QStringLiteral("COMMIT"), error)) {
        SQLitePageBase::dropFollow(userFile, mergeWorkName, workingCopyPath);
        rollback();
        return Outcome::Failed;
    }
    // A log another program deleted under this connection takes the commit
    // and never gives it to the file: the base keeps what the file holds, so
    // the next write-back, on a new connection, carries the changes again.
    const QString userPath = QString::fromUtf8(sqlite3_db_filename(userFile, "main"));
    if (SQLiteBackup::holdsDetachedLog(userPath)) {
        SQLitePageBase::dropFollow(userFile, mergeWorkName, workingCopyPath);
        QBSetError(error, mergeError(SQLITE_IOERR,
                                     QStringLiteral("The changes did not reach “%1”: another program removed its log "
                                                    "while this program had it open. They are kept here and written again.")
                                         .arg(QFileInfo(userPath).fileName())));
        return Outcome::Failed;
    }
    if (conflicts)
        conflicts->append(found);
    if (movedRows)
        movedRows->append(moved);

    // The base takes the same changes, so the next write-back carries only
    // what changes after this one; it takes them while the user goes on.
    // The file holds the changes either way. Without a base that follows
    // them the next write-back sends the whole copy instead.
    // A base of pages takes the copy as this transaction left it, kept aside
    // at its commit; a whole base takes the same changes.
    const MergeChangeset& taken = context.movedAny ? movedChangeset : changeset;
    const QByteArray changes = pageBase ? QByteArray() : QByteArray(static_cast<const char*>(taken.bytes), taken.size);
    const quint64 generation = touched.known ? (touched.writing ? 0 : touched.generation) : 0;
    const bool known = touched.known;
    const auto follow = [workingCopyPath, base, changes, known, generation, read, pageBase, followsCommit] {
        QBError followError;
        const bool followed = pageBase ? followsCommit && SQLitePageBase::confirmFollow(workingCopyPath, &followError)
                                       : mergeFollowBase(base, changes);
        if (!followed) {
            if (pageBase) {
                QBLog(QStringLiteral("The working copy’s base could not be updated: %1").arg(followError.localizedDescription()));
                SQLitePageBase::discard(workingCopyPath);
            }
            SQLiteChosenKeys::letGo(workingCopyPath, base);
            for (const QString& suffix : baseSuffixes())
                QFile::remove(workingCopyPath + suffix);
        } else if (known) {
            SQLiteChosenKeys::forgetTouched(workingCopyPath, generation, read);
        }
    };
    MergeFollowing& following = mergeFollowing();
    std::lock_guard lock(following.mutex);
    // Nothing else follows for this copy now: its write-backs come one at a time.
    if (const std::shared_ptr<std::thread> earlier = following.threads.take(workingCopyPath); earlier && earlier->joinable())
        earlier->join();
    try {
        following.threads.insert(workingCopyPath, std::make_shared<std::thread>(follow));
    } catch (const std::system_error&) {
        // No thread to be had: the base follows before the write-back returns.
        follow();
    }
    return Outcome::Applied;
}

void SQLiteChangeMerge::settleBase(const QString& workingCopyPath)
{
    MergeFollowing& following = mergeFollowing();
    std::shared_ptr<std::thread> thread;
    {
        std::lock_guard lock(following.mutex);
        thread = following.threads.take(workingCopyPath);
    }
    if (thread && thread->joinable())
        thread->join();
}

QStringList SQLiteChangeMerge::othersChanges(sqlite3* userFile, const QString& workingCopyPath)
{
    settleBase(workingCopyPath);
    QStringList changes;
    const QString base = basePath(workingCopyPath);
    if (!QFile::exists(base))
        return changes;
    MergeAttachments attached{userFile};
    QBError ignored;
    if (!(attached.base = mergeAttach(userFile, base, mergeBaseName, &ignored)))
        return changes;
    const auto count = [userFile](const QString& sql, qint64* value) {
        int rc = SQLITE_OK;
        MergeStatement query(userFile, sql, &rc);
        if (rc != SQLITE_OK || sqlite3_step(query.statement) != SQLITE_ROW)
            return false;
        *value = sqlite3_column_int64(query.statement, 0);
        return true;
    };
    const auto plural = [](qint64 n, const char* what) {
        return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(what)).arg(n == 1 ? QString() : QStringLiteral("s"));
    };
    // One read of both: the file as of this moment.
    sqlite3_exec(userFile, "BEGIN", nullptr, nullptr, nullptr);
    QSet<QString> inBase;
    {
        int rc = SQLITE_OK;
        MergeStatement tables(userFile, QStringLiteral("SELECT name FROM morrow_base.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"), &rc);
        while (rc == SQLITE_OK && sqlite3_step(tables.statement) == SQLITE_ROW)
            inBase.insert(tables.text(0));
    }
    QStringList names;
    {
        int rc = SQLITE_OK;
        MergeStatement tables(userFile, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                       "AND sql NOT LIKE 'CREATE VIRTUAL%' ORDER BY name COLLATE NOCASE"),
                              &rc);
        while (rc == SQLITE_OK && sqlite3_step(tables.statement) == SQLITE_ROW)
            names.append(tables.text(0));
    }
    for (const QString& table : std::as_const(names)) {
        const QString name = mergeName(table);
        const QString label = QStringLiteral("“%1”").arg(table);
        qint64 rows = 0;
        if (!inBase.contains(table)) {
            count(QStringLiteral("SELECT count(*) FROM main.%1").arg(name), &rows);
            changes.append(QStringLiteral("%1 (a new table, %2)").arg(label, plural(rows, "row")));
            continue;
        }
        inBase.remove(table);
        qint64 added = 0;
        qint64 deleted = 0;
        qint64 changed = 0;
        const bool counted =
            count(QStringLiteral("SELECT count(*) FROM main.%1 WHERE rowid NOT IN (SELECT rowid FROM morrow_base.%1)").arg(name), &added)
            && count(QStringLiteral("SELECT count(*) FROM morrow_base.%1 WHERE rowid NOT IN (SELECT rowid FROM main.%1)").arg(name), &deleted)
            && count(QStringLiteral("SELECT count(*) FROM (SELECT rowid, * FROM main.%1 EXCEPT SELECT rowid, * FROM morrow_base.%1) "
                                    "WHERE rowid IN (SELECT rowid FROM morrow_base.%1)")
                         .arg(name),
                     &changed);
        if (!counted) {
            // Its columns changed, or it has no rowid to compare by.
            qint64 differ = 0;
            if (!count(QStringLiteral("SELECT EXISTS (SELECT * FROM main.%1 EXCEPT SELECT * FROM morrow_base.%1) OR "
                                      "EXISTS (SELECT * FROM morrow_base.%1 EXCEPT SELECT * FROM main.%1)")
                           .arg(name),
                       &differ)
                || differ)
                changes.append(QStringLiteral("%1 (its structure or rows)").arg(label));
            continue;
        }
        QStringList parts;
        if (added)
            parts.append(plural(added, "row") + QStringLiteral(" added"));
        if (changed)
            parts.append(plural(changed, "row") + QStringLiteral(" changed"));
        if (deleted)
            parts.append(plural(deleted, "row") + QStringLiteral(" deleted"));
        if (!parts.isEmpty())
            changes.append(QStringLiteral("%1 (%2)").arg(label, parts.join(QStringLiteral(", "))));
    }
    QStringList gone(inBase.cbegin(), inBase.cend());
    gone.sort(Qt::CaseInsensitive);
    for (const QString& table : std::as_const(gone))
        changes.append(QStringLiteral("“%1” (deleted)").arg(table));
    sqlite3_exec(userFile, "COMMIT", nullptr, nullptr, nullptr);
    return changes;
}

bool SQLiteChangeMerge::fileHoldsChanges(const QString& userFilePath, const QString& workingCopyPath)
{
    settleBase(workingCopyPath);
    const QString base = basePath(workingCopyPath);
    if (!QFile::exists(base) || !QFile::exists(userFilePath) || MorrowHeldFiles::isHeldOpen(userFilePath))
        return false;
    sqlite3* db = SQLiteBackup::openConnection(userFilePath, false);
    if (!db)
        return false;
    bool holds = false;
    {
        MergeAttachments attached{db};
        QBError ignored;
        QMap<QString, QString> workSchema;
        QMap<QString, QString> baseSchema;
        QList<MergeTable> tables;
        MergeSession session;
        MergeChangeset changeset;
        if ((attached.work = mergeAttach(db, workingCopyPath, mergeWorkName, &ignored))
            && (attached.base = mergeAttach(db, base, mergeBaseName, &ignored))
            && mergeSchema(db, mergeWorkName, &workSchema, &ignored) && mergeSchema(db, mergeBaseName, &baseSchema, &ignored)
            && mergeSchemaDifferences(baseSchema, workSchema).isEmpty() && mergeTables(db, &tables, &ignored)) {
            QStringList keyed;
            for (const MergeTable& table : std::as_const(tables)) {
                if (table.hasKey)
                    keyed.append(table.name);
            }
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_changeset_iter* iterator = nullptr;
            if (mergeDiff(db, keyed, &session, &changeset, &ignored)
                && sqlite3changeset_start(&iterator, changeset.size, changeset.bytes) == SQLITE_OK) {
                holds = true;
                while (holds && sqlite3changeset_next(iterator) == SQLITE_ROW) {
                    const char* name = nullptr;
                    int columns = 0;
                    int operation = 0;
                    sqlite3changeset_op(iterator, &name, &columns, &operation, nullptr);
                    unsigned char* keyFlags = nullptr;
                    sqlite3changeset_pk(iterator, &keyFlags, &columns);
                    MergeApply lookup;
                    lookup.db = db;
                    const QStringList names = lookup.columnsOf(QString::fromUtf8(name));
                    // The row as this side left it: its key, and every value it wrote.
                    QStringList terms;
                    std::vector<sqlite3_value*> values;
                    for (int column = 0; column < columns; ++column) {
                        sqlite3_value* value = nullptr;
                        if (operation == SQLITE_DELETE) {
                            if (keyFlags[column])
                                sqlite3changeset_old(iterator, column, &value);
                        } else if (sqlite3changeset_new(iterator, column, &value) != SQLITE_OK || !value) {
                            if (keyFlags[column])
                                sqlite3changeset_old(iterator, column, &value);
                        }
                        if (!value)
                            continue;
                        terms.append(QStringLiteral("%1 IS ?%2").arg(mergeName(names.value(column)), QString::number(values.size() + 1)));
                        values.push_back(value);
                    }
                    int rc = SQLITE_OK;
                    MergeStatement row(db,
                                       QStringLiteral("SELECT EXISTS (SELECT 1 FROM main.%1 WHERE %2)")
                                           .arg(mergeName(QString::fromUtf8(name)), terms.join(QStringLiteral(" AND "))),
                                       &rc);
                    for (int i = 0; rc == SQLITE_OK && i < int(values.size()); ++i)
                        rc = sqlite3_bind_value(row.statement, i + 1, values[size_t(i)]);
                    if (rc != SQLITE_OK || sqlite3_step(row.statement) != SQLITE_ROW) {
                        holds = false;
                        break;
                    }
                    const bool found = sqlite3_column_int(row.statement, 0) != 0;
                    holds = operation == SQLITE_DELETE ? !found : found;
                }
                sqlite3changeset_finalize(iterator);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close_v2(db);
    return holds;
}

bool SQLiteChangeMerge::cascadeDeletesInto(const QString& copyPath, const QString& workingCopyPath, QBError* error)
{
    settleBase(workingCopyPath);
    const QString base = basePath(workingCopyPath);
    if (!QFile::exists(base))
        return true;
    sqlite3* db = SQLiteBackup::openConnection(copyPath, true, error);
    if (!db)
        return false;
    bool done = false;
    {
        MergeAttachments attached{db};
        QMap<QString, QString> workSchema;
        QMap<QString, QString> baseSchema;
        QList<MergeTable> tables;
        MergeSession session;
        MergeChangeset changeset;
        MergeApply context;
        context.db = db;
        context.workPath = workingCopyPath;
        if ((attached.work = mergeAttach(db, workingCopyPath, mergeWorkName, error))
            && (attached.base = mergeAttach(db, base, mergeBaseName, error)) && mergeExecute(db, QStringLiteral("BEGIN"), error)
            && mergeSchema(db, mergeWorkName, &workSchema, error) && mergeSchema(db, mergeBaseName, &baseSchema, error)) {
            // A changed structure travels whole: the copy is what it is.
            done = !mergeSchemaDifferences(baseSchema, workSchema).isEmpty();
            if (!done && mergeTables(db, &tables, error)) {
                QStringList keyed;
                for (const MergeTable& table : std::as_const(tables)) {
                    if (table.hasKey)
                        keyed.append(table.name);
                }
                done = mergeDiff(db, keyed, &session, &changeset, error)
                       && (changeset.size == 0
                           || mergeCascadeDeletes(db, context, changeset.size, changeset.bytes, {QStringLiteral("main")}, error));
            }
            if (done)
                done = mergeExecute(db, QStringLiteral("COMMIT"), error);
            if (!done)
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close_v2(db);
    return done;
}

QString SQLiteChangeMerge::describe(const SQLiteWriteConflict& conflict)
{
    const QString row = conflict.key.isEmpty() ? conflict.table : QStringLiteral("%1 (%2)").arg(conflict.table, conflict.key);
    if (conflict.other.isEmpty())
        return row;
    if (conflict.kind == SQLiteWriteConflict::Kind::BrokenReference)
        return QStringLiteral("%1, which would refer to a row of “%2” that the file no longer holds").arg(row, conflict.other);
    return QStringLiteral("%1, whose unique value the file’s row %2 holds").arg(row, conflict.other);
}
