/*
 * Supplies the replaceable clock, the key texts and the scoped semaphore hold for the key caches;
 * a mutex guards the clock, so it can be swapped while other threads read it.
 */
#include "MorrowKeyCacheSupport.h"

#include "Client/MorrowDBC.h"
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Extensions/StringMD5.h>

#include <QDateTime>

#include <mutex>

namespace MorrowKeyCacheSupport {

namespace {

std::mutex clockMutex;
std::function<double()> replacedClock;

} // namespace

double now()
{
    {
        std::lock_guard lock(clockMutex);
        // The replacement runs with the mutex held, so it must not call now or setClock itself.
        if (replacedClock)
            return replacedClock();
    }
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void setClock(std::function<double()> clock)
{
    std::lock_guard lock(clockMutex);
    replacedClock = std::move(clock);
}

QString connectionDigest(const MorrowDBC& dbc)
{
    return QBString::MD5String(dbc.description());
}

QString tableKey(const QString& digest, const QStringList& tablePath)
{
    // Digest ab12 with path shop, orders gives ab12-shop.orders.
    return digest + u'-' + tablePath.join(u'.');
}

SemaphoreLocker::SemaphoreLocker(QBSemaphore& semaphore)
    : m_semaphore(semaphore)
{
    m_semaphore.wait(QBDispatchTimeForever);
}

SemaphoreLocker::~SemaphoreLocker()
{
    m_semaphore.signal();
}

} // namespace MorrowKeyCacheSupport
