/*
 * Filters the registered sample helpers by name and ancestry, then searches their samples for an
 * identifier. The lookup asks the helpers again on each call and keeps no state, so it follows
 * whatever they offer at that moment.
 */
#include "MorrowSampleConnectionHelper.h"

#include "Connections/MorrowLoadedClasses.h"
#include <QBCore/QBCoreConstants.h>

QString MorrowSampleConnectionHelper::samplesChangedNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".sampleServerChangedNotification");
}

QList<MorrowSampleHelperClass> MorrowSampleConnectionHelper::sampleHelperClasses()
{
    QList<MorrowSampleHelperClass> helpers;
    for (const MorrowSampleHelperClass& candidate : MorrowLoadedClasses::sampleHelperClasses()) {
        const QString& name = candidate.className;
        // Platform variants are recognised by name alone, ignoring case, while "SampleHelper" must
        // match exactly.
        if (!name.contains(QStringLiteral("SampleHelper")) || name.contains(QStringLiteral("macOS"), Qt::CaseInsensitive)
            || name.contains(QStringLiteral("iOS"), Qt::CaseInsensitive))
            continue;
        if (!MorrowLoadedClasses::sampleHelperClassDerivesFrom(candidate, QStringLiteral("MorrowSampleConnectionHelper")))
            continue;
        helpers.append(candidate);
    }
    return helpers;
}

SQLRecentConnectionPointer MorrowSampleConnectionHelper::sampleConnectionForId(const QString& connectionId)
{
    for (const MorrowSampleHelperClass& helper : sampleHelperClasses()) {
        if (!helper.sampleDatabases)
            MorrowSampleHelperClass::sampleHelperBase().sampleDatabases();
        for (const std::shared_ptr<SQLRecentConnectionProtocol>& sample : helper.sampleDatabases()) {
            if (!sample || sample->connectionId().isEmpty())
                continue;
            // The first match ends the search, even when the sample is not an SQLRecentConnection;
            // the cast then yields null.
            if (sample->connectionId() == connectionId)
                return std::dynamic_pointer_cast<SQLRecentConnection>(sample);
        }
    }
    return nullptr;
}
