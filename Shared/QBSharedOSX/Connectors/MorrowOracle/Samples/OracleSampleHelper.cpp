/*
 * Supplies the shared sample list with its Oracle parts: file names, address setting, a connection
 * factory and a reader for Oracle's own fields.
 */
#include "Samples/OracleSampleHelper.h"

#include <QJsonObject>

namespace {

void readOracleSample(SQLRecentConnection& connection, const QJsonObject& entry)
{
    // The unchecked cast holds because the list's factory creates OracleRecentConnection objects.
    auto& oracle = static_cast<OracleRecentConnection&>(connection);
    oracle.setSID(MorrowSampleList::textMember(entry, QStringLiteral("serviceName")));
    // The SID field carries a service name here, so the flag must say so.
    oracle.setIsSID(false);
    oracle.setUserSpecifiedDelimiter(OracleRecentConnection::defaultDelimiter);
}

} // namespace

MorrowSampleList& OracleSampleHelper::sampleList()
{
    static MorrowSampleList list({QStringLiteral("OracleSampleServers.json"), QStringLiteral(":/MorrowOracle/OracleSampleServers.json"),
                                  addressSettingKey, QStringLiteral("https://samples.morrowbench.app/sampleServers/oracle.json"),
                                  [] { return std::make_shared<OracleRecentConnection>(); }, &readOracleSample});
    return list;
}
