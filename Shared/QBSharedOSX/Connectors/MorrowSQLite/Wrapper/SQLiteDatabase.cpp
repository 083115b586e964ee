#include "Wrapper/SQLiteDatabase.h"

#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>
#include "Wrapper/SQLiteChosenKeys.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLitePageBase.h"
#include "Wrapper/SQLiteStandInCollations.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>

const QString SQLiteDatabase::errorDomain = QStringLiteral("SQLiteDatabase");

namespace {

constexpr int busyTimeoutMilliseconds = 5000;

QByteArray pathForOpen(const QString& path)
{
    return path.isEmpty() ? QByteArrayLiteral(":memory:") : path.toUtf8();
}

void bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull() || value.metaType().id() == QMetaType::Nullptr) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (QBVariant::numberKind(value)) {
    case QBVariant::NumberKind::Boolean:
    case QBVariant::NumberKind::Signed:
    case QBVariant::NumberKind::Unsigned:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        return;
    case QBVariant::NumberKind::Floating:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    case QBVariant::NumberKind::Decimal:
        // As its exact text: the column's affinity makes it a number without
        // a detour through a double.
    case QBVariant::NumberKind::None:
        break;
    }
    if (value.metaType().id() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    const QByteArray text = value.toString().toUtf8();
    sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// What every handle gets once open.
void configureHandle(sqlite3* db)
{
    sqlite3_extended_result_codes(db, 0);
    // Another connection (a document writing its copy back, another program)
    // may hold the file for a moment: wait for it rather than fail at once.
    sqlite3_busy_timeout(db, busyTimeoutMilliseconds);
    // A database file is data, not code: its views and triggers never reach
    // a function or virtual table that may have side effects, on any open.
    // Yet notes, chat, mail and map applications keep their full-text and
    // R*Tree tables in step by triggers, and this SQLite marks neither those
    // tables nor its JSON functions innocuous: with the schema untrusted,
    // every write to such a table would be refused. So the schema is trusted
    // to reach what SQLite builds in, which computes values or keeps its own
    // tables only; what it marks direct-only (load_extension(),
    // fts3_tokenizer(), dbstat) stays refused there, and so is everything
    // this program registers that reaches outside the file (CSV tables are
    // direct-only). A function registered on these handles is marked
    // SQLITE_DIRECTONLY, or SQLITE_INNOCUOUS where it computes a value only.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1, static_cast<int*>(nullptr));
    // Not even a statement of the user's loads code or installs a tokenizer
    // by its address (Debian's SQLite allows that by default).
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, static_cast<int*>(nullptr));
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, static_cast<int*>(nullptr));
    // A collation the schema names that this program lacks: a stand-in
    // reads its table (writes to it are refused, see SQLiteStandInCollations).
    SQLiteStandInCollations::registerStandIns(db);
}

// Whether a statement may change the file or opens a transaction that may:
// SQLite calls BEGIN (deferred) and SAVEPOINT read-only, but writes follow.
bool statementMayWrite(sqlite3_stmt* statement)
{
    if (!sqlite3_stmt_readonly(statement))
        return true;
    const char* text = sqlite3_sql(statement);
    if (!text)
        return false;
    // Past white space and comments to the first word.
    const char* at = text;
    for (;;) {
        while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\f')
            ++at;
        if (at[0] == '-' && at[1] == '-') {
            while (*at && *at != '\n')
                ++at;
        } else if (at[0] == '/' && at[1] == '*') {
            const char* end = std::strstr(at + 2, "*/");
            at = end ? end + 2 : at + std::strlen(at);
        } else {
            break;
        }
    }
    const auto startsWith = [at](const char* word) {
        const size_t length = std::strlen(word);
        return sqlite3_strnicmp(at, word, int(length)) == 0 && !std::isalnum(static_cast<unsigned char>(at[length]))
            && at[length] != '_';
    };
    return startsWith("BEGIN") || startsWith("SAVEPOINT");
}

