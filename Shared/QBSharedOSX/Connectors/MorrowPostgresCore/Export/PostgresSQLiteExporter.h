#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Tree/SQLPostgresTreeRecords.h>
#include <QBCore/Platform/QBError.h>

#include <QString>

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
    // of the values' kind ("text" for a numeric or a bit string).
    static QString sqliteDeclaredType(const PostgresColumn& column);
    // A name as a standard SQL identifier: in double quotes, inner ones doubled.
    static QString quoteSQLiteName(const QString& name);

private:
    void closeDatabase();
    QBError sqliteError() const;

    const QString m_targetPath;
    const std::shared_ptr<MorrowDBC> m_dbc;
    sqlite3* m_sqliteHandle = nullptr;
};
