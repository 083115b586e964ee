#pragma once

#include "MorrowCoreExport.h"

#include <atomic>

// Lets another thread stop a running split: the splitter reads the flag once
// per token.
class MORROWCORE_EXPORT SQLSplitOptions {
public:
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    void setCancelled(bool value) { m_cancelled.store(value, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};
