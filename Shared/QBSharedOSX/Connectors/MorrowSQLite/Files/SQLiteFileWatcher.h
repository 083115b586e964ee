#pragma once

#include "MorrowSQLiteExport.h"

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <MorrowSQLite/Files/SQLiteFileWatcherDelegate.h>

class QTimer;
class SQLiteFileWatcher;

// Polls a database file and its "-wal" and "-shm" files every 10 seconds on
// the thread that made it, reporting at most one changed file per tick. It
// keeps reporting a change until updateStats() records the new state.
class MORROWSQLITE_EXPORT SQLiteFileWatcher : public QObject {
    Q_OBJECT
public:
    explicit SQLiteFileWatcher(const QString& sqliteFilePath, QObject* parent = nullptr);
    ~SQLiteFileWatcher() override;

    const QString& sqliteFilePath() const { return m_sqliteFilePath; }
    const QString& walFilePath() const { return m_wal.path; }
    const QString& shmFilePath() const { return m_shm.path; }

    void startWatching();
    void pauseWatching();
    bool paused() const;
    // Records each file's modification time and file number as they are now.
    void updateStats();
    // One tick of the timer.
    void checkForModifyOrDelete();

    std::shared_ptr<SQLiteFileWatcherDelegate> delegate() const { return m_delegate; }
    void setDelegate(const std::shared_ptr<SQLiteFileWatcherDelegate>& delegate) { m_delegate = delegate; }
    // The poll interval in milliseconds.
    static constexpr int intervalMs = 10000;

private:
    struct FileState {
        QString path;
        std::optional<qint64> modified; // nanoseconds since the epoch
        std::optional<quint64> fileNumber;
    };
    static void record(FileState& state);
    bool hasChanged(const FileState& recorded) const;

    QString m_sqliteFilePath;
    FileState m_sqlite;
    FileState m_wal;
    FileState m_shm;
    mutable std::mutex m_pausedMutex;
    bool m_paused = false;
    QTimer* m_timer;
    std::shared_ptr<SQLiteFileWatcherDelegate> m_delegate;
};
