// The sample servers: the entries of a list, and the download over a
// loopback HTTPS server against the cache file and the built-in list.
#include "Samples/MySQLSampleHelper.h"

#include "MorrowTestSupport.h"
#include <Connections/MorrowSampleDownloadTest.h>

#include <gtest/gtest.h>

TEST(MySQLSampleHelper, EntriesTakeTheirMembersAndMissingIdsAreMadeAnewAtEachParse)
{
    const QByteArray list = R"([{"alias": "World", "host": "h", "port": 3307, "user": "u", "password": "p", "database": "world"},
                               {"id": "S-2", "port": "3307", "host": 5}, 7])";
    const auto first = MySQLSampleHelper::samplesFromData(list);
    const auto second = MySQLSampleHelper::samplesFromData(list);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->size(), 2);
    const MySQLRecentConnectionPointer world = first->at(0);
    EXPECT_TRUE(world->connectionId().startsWith(QStringLiteral("SAMPLE-")));
    EXPECT_EQ(world->connectionId().size(), 7 + 36);
    EXPECT_NE(world->connectionId(), second->at(0)->connectionId());
    EXPECT_EQ(world->alias(), QStringLiteral("World"));
    EXPECT_EQ(world->serverPort(), 3307u);
    EXPECT_EQ(world->database(), QStringLiteral("world"));
    EXPECT_EQ(world->password(), QStringLiteral("p"));
    EXPECT_FALSE(world->rememberPassword());
    EXPECT_EQ(first->at(1)->connectionId(), QStringLiteral("S-2"));
    EXPECT_EQ(first->at(1)->serverPort(), 0u);
    EXPECT_EQ(first->at(1)->serverHost(), QString());

    EXPECT_FALSE(MySQLSampleHelper::samplesFromData("not json"));
    EXPECT_EQ(MySQLSampleHelper::samplesFromData("{}")->size(), 0);
}

using MySQLSampleDownloadTest = MorrowTest::SampleDownloadTest<MySQLSampleHelper>;

TEST_F(MySQLSampleDownloadTest, WithoutCacheOrNetworkTheBuiltInListIsUsedAndPostedOnce)
{
    setAddress(QStringLiteral("https://127.0.0.1:9/sampleServers.json"));
    EXPECT_TRUE(MySQLSampleHelper::sampleDatabases().isEmpty());
    MySQLSampleHelper::searchForSampleDatabases();
    MorrowTest::pumpEvents(std::chrono::milliseconds(1500));
    EXPECT_EQ(m_posted, 1);
    ASSERT_FALSE(MySQLSampleHelper::sampleDatabases().isEmpty());
    EXPECT_EQ(MySQLSampleHelper::sampleDatabases().first()->connectionId(), QStringLiteral("SAMPLE-MYSQL-EMPLOYEES"));
}

TEST_F(MySQLSampleDownloadTest, ADownloadReplacesTheListAndTheCacheUnlessItIsNotJSON)
{
    {
        const auto server = serve(R"([{"id": "S-1", "host": "one"}])");
        ASSERT_TRUE(server->ready());
        MySQLSampleHelper::searchForSampleDatabases();
        ASSERT_TRUE(MorrowTest::waitUntil([] {
            const auto samples = MySQLSampleHelper::sampleDatabases();
            return samples.size() == 1 && samples.first()->connectionId() == QStringLiteral("S-1");
        }, std::chrono::seconds(20)));
    }
    QFile cache(MySQLSampleHelper::cacheFilePath());
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QByteArray cached = cache.readAll();
    cache.close();

    {
        const auto server = serve("<html>not json</html>");
        const int posted = m_posted;
        MySQLSampleHelper::searchForSampleDatabases();
        MorrowTest::pumpEvents(std::chrono::milliseconds(2000));
        EXPECT_EQ(m_posted, posted);
        ASSERT_EQ(MySQLSampleHelper::sampleDatabases().size(), 1);
        ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
        EXPECT_EQ(cache.readAll(), cached);
        cache.close();
    }
    {
        const auto server = serve("{}");
        const int posted = m_posted;
        MySQLSampleHelper::searchForSampleDatabases();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_posted > posted; }, std::chrono::seconds(20)));
        EXPECT_TRUE(MySQLSampleHelper::sampleDatabases().isEmpty());
    }
}
