#pragma once

#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include "MorrowCoreExport.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MorrowDBC;
class MorrowQueryDetailsDetected;

// The temporary tables of each query tab's session, keyed by the tab's
// client identifier. They never reach the per-database caches: the tab asks
// for a load after statements created one and drops the ones a statement
// dropped or altered. Lists are never expired.
class MORROWCORE_EXPORT QBTTAutocompleteHelper {
public:
    static QBTTAutocompleteHelper& sharedInstance();

    // Loads the session's temporary tables through the connector's loader;
    // the completion runs (after the lists were updated) only when something
    // was reported and changed. Nothing without details, client identifier or loader.
    void beginLoadingTempTablesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                      const QList<MorrowQueryDetailsDetected>& detailsArray,
                                      std::function<void()> onFinished);
    // True when a dropped or altered table was forgotten; every detail is applied.
    bool handleDropFromDetailsArray(const QList<MorrowQueryDetailsDetected>& detailsArray,
                                    const std::shared_ptr<MorrowDBC>& dbc);
    bool handleDropFromDetailsEntry(const MorrowQueryDetailsDetected& details, const std::shared_ptr<MorrowDBC>& dbc);
    // The session's tables; none without details, client identifier or list.
    std::optional<QBDatabaseAutocompleteEntryList> entriesForDBC(const std::shared_ptr<MorrowDBC>& dbc) const;

    // Equal when both are absent, or of one length with each pair of names
    // equal ignoring case.
    static bool objectPathsEqual(const std::optional<QStringList>& a, const std::optional<QStringList>& b);

private:
    QBTTAutocompleteHelper() = default;
    // Applies one loader report; true when the caller's completion is due.
    bool applyLoadedEntries(const QString& clientUUID, const std::optional<QBDatabaseAutocompleteEntryList>& entries,
                            bool append);

    mutable std::mutex m_mutex;
    QHash<QString, QBDatabaseAutocompleteEntryList> m_entriesLookup;
};
