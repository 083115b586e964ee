#pragma once

#include "QBSharedExport.h"

#include <QBCore/Timing/MachTimer.h>

// The enter and exit lines a traced step of a query tab's run logs, the
// exit line with the time the step took.
class QBSHARED_EXPORT QBQueryTabTrace {
public:
    // owner: the class the step is in.
    QBQueryTabTrace(const char* owner, const char* selector, int number);
    ~QBQueryTabTrace();
    QBQueryTabTrace(const QBQueryTabTrace&) = delete;
    QBQueryTabTrace& operator=(const QBQueryTabTrace&) = delete;

private:
    const char* m_owner;
    const char* m_selector;
    int m_number;
    MachTimer m_timer = MachTimer::startTimer();
};
