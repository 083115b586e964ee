/*
 * Keeps two process-wide lists of registered classes behind one mutex. Registering and
 * unregistering change a list and raise the shared generation number in the same locked step. The
 * getters return copies, so callers can walk them without the lock, and the ancestry checks work
 * on such copies too.
 */
#include "MorrowLoadedClasses.h"

#include <QSet>

#include <mutex>

namespace {

// The generation covers both lists: a change to either makes results computed from the other look
// out of date as well. It starts at 1, so a caller that remembers 0 computes on its first check.
struct LoadedClassRegistry {
    std::mutex mutex;
    QList<MorrowRecentConnectionClass> recentConnectionClasses;
    QList<MorrowSampleHelperClass> sampleHelperClasses;
    quint64 generation = 1;
};

// Made on first use, so a registration that runs during static initialisation already finds it.
LoadedClassRegistry& loadedClassRegistry()
{
    static LoadedClassRegistry instance;
    return instance;
}

// Call with the registry mutex held. Keeps class names unique within a list: after A, B and a new
// A, the list is the new A, then B.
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

// Call with the registry mutex held. An unknown name leaves the list as it is.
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
    // The start's own name is marked as seen, so even in a cycle such as A, B, A the class never
    // counts as its own ancestor.
    QSet<QString> seen{start.className};
    QString next = start.superclassName;
    while (!next.isEmpty() && !seen.contains(next)) {
        // Compared before the lookup, so the last link need not be registered: if C names B and B
        // names an unregistered Root, Root counts as an ancestor of C, but nothing above Root can
        // be reached.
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
    std::lock_guard lock(loadedClassRegistry().mutex);
    put(loadedClassRegistry().recentConnectionClasses, recentConnectionClass);
    ++loadedClassRegistry().generation;
}

void unregisterRecentConnectionClass(const QString& className)
{
    std::lock_guard lock(loadedClassRegistry().mutex);
    drop(loadedClassRegistry().recentConnectionClasses, className);
    ++loadedClassRegistry().generation;
}

QList<MorrowRecentConnectionClass> recentConnectionClasses()
{
    std::lock_guard lock(loadedClassRegistry().mutex);
    return loadedClassRegistry().recentConnectionClasses;
}

// Returns a copy, which stays valid when the class is replaced or unregistered later.
std::optional<MorrowRecentConnectionClass> recentConnectionClassNamed(const QString& className)
{
    std::lock_guard lock(loadedClassRegistry().mutex);
    for (const MorrowRecentConnectionClass& candidate : loadedClassRegistry().recentConnectionClasses) {
        if (candidate.className == className)
            return candidate;
    }
    return std::nullopt;
}

bool recentConnectionClassDerivesFrom(const MorrowRecentConnectionClass& recentConnectionClass, const QString& ancestorName)
{
    // The getter locks and unlocks by itself, so this must not run with the registry mutex held.
    // The class asked about need not be registered.
    return derivesFrom(recentConnectionClasses(), recentConnectionClass, ancestorName);
}

void registerSampleHelperClass(const MorrowSampleHelperClass& sampleHelperClass)
{
    std::lock_guard lock(loadedClassRegistry().mutex);
    put(loadedClassRegistry().sampleHelperClasses, sampleHelperClass);
    ++loadedClassRegistry().generation;
}

void unregisterSampleHelperClass(const QString& className)
{
    std::lock_guard lock(loadedClassRegistry().mutex);
    drop(loadedClassRegistry().sampleHelperClasses, className);
    ++loadedClassRegistry().generation;
}

QList<MorrowSampleHelperClass> sampleHelperClasses()
{
    std::lock_guard lock(loadedClassRegistry().mutex);
    return loadedClassRegistry().sampleHelperClasses;
}

bool sampleHelperClassDerivesFrom(const MorrowSampleHelperClass& sampleHelperClass, const QString& ancestorName)
{
    return derivesFrom(sampleHelperClasses(), sampleHelperClass, ancestorName);
}

// Take this number before fetching a list. A registration in between then costs one needless
// recomputation; the other way round, an old list would be kept under the new number.
quint64 generation()
{
    std::lock_guard lock(loadedClassRegistry().mutex);
    return loadedClassRegistry().generation;
}

} // namespace MorrowLoadedClasses
