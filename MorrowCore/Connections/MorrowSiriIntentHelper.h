#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>

#include <atomic>

// Marks that a voice-assistant request runs: while it does, every read of the
// saved list goes to the keychain and announces nothing.
class MORROWCORE_EXPORT MorrowSiriIntentHelper {
public:
    static MorrowSiriIntentHelper& sharedInstance();

    void beginSiriIntent() { m_siriIntentRunning.store(true); }
    void finishSiriIntent() { m_siriIntentRunning.store(false); }
    bool isRunningSiriIntent() const { return m_siriIntentRunning.load(); }
    SQLRecentConnectionList recentConnections();

private:
    MorrowSiriIntentHelper() = default;
    std::atomic<bool> m_siriIntentRunning{false};
};
