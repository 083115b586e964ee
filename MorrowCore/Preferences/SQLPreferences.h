#pragma once

#include "MorrowCoreExport.h"

#include <atomic>

// The one setting database clients read while they connect and run
// statements; the preferences model keeps it in step with its own value.
class MORROWCORE_EXPORT SQLPreferences {
public:
    SQLPreferences(const SQLPreferences&) = delete;
    SQLPreferences& operator=(const SQLPreferences&) = delete;

    static SQLPreferences& sharedInstance();

    // Read on worker threads while the main thread may write it.
    bool automaticReconnect() const { return m_automaticReconnect.load(std::memory_order_relaxed); }
    void setAutomaticReconnect(bool value) { m_automaticReconnect.store(value, std::memory_order_relaxed); }

private:
    SQLPreferences() = default;
    std::atomic<bool> m_automaticReconnect{true};
};
