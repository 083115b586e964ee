#pragma once

#include "MorrowMySQLCoreExport.h"

#include <QtGlobal>

#include <atomic>

// The TLS enforce mode a connection last succeeded with (1 enforced, 2 not),
// shared by a connection's details and all their copies.
class MORROWMYSQLCORE_EXPORT MySQLSSLEnforceModeWrapper {
public:
    bool isSpecified() const { return m_hasBeenSpecified.load(); }
    qint64 sslEnforceMode() const { return m_sslEnforceMode.load(); }
    void setMySQLSSLEnforceMode(qint64 mode)
    {
        m_sslEnforceMode.store(mode);
        m_hasBeenSpecified.store(true);
    }

private:
    std::atomic<qint64> m_sslEnforceMode{0};
    std::atomic<bool> m_hasBeenSpecified{false};
};
