#include "Support/QBNXSystemLog.h"

#include <syslog.h>

namespace {
// Main thread only, like the view that writes here.
QBNXSystemLog::Sink& sink()
{
    static QBNXSystemLog::Sink value;
    return value;
}
} // namespace

void QBNXSystemLog::write(const QString& message)
{
    if (sink()) {
        sink()(message);
        return;
    }
    const QByteArray utf8 = message.toUtf8();
    syslog(LOG_NOTICE, "%s", utf8.constData());
}

void QBNXSystemLog::setSink(Sink newSink)
{
    sink() = std::move(newSink);
}
