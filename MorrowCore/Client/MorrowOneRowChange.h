#pragma once

#include "MorrowCoreExport.h"

#include <QString>

class MorrowDatabaseClient;
class QBError;

// An edit of the one row the grid shows, made on the server: kept only when
// it touched exactly that row, so a row changed or deleted since it was read,
// or a key that picks out several rows, is never edited by mistake. Every
// edit-row helper reports those cases with these texts.
class MORROWCORE_EXPORT MorrowOneRowChange {
public:
    // "No row was changed. The row may have been changed or deleted since it was loaded."
    static QString noRowText();
    // "The change would have changed <rows> rows instead of one and was rolled back."
    static QString severalRowsText(qint64 rows);
    // Null for exactly one row; else the error (code -2 of the domain) with
    // the text for none or for several.
    static QBError errorForChangedRows(qint64 rows, const QString& domain);

    // Runs the statement in a transaction of the client, its cursor read to
    // the end before the transaction ends, and commits only when it changed
    // exactly one row. Otherwise rolls back and sets the error: the
    // statement's (the client's last error when the cursor gives none), the
    // commit's, or that of errorForChangedRows. True once committed.
    static bool apply(MorrowDatabaseClient& client, const QString& statement, const QString& domain, QBError* error);
};
