#include "Samples/PostgresSampleHelper.h"

#include <MorrowCore/Connections/MorrowSampleList.h>

#include <QJsonObject>

namespace {

QList<PostgresRecentConnectionPointer> postgresSamples(const SQLRecentConnectionList& list)
{
    QList<PostgresRecentConnectionPointer> samples;
    for (const SQLRecentConnectionPointer& connection : list)
        samples.append(std::static_pointer_cast<PostgresRecentConnection>(connection));
    return samples;
}

} // namespace

MorrowSampleList& PostgresSampleHelper::sampleList()
{
    static MorrowSampleList list({QStringLiteral("PostgresSampleServers.json"),
                                  QStringLiteral(":/MorrowPostgresCore/PostgresSampleServers.json"), addressSettingKey,
                                  QStringLiteral("https://samples.morrowbench.app/samplePostgresServers.json"),
                                  [] { return std::make_shared<PostgresRecentConnection>(); },
                                  [](SQLRecentConnection& connection, const QJsonObject& entry) {
                                      static_cast<PostgresRecentConnection&>(connection).setDatabase(
                                          MorrowSampleList::textMember(entry, QStringLiteral("database")));
                                  }});
    return list;
}

std::optional<QList<PostgresRecentConnectionPointer>> PostgresSampleHelper::samplesFromData(const QByteArray& data)
{
    const std::optional<SQLRecentConnectionList> samples = sampleList().samplesFromData(data);
    if (!samples)
        return std::nullopt;
    return postgresSamples(*samples);
}

void PostgresSampleHelper::searchForSampleDatabases()
{
    sampleList().search();
}

QList<PostgresRecentConnectionPointer> PostgresSampleHelper::sampleDatabases()
{
    return postgresSamples(sampleList().samples());
}

MorrowSampleHelperClass PostgresSampleHelper::sampleHelperClass()
{
    return sampleList().helperClass(className, &PostgresSampleHelper::searchForSampleDatabases);
}
