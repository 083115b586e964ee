#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>

#include <functional>

class MorrowDBC;
class QBSemaphore;

// What the primary- and foreign-key caches share: their clock, their keys and
// their lock discipline.
namespace MorrowKeyCacheSupport {

// How long a stored entry stays fresh.
inline constexpr double entryLifetimeSeconds = 3600;

// Seconds since 1970 as the caches see them.
MORROWCORE_EXPORT double now();
// Replaces the caches' clock (tests step it past an expiry); an empty
// function restores the system clock.
MORROWCORE_EXPORT void setClock(std::function<double()> clock);

// The MD5 digest of the details' description: an opaque key per connection.
QString connectionDigest(const MorrowDBC& dbc);
// "<digest>-<path joined with '.'>".
QString tableKey(const QString& digest, const QStringList& tablePath);

// Holds a cache's semaphore for a scope, released on every way out.
class SemaphoreLocker {
public:
    explicit SemaphoreLocker(QBSemaphore& semaphore);
    ~SemaphoreLocker();
    SemaphoreLocker(const SemaphoreLocker&) = delete;
    SemaphoreLocker& operator=(const SemaphoreLocker&) = delete;

private:
    QBSemaphore& m_semaphore;
};

} // namespace MorrowKeyCacheSupport
