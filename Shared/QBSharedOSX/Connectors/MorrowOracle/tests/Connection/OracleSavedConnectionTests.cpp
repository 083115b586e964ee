// Descriptors, the saved Oracle connection's stored forms and list, and the
// sample servers' entries and download.
#include "Connection/OracleConnectionDescriptor.h"
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Connection/OracleRecentConnection.h"
#include "MorrowOracleRegistration.h"
#include "Samples/OracleSampleHelper.h"

#include "MorrowLogCapture.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowSampleDownloadTest.h>
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>

#include <QThread>

#include <gtest/gtest.h>

namespace {

// The least a connection needs in these tests: port, password, SID and delimiter stay unset, and
// the tests on defaults rely on that. Each call makes a new object, so the threads of the store
// test share none.
OracleRecentConnectionPointer oracleConnection(const QString& connectionId = QStringLiteral("O-1"))
{
    auto connection = std::make_shared<OracleRecentConnection>();
    connection->setConnectionId(connectionId);
    connection->setServerHost(QStringLiteral("db1"));
    connection->setUsername(QStringLiteral("scott"));
    return connection;
}

} // namespace

// The cases pin down that keywords are found wherever they stand, with or without an enclosing
// DESCRIPTION, and that an unreadable text gives missing parts rather than an error.
TEST(OracleConnectionDescriptor, ReadsHostPortSIDAndServiceNameWithBlanksAndAnyCase)
{
    // A missing host, SID or service name is an optional without a value, not an empty string. A
    // port of 0 stands for a missing one and for one that cannot be used.
    struct Case {
        const char* text;
        std::optional<QString> host;
        quint64 port;
        std::optional<QString> sid;
        std::optional<QString> serviceName;
    };
    const std::optional<QString> none;
    // Among the edge cases, 70000 is above the highest port, 65535, and reads as 0; a service name
    // of blanks counts as missing; and the short form "db1:1521/orcl" has no keywords, so it
    // yields nothing.
    const Case cases[] = {
        {"(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1522))(CONNECT_DATA=(SID=ORCL)))", QStringLiteral("db1"), 1522,
         QStringLiteral("ORCL"), none},
        {"(description=(address=(host=db2))(connect_data=(service_name=sales)))", QStringLiteral("db2"), 0, none,
         QStringLiteral("sales")},
        {"", none, 0, none, none},
        {"(PORT=abc)", none, 0, none, none},
        {"(PORT= 1521)", none, 1521, none, none},
        {"(PORT=70000)", none, 0, none, none},
        {"(HOST = db1)", QStringLiteral("db1"), 0, none, none},
        {"(HOST=  db1  )(SERVICE_NAME = )", QStringLiteral("db1"), 0, none, none},
        // Whole keywords: neither a longer keyword ending in SID nor one ending in HOST is taken.
        {"(MYSID=x)(LOCALHOST=y)(SERVICE_NAME=s)", none, 0, none, QStringLiteral("s")},
        // The first address of several, each keyword on its own.
        {"(ADDRESS=(HOST=a)(PORT=1))(ADDRESS=(HOST=b)(PORT=2))", QStringLiteral("a"), 1, none, none},
        {"db1:1521/orcl", none, 0, none, none},
        {"alias = (DESCRIPTION=(HOST=db3)(SID=X))", QStringLiteral("db3"), 0, QStringLiteral("X"), none},
    };
    for (const Case& test : cases) {
        const OracleConnectionDescriptor::Parts parts = OracleConnectionDescriptor::read(QString::fromUtf8(test.text));
        EXPECT_EQ(parts.host, test.host) << test.text;
        EXPECT_EQ(parts.port, test.port) << test.text;
        EXPECT_EQ(parts.SID, test.sid) << test.text;
        EXPECT_EQ(parts.serviceName, test.serviceName) << test.text;
    }
    const auto parts = OracleConnectionDescriptor::read(QStringLiteral("(ADDRESS=(PROTOCOL = tcps)(HOST=db2)(PORT=1600))"));
    EXPECT_TRUE(parts.usesTCPS());
    // The server text names the port only when it differs from Oracle's default: 1600 is shown,
    // 1521 is left out.
    EXPECT_EQ(parts.serverText(), QStringLiteral("db2:1600"));
    EXPECT_EQ(OracleConnectionDescriptor::read(QStringLiteral("(HOST=db2)(PORT=1521)")).serverText(), QStringLiteral("db2"));
    // The file's host is a name: its "%1" never takes the port.
    EXPECT_EQ(OracleConnectionDescriptor::read(QStringLiteral("(HOST=db%1)(PORT=1600)")).serverText(), QStringLiteral("db%1:1600"));
    EXPECT_FALSE(OracleConnectionDescriptor::read(QStringLiteral("(PROTOCOL=TCP)")).usesTCPS());
}

