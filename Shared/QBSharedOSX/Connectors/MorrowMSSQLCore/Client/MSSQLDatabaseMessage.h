#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QList>
#include <QString>

#include <limits>

// One text FreeTDS reported while a login or a statement ran: a driver error
// (type 0) or a server message (type 1: errors, warnings, PRINT output).
struct MORROWMSSQLCORE_EXPORT MSSQLDatabaseMessage {
    static constexpr quint64 kNoLine = quint64(std::numeric_limits<qint64>::max());

    int type = 0;
    int msgno = 0;
    int msgstate = 0;
    int severity = 0;
    // Within the batch; kNoLine for driver errors.
    quint64 line = kNoLine;
    // Within the editor's text.
    quint64 calculatedLineNumber = kNoLine;
    QString msgtext;
    // The system's error number a driver error came with (ECONNREFUSED); 0 when none.
    int osError = 0;
    QString srvname;
    QString procname;

    // Driver errors always; server messages from severity 16.
    bool isError() const;
    // "Msg 208, Level 16, State 1, Procedure p, Line 3\r\n<text>"; a message
    // without a line leaves the location out.
    QString description() const;

    // A driver or server text as it is kept: without FreeTDS's note about its
    // configuration files, trimmed, "Adaptive Server" read as "Host".
    static QString cleanText(const char* text);
    // Server messages that are not kept: a changed database context or
    // language (5701, 5703).
    static bool isDroppedServerMessage(int msgno);
    // The messages FreeTDS reported on the calling thread (its handlers run
    // on the thread making the call), in order.
    static QList<MSSQLDatabaseMessage>& threadMessages();
};
