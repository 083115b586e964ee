#pragma once

#include "MorrowSQLiteExport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class QBDatabaseResultSetRowBatch;
class QBError;
class SQLiteDatabase;
struct sqlite3_mutex;

// A forward-only cursor over one prepared statement of an SQLiteDatabase.
// It stays valid until closed, until its database closes, or until it is
// destroyed, whichever comes first.
class MORROWSQLITE_EXPORT SQLiteCursor {
public:
    ~SQLiteCursor();
    SQLiteCursor(const SQLiteCursor&) = delete;
    SQLiteCursor& operator=(const SQLiteCursor&) = delete;

    // Steps to the next row; false at the end and on failure (then in the error).
    bool next(QBError* error = nullptr);
    int columnCount() const;
    QString columnNameForIndex(int index) const;
    // The storage class of the column in the current row (1 to 5).
    int columnTypeForIndex(int index) const;
    // The value by its storage class, read straight from SQLite: qint64,
    // double, QString, QByteArray (BLOBs stay bytes) or QBNull().
    QVariant objectForColumnIndex(int index) const;
    // The same of a statement's current row (a statement stepped in place
    // of a cursor).
    static QVariant objectForColumnIndex(void* statement, int index);
    // Adds every column of the current row to the batch the same way, as a
    // finished row.
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) const;
    QString stringForColumnIndex(int index) const;
    QByteArray dataForColumnIndex(int index) const;
    bool boolForColumnIndex(int index) const;
    qint64 longLongForColumnIndex(int index) const;
    double doubleForColumnIndex(int index) const;
    // The lock SQLite takes on every call into this cursor's connection;
    // null when the connection has none.
    sqlite3_mutex* connectionMutex() const;
    void close();

private:
    friend class SQLiteDatabase;
    SQLiteCursor(SQLiteDatabase* database, void* statement);

    SQLiteDatabase* m_database;
    void* m_statement;
    bool m_stepping = false;
};
