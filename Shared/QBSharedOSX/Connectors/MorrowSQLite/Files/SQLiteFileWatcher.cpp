/*
 * Detects changes by comparing a recorded baseline of modification time and file number with a
 * fresh stat() on each timer tick. The constructor takes the baseline and starts the timer;
 * pausing leaves the timer running and makes its ticks return early. The first difference found
 * goes to the delegate, if one is set.
 */
#include "Files/SQLiteFileWatcher.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QTimer>

#include <sys/stat.h>

SQLiteFileWatcher::SQLiteFileWatcher(const QString& sqliteFilePath, QObject* parent)
    : QObject(parent)
    , m_sqliteFilePath(sqliteFilePath)
    , m_timer(new QTimer(this))
{
    m_sqlite.path = sqliteFilePath;
    m_wal.path = sqliteFilePath + QStringLiteral("-wal");
    m_shm.path = sqliteFilePath + QStringLiteral("-shm");
    // Needs the three paths set above, and comes before the timer starts so that the first tick
    // has a baseline.
    updateStats();
    m_timer->setInterval(intervalMs);
    QObject::connect(m_timer, &QTimer::timeout, this, &SQLiteFileWatcher::checkForModifyOrDelete);
    m_timer->start();
}

SQLiteFileWatcher::~SQLiteFileWatcher() = default;

void SQLiteFileWatcher::startWatching()
{
    std::lock_guard lock(m_pausedMutex);
    // The baseline is not renewed here: a change made during the pause is reported at the next
    // tick unless updateStats() is called first.
    m_paused = false;
}

void SQLiteFileWatcher::pauseWatching()
{
    std::lock_guard lock(m_pausedMutex);
    m_paused = true;
}

bool SQLiteFileWatcher::paused() const
{
    std::lock_guard lock(m_pausedMutex);
    return m_paused;
}

void SQLiteFileWatcher::record(FileState& state)
{
    struct stat info {};
    if (::stat(state.path.toLocal8Bit().constData(), &info) != 0) {
        state.modified.reset();
        state.fileNumber.reset();
        return;
    }
    // Seconds and nanoseconds as one number: 5 s and 20 ns give 5000000020.
    state.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    state.fileNumber = quint64(info.st_ino);
}

void SQLiteFileWatcher::updateStats()
{
    record(m_sqlite);
    record(m_wal);
    record(m_shm);
}

bool SQLiteFileWatcher::hasChanged(const FileState& recorded) const
{
    FileState current{recorded.path, std::nullopt, std::nullopt};
    record(current);
    // A file missing then or now counts as unchanged.
    if (!recorded.fileNumber || !current.fileNumber)
        return false;
    // Catches a file replaced under the same path, even when the new one carries the old
    // modification time.
    if (*recorded.fileNumber != *current.fileNumber) {
        QBLog(
            QStringLiteral("File number has changed. Need to update. (%1).").arg(recorded.path));
        return true;
    }
    if (recorded.modified != current.modified) {
        QBLog(
            QStringLiteral("File date has changed. Need to update. (%1).").arg(recorded.path));
        return true;
    }
    return false;
}

void SQLiteFileWatcher::checkForModifyOrDelete()
{
    if (paused())
        return;
    for (const FileState* state : {&m_sqlite, &m_wal, &m_shm}) {
        if (hasChanged(*state)) {
            if (m_delegate)
                m_delegate->sqliteFileWatcherHasDetectedChange(this, state->path);
            return;
        }
    }
}

#include "moc_SQLiteFileWatcher.cpp"
