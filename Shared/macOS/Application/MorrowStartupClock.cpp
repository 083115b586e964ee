#include "MorrowStartupClock.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QWidget>

#include <ctime>
#include <unistd.h>

double MorrowStartupClock::secondsSinceProcessStart()
{
    // Field 22 of /proc/self/stat: the start time in clock ticks after boot,
    // on the same clock as CLOCK_BOOTTIME.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // After the command come field 3 onwards, so field 22 is at index 19.
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const double ticks = fields.at(19).toDouble(&ok);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec now = {};
    if (!ok || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9 - ticks / double(perSecond);
}

void MorrowStartupClock::watchApplication()
{
    if (!m_painted && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool MorrowStartupClock::eventFilter(QObject* watched, QEvent* event)
{
    // A main window of either kind; not a prompt shown before one (the master password's).
    if (event->type() == QEvent::Paint && !m_painted && qobject_cast<QMainWindow*>(watched)) {
        m_painted = true;
        m_seconds = secondsSinceProcessStart();
        QCoreApplication::instance()->removeEventFilter(this);
        QBLog(
            QStringLiteral("First window painted %1 s after the process started.").arg(m_seconds, 0, 'f', 3));
        Q_EMIT firstPaint(m_seconds);
    }
    return false;
}

#include "moc_MorrowStartupClock.cpp"
