#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <memory>

// Keeps the system from idle sleep while held. The real one takes a logind
// inhibitor; tests replace it.
class QBCORE_EXPORT QBPowerAssertion {
public:
    virtual ~QBPowerAssertion();
    // Returns 0 and sets the identifier when the assertion was taken, else a non-zero status.
    virtual qint32 create(const QString& name, quint32* identifier) = 0;
    virtual void release(quint32 identifier) = 0;

    // The logind implementation; without a system bus it is a logged no-op.
    static std::shared_ptr<QBPowerAssertion> createSystemAssertion();
};
