#include "QBSSHTunnelPool.h"

#include "Logging/QBLogHelper.h"
#include "SSH/QBChilkatSSHTunnelHelper.h"

#include <QHash>

#include <mutex>

namespace {

struct Pool {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<QBChilkatSSHTunnelHelper>> tunnels;
};

Pool& pool()
{
    static Pool instance;
    return instance;
}

} // namespace

std::shared_ptr<QBChilkatSSHTunnelHelper> QBSSHTunnelPool::tunnelHelperForIdentifier(const QString& identifier,
                                                                                     const Initializer& initializeTunnel,
                                                                                     QBError* error)
{
    // Let go of a replaced tunnel outside the lock: closing it waits for its thread.
    std::shared_ptr<QBChilkatSSHTunnelHelper> replaced;
    std::shared_ptr<QBChilkatSSHTunnelHelper> tunnel;
    {
        std::lock_guard lock(pool().mutex);
        if (!identifier.isEmpty()) {
            const auto found = pool().tunnels.constFind(identifier);
            if (found != pool().tunnels.constEnd()) {
                if ((*found)->isConnected() && (*found)->isAccepting()) {
                    QBLog(QStringLiteral("QBSSHTunnelPool - reusing an existing connection."));
                    return *found;
                }
                replaced = pool().tunnels.take(identifier);
            }
        }
        QBLog(QStringLiteral("QBSSHTunnelPool - Creating a new connection."));
        tunnel = std::make_shared<QBChilkatSSHTunnelHelper>(true);
    }
    replaced.reset();
    if (initializeTunnel)
        initializeTunnel(*tunnel, error);
    if (!identifier.isEmpty()) {
        std::lock_guard lock(pool().mutex);
        replaced = pool().tunnels.value(identifier);
        pool().tunnels.insert(identifier, tunnel);
    }
    return tunnel;
}

std::shared_ptr<QBChilkatSSHTunnelHelper> QBSSHTunnelPool::tunnelHelperWithoutPool(const Initializer& initializeTunnel,
                                                                                   QBError* error)
{
    QBLog(QStringLiteral("Creating tunnelHelperWithoutPool"));
    auto tunnel = std::make_shared<QBChilkatSSHTunnelHelper>(false);
    if (initializeTunnel)
        initializeTunnel(*tunnel, error);
    return tunnel;
}

void QBSSHTunnelPool::disconnectAll()
{
    QBLog(QStringLiteral("QBSSHTunnelPool::disconnectAll entered"));
    QHash<QString, std::shared_ptr<QBChilkatSSHTunnelHelper>> closed;
    {
        std::lock_guard lock(pool().mutex);
        for (const auto& tunnel : std::as_const(pool().tunnels))
            tunnel->disconnect();
        closed.swap(pool().tunnels);
    }
    QBLog(QStringLiteral("QBSSHTunnelPool::disconnectAll finished"));
}
