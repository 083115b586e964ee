/*
 * Keeps the watchers and the time of the last write per file in one state behind one mutex. A
 * noted write stores the time and then calls the watchers of that file in the order they were
 * added, with the mutex still held. A watcher must therefore not call back into this class, as the
 * mutex is not recursive and would deadlock.
 */
#include "Files/SQLiteOwnWrites.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <mutex>

namespace {

struct SQLiteOwnWritesState {
    std::mutex lock;
    // Starts at 1, so 0 can stand for no watcher.
    quint64 nextId = 1;
    QMap<quint64, std::pair<QString, SQLiteOwnWrites::Watcher>> watchers;
    QHash<QString, QDateTime> lastWrites;
};

SQLiteOwnWritesState& ownWritesState()
{
    // Never destroyed: guards held by other statics unregister during exit.
    static auto* state = new SQLiteOwnWritesState;
    return *state;
}

QString ownWritesKey(const QString& path)
{
    // Links are resolved, so a link and its target share a key. The canonical path is empty for a
    // file that does not exist, and the absolute path then serves.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

quint64 SQLiteOwnWrites::addWatcher(const QString& path, Watcher watcher)
{
    SQLiteOwnWritesState& state = ownWritesState();
    const QString key = ownWritesKey(path);
    std::lock_guard guard(state.lock);
    const quint64 id = state.nextId++;
    state.watchers.insert(id, {key, std::move(watcher)});
    return id;
}

void SQLiteOwnWrites::removeWatcher(quint64 id)
{
    SQLiteOwnWritesState& state = ownWritesState();
    std::lock_guard guard(state.lock);
    state.watchers.remove(id);
}

void SQLiteOwnWrites::noteWrite(const QString& path)
{
    if (path.isEmpty())
        return;
    SQLiteOwnWritesState& state = ownWritesState();
    const QString key = ownWritesKey(path);
    // Told under the lock, so a watcher is never called once removed.
    std::lock_guard guard(state.lock);
    // Stored even when nobody watches the file, so lastWrite() can answer for it later.
    state.lastWrites.insert(key, QDateTime::currentDateTime());
    for (const auto& [watched, watcher] : std::as_const(state.watchers)) {
        if (watched == key && watcher)
            watcher();
    }
}

std::optional<QDateTime> SQLiteOwnWrites::lastWrite(const QString& path)
{
    SQLiteOwnWritesState& state = ownWritesState();
    const QString key = ownWritesKey(path);
    std::lock_guard guard(state.lock);
    const auto found = state.lastWrites.constFind(key);
    return found == state.lastWrites.cend() ? std::nullopt : std::optional<QDateTime>(*found);
}
