#include "Samples/MySQLSampleHelper.h"

#include <MorrowCore/Connections/MorrowSampleList.h>

#include <QJsonObject>

namespace {

MorrowSampleList& mySQLSampleList()
{
    static MorrowSampleList list({QStringLiteral("MySQLSampleServers.json"), QStringLiteral(":/MorrowMySQLCore/MySQLSampleServers.json"),
                                  MySQLSampleHelper::addressSettingKey,
                                  QStringLiteral("https://samples.morrowbench.app/sampleServers.json"),
                                  [] { return std::make_shared<MySQLRecentConnection>(); },
                                  [](SQLRecentConnection& connection, const QJsonObject& entry) {
                                      static_cast<MySQLRecentConnection&>(connection).setDatabase(
                                          MorrowSampleList::textMember(entry, QStringLiteral("database")));
                                  }});
    return list;
}

QList<MySQLRecentConnectionPointer> mySQLSamples(const SQLRecentConnectionList& list)
{
    QList<MySQLRecentConnectionPointer> samples;
    for (const SQLRecentConnectionPointer& connection : list)
        samples.append(std::static_pointer_cast<MySQLRecentConnection>(connection));
    return samples;
}

} // namespace

std::optional<QList<MySQLRecentConnectionPointer>> MySQLSampleHelper::samplesFromData(const QByteArray& data)
{
    const std::optional<SQLRecentConnectionList> samples = mySQLSampleList().samplesFromData(data);
    if (!samples)
        return std::nullopt;
    return mySQLSamples(*samples);
}

void MySQLSampleHelper::searchForSampleDatabases()
{
    mySQLSampleList().search();
}

QList<MySQLRecentConnectionPointer> MySQLSampleHelper::sampleDatabases()
{
    return mySQLSamples(mySQLSampleList().samples());
}

MorrowSampleHelperClass MySQLSampleHelper::sampleHelperClass()
{
    return mySQLSampleList().helperClass(className, &MySQLSampleHelper::searchForSampleDatabases);
}

QString MySQLSampleHelper::cacheFilePath()
{
    return mySQLSampleList().cacheFilePath();
}

QUrl MySQLSampleHelper::downloadURL()
{
    return mySQLSampleList().downloadURL();
}

void MySQLSampleHelper::setSslConfiguration(const QSslConfiguration& configuration)
{
    mySQLSampleList().setSslConfiguration(configuration);
}

void MySQLSampleHelper::reset()
{
    mySQLSampleList().reset();
}
