#pragma once

#include "MorrowOracleExport.h"
#include "OracleDriver.h"

#include <optional>
#include <string>

// The settings the bridge's connect decodes from its JSON text.
struct OracleBridgeConfig {
    std::string host;
    int64_t port = 0;
    std::string serviceName;
    std::string sid;
    bool isSID = false;
    std::string user;
    std::string password;
    int64_t role = 0;
};

// Which ODBC driver the bridge opens and how it speaks to it: the vendor's
// Oracle driver (the user installs and registers it with unixODBC under a
// name that is a setting), or the stand-ins the tests and benchmarks use.
class MORROWORACLE_EXPORT OracleDriverProfile {
public:
    enum class Kind { Oracle, PostgreSQL, MariaDB };

    Kind kind = Kind::Oracle;
    // The driver's name in odbcinst.ini, or the path of its library.
    std::string driverName;

    // The user default that names the Oracle driver.
    static const char* driverNameKey();
    static const char* defaultDriverName();
    // The profile in force: the one set for this process, else the Oracle
    // driver named by the user default.
    static OracleDriverProfile current();
    // Tests and benchmarks choose a stand-in driver; nullopt goes back to
    // the user's setting.
    static void setCurrent(const std::optional<OracleDriverProfile>& profile);

    // The connection string and session set-up, or false and the reason
    // (a role or a transport the driver cannot pass).
    bool buildTarget(const OracleBridgeConfig& config, OracleDriverTarget* target, std::string* error) const;
    // DBMS_OUTPUT: the enabling statement and the fetch block with two
    // output parameters (line, status); empty when the server has none.
    std::string enableOutputStatement() const;
    std::string getLineStatement() const;
    // What follows a single-row INSERT so that the driver hands back the
    // new row's ROWID in one text output parameter; empty where the server
    // has no ROWID (the stand-ins), and the INSERT then runs as written.
    std::string insertReturningRowIdClause() const;

    // A value of a connection string: as it is when plain, else "{value}"
    // with "}" doubled.
    static std::string quoted(const std::string& value);
};
