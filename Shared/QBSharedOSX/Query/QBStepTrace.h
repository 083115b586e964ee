#pragma once

#include "QBSharedExport.h"

#include <QBCore/Timing/MachTimer.h>

// The enter and exit lines a traced step (of a tab's run, say) logs, the
// exit line with the time the step took.
class QBSHARED_EXPORT QBStepTrace {
public:
    // owner: the class the step is in.
    QBStepTrace(const char* owner, const char* selector, int number);
    ~QBStepTrace();
    QBStepTrace(const QBStepTrace&) = delete;
    QBStepTrace& operator=(const QBStepTrace&) = delete;

private:
    const char* m_owner;
    const char* m_selector;
    int m_number;
    MachTimer m_timer = MachTimer::startTimer();
};
