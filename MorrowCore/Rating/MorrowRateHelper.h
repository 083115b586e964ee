#pragma once

#include "MorrowCoreExport.h"

#include <QBCore/Keychain/QBCloudStorage.h>

#include <QDateTime>
#include <QString>

class MorrowDBC;
class QBUserDefaults;

// Decides when to ask the user for a rating: after ten finished runs in a
// version, once per version. Linux has no store-review prompt, so asking
// logs the event and closes the version as a store would.
// The counters live in the shared keychain store and in user defaults.
class MORROWCORE_EXPORT MorrowRateHelper {
public:
    static constexpr qint64 requiredQueryCount = 10;

    // Where the counters are kept and which version runs.
    struct Environment {
        QBCloudStorage storage;
        QBUserDefaults* userDefaults;
        // The build version text; its integer value is the version.
        QString buildVersion;
    };
    // The shared keychain store, the standard user defaults and the application's version.
    static Environment standardEnvironment();
    // Loads the counters from these stores, as the first use does with the standard ones.
    static void setUp(const Environment& environment);

    static bool shouldRate();
    static void increaseQueryCompleteCount();
    static void resetLastRateDateTimestamp();
    static void resetQueryCompleteCount();
    static void promptToRate();
    // What a query tab does when a run on the details has finished: one run
    // counted, and the prompt when it is due, on a worker; a sample
    // connection counts nothing.
    static void queryRunFinished(const MorrowDBC& dbc);

    static qint64 currentVersion();
    static qint64 queryCompleteCount();
    static qint64 lastRateAppVersion();
    static QDateTime earliestPromptDate();
};
