#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>

#include <QHash>
#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <mutex>
#include <optional>

class SFStatement;
class SnowflakeClient;

// The forward-only cursor over one executed statement. It owns the
// statement (ended exactly once: by a cancel or when the cursor goes) and
// keeps the client that ran it alive. Values by type code: integers as
// numbers (beyond 64 bits an exact decimal), NUMBER with a scale as an exact
// decimal, REAL as a double, timestamps as text in the Snowflake layout,
// booleans, and everything else as text. A one-row "status" answer of a DDL
// statement becomes messages and no columns.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeDatabaseResultSet : public DatabaseResultSet {
public:
    SnowflakeDatabaseResultSet(std::shared_ptr<SFStatement> statement, std::shared_ptr<SnowflakeClient> client,
                               const QString& timezone);
    ~SnowflakeDatabaseResultSet() override;

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override { return m_columnNames; }
    // The value type code of each column.
    QVariantList columnTypes() override { return m_columnTypes; }
    qint64 numberOfAffectedRows() override { return m_affectedRows; }
    quint64 columnCount() override { return quint64(m_columnNames.size()); }
    quint64 totalRows() const { return m_totalRows; }
    // The status texts of a DDL answer; none otherwise.
    std::optional<QStringList> messages() const { return m_messages; }

    bool isColumnNull(quint64 index);
    QVariant objectForColumnIndex(quint64 index) override;
    std::optional<QString> stringForColumnIndex(quint64 index) override;
    QVariant numberForColumnIndex(quint64 index) override;
    QVariant boolForColumnIndex(quint64 index) override;
    std::optional<QString> timestampDisplayForColumnIndex(quint64 index);
    // Cells straight into the batch, numbers and decimals without a QVariant.
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;
    // Ends the statement early, from any thread.
    void cancelExecution();

    // A timestamp's text from its raw value ("seconds[.fraction][ zone]") and
    // its database type code (4 session zone, 5 no zone, 6 with zone); the
    // session zone's offset is taken at that instant.
    static QByteArray timestampDisplay(const char* raw, qsizetype length, int databaseType, const QString& timezone,
                                       QHash<QString, QTimeZone>* zones = nullptr);

private:
    QVariant valueLocked(quint64 index);

    std::recursive_mutex m_lock;
    // Guards the handle itself, so a cancel can interrupt it while the worker holds m_lock.
    std::mutex m_handleLock;
    qint64 m_affectedRows = -1;
    quint64 m_totalRows = 0;
    std::shared_ptr<SFStatement> m_statement;
    std::shared_ptr<SnowflakeClient> m_client;
    bool m_isCancelled = false;
    QHash<QString, QTimeZone> m_timezoneLookup;
    QString m_timezone;
    QStringList m_columnNames;
    std::optional<QStringList> m_messages;
    QVariantList m_columnTypes;
    QList<int> m_types;
    QList<int> m_databaseTypes;
};
