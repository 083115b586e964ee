#pragma once

#include "QBCoreExport.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// Tells the main thread of a worker's progress without waking it for every
// step: one report is queued at a time, and reports that can wait go at most
// once per interval. Held by shared pointer: a queued report keeps it.
class QBCORE_EXPORT QBMainThreadReporter : public std::enable_shared_from_this<QBMainThreadReporter> {
public:
    explicit QBMainThreadReporter(std::chrono::milliseconds interval = std::chrono::milliseconds(0));
    // Queues the work on the main thread, unless a report is queued already
    // or, when it can wait, the last one went less than the interval ago.
    // Answers whether it was queued.
    bool report(bool canWait, std::function<void()> work);

private:
    const quint64 m_intervalNanoseconds;
    std::atomic<bool> m_queued{false};
    std::atomic<quint64> m_lastReport{0};
};
