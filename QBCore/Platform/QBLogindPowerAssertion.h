#pragma once

#include "QBPowerAssertion.h"

#include <QHash>

#include <mutex>

class QDBusUnixFileDescriptor;

// An "idle:sleep" inhibitor of systemd-logind; the inhibitor lasts as long as
// its file descriptor is open.
class QBCORE_EXPORT QBLogindPowerAssertion final : public QBPowerAssertion {
public:
    QBLogindPowerAssertion();
    ~QBLogindPowerAssertion() override;
    qint32 create(const QString& name, quint32* identifier) override;
    void release(quint32 identifier) override;

private:
    std::mutex m_mutex;
    QHash<quint32, QDBusUnixFileDescriptor*> m_inhibitors;
    quint32 m_nextIdentifier = 1;
};
