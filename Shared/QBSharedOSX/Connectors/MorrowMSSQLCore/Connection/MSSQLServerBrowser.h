#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QByteArray>
#include <QString>

// The SQL Server Resolution Protocol as far as a client needs it: the TCP
// port of one named instance, asked of the browser service of one host over
// UDP. Blocks its caller for at most the wait.
class MORROWMSSQLCORE_EXPORT MSSQLServerBrowser {
public:
    static constexpr quint16 kDefaultPort = 1434;
    static constexpr int kWaitMs = 1000;

    // The port of the instance on the address, 0 when no answer named it.
    static quint16 instancePort(const QString& address, const QString& instance, quint16 browserPort = kDefaultPort,
                                int waitMs = kWaitMs);
    // The request for one instance (CLNT_UCAST_INST).
    static QByteArray instanceRequest(const QString& instance);
    // The "tcp" port of the instance in an answer (SVR_RESP); 0 when the
    // answer is malformed or names no TCP port for it.
    static quint16 portFromResponse(const QByteArray& response, const QString& instance);
};
