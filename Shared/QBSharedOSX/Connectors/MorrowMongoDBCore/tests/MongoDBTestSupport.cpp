/*
 * Gives the tests a MongoDB server to talk to, in two ways. seed and seedMany turn extended JSON
 * into BSON, gather it in a Pending batch and insert it through one libmongoc client shared by the
 * whole process, while details and connectedClient reach the same server through the connector's
 * own client. ScriptedMongo instead runs a Python scenario in a child process: start reads its
 * port line, details points a connection at that port, and report collects the JSON the process
 * prints.
 */
#include "MongoDBTestSupport.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBError.h>

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>
#include <mongoc/mongoc.h>

#include <memory>

namespace {

// One driver client for seeding, made on first use.
mongoc_client_t* seedingClient()
{
    // The static's initializer runs once, so mongoc_init comes before the client is made and is
    // not repeated. directConnection keeps the driver on the given address instead of following
    // the members a replica set reports.
    static mongoc_client_t* client = [] {
        mongoc_init();
        const QByteArray uri = (QStringLiteral("mongodb://") + MorrowTest::serverAddress(MongoTest::kServerVariable)
                                + QStringLiteral("/?directConnection=true"))
                                   .toUtf8();
        return mongoc_client_new(uri.constData());
    }();
    return client;
}

// Documents waiting to be inserted (a plain array: bson_t is over-aligned,
// which a container's template argument would drop).
struct Pending {
    static constexpr size_t kCapacity = 5000;
    const bson_t* documents[kCapacity];
    size_t count = 0;
};

// Sends the batch and empties it whether or not the server took it. The documents are destroyed
// here, so callers must not touch them afterwards.
bool insert(const QString& database, const QString& collection, Pending& pending)
{
    // libmongoc refuses an insert of no documents, so an empty batch counts as done. This lets
    // seed and seedMany end with an unconditional insert.
    if (pending.count == 0)
        return true;
    mongoc_collection_t* target = mongoc_client_get_collection(seedingClient(), database.toUtf8().constData(),
                                                               collection.toUtf8().constData());
    bson_error_t error;
    const bool inserted = mongoc_collection_insert_many(target, pending.documents, pending.count, nullptr, nullptr, &error);
    mongoc_collection_destroy(target);
    for (size_t index = 0; index < pending.count; ++index)
        bson_destroy(const_cast<bson_t*>(pending.documents[index]));
    pending.count = 0;
    EXPECT_TRUE(inserted) << error.message;
    return inserted;
}

// Null for malformed JSON, which also fails the test. Otherwise the caller owns the document until
// insert destroys it.
bson_t* parsed(const QString& json)
{
    const QByteArray text = json.toUtf8();
    bson_error_t error;
    bson_t* document = bson_new_from_json(reinterpret_cast<const uint8_t*>(text.constData()), text.size(), &error);
    EXPECT_TRUE(document) << error.message << ": " << text.constData();
    return document;
}

} // namespace

namespace MongoTest {

std::shared_ptr<MongoDBDatabaseConnectionDetails> details(const QString& database)
{
    auto result = std::make_shared<MongoDBDatabaseConnectionDetails>();
    const QString address = MorrowTest::serverAddress(kServerVariable);
    // Splits at the last colon: localhost:27017 gives the host localhost and the port 27017.
    const qsizetype colon = address.lastIndexOf(u':');
    result->setHost(address.left(colon));
    result->setPort(address.mid(colon + 1).toULongLong());
    result->setDatabase(database);
    result->setConnectionId(QStringLiteral("mongo-test-") + database);
    return result;
}

QString uniqueDatabase(const QString& prefix)
{
    // The process id separates test processes that share a server, the counter the calls within
    // one process: the prefix shop in process 4321 gives shop_4321_0, then shop_4321_1.
    static QAtomicInteger<int> counter;
    return QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddOrdered(1));
}

bool seed(const QString& database, const QString& collection, const QStringList& documents)
{
    auto pending = std::make_unique<Pending>();
    for (const QString& json : documents) {
        bson_t* document = parsed(json);
        if (!document)
            return false;
        pending->documents[pending->count++] = document;
        if (pending->count == Pending::kCapacity && !insert(database, collection, *pending))
            return false;
    }
    return insert(database, collection, *pending);
}

