#pragma once

#include "QBCoreExport.h"

// Makes an operation last at least a minimum time, so a progress sheet does
// not flash by.
class QBCORE_EXPORT QBMinimumDelay {
public:
    explicit QBMinimumDelay(double minimumDelay);

    double beginTimestamp() const { return m_beginTimestamp; }
    double minimumDelay() const { return m_minimumDelay; }
    // Sleeps the calling thread for what remains of the minimum (never over 10 s).
    void waitIfNeeded() const;

private:
    double m_beginTimestamp;
    double m_minimumDelay;
};
