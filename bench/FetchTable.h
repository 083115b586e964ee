// The table bench/sqlite_fetch and bench/grid_rows read: a million rows of
// four integers, three doubles and three short texts.
#pragma once

#include <QString>

#include <sqlite3.h>

#include <cstdio>

namespace FetchTable {

constexpr qint64 kRows = 1'000'000;

// Runs SQL on the database at the path (made when missing).
inline void execute(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The rows of table "t" in the database at the path; -1 when it cannot be read.
inline qint64 rowCount(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &statement, nullptr);
    const qint64 count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// Writes the table "t" of that many rows into a new database at the path;
// answers the bytes of row data written.
inline qint64 make(const QString& path, qint64 rows = kRows)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                 "CREATE TABLE t(id INTEGER, a INTEGER, b INTEGER, c INTEGER, x REAL, y REAL, z REAL,"
                 " name TEXT, code TEXT, note TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    qint64 payload = 0;
    for (qint64 row = 0; row < rows; ++row) {
        char name[32];
        char code[16];
        char note[32];
        const int nameLength = std::snprintf(name, sizeof name, "name-%lld", static_cast<long long>(row));
        const int codeLength = std::snprintf(code, sizeof code, "%llx", static_cast<long long>(row % 97));
        const int noteLength = std::snprintf(note, sizeof note, "note %lld", static_cast<long long>(row % 1000));
        sqlite3_bind_int64(insert, 1, row);
        sqlite3_bind_int64(insert, 2, row * 7);
        sqlite3_bind_int64(insert, 3, row % 1000);
        sqlite3_bind_int64(insert, 4, -row);
        sqlite3_bind_double(insert, 5, double(row) * 0.5);
        sqlite3_bind_double(insert, 6, double(row) / 3.0);
        sqlite3_bind_double(insert, 7, 1e6 + double(row));
        sqlite3_bind_text(insert, 8, name, nameLength, SQLITE_STATIC);
        sqlite3_bind_text(insert, 9, code, codeLength, SQLITE_STATIC);
        sqlite3_bind_text(insert, 10, note, noteLength, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        payload += 7 * 8 + nameLength + codeLength + noteLength;
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return payload;
}

} // namespace FetchTable
