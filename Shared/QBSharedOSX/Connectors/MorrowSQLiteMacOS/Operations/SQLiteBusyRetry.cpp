/*
 * Repeats a piece of work every 100 ms while it fails with a locked database, and gives up at the
 * first other failure or when the time is up.
 */
#include "Operations/SQLiteBusyRetry.h"

#include <QBCore/Platform/QBError.h>

#include <QElapsedTimer>
#include <QThread>

namespace SQLiteBusyRetry {

bool isBusy(const QBError& error)
{
    if (error.isNull())
        return false;
    // Extended codes keep the primary code in the low byte: 261 & 0xff is 5, so it counts as busy.
    const qint64 primary = error.code() & 0xff;
    return primary == 5 || primary == 6
        || error.localizedDescription().contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
}

bool run(const std::function<bool(QBError* error)>& work, QBError* error, int timeoutMilliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        QBError failure;
        if (work(&failure) && failure.isNull())
            return true;
        // The time is checked after a try, so the work runs at least once, even with a timeout of
        // 0.
        if (!isBusy(failure) || elapsed.elapsed() >= timeoutMilliseconds) {
            QBSetError(error, failure);
            return false;
        }
        QThread::msleep(100);
    }
}

} // namespace SQLiteBusyRetry