// A number after the colon in the host wins over the port field, which wins over 1521: "db1:1600"
// with port 1700 gives 1600, and an empty host with port 1700 keeps 1700. In "db1:abc" the tail is
// no number, so the whole text stays the host and the port falls back to 1521.
TEST(OracleConnectionDescriptor, TheDetailsDescriptorTakesAPortFromTheHostAndDefaultsTo1521)
{
    struct Case {
        const char* host;
        quint64 port;
        bool isSID;
        const char* expected;
    };
    const Case cases[] = {
        {"db1:1522", 0, false,
         "(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1522)))(CONNECT_DATA=(SERVICE_NAME=sales)))"},
        {"db1", 0, false, "(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521)))(CONNECT_DATA=(SERVICE_NAME=sales)))"},
        {"db1:abc", 0, false,
         "(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=db1:abc)(PORT=1521)))(CONNECT_DATA=(SERVICE_NAME=sales)))"},
        {"db1:1600", 1700, true, "(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1600)))(CONNECT_DATA=(SID=sales)))"},
        {"", 1700, true, "(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)(HOST=(null))(PORT=1700)))(CONNECT_DATA=(SID=sales)))"},
    };
    for (const Case& test : cases) {
        OracleDatabaseConnectionDetails details;
        details.setHost(QString::fromUtf8(test.host));
        details.setPort(test.port);
        // The same stored value is written as SID or as SERVICE_NAME depending on this flag alone,
        // which is why each case sets "sales" through setSID.
        details.setIsSID(test.isSID);
        details.setSID(QStringLiteral("sales"));
        EXPECT_EQ(details.connectionString(), QString::fromUtf8(test.expected)) << test.host;
    }
    // The user's own string is passed on exactly as typed, outer blanks included, and the host
    // field has no say in it.
    OracleDatabaseConnectionDetails own;
    own.setHost(QStringLiteral("ignored"));
    own.setUseUserSpecifiedConnectionString(true);
    own.setUserSpecifiedConnectionString(QStringLiteral(" (DESCRIPTION=(HOST=x)) "));
    EXPECT_EQ(own.connectionString(), QStringLiteral(" (DESCRIPTION=(HOST=x)) "));
}

TEST(OracleRecentConnection, OptionalKeysAreWrittenOnlyWhenTheyHoldSomethingAndReadBackWithDefaults)
{
    OracleRecentConnectionPointer connection = oracleConnection();
    // Set without setRememberPassword, so the password must not reach the stored form, and the
    // loop below expects its key to be absent.
    connection->setPassword(QStringLiteral("not remembered"));
    const QVariantMap bare = connection->dictionaryRepresention();
    for (const char* key : {"serverPort", "rememberPassword", "password", "connectionSessionParameters", "SID",
                            "userSpecifiedConnectionString", "userSpecifiedDelimiter", "trustStoreWallet", "trustStorePassword"})
        EXPECT_FALSE(bare.contains(QLatin1String(key))) << key;
    EXPECT_EQ(bare.value(QStringLiteral("type")), QStringLiteral("Oracle"));
    // These keys are written even though nothing here has set them, so a reader finds them in any
    // stored entry.
    for (const char* key : {"schemaGroupingType", "isSID", "databaseRole", "useUserSpecifiedConnectionString"})
        EXPECT_TRUE(bare.contains(QLatin1String(key))) << key;

    const OracleRecentConnectionPointer back = OracleRecentConnection::connectionFromDictionary(bare);
    // The delimiter was not stored, so "/" comes from reading the entry and not from the entry
    // itself.
    EXPECT_EQ(back->userSpecifiedDelimiter(), QStringLiteral("/"));
    EXPECT_EQ(back->serverPort(), 0u);
    EXPECT_EQ(back->password(), QString());
    // An empty stored delimiter is treated like a missing one. The password added here has no
    // rememberPassword beside it, so reading drops it.
    QVariantMap emptyDelimiter = bare;
    emptyDelimiter.insert(QStringLiteral("userSpecifiedDelimiter"), QString());
    emptyDelimiter.insert(QStringLiteral("password"), QStringLiteral("pw"));
    EXPECT_EQ(OracleRecentConnection::connectionFromDictionary(emptyDelimiter)->userSpecifiedDelimiter(), QStringLiteral("/"));
    EXPECT_EQ(OracleRecentConnection::connectionFromDictionary(emptyDelimiter)->password(), QString());

    // A loaded entry's grouping is where the tree looks for it.
    QVariantMap grouped = bare;
    grouped.insert(QStringLiteral("connectionId"), QStringLiteral("O-grouped"));
    grouped.insert(QStringLiteral("schemaGroupingType"), 2);
    // Called for its side effect: reading the entry records the grouping in the shared helper
    // under the connection's id. The helper outlives the test, so an id of its own keeps the value
    // away from other entries.
    OracleRecentConnection::connectionFromDictionary(grouped);
    EXPECT_EQ(MorrowConnectionHelper::sharedInstance().groupBySchemaTypeForId(QStringLiteral("O-grouped")), 2);
}

