#include "Samples/MySQLSampleHelper.h"

MorrowSampleList& MySQLSampleHelper::sampleList()
{
    static MorrowSampleList list({QStringLiteral("MySQLSampleServers.json"), QStringLiteral(":/MorrowMySQLCore/MySQLSampleServers.json"),
                                  addressSettingKey, QStringLiteral("https://samples.morrowbench.app/sampleServers.json"),
                                  [] { return std::make_shared<MySQLRecentConnection>(); },
                                  &MorrowSampleList::readDatabase<MySQLRecentConnection>});
    return list;
}
