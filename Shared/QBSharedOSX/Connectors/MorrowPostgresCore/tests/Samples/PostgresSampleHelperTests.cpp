// The sample servers: the entries of a list, and the download over a
// loopback HTTPS server against the cache file and the built-in list.
#include "Samples/PostgresSampleHelper.h"

#include "MorrowTestSupport.h"
#include <Connections/MorrowSampleDownloadTest.h>

#include <QTcpServer>

#include <gtest/gtest.h>

TEST(PostgresSampleHelper, EntriesTakeTheirMembersAndMissingIdsAreMadeAnewAtEachParse)
{
    // The first entry has no id, and the second gives its port as a string instead of a number.
    const QByteArray list = R"([{"alias": "Pagila", "host": "h", "port": 5433, "user": "u", "password": "p", "database": "pagila"},
                               {"id": "S-2", "port": "5433"}])";
    const auto first = PostgresSampleHelper::samplesFromData(list);
    const auto second = PostgresSampleHelper::samplesFromData(list);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->size(), 2);
    EXPECT_TRUE(first->at(0)->connectionId().startsWith(QStringLiteral("SAMPLE-")));
    EXPECT_NE(first->at(0)->connectionId(), second->at(0)->connectionId());
    EXPECT_EQ(first->at(0)->database(), QStringLiteral("pagila"));
    EXPECT_EQ(first->at(0)->serverPort(), 5433u);
    EXPECT_EQ(first->at(1)->connectionId(), QStringLiteral("S-2"));
    // A port written as a string is not converted and counts as absent.
    EXPECT_EQ(first->at(1)->serverPort(), 0u);
    // Text that is not JSON gives no value at all, whereas valid JSON that is not an array gives
    // an empty list.
    EXPECT_FALSE(PostgresSampleHelper::samplesFromData("not json"));
    EXPECT_EQ(PostgresSampleHelper::samplesFromData("{}")->size(), 0);
}

using PostgresSampleDownloadTest = MorrowTest::SampleDownloadTest<PostgresSampleHelper>;

TEST_F(PostgresSampleDownloadTest, AValidCacheAndADownloadPostTwiceAndAnInvalidDownloadChangesNothing)
{
    QFile cache(list().cacheFilePath());
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    // The cached list has one entry and the downloaded one two, so the size of the current list
    // shows which of them is in use.
    cache.write(R"([{"id": "C-1"}])");
    cache.close();
    {
        const auto server = serve(R"([{"id": "D-1"}, {"id": "D-2"}])");
        ASSERT_TRUE(server->ready());
        PostgresSampleHelper::searchForSampleDatabases();
        ASSERT_TRUE(MorrowTest::waitUntil([] { return PostgresSampleHelper::sampleDatabases().size() == 2; },
                                          std::chrono::seconds(20)));
        // Time for a surplus notice to arrive. The two expected ones are for the cache and for the
        // download.
        MorrowTest::pumpEvents(std::chrono::milliseconds(200));
        EXPECT_EQ(m_posted, 2);
        // Entries can carry passwords, so the cache must not be readable by group or others.
        EXPECT_EQ(QFile(list().cacheFilePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    }
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QByteArray cached = cache.readAll();
    cache.close();
    {
        const auto server = serve("<html>not json</html>");
        PostgresSampleHelper::searchForSampleDatabases();
        // No change is expected, so there is no condition to wait for and a fixed time has to
        // pass. The count staying at 2 also shows that searching again posts nothing for a list
        // already held.
        MorrowTest::pumpEvents(std::chrono::milliseconds(2000));
        EXPECT_EQ(m_posted, 2);
        EXPECT_EQ(PostgresSampleHelper::sampleDatabases().size(), 2);
        ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
        EXPECT_EQ(cache.readAll(), cached);
    }
}

TEST_F(PostgresSampleDownloadTest, ATopLevelObjectGivesNoSamplesAndNoNoticeAndASilentServerChangesNothing)
{
    QFile cache(list().cacheFilePath());
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("{}");
    cache.close();
    // Accepts and never answers.
    QTcpServer silent;
    // The system picks a free port, which is then put into the address. The connection succeeds
    // but the TLS handshake gets no reply.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    setAddress(QStringLiteral("https://127.0.0.1:%1/samplePostgresServers.json").arg(silent.serverPort()));
    // Far shorter than the 2500 ms waited below, so the request has timed out before the checks
    // run.
    list().setTimeout(500);
    PostgresSampleHelper::searchForSampleDatabases();
    MorrowTest::pumpEvents(std::chrono::milliseconds(2500));
    EXPECT_EQ(m_posted, 0);
    EXPECT_TRUE(PostgresSampleHelper::sampleDatabases().isEmpty());
    // Still the two bytes of "{}": the failed download did not overwrite the cache.
    EXPECT_EQ(QFile(list().cacheFilePath()).size(), 2);
}
