#pragma once

#include <QVariantMap>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <optional>

// What a client adopts when it can tell how many rows its last statement
// changed, so that callers can check that a change hit what it named.
class MorrowChangedRowsClient {
public:
    virtual ~MorrowChangedRowsClient() = default;
    // The rows the last statement of executeNonQuery changed itself (not
    // through triggers); none when it failed or the server told none.
    std::optional<qint64> changedRowCount() const
    {
        const qint64 changed = m_changedRows.load();
        return changed < 0 ? std::nullopt : std::optional<qint64>(changed);
    }
    // The first row the last statement of executeNonQuery returned (a
    // RETURNING clause's), column name to value: the row as the statement
    // left it, keys a trigger changed included. Empty when it returned none.
    QVariantMap returnedRow() const
    {
        const std::lock_guard lock(m_returnedMutex);
        return m_returnedRow;
    }

protected:
    // A negative count: unknown. Forgets the returned row: a statement
    // starts with none.
    void setChangedRowCount(qint64 changed)
    {
        m_changedRows.store(changed < 0 ? -1 : changed);
        if (changed < 0)
            setReturnedRow({});
    }
    void setReturnedRow(const QVariantMap& row)
    {
        const std::lock_guard lock(m_returnedMutex);
        m_returnedRow = row;
    }

private:
    std::atomic<qint64> m_changedRows{-1};
    mutable std::mutex m_returnedMutex;
    QVariantMap m_returnedRow;
};
