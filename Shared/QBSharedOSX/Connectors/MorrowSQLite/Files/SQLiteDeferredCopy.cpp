/*
 * Keeps one process-wide table from a working copy's path to an entry with the source path, the
 * maker and a flag that the copy is made. Opening asks the table which file to use, and the first
 * writer runs the maker and sets the flag, after which the same question gives the working path.
 * The table's mutex covers just the lookup or change, so a long copy under the entry's own mutex
 * does not hold up readers of this or other paths.
 */
#include "Files/SQLiteDeferredCopy.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QHash>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

struct DeferredEntry {
    QString source;
    SQLiteDeferredCopy::Maker maker;
    // Held while the copy is made, so a second writer waits for the first;
    // readers never take it (they read the source until the copy is made).
    std::mutex making;
    std::atomic<bool> made{false};
};

struct DeferredTable {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<DeferredEntry>> entries;
};

DeferredTable& deferredTable()
{
    static DeferredTable table;
    return table;
}

std::shared_ptr<DeferredEntry> deferredEntry(const QString& workingPath)
{
    DeferredTable& table = deferredTable();
    std::lock_guard lock(table.mutex);
    // The shared pointer keeps the entry alive after the lock is gone, even if forget() drops it
    // during a copy. An unknown path gives null.
    return table.entries.value(workingPath);
}

} // namespace

void SQLiteDeferredCopy::defer(const QString& workingPath, const QString& sourcePath, Maker maker)
{
    auto entry = std::make_shared<DeferredEntry>();
    entry->source = sourcePath;
    entry->maker = std::move(maker);
    DeferredTable& table = deferredTable();
    std::lock_guard lock(table.mutex);
    // Replaces an earlier entry for the same path, so its copy counts as not yet made again.
    table.entries.insert(workingPath, entry);
}

void SQLiteDeferredCopy::forget(const QString& workingPath)
{
    DeferredTable& table = deferredTable();
    std::lock_guard lock(table.mutex);
    table.entries.remove(workingPath);
}

bool SQLiteDeferredCopy::isDeferred(const QString& workingPath)
{
    const auto entry = deferredEntry(workingPath);
    return entry && !entry->made.load();
}

QString SQLiteDeferredCopy::pathToOpen(const QString& workingPath, bool* readsSource)
{
    const auto entry = deferredEntry(workingPath);
    // Read once, so the returned path and readsSource agree even if the copy is finished
    // meanwhile.
    const bool deferred = entry && !entry->made.load();
    if (readsSource)
        *readsSource = deferred;
    return deferred ? entry->source : workingPath;
}

bool SQLiteDeferredCopy::makeCopy(const QString& workingPath, QBError* error)
{
    const auto entry = deferredEntry(workingPath);
    if (!entry)
        return true;
    std::lock_guard making(entry->making);
    // Asked again under the lock: a writer that waited for another's copy must not make a second
    // one.
    if (entry->made.load())
        return true;
    QBLog(QStringLiteral("Making the working copy on the first change: %1").arg(workingPath));
    QBError makeError;
    // A failure leaves the flag and the maker as they were, so the next write tries again.
    if (!entry->maker || !entry->maker(&makeError)) {
        QBSetError(error, makeError);
        return false;
    }
    entry->made.store(true);
    // The maker holds the document's objects; they are not needed any more.
    entry->maker = nullptr;
    return true;
}
