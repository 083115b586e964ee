#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The library's own thin layer over SQLite's C API for its local caches.
// Internal to MorrowCore; sqlite3.h stays in the .cpp.
namespace LocalSQLite {

// One database handle, closed when the last holder lets go, so closing a
// store never pulls the handle from under an operation still running on it.
class Connection {
public:
    // Read-write, created when missing, serialized threading mode. Null with
    // SQLite's message on failure.
    static std::shared_ptr<Connection> open(const QString& path, QString* errorMessage);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs the text; false with SQLite's message on an error.
    bool exec(const QString& sql, QString* errorMessage = nullptr);
    QString lastErrorMessage() const;
    sqlite3* handle() const { return m_db; }

private:
    explicit Connection(sqlite3* db)
        : m_db(db)
    {
    }
    sqlite3* m_db = nullptr;
};

// One prepared statement, finalized on destruction.
class Statement {
public:
    enum class StepResult { Row, Done, Error };

    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_statement != nullptr; }
    // SQLite's message when the prepare failed.
    const QString& prepareError() const { return m_prepareError; }

    // Position from 1. A QString binds as text, an int as a 32-bit integer, a
    // qint64 as a 64-bit integer, a double as a real; anything else as NULL.
    void bind(int position, const QVariant& value);
    void bindAll(const QVariantList& values);
    StepResult step();
    // Steps an insert and reads its row id while holding the handle's mutex,
    // so another thread's insert on the shared handle cannot change the id.
    std::optional<qint64> stepInsert();
    void reset();

    bool isNull(int column) const;
    std::optional<QString> text(int column) const;
    qint32 int32(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    QString m_prepareError;
};

} // namespace LocalSQLite
