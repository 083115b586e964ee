/*
 * Builds the one list of sample servers on the first call and returns the same object by reference
 * from then on, so a change made through it is seen by later callers.
 */
#include "Samples/PostgresSampleHelper.h"

MorrowSampleList& PostgresSampleHelper::sampleList()
{
    static MorrowSampleList list({QStringLiteral("PostgresSampleServers.json"),
                                  QStringLiteral(":/MorrowPostgresCore/PostgresSampleServers.json"), addressSettingKey,
                                  QStringLiteral("https://samples.morrowbench.app/samplePostgresServers.json"),
                                  [] { return std::make_shared<PostgresRecentConnection>(); },
                                  &MorrowSampleList::readDatabase<PostgresRecentConnection>});
    return list;
}
