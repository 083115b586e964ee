#pragma once

#include <MorrowCore/Client/DatabaseResultSet.h>

#include <atomic>
#include <memory>

// The cursor of a scripted statement: generated rows of (id, name, amount),
// read one by one as a server would stream them. A statement without rows
// gives a cursor without columns that only tells its affected-row count.
class ScriptedResultSet : public DatabaseResultSet {
public:
    struct Script {
        qint64 rows = 0;
        // Waited before each row.
        int rowDelayMilliseconds = 0;
        // Reading fails after this many rows, with the message (when set).
        qint64 failAfter = -1;
        QString failure;
        qint64 affectedRows = -1;
    };

    ScriptedResultSet(Script script, std::shared_ptr<const std::atomic<bool>> cancelled);

    // The message of a statement ended by a cancel.
    static QString cancelledMessage();

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override;
    QVariantList columnTypes() override;
    qint64 numberOfAffectedRows() override { return m_script.affectedRows; }
    quint64 columnCount() override { return quint64(columnNames().size()); }
    std::optional<QString> stringForColumn(const QString& columnName) override;
    std::optional<QString> stringForColumnIndex(quint64 index) override;
    std::optional<QString> trimmedStringForColumnIndex(quint64 index) override;
    QVariant boolForColumn(const QString& columnName) override;
    QVariant boolForColumnIndex(quint64 index) override;
    QVariant numberForColumn(const QString& columnName) override;
    QVariant numberForColumnIndex(quint64 index) override;
    QVariant objectForColumn(const QString& columnName) override;
    QVariant objectForColumnIndex(quint64 index) override;
    // The cells straight into the batch, as a driver-backed cursor does.
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;

private:
    bool hasRows() const { return m_script.affectedRows < 0; }
    quint64 indexOf(const QString& columnName);

    Script m_script;
    std::shared_ptr<const std::atomic<bool>> m_cancelled;
    // The current row, 1-based; 0 before the first.
    qint64 m_row = 0;
    bool m_ended = false;
};
