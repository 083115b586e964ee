#pragma once

#include "MorrowPostgresCoreExport.h"

#include <QString>

class MorrowDatabaseClient;
class QBError;

// Moves rows from one session to another in COPY's own text format, with no
// SQL made of them: the source's COPY … TO STDOUT read as it comes and
// written as it comes to the target's COPY … FROM STDIN. The source reads in
// whatever transaction its session is in (an export's snapshot). Either side
// failing ends the other's COPY (the target's refused with the reason, the
// source's asked to stop and read to its end), so both sessions are idle
// again, with no statement running and nothing half-loaded kept.
class MORROWPOSTGRESCORE_EXPORT PostgresCopyPipe {
public:
    // sourceCopy is a COPY … TO STDOUT and targetCopy a COPY … FROM STDIN of
    // the same columns; both clients are PostgreSQL ones. False with the
    // error (the side's own message) when the rows did not all go in.
    static bool run(MorrowDatabaseClient& source, const QString& sourceCopy, MorrowDatabaseClient& target,
                    const QString& targetCopy, QBError* error);
};
