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
    QVariant objectForColumnIndex(quint64 index) override;
    // The cells straight into the batch, as a driver-backed cursor does.
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;

private:
    bool hasRows() const { return m_script.affectedRows < 0; }

    Script m_script;
    std::shared_ptr<const std::atomic<bool>> m_cancelled;
    // The current row, 1-based; 0 before the first.
    qint64 m_row = 0;
    bool m_ended = false;
};
