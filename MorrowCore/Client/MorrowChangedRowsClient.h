#pragma once

#include <QtGlobal>

#include <atomic>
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

protected:
    // A negative count: unknown.
    void setChangedRowCount(qint64 changed) { m_changedRows.store(changed < 0 ? -1 : changed); }

private:
    std::atomic<qint64> m_changedRows{-1};
};
