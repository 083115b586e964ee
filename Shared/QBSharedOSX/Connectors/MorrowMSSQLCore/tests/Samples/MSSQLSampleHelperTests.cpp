// The SQL Server sample servers: the entries of a list, and the download over
// a loopback HTTPS server against the cache file and the built-in list.
#include "Samples/MSSQLSampleHelper.h"

#include "MorrowTestSupport.h"
#include <Connections/MorrowSampleDownloadTest.h>

#include <gtest/gtest.h>

TEST(MSSQLSampleHelper, EntriesTakeTheirMembersAndTheMakersSampleHidesDboUnlessItSaysOtherwise)
{
    // The three entries differ on purpose: one with its members set and a 7 among the schema
    // names, one with the maker's id and a port written as a string, and one with that id and an
    // empty schema list.
    const QByteArray list = R"([{"alias": "Sales", "host": "h", "port": 1500, "user": "u", "password": "p", "database": "Sales",
                                 "hiddenSchemas": ["guest", 7]},
                               {"id": "morrow-mssql-sample", "port": "1433"},
                               {"id": "morrow-mssql-sample", "hiddenSchemas": []}])";
    const auto first = MSSQLSampleHelper::samplesFromData(list);
    // The same bytes are read twice to show that an entry without an id gets a new SAMPLE- id on
    // each reading, so such an id can't be used to find the entry again later.
    const auto second = MSSQLSampleHelper::samplesFromData(list);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->size(), 3);
    const MSSQLRecentConnectionPointer sales = first->at(0);
    EXPECT_TRUE(sales->connectionId().startsWith(QStringLiteral("SAMPLE-")));
    EXPECT_NE(sales->connectionId(), second->at(0)->connectionId());
    EXPECT_EQ(sales->serverPort(), 1500u);
    EXPECT_EQ(sales->database(), QStringLiteral("Sales"));
    // The 7 isn't a string and is dropped, while the rest of the list stays.
    EXPECT_EQ(sales->hiddenSchemas(), QStringList{QStringLiteral("guest")});
    EXPECT_FALSE(sales->rememberPassword());
    EXPECT_EQ(sales->encryptionLevel(), 0u);
    EXPECT_FALSE(sales->tdsVersion());
    // Without hiddenSchemas the maker's sample hides dbo. The third entry's empty list counts as
    // an answer and isn't replaced by that default.
    EXPECT_EQ(first->at(1)->hiddenSchemas(), QStringList{QStringLiteral("dbo")});
    // A port is read from a JSON number only; the string "1433" leaves it at 0.
    EXPECT_EQ(first->at(1)->serverPort(), 0u);
    EXPECT_TRUE(first->at(2)->hiddenSchemas().value_or(QStringList()).isEmpty());

    // Bytes that aren't JSON give no list at all, whereas valid JSON without an array gives an
    // empty one. The download relies on the difference to decide whether to keep what it has.
    EXPECT_FALSE(MSSQLSampleHelper::samplesFromData("not json"));
    EXPECT_EQ(MSSQLSampleHelper::samplesFromData("{}")->size(), 0);
}

using MSSQLSampleDownloadTest = MorrowTest::SampleDownloadTest<MSSQLSampleHelper>;

TEST_F(MSSQLSampleDownloadTest, WithoutCacheOrNetworkTheBuiltInListShowsTheMakersSample)
{
    // A loopback address, so the failed download needs no outside network.
    setAddress(QStringLiteral("https://127.0.0.1:9/samples.json"));
    EXPECT_TRUE(MSSQLSampleHelper::sampleDatabases().isEmpty());
    MSSQLSampleHelper::searchForSampleDatabases();
    // Waits a fixed time and not just until the list appears, so that a second notification would
    // show up in the count below.
    MorrowTest::pumpEvents(std::chrono::milliseconds(1500));
    EXPECT_EQ(m_posted, 1);
    const auto samples = MSSQLSampleHelper::sampleDatabases();
    ASSERT_EQ(samples.size(), 1);
    EXPECT_EQ(samples.first()->connectionId(), MSSQLSampleHelper::makersSampleId);
    EXPECT_EQ(samples.first()->hiddenSchemas(), QStringList{QStringLiteral("dbo")});
}

TEST_F(MSSQLSampleDownloadTest, ADownloadIsCachedForTheUserOnlyAndBytesThatAreNotJSONKeepCacheAndList)
{
    {
        // This server's scope ends with the block, before the next serve() call supplies the bytes
        // that aren't JSON.
        const auto server = serve(R"([{"id": "S-1", "host": "one", "password": "sample"}])");
        ASSERT_TRUE(server->ready());
        MSSQLSampleHelper::searchForSampleDatabases();
        ASSERT_TRUE(MorrowTest::waitUntil([] {
            const auto samples = MSSQLSampleHelper::sampleDatabases();
            return samples.size() == 1 && samples.first()->connectionId() == QStringLiteral("S-1");
        }, std::chrono::seconds(20)));
    }
    QFile cache(MSSQLSampleHelper::cacheFilePath());
    // The cached list holds passwords, so neither the group nor others may read the file.
    EXPECT_EQ(cache.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QByteArray cached = cache.readAll();
    cache.close();

    const auto server = serve("<html>not json</html>");
    // The first download has already raised the count, so the second is measured against this
    // value. Nothing is posted when the list stays as it was.
    const int posted = m_posted;
    MSSQLSampleHelper::searchForSampleDatabases();
    // There is no event to wait for when nothing should happen, so the test gives the download two
    // seconds and then looks.
    MorrowTest::pumpEvents(std::chrono::milliseconds(2000));
    EXPECT_EQ(m_posted, posted);
    ASSERT_EQ(MSSQLSampleHelper::sampleDatabases().size(), 1);
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(cache.readAll(), cached);
}