// One connection with the Oracle fields filled in is followed through its stored forms: the full
// map, then the ordinary map with the secrets split off, then the two joined again, a copy, and
// the details used to connect.
TEST(OracleRecentConnection, SecureDetailsTakeEverySecretAndComeBackAndDetailsCarryTheOracleFields)
{
    OracleRecentConnectionPointer connection = oracleConnection();
    connection->setRememberPassword(true);
    connection->setPassword(QStringLiteral("pw"));
    connection->setServerPort(1600);
    connection->setIsSID(true);
    connection->setSID(QStringLiteral("ORCL"));
    connection->setDatabaseRole(1);
    connection->setUserSpecifiedDelimiter(QStringLiteral("GO"));
    connection->setTrustStoreWallet(QStringLiteral("/wallets/ewallet.p12"));
    connection->setTrustStorePassword(QStringLiteral("walletpw"));
    connection->setConnectionSessionParameters({{QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("YYYY-MM-DD")}});
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setRememberPassword(true);
    tunnel->setSshPassword(QStringLiteral("sshpw"));
    connection->setSshTunnelModel(tunnel);

    const QVariantMap full = connection->dictionaryRepresention();
    EXPECT_EQ(full.value(QStringLiteral("password")), QStringLiteral("pw"));
    EXPECT_EQ(full.value(QStringLiteral("trustStorePassword")), QStringLiteral("walletpw"));
    EXPECT_EQ(full.value(QStringLiteral("serverPort")).toLongLong(), 1600);

    // Passing a map moves the secrets into it instead of leaving them in the result. The tunnel's
    // password changes its key on the way, from "sshPassword" inside sshTunnelDetails to
    // "ssh-password" at the top level. The wallet's path is no secret and stays in the ordinary
    // map.
    QVariantMap secure;
    const QVariantMap ordinary = connection->dictionaryRepresention(&secure);
    EXPECT_FALSE(ordinary.contains(QStringLiteral("password")));
    EXPECT_FALSE(ordinary.contains(QStringLiteral("trustStorePassword")));
    EXPECT_FALSE(ordinary.value(QStringLiteral("sshTunnelDetails")).toMap().contains(QStringLiteral("sshPassword")));
    EXPECT_EQ(ordinary.value(QStringLiteral("trustStoreWallet")), QStringLiteral("/wallets/ewallet.p12"));
    EXPECT_EQ(secure.value(QStringLiteral("password")), QStringLiteral("pw"));
    EXPECT_EQ(secure.value(QStringLiteral("ssh-password")), QStringLiteral("sshpw"));
    EXPECT_EQ(secure.value(QStringLiteral("trustStorePassword")), QStringLiteral("walletpw"));

    const OracleRecentConnectionPointer restored = OracleRecentConnection::connectionFromDictionary(ordinary);
    // Comparing whole maps afterwards means that a field lost in either half, or put back under
    // another key, fails the test without being listed by name.
    restored->setSecureDetails(secure);
    EXPECT_EQ(restored->dictionaryRepresention(), full);
    EXPECT_EQ(std::static_pointer_cast<OracleRecentConnection>(connection->copy())->dictionaryRepresention(), full);

    const auto details = std::dynamic_pointer_cast<OracleDatabaseConnectionDetails>(connection->createDatabaseConnectionDetails());
    // The details come back as the base type; stopping here keeps the lines below from using a
    // null pointer if they are of another class.
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->isSID());
    EXPECT_EQ(details->SID(), QStringLiteral("ORCL"));
    EXPECT_EQ(details->databaseRole(), 1);
    EXPECT_EQ(details->port(), 1600u);
    EXPECT_EQ(details->userSpecifiedDelimiter(), QStringLiteral("GO"));
    EXPECT_EQ(details->trustStorePassword(), QStringLiteral("walletpw"));
    EXPECT_EQ(connection->stringForCopy(), details->connectionString());
    // The opposite direction: a saved connection made from details has to carry the SID as well.
    EXPECT_EQ(OracleRecentConnection::recentConnectionFromDBC(*details)->SID(), QStringLiteral("ORCL"));

    // Without an alias the host is displayed, and without the port, although 1600 is set.
    connection->setAlias(QString());
    EXPECT_EQ(connection->hostDisplay(), QStringLiteral("db1"));
}

