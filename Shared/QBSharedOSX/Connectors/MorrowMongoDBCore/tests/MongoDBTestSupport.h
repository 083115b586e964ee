#pragma once

#include "Connection/MongoDBDatabaseConnectionDetails.h"

#include <QJsonObject>
#include "MorrowChildProcess.h"
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <memory>

class MorrowDatabaseClient;

// The JS wire server scripts/test starts (MORROW_TEST_MONGO), seeded through
// libmongoc, each test in a database of its own.
namespace MongoTest {

inline constexpr const char* kServerVariable = "MORROW_TEST_MONGO";

// Details of the test server with that database.
std::shared_ptr<MongoDBDatabaseConnectionDetails> details(const QString& database);
// A database name no other test of this run uses.
QString uniqueDatabase(const QString& prefix);
// Inserts the documents (extended JSON) into the collection; false and a
// failure of the test when the server refused them.
bool seed(const QString& database, const QString& collection, const QStringList& documents);
// Inserts count documents made by the block from their position (0, 1, ...),
// in batches.
bool seedMany(const QString& database, const QString& collection, int count, const std::function<QString(int)>& document);
// For test failure messages.
inline std::string text(const QString& value)
{
    return value.toStdString();
}
// A connected client of the details.
std::shared_ptr<MorrowDatabaseClient> connectedClient(const std::shared_ptr<MongoDBDatabaseConnectionDetails>& details);

// Whether python3-mockupdb and the scenarios are here.
bool scriptedServersAvailable();

// One scenario of testsupport/Mongo/mongo_scenarios.py in its own process.
class ScriptedMongo {
public:
    ScriptedMongo() = default;
    ScriptedMongo(const ScriptedMongo&) = delete;
    ScriptedMongo& operator=(const ScriptedMongo&) = delete;
    ~ScriptedMongo();

    // Starts it and waits for its port.
    bool start(const QStringList& arguments);
    quint16 port() const { return m_port; }
    // Details of it on 127.0.0.1 with the database "shop".
    std::shared_ptr<MongoDBDatabaseConnectionDetails> details() const;
    // What the server saw, once the scenario has ended; the server then ends.
    QJsonObject report();

private:
    MorrowTest::ChildProcess m_process;
    QByteArray m_pending;
    quint16 m_port = 0;
};

} // namespace MongoTest

// Skips the test without python3-mockupdb, and fails it in CI.
#define MONGO_REQUIRE_SCRIPTED_SERVERS()                                                                                  \
    do {                                                                                                                  \
        if (!MongoTest::scriptedServersAvailable()) {                                                                     \
            if (MorrowTest::runningInCI())                                                                                \
                FAIL() << "python3-mockupdb is missing; scripts/install installs it";                                    \
            GTEST_SKIP() << "python3-mockupdb is missing";                                                                \
        }                                                                                                                 \
    } while (false)

namespace MongoTest {

} // namespace MongoTest
