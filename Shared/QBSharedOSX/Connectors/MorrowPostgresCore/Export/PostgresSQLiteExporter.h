#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Tree/SQLPostgresTreeRecords.h>
#include <QBCore/Platform/QBError.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
struct sqlite3;

// Copies every table of the connected database, structure and rows, into a
// new SQLite file (an existing file is replaced). Rows stream from the
// server into one SQLite transaction per table. Runs on the caller's thread.
class MORROWPOSTGRESCORE_EXPORT PostgresSQLiteExporter {
public:
    // (percentage 0..100, message)
    using ProgressBlock = std::function<void(double percent, const QString& message)>;
    // (rows done, message)
    using RowBlock = std::function<void(double rows, const QString& message)>;

    PostgresSQLiteExporter(QString targetPath, std::shared_ptr<MorrowDBC> dbc);
    ~PostgresSQLiteExporter();
    PostgresSQLiteExporter(const PostgresSQLiteExporter&) = delete;
    PostgresSQLiteExporter& operator=(const PostgresSQLiteExporter&) = delete;

    // Nothing on success, else the error that stopped the export.
    std::optional<QBError> exportWithProgressBlock(const ProgressBlock& progressBlock);
    std::optional<QBError> prepareDatabase();
    quint64 calculateRowCounts(const QList<PostgresSchemaAndTable>& tables, QBError* error = nullptr);
    bool exportTable(const PostgresSchemaAndTable& table, bool includeSchema, QBError* error,
                     const RowBlock& progressBlock);
    static QString sqliteCreateTable(const PostgresSchemaAndTable& table, const QString& tableName);
    // The column's declared type in the file: the server's type name when
    // SQLite's affinity for it keeps the values as sent, else a plain type
    // of the values' kind ("text" for a bit string). A numeric of at most 15
    // declared digits keeps a type of numeric affinity, which holds its
    // values exactly as numbers; a wider or unbounded one gets a type of no
    // affinity ("numeric blob(30,10)"), so each value stays as it was bound.
    static QString sqliteDeclaredType(const PostgresColumn& column);
    // How a numeric value goes into the file: a number where SQLite gives it
    // back digit for digit (an integer of 64 bits, or a real whose 15
    // significant digits are the value's), else its decimal text.
    // An integer's value goes to integer when given.
    enum class NumericBinding { Integer, Real, Text };
    static NumericBinding numericBinding(const QString& decimalText, qint64* integer = nullptr);
    // What the file leaves out of the database, said before the export.
    static QString limitations();
    // The numeric columns the last export wrote as text ("table.column", by
    // the file's names): one value of each was wider than SQLite's numbers
    // keep, so all of its values are text, and compare and sort as text.
    const QStringList& textColumns() const { return m_textColumns; }
    // What the file says of those columns after the export; empty when none.
    static QString textColumnsNotice(const QStringList& columns);
    // A name as a standard SQL identifier: in double quotes, inner ones doubled.
    static QString quoteSQLiteName(const QString& name);

private:
    void closeDatabase();
    QBError sqliteError() const;

    const QString m_targetPath;
    const std::shared_ptr<MorrowDBC> m_dbc;
    sqlite3* m_sqliteHandle = nullptr;
    QStringList m_textColumns;
};
