#include "SQLiteChangeMerge.h"

#include "SQLiteBackup.h"

#include <MorrowSQLite/Escaping/SQLiteEscaper.h>
#include <QBCore/Platform/QBError.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <sqlite3.h>

#include <cstring>
#include <memory>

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
    bool overwrite = false;
    QList<SQLiteWriteConflict>* conflicts = nullptr;
    QHash<QString, QStringList> columns;
    // Rows the other writer deleted that this side changed, by table: their keys.
    struct Lost {
        QString table;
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
    // Where a table's new keys are SQLite's own choice, by table.
    struct KeyRun {
        QString column;     // the rowid alias; empty where keys cannot move
        qint64 first = 0;   // the first key SQLite hands out after the base
        qint64 last = -1;   // the last one it handed out here
    };
    QHash<QString, KeyRun> keyRuns;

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
        qint64 referenced = 1;
        qint64 baseLast = 0;
        qint64 sequence = 0;
        qint64 added = 0;
        const bool read =
            !keyColumn.isEmpty()
            && scalar(QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema = 'morrow_work' AND name = ?1"), &withoutRowid)
            && scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM morrow_work.sqlite_master AS m, "
                                     "pragma_foreign_key_list(m.name, 'morrow_work') AS f WHERE m.type = 'table' "
                                     "AND f.\"table\" = ?1 COLLATE NOCASE)"),
                      &referenced)
            && scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM morrow_base.%1").arg(name),
                      &baseLast);
        if (read && withoutRowid == 0 && referenced == 0) {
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

// Only conflicts on rows the other writer touched come here: the rest of
// the changeset applies as it is.
int mergeOnConflict(void* context, int kind, sqlite3_changeset_iter* iterator)
{
    auto* apply = static_cast<MergeApply*>(context);
    const char* tableName = nullptr;
    int columnCount = 0;
    int operation = 0;
    sqlite3changeset_op(iterator, &tableName, &columnCount, &operation, nullptr);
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
        && mergeSameChange(iterator, columnCount))
        return SQLITE_CHANGESET_OMIT;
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
        if (key && sqlite3_value_type(key) == SQLITE_INTEGER && sqlite3_value_int64(key) >= run.first
            && sqlite3_value_int64(key) <= run.last) {
            apply->moved.append({table, run.column, std::shared_ptr<sqlite3_value>(sqlite3_value_dup(key), sqlite3_value_free)});
            return SQLITE_CHANGESET_OMIT;
        }
    }
    const QStringList names = apply->columnsOf(table);
    QStringList keyParts;
    MergeApply::Lost lost{table, {}, {}};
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

