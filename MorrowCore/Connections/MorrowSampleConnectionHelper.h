#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <MorrowHelpers/Registration/MorrowClassReferences.h>

#include <QList>
#include <QString>

// The base of the connectors' sample-connection helpers (registered with
// MorrowLoadedClasses): the samples-changed notification and the lookup of a
// sample connection by identifier across every helper.
class MORROWCORE_EXPORT MorrowSampleConnectionHelper {
public:
    MorrowSampleConnectionHelper() = delete;

    // "<application identifier>.sampleServerChangedNotification".
    static QString samplesChangedNotificationName();
    // The first sample with exactly this identifier, from any helper; null when none.
    static SQLRecentConnectionPointer sampleConnectionForId(const QString& connectionId);
    // The registered helpers asked by the lookup: named "...SampleHelper...",
    // no platform variants, derived from this base.
    static QList<MorrowSampleHelperClass> sampleHelperClasses();
};