namespace {

// The stores are held in an optional so that they are created at the end of SetUp, after the
// registration and the keyring requirement, and not when the fixture is constructed. They go away
// with the fixture.
class OracleRecentConnectionStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowOracle();
        MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
        m_stores.emplace();
    }

    std::optional<MorrowTest::CurrentTestConnectionStores> m_stores;
};

} // namespace

TEST_F(OracleRecentConnectionStoreTest, AnIdDifferingInCaseUpdatesTheEntryAndConcurrentSavesKeepEachOther)
{
    OracleRecentConnectionPointer saved = oracleConnection(QStringLiteral("Case-1"));
    // Loading reports "/" for an entry without a delimiter, so it is set here to let the saved and
    // loaded maps match as a whole.
    saved->setUserSpecifiedDelimiter(QStringLiteral("/"));
    saved->setRememberPassword(true);
    saved->setPassword(QStringLiteral("pw"));
    ASSERT_TRUE(OracleRecentConnection::updateRecentConnection(saved));
    SQLRecentConnectionList list = OracleRecentConnection::loadRecentConnectionsFromLocalKeychain();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first()->dictionaryRepresention(), saved->dictionaryRepresention());

    // Ids are matched without regard to case: "case-1" finds "Case-1", so the list stays at one
    // entry. The entry keeps the spelling it was first saved with and takes the new SID.
    OracleRecentConnectionPointer edited = oracleConnection(QStringLiteral("case-1"));
    edited->setSID(QStringLiteral("sales"));
    ASSERT_TRUE(OracleRecentConnection::updateRecentConnection(edited));
    list = OracleRecentConnection::loadRecentConnectionsFromCloudKeychain();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first()->connectionId(), QStringLiteral("Case-1"));
    EXPECT_EQ(std::static_pointer_cast<OracleRecentConnection>(list.first())->SID(), QStringLiteral("sales"));

    // Each thread saves a different id. If an update read the list, added its entry and wrote it
    // back without keeping the others out, one save could overwrite another's entry; with none
    // lost there are 1 + 4 = 5.
    QList<QThread*> threads;
    for (int index = 0; index < 4; ++index) {
        threads.append(QThread::create(
            [index] { OracleRecentConnection::updateRecentConnection(oracleConnection(QStringLiteral("T-%1").arg(index))); }));
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        // The thread has to finish before it is deleted, since destroying a running QThread aborts
        // the program.
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(OracleRecentConnection::loadRecentConnectionsFromLocalKeychain().size(), 5);
    // Removal ignores case too: "t-2" takes out "T-2", leaving 4 of the 5.
    EXPECT_TRUE(OracleRecentConnection::removeConnectionById(QStringLiteral("t-2")));
    {
        // The capture lasts for this block, so the one warning it counts comes from the failed
        // removal. An unknown id returns false and leaves the list as it was.
        const MorrowTest::LogCapture log;
        EXPECT_FALSE(OracleRecentConnection::removeConnectionById(QStringLiteral("T-9")));
        EXPECT_EQ(log.count(QStringLiteral("Warning. No connection to remove.")), 1);
    }
    EXPECT_EQ(OracleRecentConnection::loadRecentConnectionsFromLocalKeychain().size(), 4);
    EXPECT_EQ(OracleRecentConnection::loadRecentConnectionsFromCloudKeychain().size(), 4);
}

