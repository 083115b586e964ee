#pragma once

#include "QBNXMultiCursorTextViewExport.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

// A one-shot timer: armed by start(), it fires once after its interval on
// the thread of its queue object, then calls the action with itself when it
// has a target that still exists. A cancelled or fired timer no longer holds the action
// (nor what the action refers to). start() and cancel() belong to the
// thread that owns the timer.
class QBNXMULTICURSORTEXTVIEW_EXPORT GCDTimer {
public:
    using Action = std::function<void(GCDTimer& timer)>;

    // Interval and tolerance in seconds; stored in whole nanoseconds.
    GCDTimer(double timeIntervalSinceNow, double tolerance, QObject* queue, QObject* target, Action action);
    ~GCDTimer();
    GCDTimer(const GCDTimer&) = delete;
    GCDTimer& operator=(const GCDTimer&) = delete;

    void start();
    void cancel();
    bool isValid() const;
    bool isScheduledToFire() const;

    quint64 interval() const { return m_interval; }
    quint64 leeway() const { return m_leeway; }

private:
    struct Source;
    std::shared_ptr<Source> m_source;
    quint64 m_interval = 0;
    quint64 m_leeway = 0;
    bool m_scheduled = false;
};
