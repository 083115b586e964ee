/*
 * Opens a SQLite database file and runs statements on it, converting between Qt values and
 * SQLite's C types. A Statement is prepared in its constructor, bound, stepped and read column by
 * column; reset readies it for another round. Failures come back as return values and messages,
 * not exceptions.
 */
#include "Metadata/LocalSQLite.h"

#include <QFile>

#include <sqlite3.h>

namespace LocalSQLite {

std::shared_ptr<Connection> Connection::open(const QString& path, QString* errorMessage)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (errorMessage)
            *errorMessage = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing null does nothing. The message is read first because it belongs to the handle.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // A cache holds every name seen on a server: the user's alone, as the
    // program's other state files are. SQLite gives its journals the file's
    // mode; journals left by an earlier, looser version are tightened too.
    // By name, not through a descriptor: closing one would end SQLite's locks.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = path + QLatin1String(suffix);
        if (QFile::exists(file))
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The schema of a file is never trusted to call functions with side effects.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr));
    // The constructor is private, so make_shared cannot reach it.
    return std::shared_ptr<Connection>(new Connection(db));
}

Connection::~Connection()
{
    // With the v2 close, SQLite frees the handle only after its last statement is finalized.
    sqlite3_close_v2(m_db);
}

bool Connection::exec(const QString& sql, QString* errorMessage)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && errorMessage)
        *errorMessage = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    // SQLite allocated the message, so its own function must free it; null is accepted.
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

QString Connection::lastErrorMessage() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

Statement::Statement(Connection& connection, const QString& sql)
    : m_db(connection.handle())
{
    const QByteArray text = sql.toUtf8();
    // Only the first statement in the text is compiled. Text with nothing but comments prepares
    // without error yet leaves isValid false.
    if (sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
        m_prepareError = connection.lastErrorMessage();
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::bind(int position, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since text is destroyed before the
        // statement is stepped.
        sqlite3_bind_text(m_statement, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::Int:
        sqlite3_bind_int(m_statement, position, value.toInt());
        break;
    case QMetaType::LongLong:
        sqlite3_bind_int64(m_statement, position, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(m_statement, position, value.toDouble());
        break;
    default:
        sqlite3_bind_null(m_statement, position);
        break;
    }
}

void Statement::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

Statement::StepResult Statement::step()
{
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return StepResult::Row;
    case SQLITE_DONE:
        return StepResult::Done;
    // Busy and locked results land here too.
    default:
        return StepResult::Error;
    }
}

std::optional<qint64> Statement::stepInsert()
{
    sqlite3_mutex* mutex = sqlite3_db_mutex(m_db);
    // This mutex is recursive, so sqlite3_step can take it again.
    sqlite3_mutex_enter(mutex);
    std::optional<qint64> rowId;
    if (sqlite3_step(m_statement) == SQLITE_DONE)
        rowId = sqlite3_last_insert_rowid(m_db);
    sqlite3_mutex_leave(mutex);
    return rowId;
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps bound values; clearing them makes a parameter that is not bound again
    // NULL.
    sqlite3_clear_bindings(m_statement);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::optional<QString> Statement::text(int column) const
{
    if (isNull(column))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its size.
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

qint32 Statement::int32(int column) const
{
    // Larger values keep their lower 32 bits: 5000000000 reads as 705032704. NULL reads as 0, so
    // isNull must tell them apart.
    return sqlite3_column_int(m_statement, column);
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

} // namespace LocalSQLite
