#pragma once

#include <Tds/TdsTestServer.h>

#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <memory>

class MSSQLClient;
class MSSQLDatabaseConnectionDetails;
class QBDatabaseResultSet;
class QBDatabaseResultSetHelper;

namespace MSSQLTest {

inline const QString kUser = QStringLiteral("sa");
inline const QString kPassword = QStringLiteral("Secret#1");

// A started test server with the login above; the library set up first.
std::unique_ptr<TdsTestServer> startServer();
// Plain details for the server (its TLS tests set their own level).
std::shared_ptr<MSSQLDatabaseConnectionDetails> details(const TdsTestServer& server);
std::shared_ptr<MSSQLClient> connectedClient(const std::shared_ptr<MSSQLDatabaseConnectionDetails>& details,
                                             QBError* error = nullptr);

// One run of a query tab.
struct TabRun {
    std::shared_ptr<QBDatabaseResultSetHelper> holder;
    QBError error;
    QList<qint64> handOvers;
};
TabRun run(MSSQLClient& client, const QStringList& statements);
QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set);
// The texts of a set's server messages.
QStringList serverMessages(const std::shared_ptr<QBDatabaseResultSet>& set);

} // namespace MSSQLTest