bool seedMany(const QString& database, const QString& collection, int count, const std::function<QString(int)>& document)
{
    auto pending = std::make_unique<Pending>();
    for (int index = 0; index < count; ++index) {
        bson_t* made = parsed(document(index));
        if (!made)
            return false;
        pending->documents[pending->count++] = made;
        if (pending->count == Pending::kCapacity && !insert(database, collection, *pending))
            return false;
    }
    // A count of 12,000 sends two batches of 5,000 in the loop and the remaining 2,000 here. After
    // exactly 5,000 the batch is already empty and this returns true.
    return insert(database, collection, *pending);
}

std::shared_ptr<MorrowDatabaseClient> connectedClient(const std::shared_ptr<MongoDBDatabaseConnectionDetails>& details)
{
    auto client = details->createNewClient();
    QBError error;
    EXPECT_TRUE(client->connect(&error)) << error.localizedDescription().toStdString();
    // EXPECT_TRUE records the failure but lets the test go on, so callers have to check for null.
    return error.isNull() ? client : nullptr;
}

} // namespace MongoTest

namespace MongoTest {

bool scriptedServersAvailable()
{
    // Probed once per process, as starting Python may take seconds; later calls return the stored
    // answer.
    static const bool available = [] {
        const auto probe = MorrowTest::ChildProcess().run(
            QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mockupdb")}, {},
            std::chrono::seconds(20));
        return probe.ok && QFileInfo::exists(QStringLiteral(MORROW_MONGO_SCENARIOS));
    }();
    return available;
}

bool ScriptedMongo::start(const QStringList& arguments)
{
    if (!m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(MORROW_MONGO_SCENARIOS)} + arguments))
        return false;
    QByteArray output;
    while (!output.contains('\n') && m_process.waitForReadyRead(std::chrono::seconds(20)))
        output += m_process.readAllStandardOutput();
    const QByteArray line = output.left(output.indexOf('\n')).trimmed();
    // Output that arrived behind the port line belongs to the report and is kept for it: "port
    // 5001\nrep" leaves "rep" here.
    m_pending = output.mid(output.indexOf('\n') + 1);
    if (!line.startsWith("port "))
        return false;
    // toUShort gives 0 for text that is no number or lies above 65535, so 0 stands for a failed
    // start.
    m_port = line.mid(5).toUShort();
    return m_port != 0;
}

std::shared_ptr<MongoDBDatabaseConnectionDetails> ScriptedMongo::details() const
{
    auto details = std::make_shared<MongoDBDatabaseConnectionDetails>();
    details->setHost(QStringLiteral("127.0.0.1"));
    details->setPort(m_port);
    details->setDatabase(QStringLiteral("shop"));
    return details;
}

QJsonObject ScriptedMongo::report()
{
    QByteArray output = m_pending + m_process.readAllStandardOutput();
    // Output comes in pieces, so a report counts as complete only once its marker is there and the
    // output ends in a newline. The 40 seconds apply to each wait, not to the whole loop; after a
    // wait that fails, the lines below still search what has arrived.
    while (!output.contains("report ") || !output.endsWith('\n')) {
        if (!m_process.waitForReadyRead(std::chrono::seconds(40)))
            break;
        output += m_process.readAllStandardOutput();
    }
    m_process.closeWriteChannel();
    m_process.waitForFinished(std::chrono::seconds(10));
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("report "))
            return QJsonDocument::fromJson(line.mid(7)).object();
    }
    ADD_FAILURE() << "no report: " << output.constData() << m_process.readAllStandardError().constData();
    return {};
}

ScriptedMongo::~ScriptedMongo()
{
    // Ends the server of a test that returned before calling report.
    if (m_process.isRunning()) {
        m_process.closeWriteChannel();
        // Killed if it has not ended by then.
        m_process.waitForFinished(std::chrono::seconds(3));
    }
}

} // namespace MongoTest
