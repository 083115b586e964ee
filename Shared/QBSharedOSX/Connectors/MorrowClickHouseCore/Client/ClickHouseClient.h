#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowClickHouseCore/Client/GenericSQLClient.h>

class ClickHouseDatabaseConnectionDetails;

// The generic client over the ClickHouse bridge.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseClient : public GenericSQLClient {
public:
    explicit ClickHouseClient(std::shared_ptr<MorrowDBC> dbc);
    ~ClickHouseClient() override;

    static MorrowDatabaseClientClass clientClass();
    // The bridge's table: the sixteen functions and the result-error slot.
    static GenericSQLDriverFunctions clickHouseDriverFunctions();
    // The configuration for the details: host, port (0: 9000), user,
    // password, database ("default" when none), useSSL (1 for the ports
    // 443, 8443 and 9440 and when the details ask for TLS).
    static QByteArray connectionJSON(const ClickHouseDatabaseConnectionDetails& details);
    // A PEM file of CAs trusted besides the system's; for tests of the
    // HTTPS port with a throw-away CA.
    static void setTrustedCAFileForTests(const QString& path);

protected:
    GenericSQLDriverFunctions driverFunctions() const override;
    QByteArray buildConnectionJSON() const override;
};