// The databases a session attached on the borrowed handle, attached again
// under their names on its own one: a file as the file, an in-memory one
// anew (a write to it, which would have made it hold rows, moves the handle
// first, so it is empty still). TEMP objects need no carrying: making one
// is a write, which moves the handle before it runs.
void attachAgain(sqlite3* from, sqlite3* to)
{
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(from, "SELECT name, file FROM pragma_database_list WHERE seq > 1 ORDER BY seq", -1, &list,
                           nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(list) == SQLITE_ROW) {
            QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
            QByteArray file(reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
            name.replace('"', "\"\"");
            const QByteArray sql = "ATTACH DATABASE ?1 AS \"" + name + '"';
            sqlite3_stmt* attach = nullptr;
            if (sqlite3_prepare_v2(to, sql.constData(), int(sql.size()), &attach, nullptr) == SQLITE_OK) {
                if (file.isEmpty())
                    file = QByteArrayLiteral(":memory:");
                sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(attach) != SQLITE_DONE)
                    QBLog(QStringLiteral("The attached database “%1” could not be attached to the working copy: %2")
                              .arg(QString::fromUtf8(name), QString::fromUtf8(sqlite3_errmsg(to))));
            }
            sqlite3_finalize(attach);
        }
    }
    sqlite3_finalize(list);
}

// Whether the name is a view of the attached database.
bool isView(sqlite3* db, const QByteArray& database, const QByteArray& name)
{
    QByteArray quoted = database;
    quoted.replace('"', "\"\"");
    const QByteArray sql = "SELECT 1 FROM \"" + quoted + "\".sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE";
    sqlite3_stmt* statement = nullptr;
    bool view = false;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        view = sqlite3_step(statement) == SQLITE_ROW;
    }
    sqlite3_finalize(statement);
    return view;
}

} // namespace

SQLiteDatabase::SQLiteDatabase(const QString& path) : m_path(path) {}

SQLiteDatabase::KeyRecording::KeyRecording(SQLiteChosenKeys* keys, void* statement) : m_keys(keys)
{
    if (m_keys)
        m_keys->begin(static_cast<sqlite3_stmt*>(statement));
}

SQLiteDatabase::KeyRecording::~KeyRecording()
{
    if (m_keys)
        m_keys->end();
}

void SQLiteDatabase::watchKeys()
{
    if (m_db && !m_chosenKeys && SQLiteChosenKeys::isWatched(m_path))
        m_chosenKeys = std::make_unique<SQLiteChosenKeys>(m_db, m_path);
}

SQLiteDatabase::~SQLiteDatabase()
{
    close();
}

bool SQLiteDatabase::open(int flags)
{
    return openHandle(m_path, flags);
}

