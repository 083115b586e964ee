#include "MorrowLoadedClasses.h"

#include <QSet>

#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    QList<MorrowRecentConnectionClass> recentConnectionClasses;
    QList<MorrowSampleHelperClass> sampleHelperClasses;
    quint64 generation = 1;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

template <typename Class>
void put(QList<Class>& classes, const Class& added)
{
    for (Class& existing : classes) {
        if (existing.className == added.className) {
            existing = added;
            return;
        }
    }
    classes.append(added);
}

template <typename Class>
void drop(QList<Class>& classes, const QString& className)
{
    classes.removeIf([&](const Class& existing) { return existing.className == className; });
}

// Walks the superclass names through the registered classes; a cycle or an
// unregistered link ends the walk.
template <typename Class>
bool derivesFrom(const QList<Class>& classes, const Class& start, const QString& ancestorName)
{
    QSet<QString> seen{start.className};
    QString next = start.superclassName;
    while (!next.isEmpty() && !seen.contains(next)) {
        if (next == ancestorName)
            return true;
        seen.insert(next);
        const Class* parent = nullptr;
        for (const Class& candidate : classes) {
            if (candidate.className == next)
                parent = &candidate;
        }
        if (!parent)
            return false;
        next = parent->superclassName;
    }
    return false;
}

} // namespace

namespace MorrowLoadedClasses {

void registerRecentConnectionClass(const MorrowRecentConnectionClass& recentConnectionClass)
{
    std::lock_guard lock(registry().mutex);
    put(registry().recentConnectionClasses, recentConnectionClass);
    ++registry().generation;
}

void unregisterRecentConnectionClass(const QString& className)
{
    std::lock_guard lock(registry().mutex);
    drop(registry().recentConnectionClasses, className);
    ++registry().generation;
}

QList<MorrowRecentConnectionClass> recentConnectionClasses()
{
    std::lock_guard lock(registry().mutex);
    return registry().recentConnectionClasses;
}

std::optional<MorrowRecentConnectionClass> recentConnectionClassNamed(const QString& className)
{
    std::lock_guard lock(registry().mutex);
    for (const MorrowRecentConnectionClass& candidate : registry().recentConnectionClasses) {
        if (candidate.className == className)
            return candidate;
    }
    return std::nullopt;
}

bool recentConnectionClassDerivesFrom(const MorrowRecentConnectionClass& recentConnectionClass, const QString& ancestorName)
{
    return derivesFrom(recentConnectionClasses(), recentConnectionClass, ancestorName);
}

void registerSampleHelperClass(const MorrowSampleHelperClass& sampleHelperClass)
{
    std::lock_guard lock(registry().mutex);
    put(registry().sampleHelperClasses, sampleHelperClass);
    ++registry().generation;
}

void unregisterSampleHelperClass(const QString& className)
{
    std::lock_guard lock(registry().mutex);
    drop(registry().sampleHelperClasses, className);
    ++registry().generation;
}

QList<MorrowSampleHelperClass> sampleHelperClasses()
{
    std::lock_guard lock(registry().mutex);
    return registry().sampleHelperClasses;
}

bool sampleHelperClassDerivesFrom(const MorrowSampleHelperClass& sampleHelperClass, const QString& ancestorName)
{
    return derivesFrom(sampleHelperClasses(), sampleHelperClass, ancestorName);
}

quint64 generation()
{
    std::lock_guard lock(registry().mutex);
    return registry().generation;
}

} // namespace MorrowLoadedClasses
