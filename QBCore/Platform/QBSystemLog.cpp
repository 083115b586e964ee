/*
 * Sends each message to the installed sink or, without one, to syslog as UTF-8.
 */
#include "QBSystemLog.h"

#include <mutex>
#include <syslog.h>

namespace {
std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}
QBSystemLog::Sink& sink()
{
    static QBSystemLog::Sink value;
    return value;
}
} // namespace

void QBSystemLog::write(const QString& message)
{
    {
        std::lock_guard lock(sinkMutex());
        if (sink()) {
            // Runs with the mutex held, so a sink must not call write or setSink.
            sink()(message);
            return;
        }
    }
    const QByteArray utf8 = message.toUtf8();
    syslog(LOG_NOTICE, "%s", utf8.constData());
}

void QBSystemLog::setSink(Sink newSink)
{
    std::lock_guard lock(sinkMutex());
    sink() = std::move(newSink);
}