TEST(OracleSampleHelper, EntriesTakeTheirMembersAServiceNameAndMissingIdsAreMadeAnewAtEachParse)
{
    // The first entry lacks an id and has a numeric port; the second has an id and its port as a
    // string. A port that is not a JSON number is not converted, so the second one reads as 0.
    const QByteArray list = R"([{"alias": "HR", "host": "h", "port": 1522, "user": "u", "password": "p", "serviceName": "FREEPDB1"},
                               {"id": "S-2", "port": "1522"}])";
    const auto first = OracleSampleHelper::samplesFromData(list);
    const auto second = OracleSampleHelper::samplesFromData(list);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->size(), 2);
    EXPECT_TRUE(first->at(0)->connectionId().startsWith(QStringLiteral("SAMPLE-")));
    // "SAMPLE-" is 7 characters, and 36 is the length of a UUID written with hyphens and without
    // braces. The id is made during parsing, so the same data parsed twice gives two ids, and such
    // an entry cannot be recognised by id across parses.
    EXPECT_EQ(first->at(0)->connectionId().size(), 7 + 36);
    EXPECT_NE(first->at(0)->connectionId(), second->at(0)->connectionId());
    // The service name is kept in the SID field, with isSID false to say which of the two it is.
    EXPECT_EQ(first->at(0)->SID(), QStringLiteral("FREEPDB1"));
    EXPECT_FALSE(first->at(0)->isSID());
    EXPECT_EQ(first->at(0)->serverPort(), 1522u);
    EXPECT_EQ(first->at(0)->alias(), QStringLiteral("HR"));
    EXPECT_EQ(first->at(1)->connectionId(), QStringLiteral("S-2"));
    EXPECT_EQ(first->at(1)->serverPort(), 0u);
    EXPECT_FALSE(first->at(1)->SID());
    // Text that is not JSON gives no list at all, while a valid array whose elements are not
    // objects gives an empty one. Callers can thus tell a bad download from a list with no
    // samples.
    EXPECT_FALSE(OracleSampleHelper::samplesFromData("not json"));
    EXPECT_EQ(OracleSampleHelper::samplesFromData("[1]")->size(), 0);
    EXPECT_EQ(OracleSampleHelper::downloadURL().path(), QStringLiteral("/sampleServers/oracle.json"));
    // The shipped list parses.
    QFile shipped(QStringLiteral(":/MorrowOracle/OracleSampleServers.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // A failed parse is turned into an empty list, so it fails the expectation like an empty file
    // would.
    EXPECT_FALSE(OracleSampleHelper::samplesFromData(shipped.readAll()).value_or(OracleSampleHelper::ConnectionList()).isEmpty());
}

using OracleSampleDownloadTest = MorrowTest::SampleDownloadTest<OracleSampleHelper>;

// Three searches run in turn against the same cache file: with no network, with a reply that is
// not JSON, and with a good list. m_posted counts the announcements over the whole test, so each
// expected number includes the earlier ones.
TEST_F(OracleSampleDownloadTest, AValidCacheIsAnnouncedOnceAndAnInvalidDownloadOrNoNetworkChangesNothing)
{
    QFile cache(list().cacheFilePath());
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write(R"([{"id": "C-1", "serviceName": "cached"}])");
    cache.close();
    // Offline: nothing listens where the list is asked for.
    setAddress(QStringLiteral("https://127.0.0.1:1/sampleServers/oracle.json"));
    // Shorter than the 1500 ms of event handling below, so the failed request is over before the
    // results are checked. The single announcement then comes from the cache.
    list().setTimeout(1000);
    OracleSampleHelper::searchForSampleDatabases();
    MorrowTest::pumpEvents(std::chrono::milliseconds(1500));
    EXPECT_EQ(m_posted, 1);
    ASSERT_EQ(OracleSampleHelper::sampleDatabases().size(), 1);
    EXPECT_EQ(OracleSampleHelper::sampleDatabases().first()->SID(), QStringLiteral("cached"));
    {
        const auto server = serve("<html>not json</html>");
        ASSERT_TRUE(server->ready());
        OracleSampleHelper::searchForSampleDatabases();
        MorrowTest::pumpEvents(std::chrono::milliseconds(2000));
        // Still 1: the bad reply is not announced, and neither is the cache a second time. The
        // file is compared byte for byte to show that the reply was not written over it.
        EXPECT_EQ(m_posted, 1);
        EXPECT_EQ(OracleSampleHelper::sampleDatabases().size(), 1);
        ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
        EXPECT_EQ(cache.readAll(), QByteArray(R"([{"id": "C-1", "serviceName": "cached"}])"));
        cache.close();
    }
    {
        const auto server = serve(R"([{"id": "D-1"}, {"id": "D-2"}])");
        OracleSampleHelper::searchForSampleDatabases();
        ASSERT_TRUE(MorrowTest::waitUntil([] { return OracleSampleHelper::sampleDatabases().size() == 2; }, std::chrono::seconds(20)));
        // Gives a surplus announcement time to arrive before the count is checked. The expected 2
        // are the cache's and this download's.
        MorrowTest::pumpEvents(std::chrono::milliseconds(200));
        EXPECT_EQ(m_posted, 2);
        // Sample entries can hold a password, so the cache file written by the download must not
        // be readable by the group or by others.
        EXPECT_EQ(QFile(list().cacheFilePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    }
}
