#pragma once

#include "MorrowOracleExport.h"

#include <QString>

#include <optional>

class OracleDatabaseConnectionDetails;

// Oracle connection descriptors, the parenthesised KEYWORD=value text
// "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=orcl)))".
// The client never gets the text: the connection window reads host, port
// and SID or service name out of it. Any thread.
namespace OracleConnectionDescriptor {

// What a descriptor names. Keywords are found in any letter case, as whole
// words (SID does not match the end of a longer keyword), with blanks
// allowed around "="; the first HOST, PORT, SID, SERVICE_NAME and PROTOCOL
// are taken, each on its own, their values trimmed. An empty value counts
// as none.
struct MORROWORACLE_EXPORT Parts {
    std::optional<QString> host;
    // 0 when there is none or it is not a number from 1 to 65535.
    quint64 port = 0;
    std::optional<QString> SID;
    std::optional<QString> serviceName;
    std::optional<QString> protocol;

    // The server field's text: the host, with ":port" when the port is
    // neither 0 nor the default; empty without a host.
    QString serverText() const;
    // The SID when there is one, else the service name, else empty.
    QString SIDOrServiceName() const;
    bool namesSID() const { return SID.has_value(); }
    // TCPS, which the ODBC connection cannot use.
    bool usesTCPS() const;
};

MORROWORACLE_EXPORT Parts read(const QString& text);

// The descriptor of the details: their own text when they use one,
// otherwise built from host (a port written there wins), port (0 is the
// default 1521) and SID or service name.
MORROWORACLE_EXPORT QString forDetails(const OracleDatabaseConnectionDetails& details);

} // namespace OracleConnectionDescriptor