bool SQLiteDatabase::openHandle(const QString& path, int flags)
{
    if (m_db)
        return true;
    // One thread uses a handle at a time, so unless the caller asks for
    // SQLite's own lock it goes without: a lock and unlock per row and per
    // value read cost a fifth of a large read.
    if (!(flags & OpenFullMutex))
        flags |= OpenNoMutex;
    SQLitePageBase::install();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(pathForOpen(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Keep the failed handle until close: it carries the error message.
        std::lock_guard lock(m_handleMutex);
        m_db = db;
        if (m_db) {
            m_failedOpenMessage = QString::fromUtf8(sqlite3_errmsg(m_db));
            m_failedOpenCode = sqlite3_errcode(m_db);
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        } else {
            m_failedOpenMessage = QString::fromUtf8(sqlite3_errstr(rc));
            m_failedOpenCode = rc;
        }
        return false;
    }
    configureHandle(db);
    m_standIns = std::make_unique<SQLiteStandInCollations>(db);
    {
        std::lock_guard lock(m_handleMutex);
        m_db = db;
        m_failedOpenMessage.clear();
        m_failedOpenCode = 0;
    }
    if (path == m_path)
        watchKeys();
    return true;
}

bool SQLiteDatabase::openBorrowed(const QString& path, int ownFlags, MakeOwnFile makeOwnFile, SetUpHandle setUp)
{
    if (m_db)
        return true;
    if (!openHandle(path, OpenReadOnly))
        return false;
    m_makeOwnFile = std::move(makeOwnFile);
    m_setUpOwnHandle = std::move(setUp);
    m_ownFlags = ownFlags;
    m_moveError = QBError();
    return true;
}

bool SQLiteDatabase::readOwnFile(QBError* error)
{
    if (!m_makeOwnFile)
        return true;
    if (moveToOwnFile())
        return true;
    QBSetError(error, m_moveError);
    return false;
}

bool SQLiteDatabase::moveToOwnFile()
{
    if (!m_makeOwnFile)
        return true;
    QBError error;
    if (!m_makeOwnFile(&error)) {
        m_moveError = error.isNull() ? QBError::withDescription(errorDomain, SQLITE_CANTOPEN,
                                                                QStringLiteral("The working copy could not be made."))
                                     : error;
        return false;
    }
    sqlite3* own = nullptr;
    const int rc = sqlite3_open_v2(pathForOpen(m_path).constData(), &own, m_ownFlags, nullptr);
    if (rc != SQLITE_OK) {
        m_moveError = QBError::withDescription(errorDomain, rc,
                                               QString::fromUtf8(own ? sqlite3_errmsg(own) : sqlite3_errstr(rc)));
        sqlite3_close_v2(own);
        return false;
    }
    configureHandle(own);
    m_standIns = std::make_unique<SQLiteStandInCollations>(own);
    {
        std::lock_guard lock(m_handleMutex);
        m_borrowedDb = m_db;
        m_db = own;
    }
    m_makeOwnFile = nullptr;
    watchKeys();
    if (const SetUpHandle setUp = std::exchange(m_setUpOwnHandle, nullptr))
        setUp(*this);
    // Settings the work so far gave the borrowed handle hold on (a rebuild
    // turns foreign keys off before it drops a table; a query tab's session
    // set what it likes).
    for (const char* setting : {"foreign_keys", "legacy_alter_table", "recursive_triggers", "defer_foreign_keys",
                                "automatic_index", "cache_size", "cache_spill", "cell_size_check",
                                "ignore_check_constraints", "reverse_unordered_selects", "temp_store"}) {
        sqlite3_stmt* read = nullptr;
        const QByteArray query = QByteArrayLiteral("PRAGMA ") + setting;
        if (sqlite3_prepare_v2(m_borrowedDb, query.constData(), -1, &read, nullptr) == SQLITE_OK
            && sqlite3_step(read) == SQLITE_ROW) {
            const QByteArray assign = query + " = " + QByteArray::number(sqlite3_column_int(read, 0));
            sqlite3_exec(m_db, assign.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(read);
    }
    attachAgain(m_borrowedDb, m_db);
    return true;
}

bool SQLiteDatabase::prepareForWriting(QBError* error)
{
    m_moveError = QBError();
    if (moveToOwnFile())
        return true;
    QBSetError(error, m_moveError);
    return false;
}

bool SQLiteDatabase::isOpen() const
{
    return m_db != nullptr;
}

bool SQLiteDatabase::close()
{
    closeOpenCursors();
    m_makeOwnFile = nullptr;
    m_setUpOwnHandle = nullptr;
    if (m_borrowedDb) {
        std::lock_guard lock(m_handleMutex);
        sqlite3_close_v2(m_borrowedDb);
        m_borrowedDb = nullptr;
    }
    if (!m_db)
        return true;
    m_chosenKeys.reset();
    m_standIns.reset();
    std::lock_guard lock(m_handleMutex);
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK) {
        QBLog(
            QStringLiteral("Unable to close the SQLite database: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        return false;
    }
    m_db = nullptr;
    return true;
}

bool SQLiteDatabase::goodConnection() const
{
    return m_db != nullptr;
}

void* SQLiteDatabase::prepare(const QString& sql, const QVariantMap& parameters)
{
    if (!m_db)
        return nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    m_moveError = QBError();
    m_refusal = QBError();
    if (m_standIns)
        m_standIns->beginPrepare();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (statement && m_makeOwnFile && statementMayWrite(statement)) {
        // The first write of a borrowed file: it runs on the own file.
        sqlite3_finalize(statement);
        statement = nullptr;
        if (!moveToOwnFile())
            return nullptr;
        if (m_standIns)
            m_standIns->beginPrepare();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return nullptr;
        }
    }
    if (statement && m_standIns) {
        m_refusal = m_standIns->refusal(statement);
        if (!m_refusal.isNull()) {
            sqlite3_finalize(statement);
            return nullptr;
        }
    }
    if (!statement) {
        // Only white space or comments: nothing to run. Report it as SQLite would.
        sqlite3_prepare_v2(m_db, "SELECT 1 WHERE 0", -1, &statement, nullptr);
        return statement;
    }
    const int count = sqlite3_bind_parameter_count(statement);
    for (int index = 1; index <= count; ++index) {
        const char* name = sqlite3_bind_parameter_name(statement, index);
        if (!name || !*name)
            continue;
        const QString key = QString::fromUtf8(name + 1);
        const auto found = parameters.constFind(key);
        if (found != parameters.constEnd())
            bindValue(statement, index, found.value());
    }
    return statement;
}

sqlite3_stmt* SQLiteDatabase::prepareOnHandle(const QByteArray& sql, unsigned int prepareFlags, QBError* error)
{
    m_refusal = QBError();
    if (!m_db) {
        QBSetError(error, lastError());
        return nullptr;
    }
    if (m_standIns)
        m_standIns->beginPrepare();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), prepareFlags, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        QBSetError(error, lastError());
        return nullptr;
    }
    if (statement && m_standIns) {
        m_refusal = m_standIns->refusal(statement);
        if (!m_refusal.isNull()) {
            sqlite3_finalize(statement);
            QBSetError(error, m_refusal);
            return nullptr;
        }
    }
    return statement;
}

std::unique_ptr<SQLiteCursor> SQLiteDatabase::executeQuery(const QString& sql, const QVariantMap& parameters)
{
    if (isExecutingStatement())
        warnInUse();
    void* statement = prepare(sql, parameters);
    if (!statement)
        return nullptr;
    std::unique_ptr<SQLiteCursor> cursor(new SQLiteCursor(this, statement));
    m_cursors.insert(cursor.get());
    return cursor;
}

bool SQLiteDatabase::executeUpdate(const QString& sql, const QVariantMap& parameters)
{
    if (isExecutingStatement())
        warnInUse();
    m_lastChanges = -1;
    m_lastReturnedRow.clear();
    auto* statement = static_cast<sqlite3_stmt*>(prepare(sql, parameters));
    if (!statement)
        return false;
    const bool writes = m_standIns && !m_standIns->statementTarget().table.isEmpty();
    // SQLite counts no row written through a view (its INSTEAD OF triggers
    // write them); with count_changes on, the statement itself answers the
    // view's rows it ran for. The setting is read as a statement is
    // prepared, and its change expires the prepared ones: so it is on from
    // the prepare to the end of the step, for writes to a view only.
    const bool throughView = writes && isView(m_db, m_standIns->statementTarget().database, m_standIns->statementTarget().table);
    if (throughView) {
        sqlite3_finalize(statement);
        sqlite3_exec(m_db, "PRAGMA count_changes = 1", nullptr, nullptr, nullptr);
        statement = static_cast<sqlite3_stmt*>(prepare(sql, parameters));
        if (!statement) {
            sqlite3_exec(m_db, "PRAGMA count_changes = 0", nullptr, nullptr, nullptr);
            return false;
        }
    }
    int rc;
    qint64 viewRows = -1;
    {
        const ExecutingMark mark(m_executing);
        const KeyRecording keys(m_chosenKeys.get(), statement);
        do {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW && throughView && viewRows < 0 && sqlite3_column_count(statement) == 1)
                viewRows = sqlite3_column_int64(statement, 0);
            else if (rc == SQLITE_ROW && !throughView && m_lastReturnedRow.isEmpty()) {
                for (int column = 0; column < sqlite3_column_count(statement); ++column)
                    m_lastReturnedRow.insert(QString::fromUtf8(sqlite3_column_name(statement, column)),
                                             SQLiteCursor::objectForColumnIndex(statement, column));
            }
        } while (rc == SQLITE_ROW);
    }
    if (rc == SQLITE_DONE)
        m_lastChanges = throughView ? viewRows : writes ? sqlite3_changes64(m_db) : 0;
    if (throughView) {
        // The step's error, kept past the setting's own statement.
        const QBError stepError = rc == SQLITE_DONE ? QBError() : lastError();
        sqlite3_finalize(statement);
        sqlite3_exec(m_db, "PRAGMA count_changes = 0", nullptr, nullptr, nullptr);
        if (rc != SQLITE_DONE)
            m_refusal = stepError;
        return rc == SQLITE_DONE;
    }
    // finalize keeps the step's error message available to lastError().
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

QBError SQLiteDatabase::lastError() const
{
    if (!m_moveError.isNull())
        return m_moveError;
    if (!m_refusal.isNull())
        return m_refusal;
    return QBError::withDescription(errorDomain, lastErrorCode(), lastErrorMessage());
}

QString SQLiteDatabase::lastErrorMessage() const
{
    if (!m_moveError.isNull())
        return m_moveError.localizedDescription();
    if (!m_refusal.isNull())
        return m_refusal.localizedDescription();
    if (!m_db)
        return m_failedOpenMessage.isEmpty() ? QStringLiteral("not an error") : m_failedOpenMessage;
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

int SQLiteDatabase::lastErrorCode() const
{
    if (!m_moveError.isNull())
        return int(m_moveError.code());
    if (!m_refusal.isNull())
        return int(m_refusal.code());
    if (!m_db)
        return m_failedOpenCode;
    return sqlite3_errcode(m_db);
}

bool SQLiteDatabase::runSimple(const QString& sql, QBError* error)
{
    const bool ok = executeUpdate(sql);
    if (!ok)
        QBSetError(error, lastError());
    return ok;
}

namespace {

QString quotedName(const QString& name)
{
    QString escaped = name;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

} // namespace

bool SQLiteDatabase::startSavePointWithName(const QString& name, QBError* error)
{
    return runSimple(QStringLiteral("SAVEPOINT ") + quotedName(name), error);
}

bool SQLiteDatabase::releaseSavePointWithName(const QString& name, QBError* error)
{
    return runSimple(QStringLiteral("RELEASE SAVEPOINT ") + quotedName(name), error);
}

bool SQLiteDatabase::rollbackToSavePointWithName(const QString& name, QBError* error)
{
    return runSimple(QStringLiteral("ROLLBACK TRANSACTION TO SAVEPOINT ") + quotedName(name), error);
}

bool SQLiteDatabase::beginTransaction()
{
    return runSimple(QStringLiteral("BEGIN EXCLUSIVE TRANSACTION"), nullptr);
}

bool SQLiteDatabase::isInTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

bool SQLiteDatabase::commit()
{
    return runSimple(QStringLiteral("COMMIT TRANSACTION"), nullptr);
}

bool SQLiteDatabase::rollback()
{
    return runSimple(QStringLiteral("ROLLBACK TRANSACTION"), nullptr);
}

int SQLiteDatabase::checkpoint(int mode, const QString& name, int* logFrameCount, int* checkpointCount)
{
    if (!m_db)
        return SQLITE_MISUSE;
    const QByteArray database = name.toUtf8();
    return sqlite3_wal_checkpoint_v2(m_db, name.isEmpty() ? nullptr : database.constData(), mode, logFrameCount,
                                     checkpointCount);
}

void SQLiteDatabase::interrupt()
{
    std::lock_guard lock(m_handleMutex);
    if (m_db)
        sqlite3_interrupt(m_db);
    if (m_borrowedDb)
        sqlite3_interrupt(m_borrowedDb);
}

bool SQLiteDatabase::loadExtension(const QString& path, QBError* error)
{
    if (!m_db) {
        QBSetError(error, lastError());
        return false;
    }
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* message = nullptr;
    const int rc = sqlite3_load_extension(m_db, path.toUtf8().constData(), nullptr, &message);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    if (rc != SQLITE_OK) {
        QBSetError(error, QBError::withDescription(errorDomain, rc,
                                                   message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc))));
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

bool SQLiteDatabase::makeModule(const QString& name, const void* module, void* clientData)
{
    if (!m_db)
        return false;
    return sqlite3_create_module(m_db, name.toUtf8().constData(), static_cast<const sqlite3_module*>(module),
                                 clientData) == SQLITE_OK;
}

void SQLiteDatabase::warnInUse() const
{
    QBLog(
        QStringLiteral("The SQLite database object is currently in use (%1).").arg(m_path));
}

qint64 SQLiteDatabase::totalChanges() const
{
    if (isBusy()) {
        warnInUse();
        return 0;
    }
    return m_db ? sqlite3_total_changes64(m_db) : 0;
}

qint64 SQLiteDatabase::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

void SQLiteDatabase::closeOpenCursors()
{
    const auto cursors = m_cursors;
    for (SQLiteCursor* cursor : cursors)
        cursor->close();
    m_cursors.clear();
}

void SQLiteDatabase::forgetCursor(SQLiteCursor* cursor)
{
    m_cursors.erase(cursor);
}
