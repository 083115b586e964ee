// The client against scripted servers (python3-mockupdb, testsupport/Mongo):
// what the real test server cannot show, authentication and the cancel.
#include "Client/MongoDBResultSet.h"
#include "Client/NewMongoDBClient.h"
#include "Connection/MongoDBDatabaseConnectionDetails.h"
#include "MongoDBTestSupport.h"
#include "MorrowTestSupport.h"

#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <thread>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// One scenario of mongo_scenarios.py in its own process.
class ScriptedMongo {
public:
    bool start(const QStringList& arguments)
    {
        m_process.setProgram(kPython);
        m_process.setArguments(QStringList{QStringLiteral(MORROW_MONGO_SCENARIOS)} + arguments);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray output;
        while (!output.contains('\n') && m_process.waitForReadyRead(20000))
            output += m_process.readAllStandardOutput();
        const QByteArray line = output.left(output.indexOf('\n')).trimmed();
        m_pending = output.mid(output.indexOf('\n') + 1);
        if (!line.startsWith("port "))
            return false;
        m_port = line.mid(5).toUShort();
        return m_port != 0;
    }

    std::shared_ptr<MongoDBDatabaseConnectionDetails> details() const
    {
        auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
        details->setHost(QStringLiteral("127.0.0.1"));
        details->setPort(m_port);
        details->setDatabase(QStringLiteral("shop"));
        return details;
    }

    // What the server saw, once the scenario has ended; the server then ends.
    QJsonObject report()
    {
        QByteArray output = m_pending;
        while (!output.contains("report ") || !output.endsWith('\n')) {
            if (!m_process.waitForReadyRead(40000))
                break;
            output += m_process.readAllStandardOutput();
        }
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith("report "))
                return QJsonDocument::fromJson(line.mid(7)).object();
        }
        ADD_FAILURE() << "no report: " << output.constData() << m_process.readAllStandardError().constData();
        return {};
    }

    ~ScriptedMongo()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
    QByteArray m_pending;
    quint16 m_port = 0;
};

class MongoDBScripted : public ::testing::Test {
protected:
    void SetUp() override
    {
        QProcess probe;
        probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import mockupdb")});
        if (probe.waitForFinished(20000) && probe.exitCode() == 0 && QFileInfo::exists(QStringLiteral(MORROW_MONGO_SCENARIOS)))
            return;
        if (MorrowTest::runningInCI())
            FAIL() << "python3-mockupdb is missing; scripts/install installs it";
        GTEST_SKIP() << "python3-mockupdb is missing";
    }
};

} // namespace

TEST_F(MongoDBScripted, ARefusedSaslStartFailsWithTheServersMessage)
{
    ScriptedMongo server;
    ASSERT_TRUE(server.start({QStringLiteral("auth_refused")}));
    auto details = server.details();
    details->setUsername(QStringLiteral("a@b"));
    details->setPassword(QStringLiteral("p:w"));
    details->setAuthenticationSource(QStringLiteral("accounts"));
    const auto client = details->createNewClient();
    QBError error;
    EXPECT_FALSE(client->connect(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Authentication failed.")))
        << MongoTest::text(error.localizedDescription());
    EXPECT_FALSE(client->isConnected());
    const QJsonObject seen = server.report();
    EXPECT_EQ(seen.value(QStringLiteral("mechanism")).toString(), QStringLiteral("SCRAM-SHA-256"));
    EXPECT_EQ(seen.value(QStringLiteral("user")).toString(), QStringLiteral("a@b"));
    EXPECT_EQ(seen.value(QStringLiteral("db")).toString(), QStringLiteral("accounts"));
}

TEST_F(MongoDBScripted, AScramExchangeAcceptsAPasswordOfAwkwardCharacters)
{
    const QString password = QStringLiteral("p@ss:w/rd%é");
    ScriptedMongo server;
    ASSERT_TRUE(server.start({QStringLiteral("scram"), password}));
    auto details = server.details();
    details->setUsername(QStringLiteral("a@b"));
    details->setPassword(password);
    const auto client = std::dynamic_pointer_cast<NewMongoDBClient>(details->createNewClient());
    QBError error;
    EXPECT_TRUE(client->connect(&error)) << MongoTest::text(error.localizedDescription());
    EXPECT_EQ(client->serverVersion(), QStringLiteral("MongoDB 7.0.0"));
    const QJsonObject seen = server.report();
    EXPECT_TRUE(seen.value(QStringLiteral("proofAccepted")).toBool()) << MongoTest::text(QString::fromUtf8(QJsonDocument(seen).toJson()));
    EXPECT_EQ(seen.value(QStringLiteral("user")).toString(), QStringLiteral("a@b"));
    // Without an authentication source the account's database is the connection's.
    EXPECT_EQ(seen.value(QStringLiteral("db")).toString(), QStringLiteral("shop"));
}

TEST_F(MongoDBScripted, ACancelIsSeenAtTheNextHandOverAndEndsTheCursor)
{
    // The first batch holds 150 documents: a cancel made at the first
    // hand-over keeps its one row; one that comes after it, while the next
    // rows are read, is seen at the second hand-over and keeps 101. Neither
    // asks for more, and both end the server's cursor.
    for (const auto& [cancelAt, kept] : {std::pair{1, 1u}, std::pair{2, 101u}}) {
        SCOPED_TRACE(cancelAt);
        ScriptedMongo server;
        ASSERT_TRUE(server.start({QStringLiteral("cancel")}));
        const auto client = std::dynamic_pointer_cast<NewMongoDBClient>(server.details()->createNewClient());
        QBError error;
        ASSERT_TRUE(client->connect(&error)) << MongoTest::text(error.localizedDescription());

        QBNoSQLFilter filter;
        filter.setCollectionPath({QStringLiteral("orders")});
        auto holder = std::make_shared<QBDatabaseResultSetHelper>();
        int handOvers = 0;
        const bool succeeded = client->executeFilter(
            filter, holder, {}, {},
            [&, cancelAt = cancelAt] {
                if (++handOvers == cancelAt)
                    holder->cancel();
            },
            {}, &error);
        EXPECT_TRUE(succeeded) << MongoTest::text(error.localizedDescription());
        const auto sets = holder->resultSets();
        ASSERT_EQ(sets.size(), 1);
        EXPECT_EQ(sets.first()->numberOfRows(), kept);
        EXPECT_EQ(std::dynamic_pointer_cast<MongoDBResultSet>(sets.first())->documentCount(), kept);
        EXPECT_TRUE(sets.first()->messages().isEmpty()) << "no completion message";
        EXPECT_FALSE(sets.first()->finished());
        const QJsonObject seen = server.report();
        EXPECT_FALSE(seen.value(QStringLiteral("getMore")).toBool());
        EXPECT_EQ(seen.value(QStringLiteral("killed")).toVariant().toList(), QVariantList{4242});
        client->disconnect();
    }
}
