/*
 * Turns decoded connection settings into what a driver needs to open a session: an ODBC connection
 * string, the statements to run first and the texts to scrub from messages. The profile in force
 * is either a process-wide override, kept behind a mutex, or one built afresh from the user
 * default. Its kind then selects the string's attributes and the SQL for output lines and ROWIDs,
 * where an empty text means the server has no such feature.
 */
#include "bridge/OracleDriverProfile.h"

#include <QBCore/Platform/QBUserDefaults.h>

#include <QUrl>

#include <mutex>

namespace {

std::mutex& oracleProfileLock()
{
    static std::mutex lock;
    return lock;
}

// Read or assign this only while holding oracleProfileLock(); the function hands out a bare
// reference and takes no lock itself.
std::optional<OracleDriverProfile>& oracleProfileOverride()
{
    static std::optional<OracleDriverProfile> profile;
    return profile;
}

} // namespace

const char* OracleDriverProfile::driverNameKey()
{
    return "com.morrow.bench.oracle.odbcDriver";
}

const char* OracleDriverProfile::defaultDriverName()
{
    // The name Oracle's Instant Client ODBC package registers by default.
    return "Oracle 21 ODBC driver";
}

OracleDriverProfile OracleDriverProfile::current()
{
    {
        std::lock_guard guard(oracleProfileLock());
        // The copy is made while the guard is still held, so a concurrent setCurrent cannot change
        // it midway. The lock is released before the user defaults are read.
        if (oracleProfileOverride())
            return *oracleProfileOverride();
    }
    OracleDriverProfile profile;
    const QString name =
        QBUserDefaults::standardUserDefaults().stringForKey(QString::fromLatin1(driverNameKey())).trimmed();
    // A name of blanks only is empty after trimming and so also falls back to the default.
    profile.driverName = name.isEmpty() ? std::string(defaultDriverName()) : name.toStdString();
    return profile;
}

void OracleDriverProfile::setCurrent(const std::optional<OracleDriverProfile>& profile)
{
    std::lock_guard guard(oracleProfileLock());
    oracleProfileOverride() = profile;
}

// An empty value becomes "{}", and "a;b}c" becomes "{a;b}}c}": without the doubling, the inner
// brace would end the value early.
std::string OracleDriverProfile::quoted(const std::string& value)
{
    // Plain values go as they are: not every driver reads braces around
    // every attribute.
    if (!value.empty() && value.find_first_of(";{}= \t") == std::string::npos)
        return value;
    std::string out = "{";
    for (char c : value) {
        out.push_back(c);
        if (c == '}')
            out.push_back('}');
    }
    out.push_back('}');
    return out;
}

bool OracleDriverProfile::buildTarget(const OracleBridgeConfig& config, OracleDriverTarget* target,
                                      std::string* error) const
{
    // Refused before anything is written, so the target stays untouched on failure. Any other role
    // number connects as a normal user.
    if (config.role == 1 || config.role == 2) {
        // No ODBC driver takes the administrative roles as a connection attribute.
        *error = std::string("the ODBC driver cannot connect as ") + (config.role == 1 ? "SYSDBA" : "SYSOPER") +
                 "; connect as a normal user";
        return false;
    }
    target->driverName = driverName;
    target->secrets.clear();
    // A driver message may repeat the password in any of these spellings: "a}b" is listed as
    // "{a}}b}", "a}b" and "a%7Db". An empty password adds no entry.
    if (!config.password.empty()) {
        target->secrets.push_back(quoted(config.password));
        target->secrets.push_back(config.password);
        target->secrets.push_back(QUrl::toPercentEncoding(QString::fromStdString(config.password)).toStdString());
    }
    const std::string port = std::to_string(config.port);
    std::string text = "DRIVER=" + quoted(driverName) + ";";
    switch (kind) {
    case Kind::Oracle: {
        std::string host = config.host;
        // A colon marks an IPv6 address, whose own colons would blur with the port's: "::1", port
        // 1521 and service "ORCL" give "//[::1]:1521/ORCL". The descriptor names the host in a
        // field of its own and takes it without added brackets.
        if (host.find(':') != std::string::npos && host.front() != '[')
            host = "[" + host + "]";
        // Easy Connect for a service name; a descriptor for an SID.
        const std::string database =
            config.isSID ? "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=" + config.host + ")(PORT=" + port +
                               "))(CONNECT_DATA=(SID=" + config.sid + ")))"
                         : "//" + host + ":" + port + "/" + config.serviceName;
        text += "DBQ=" + quoted(database) + ";";
        // Cells are read as text, so these fix the form of dates and numbers whatever the
        // session's defaults are.
        target->sessionSetup = {
            "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'",
            "ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF9'",
            "ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM'",
            "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'",
        };
        break;
    }
    case Kind::PostgreSQL:
        // Rows come from a server-side cursor a block at a time, so a long
        // result is neither held whole nor waited for.
        text += "SERVER=" + quoted(config.host) + ";PORT=" + port + ";DATABASE=" +
                quoted(config.isSID ? config.sid : config.serviceName) + ";UseDeclareFetch=1;Fetch=1000;";
        target->sessionSetup = {};
        break;
    case Kind::MariaDB:
        text += "SERVER=" + quoted(config.host) + ";PORT=" + port + ";DATABASE=" +
                quoted(config.isSID ? config.sid : config.serviceName) + ";";
        target->sessionSetup = {};
        break;
    }
    text += "UID=" + quoted(config.user) + ";PWD=" + quoted(config.password) + ";";
    target->connectionString = text;
    return true;
}

std::string OracleDriverProfile::enableOutputStatement() const
{
    switch (kind) {
    case Kind::Oracle:
        return "BEGIN DBMS_OUTPUT.ENABLE(NULL); END;";
    case Kind::PostgreSQL:
        return "SELECT dbms_output.enable(NULL)";
    case Kind::MariaDB:
        break;
    }
    return {};
}

std::string OracleDriverProfile::getLineStatement() const
{
    switch (kind) {
    case Kind::Oracle:
        // The markers are bound by position: the line first, then the status, as
        // OracleDriverLineReader reads them.
        return "BEGIN\nDBMS_OUTPUT.GET_LINE(?, ?);\nEND;";
    case Kind::PostgreSQL:
        return "{call dbms_output.get_line(?, ?)}";
    case Kind::MariaDB:
        break;
    }
    return {};
}

std::string OracleDriverProfile::insertReturningRowIdClause() const
{
    // The leading space lets the clause be appended straight to the statement's text.
    return kind == Kind::Oracle ? " RETURNING ROWID INTO ?" : std::string();
}
