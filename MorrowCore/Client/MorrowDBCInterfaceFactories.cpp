/*
 * Keeps a process-wide table from class name to interface factories, guarded by one mutex for both
 * registration and lookup.
 */
#include "MorrowDBCInterfaceFactories.h"

#include <QHash>

#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, MorrowDBCInterfaceFactories> factories;
};

Registry& registry()
{
    // Built on first use, so registration works even from another file's static initializers.
    static Registry instance;
    return instance;
}

} // namespace

void MorrowDBCInterfaceFactories::registerFactories(const QString& className,
                                                    const MorrowDBCInterfaceFactories& factories)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.factories.insert(className, factories);
}

std::optional<MorrowDBCInterfaceFactories> MorrowDBCInterfaceFactories::factoriesForClass(const QString& className)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.factories.constFind(className);
    if (it == r.factories.constEnd())
        return std::nullopt;
    // Copied under the lock; callers run factories after it is released, so a factory may itself
    // register or look up.
    return *it;
}
