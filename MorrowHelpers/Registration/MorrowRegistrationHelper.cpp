/*
 * Keeps the registered entries in one list behind a mutex. Registration appends under the lock and
 * releases it before starting the sample searches; readers work on a copy, so the entries' own
 * functions run unlocked.
 */
#include "MorrowRegistrationHelper.h"

#include "Utilities/QBUnsharedCopy.h"

MorrowRegistrationHelper& MorrowRegistrationHelper::sharedInstance()
{
    static MorrowRegistrationHelper instance;
    return instance;
}

void MorrowRegistrationHelper::registerConnections(const QList<MorrowConnectionRegistrationObjectPtr>& connections)
{
    {
        std::lock_guard lock(m_mutex);
        m_registeredConnections.append(connections);
    }
    // Outside the lock: a helper may read the registry.
    for (const MorrowConnectionRegistrationObjectPtr& connection : connections) {
        // Null entries were appended too, so every reader of the list has to skip them.
        if (!connection)
            continue;
        const std::optional<MorrowSampleHelperClass> helper = connection->sampleHelperClass();
        if (helper && helper->searchForSampleDatabases)
            helper->searchForSampleDatabases();
    }
}

QList<MorrowConnectionRegistrationObjectPtr> MorrowRegistrationHelper::getRegisteredConnections() const
{
    std::lock_guard lock(m_mutex);
    return QBUnsharedCopy(m_registeredConnections);
}

QSet<QString> MorrowRegistrationHelper::getRegisteredConnectionTypes() const
{
    QSet<QString> types;
    // Walks a snapshot because getRegisteredConnections() takes the non-recursive mutex itself;
    // holding it here would deadlock. Two entries of the same type add one name.
    for (const MorrowConnectionRegistrationObjectPtr& connection : getRegisteredConnections()) {
        if (!connection)
            continue;
        if (const std::optional<QString> type = connection->connectionType())
            types.insert(*type);
    }
    return types;
}

void MorrowRegistrationHelper::clearRegisteredConnections()
{
    std::lock_guard lock(m_mutex);
    m_registeredConnections.clear();
}
