/*
 * Sets up what the connector's tests share: a local TDS test server, the details to reach it, a
 * logged-in client and a way to run statements as a query tab does. The steps build on each other:
 * details() reads address and port from a started server, connectedClient() logs in with those
 * details, and run() needs that client. Failures come back as null pointers or in an error object,
 * so a test should assert on each result before using it.
 */
#include "MSSQLTestSupport.h"

#include "Client/MSSQLClient.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>

#include <QUuid>

namespace MSSQLTest {

std::unique_ptr<TdsTestServer> startServer()
{
    MSSQLClient::initializeLibrary();
    auto server = std::make_unique<TdsTestServer>();
    // The login is added before the start, so it's known by the time a client can connect.
    server->addLogin(kUser, kPassword);
    if (!server->start())
        return nullptr;
    return server;
}

std::shared_ptr<MSSQLDatabaseConnectionDetails> details(const TdsTestServer& server)
{
    auto details = std::make_shared<MSSQLDatabaseConnectionDetails>();
    // A new id on each call keeps the connections of different tests apart.
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    details->setHost(server.address());
    details->setPort(server.port());
    details->setUsername(kUser);
    details->setPassword(kPassword);
    details->setEncryptionLevel(MSSQLEncryptionPlain);
    return details;
}

std::shared_ptr<MSSQLClient> connectedClient(const std::shared_ptr<MSSQLDatabaseConnectionDetails>& details, QBError* error)
{
    auto client = std::make_shared<MSSQLClient>(details);
    QBError failure;
    if (!client->connect(&failure)) {
        // The caller's error is written only when connecting fails, and a null pointer is allowed.
        if (error)
            *error = failure;
        return nullptr;
    }
    return client;
}

// Runs the statements in one call and returns the result sets, the error and the number of sets
// that each hand-over added.
TabRun run(MSSQLClient& client, const QStringList& statements)
{
    TabRun result;
    result.holder = std::make_shared<QBDatabaseResultSetHelper>();
    MorrowQueryDetailsList list;
    qint64 location = 0;
    quint64 line = 0;
    for (const QString& statement : statements) {
        list.append(QBQueryDetails::detailsWithQuery(statement, line, QBRange{location, qint64(statement.size())}));
        location += statement.size() + 1;
        line += quint64(statement.count(u'\n')) + 1;
    }
    quint64 handed = 0;
    client.executeQueryDetails(list, result.holder,
                               {nullptr,
                                [&] {
                                    // The holder knows just the running total, so the difference
                                    // is stored: totals of 2 and then 3 give hand-overs of 2 and
                                    // 1.
                                    const quint64 total = result.holder->totalResultCount();
                                    result.handOvers.append(qint64(total - handed));
                                    handed = total;
                                },
                                nullptr},
                               &result.error);
    return result;
}

QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set)
{
    QStringList texts;
    for (const auto& message : set->messages())
        texts.append(message.string());
    return texts;
}

// Each server message is a map, of which the "message" entry is kept. Without that entry the text
// is empty, so the list still has one item per message.
QStringList serverMessages(const std::shared_ptr<QBDatabaseResultSet>& set)
{
    QStringList texts;
    for (const QVariant& message : set->serverMessages())
        texts.append(message.toMap().value(QStringLiteral("message")).toString());
    return texts;
}

} // namespace MSSQLTest
