#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <memory>

class QBPowerAssertion;

// A counted power assertion: the first increase keeps the system awake, the
// decrease that brings the count back to zero lets it sleep again. Touched on
// the main thread only; another thread's step is queued there, in order, and
// never waited for: the main thread may itself be waiting for that thread's
// run to end (the quit does).
class QBCORE_EXPORT QBPowerManagementHelper {
public:
    explicit QBPowerManagementHelper(std::shared_ptr<QBPowerAssertion> assertion);
    ~QBPowerManagementHelper();

    static QBPowerManagementHelper& sharedInstance();

    void increase();
    void decrease();

    quint64 counter() const;
    quint32 assertionID() const { return m_assertionID; }
    qint32 disableIdleSuccess() const { return m_disableIdleSuccess; }
    // Replaces the platform assertion (tests use a recording one).
    void setAssertion(std::shared_ptr<QBPowerAssertion> assertion);
    static QString assertionName();

private:
    std::shared_ptr<QBPowerAssertion> m_assertion;
    quint32 m_assertionID = 0;
    qint32 m_disableIdleSuccess = -1;
    quint64 m_counter = 0;
};
