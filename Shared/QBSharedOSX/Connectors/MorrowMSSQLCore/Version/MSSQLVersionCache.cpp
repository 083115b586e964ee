/*
 * Keeps server version texts and tells server kinds apart by phrases in them, letter case
 * included. One mutex guards the map and is held just for the look-up, while each entry has its
 * own for the read, so a slow server does not hold up the others.
 */
#include "Version/MSSQLVersionCache.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace {

struct VersionEntry {
    std::mutex reading;
    std::optional<QString> version;
};

std::mutex& versionsMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, std::shared_ptr<VersionEntry>>& versions()
{
    static QHash<QString, std::shared_ptr<VersionEntry>> entries;
    return entries;
}

} // namespace

std::optional<QString> MSSQLVersionCache::versionFor(const QString& hostAndPort, const Reader& read)
{
    // The shared pointer keeps the entry alive if clear() empties the map during a read.
    std::shared_ptr<VersionEntry> entry;
    {
        std::lock_guard lock(versionsMutex());
        auto& slot = versions()[hostAndPort];
        if (!slot)
            slot = std::make_shared<VersionEntry>();
        entry = slot;
    }
    // A second reader of the same server waits here for the first's answer.
    std::lock_guard reading(entry->reading);
    if (entry->version)
        return entry->version;
    std::optional<QString> version = read ? read() : std::nullopt;
    if (version && !version->isEmpty())
        entry->version = version;
    return version;
}

void MSSQLVersionCache::clear()
{
    std::lock_guard lock(versionsMutex());
    versions().clear();
}

bool MSSQLVersionCache::isAzure(const QString& version)
{
    return version.contains(QStringLiteral("Microsoft SQL Azure")) && !isDataWarehouse(version);
}

bool MSSQLVersionCache::isDataWarehouse(const QString& version)
{
    return version.contains(QStringLiteral("SQL Data Warehouse"));
}

bool MSSQLVersionCache::isSQL2000(const QString& version)
{
    // "2000" alone could be part of a build number, so " 8." must be there as well.
    return version.contains(QStringLiteral("2000")) && version.contains(QStringLiteral(" 8.")) && !isAzure(version);
}