bool mergeRestoreLost(sqlite3* db, const MergeApply& apply, QBError* error)
{
    for (const MergeApply::Lost& row : apply.lost) {
        QStringList where;
        for (qsizetype i = 0; i < row.keyColumns.size(); ++i)
            where.append(mergeName(row.keyColumns[i]) + QStringLiteral(" IS ?") + QString::number(i + 1));
        int rc = SQLITE_OK;
        MergeStatement insert(db,
                              QStringLiteral("INSERT OR REPLACE INTO main.%1 SELECT * FROM %2.%1 WHERE %3")
                                  .arg(mergeName(row.table), QLatin1String(mergeWorkName), where.join(QStringLiteral(" AND "))),
                              &rc);
        for (int i = 0; rc == SQLITE_OK && i < int(row.keys.size()); ++i)
            rc = sqlite3_bind_value(insert.statement, i + 1, row.keys[size_t(i)].get());
        if (rc == SQLITE_OK)
            rc = sqlite3_step(insert.statement);
        if (rc != SQLITE_DONE) {
            QBSetError(error, mergeSQLiteError(db, rc, QStringLiteral("A row of “%1” could not be written").arg(row.table)));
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
        if (movedRows) {
            movedRows->append(QStringLiteral("%1 (%2 %3 → %4)")
                                  .arg(row.table, row.keyColumn, mergeValueText(row.key.get()),
                                       QString::number(sqlite3_last_insert_rowid(db))));
        }
    }
    return true;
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

} // namespace

QString SQLiteChangeMerge::basePath(const QString& workingCopyPath)
{
    return workingCopyPath + QStringLiteral("-base");
}

QStringList SQLiteChangeMerge::baseSuffixes()
{
    return {QStringLiteral("-base"), QStringLiteral("-base-journal"), QStringLiteral("-base-wal"),
            QStringLiteral("-base-shm")};
}

bool SQLiteChangeMerge::resetBase(const QString& workingCopyPath, QBError* error)
{
    return SQLiteBackup::copyDatabase(workingCopyPath, basePath(workingCopyPath), error);
}

SQLiteChangeMerge::Outcome SQLiteChangeMerge::apply(sqlite3* userFile, const QString& workingCopyPath,
                                                    bool overwriteOthers, QList<SQLiteWriteConflict>* conflicts,
                                                    QStringList* movedRows, QBError* error)
{
    const QString base = basePath(workingCopyPath);
    if (!QFile::exists(base))
        return Outcome::NeedsWhole;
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
    if (whole.isEmpty()) {
        QList<MergeTable> tables;
        if (!mergeTables(userFile, &tables, error)) {
            rollback();
            return Outcome::Failed;
        }
        int rc = sqlite3session_create(userFile, mergeWorkName, &session.session);
        for (const MergeTable& table : std::as_const(tables)) {
            if (rc != SQLITE_OK)
                break;
            if (!table.hasKey) {
                bool differ = false;
                if (!mergeRowsDiffer(userFile, table.name, &differ, error)) {
                    rollback();
                    return Outcome::Failed;
                }
                if (differ)
                    whole.append(table.name);
                continue;
            }
            const QByteArray name = table.name.toUtf8();
            rc = sqlite3session_attach(session.session, name.constData());
            char* message = nullptr;
            if (rc == SQLITE_OK)
                rc = sqlite3session_diff(session.session, mergeBaseName, name.constData(), &message);
            if (rc != SQLITE_OK) {
                QBSetError(error, mergeError(rc, QStringLiteral("The changes to “%1” could not be read: %2")
                                                     .arg(table.name, QString::fromUtf8(message ? message : sqlite3_errstr(rc)))));
                sqlite3_free(message);
                rollback();
                return Outcome::Failed;
            }
        }
        if (rc == SQLITE_OK)
            rc = sqlite3session_changeset(session.session, &changeset.size, &changeset.bytes);
        if (rc != SQLITE_OK) {
            QBSetError(error, mergeSQLiteError(userFile, rc, QStringLiteral("The changes could not be read")));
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
        return Outcome::Unchanged;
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
    context.overwrite = overwriteOthers;
    context.conflicts = &found;
    int rc = sqlite3changeset_apply(userFile, changeset.size, changeset.bytes, nullptr, mergeOnConflict, &context);
    if (rc == SQLITE_OK && overwriteOthers && !mergeRestoreLost(userFile, context, error)) {
        rollback();
        return Outcome::Failed;
    }
    QStringList moved;
    if (rc == SQLITE_OK && (overwriteOthers || found.isEmpty()) && !mergeAddMoved(userFile, context, &moved, error)) {
        rollback();
        return Outcome::Failed;
    }
    if (rc != SQLITE_OK || (!found.isEmpty() && !overwriteOthers)) {
        rollback();
        if (conflicts)
            conflicts->append(found);
        if (rc != SQLITE_OK && !(rc == SQLITE_ABORT && overwriteOthers)) {
            QBSetError(error, mergeSQLiteError(userFile, rc, QStringLiteral("The changes could not be written")));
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
    if (!mergeExecute(userFile, QStringLiteral("COMMIT"), error)) {
        rollback();
        return Outcome::Failed;
    }
    // A log another program deleted under this connection takes the commit
    // and never gives it to the file: the base keeps what the file holds, so
    // the next write-back, on a new connection, carries the changes again.
    const QString userPath = QString::fromUtf8(sqlite3_db_filename(userFile, "main"));
    if (SQLiteBackup::holdsDetachedLog(userPath)) {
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
    // what changes after this one.
    sqlite3* baseConnection = SQLiteBackup::openConnection(base, true, error);
    if (!baseConnection)
        return Outcome::Failed;
    rc = sqlite3changeset_apply(baseConnection, changeset.size, changeset.bytes, nullptr, mergeOnBaseConflict, nullptr);
    if (rc != SQLITE_OK)
        QBSetError(error, mergeSQLiteError(baseConnection, rc, QStringLiteral("The working copy’s base could not be updated")));
    sqlite3_close_v2(baseConnection);
    // The file holds the changes either way. Without a base that follows
    // them the next write-back sends the whole copy instead.
    if (rc != SQLITE_OK) {
        for (const QString& suffix : baseSuffixes())
            QFile::remove(workingCopyPath + suffix);
    }
    return Outcome::Applied;
}

QString SQLiteChangeMerge::describe(const SQLiteWriteConflict& conflict)
{
    return conflict.key.isEmpty() ? conflict.table : QStringLiteral("%1 (%2)").arg(conflict.table, conflict.key);
}
