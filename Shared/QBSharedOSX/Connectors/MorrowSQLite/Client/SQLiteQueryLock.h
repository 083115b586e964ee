#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Keeps the blocks of one SQLite connection apart. A thread that already
// holds it may take it again (a block nested in a block of the same
// connection), so nesting never deadlocks; other threads wait without
// running the event loop, so no block starts inside another's callback.
class MORROWSQLITE_EXPORT SQLiteQueryLock {
public:
    explicit SQLiteQueryLock(const QString& identifier) : m_identifier(identifier) {}

    const QString& identifier() const { return m_identifier; }
    void lock();
    void unlock();
    // How deep the calling thread holds it (0 when it does not).
    int depthForCurrentThread() const;
    // Whether any thread holds it now: a block of the connection is running.
    bool isHeld() const
    {
        std::lock_guard guard(m_mutex);
        return m_depth > 0;
    }

private:
    const QString m_identifier;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::thread::id m_owner;
    int m_depth = 0;
};
