#pragma once

#include <QBCore/Platform/QBError.h>

#include <QList>
#include <QStringList>

#include <memory>

class FakeSnowflakeServer;
class SnowflakeClient;
class SnowflakeDatabaseConnectionDetails;

namespace SnowflakeTest {

// The test program's one fake service, started on first use; the library
// trusts its CA and resolves its account host to it.
FakeSnowflakeServer& server();
// Details for the fake's test account.
std::shared_ptr<SnowflakeDatabaseConnectionDetails> details();
std::shared_ptr<SnowflakeClient> connectedClient(QBError* error = nullptr);

} // namespace SnowflakeTest
