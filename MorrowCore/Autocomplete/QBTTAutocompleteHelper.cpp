/*
 * Keeps one list of temporary tables per client identifier, filled by loader reports and thinned
 * when statements drop or alter tables. A load goes from the connection's loader through
 * applyLoadedEntries into the shared lookup, and only then to the caller's completion. One
 * non-recursive mutex guards the lookup, and is held just while the lookup is read or changed,
 * never while a caller's block runs.
 */
#include "QBTTAutocompleteHelper.h"

#include "Autocomplete/QBTTAutocompleteHelperLoader.h"
#include "Client/MorrowDBC.h"
#include "SQL/MorrowQueryDetailsDetected.h"

QBTTAutocompleteHelper& QBTTAutocompleteHelper::sharedInstance()
{
    static QBTTAutocompleteHelper helper;
    return helper;
}

void QBTTAutocompleteHelper::beginLoadingTempTablesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                          const QList<MorrowQueryDetailsDetected>& detailsArray,
                                                          std::function<void()> onFinished)
{
    if (!dbc)
        return;
    const QString clientUUID = dbc->clientUUID();
    if (clientUUID.isEmpty())
        return;
    const auto loader = dbc->createTTAutocompleteHelerLoader();
    if (!loader)
        return;
    // The shared instance lives for the process, so the loader may report late.
    loader->beginLoadingTempTablesForDBC(
        dbc, detailsArray,
        [this, clientUUID, onFinished](const std::optional<QBDatabaseAutocompleteEntryList>& entries, bool append) {
            // The lock is released once applyLoadedEntries returns, so the completion may call
            // entriesForDBC without deadlock. It runs on whichever thread the loader reports from.
            if (applyLoadedEntries(clientUUID, entries, append) && onFinished)
                onFinished();
        });
}

bool QBTTAutocompleteHelper::applyLoadedEntries(const QString& clientUUID,
                                                const std::optional<QBDatabaseAutocompleteEntryList>& entries,
                                                bool append)
{
    std::lock_guard lock(m_mutex);
    if (append) {
        // Appending nothing changes nothing, so the completion is not due.
        if (!entries || entries->isEmpty())
            return false;
        m_entriesLookup[clientUUID].append(*entries);
        return true;
    }
    // An empty list is stored and later returned as an empty list; an absent one removes the key,
    // after which entriesForDBC gives nullopt. Both count as a change.
    if (entries)
        m_entriesLookup.insert(clientUUID, *entries);
    else
        m_entriesLookup.remove(clientUUID);
    return true;
}

bool QBTTAutocompleteHelper::handleDropFromDetailsArray(const QList<MorrowQueryDetailsDetected>& detailsArray,
                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc || dbc->clientUUID().isEmpty())
        return false;
    bool removed = false;
    // The call stands left of the || so that it runs for each detail; the other way round, the
    // first removal would short-circuit the rest. Each call takes the mutex itself, so it must not
    // be held here.
    for (const MorrowQueryDetailsDetected& details : detailsArray)
        removed = handleDropFromDetailsEntry(details, dbc) || removed;
    return removed;
}

bool QBTTAutocompleteHelper::handleDropFromDetailsEntry(const MorrowQueryDetailsDetected& details,
                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    // A drop (2) or an alteration (3): an altered table comes back with the next load.
    if (!(details.queryType() & 2) || details.targetObjectPath().isEmpty())
        return false;
    if (!dbc || dbc->clientUUID().isEmpty())
        return false;
    std::lock_guard lock(m_mutex);
    const auto it = m_entriesLookup.find(dbc->clientUUID());
    if (it == m_entriesLookup.end())
        return false;
    const qsizetype before = it->size();
    // Several entries with the same path all go. The size comparison below then tells whether any
    // did.
    it->removeIf([&details](const QBDatabaseAutocompleteEntryPtr& entry) {
        return objectPathsEqual(entry->objectPath(), details.targetObjectPath());
    });
    return it->size() != before;
}

std::optional<QBDatabaseAutocompleteEntryList> QBTTAutocompleteHelper::entriesForDBC(const std::shared_ptr<MorrowDBC>& dbc) const
{
    if (!dbc)
        return std::nullopt;
    const QString clientUUID = dbc->clientUUID();
    if (clientUUID.isEmpty())
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    const auto it = m_entriesLookup.constFind(clientUUID);
    if (it == m_entriesLookup.constEnd())
        return std::nullopt;
    // Copies the list while the lock is held, so later loads and drops do not alter what the
    // caller got. The entry objects themselves stay shared.
    return *it;
}

bool QBTTAutocompleteHelper::objectPathsEqual(const std::optional<QStringList>& a, const std::optional<QStringList>& b)
{
    if (!a || !b)
        return !a && !b;
    // No suffix matching: ["t"] and ["s", "t"] are different objects here.
    if (a->size() != b->size())
        return false;
    for (qsizetype i = 0; i < a->size(); ++i) {
        if (a->at(i).size() != b->at(i).size() || a->at(i).compare(b->at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}
