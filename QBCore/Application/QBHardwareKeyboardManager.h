#pragma once

#include "QBCoreExport.h"

#include <atomic>

// Whether a hardware keyboard is attached: a desktop always has one that
// this probe cannot see, so it answers false.
class QBCORE_EXPORT QBHardwareKeyboardManager {
public:
    static QBHardwareKeyboardManager& sharedInstance();

    bool isKeyboardAttached() const { return getIsHardwareKeyboardAttached(); }
    bool getIsHardwareKeyboardAttached() const { return false; }
    // Kept but read by nothing.
    void setIsKeyboardAttached(bool attached) { m_isKeyboardAttached.store(attached); }

private:
    QBHardwareKeyboardManager() = default;

    std::atomic<bool> m_isKeyboardAttached{false};
};
