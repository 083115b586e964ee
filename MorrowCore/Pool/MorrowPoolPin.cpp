/*
 * Keeps a process-wide table of live pins, where a pool run can learn whether its own thread has
 * set a runner for a pool key. The constructor files an entry and the destructor takes it out,
 * both under the table's mutex, while an atomic count beside the list lets anyPinned answer
 * without the lock.
 */
#include "Pool/MorrowPoolPin.h"

#include "Pool/MorrowDatabaseConnectionPool.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct PoolPinEntry {
    quint64 id;
    std::thread::id thread;
    QString key;
    MorrowPoolPin::Runner runner;
};

struct PoolPinTable {
    std::atomic<int> live{0};
    std::mutex mutex;
    std::vector<PoolPinEntry> entries;
    // Starts at 1, because an m_id of 0 marks a pin that filed nothing (no details, no key or no
    // runner).
    quint64 nextId = 1;
};

PoolPinTable& poolPinTable()
{
    static PoolPinTable table;
    return table;
}

} // namespace

MorrowPoolPin::MorrowPoolPin(const std::shared_ptr<MorrowDBC>& dbc, Runner runner)
{
    const QString key = dbc ? MorrowDatabaseConnectionPool::poolKey(*dbc) : QString();
    if (key.isEmpty() || !runner)
        return;
    auto& table = poolPinTable();
    const std::lock_guard lock(table.mutex);
    m_id = table.nextId++;
    table.entries.push_back({m_id, std::this_thread::get_id(), key, std::move(runner)});
    table.live.fetch_add(1, std::memory_order_release);
}

MorrowPoolPin::~MorrowPoolPin()
{
    if (m_id == 0)
        return;
    auto& table = poolPinTable();
    const std::lock_guard lock(table.mutex);
    std::erase_if(table.entries, [this](const PoolPinEntry& entry) { return entry.id == m_id; });
    table.live.fetch_sub(1, std::memory_order_release);
}

bool MorrowPoolPin::anyPinned()
{
    return poolPinTable().live.load(std::memory_order_acquire) > 0;
}

MorrowPoolPin::Runner MorrowPoolPin::runnerFor(const QString& poolKey)
{
    if (poolKey.isEmpty())
        return nullptr;
    auto& table = poolPinTable();
    const std::lock_guard lock(table.mutex);
    const std::thread::id self = std::this_thread::get_id();
    // Newest first, so of two nested pins on one key the inner one's runner is found.
    for (auto entry = table.entries.rbegin(); entry != table.entries.rend(); ++entry)
        if (entry->thread == self && entry->key == poolKey)
            return entry->runner;
    return nullptr;
}
