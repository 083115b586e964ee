#pragma once

#include "MorrowPostgresCoreExport.h"

#include <QStringList>

#include <memory>

class MorrowDBC;
class MorrowExportScriptWriter;
class PostgresExportSnapshot;
class QBError;

// The database's large objects in a script, as the dump tool carries them:
// each made again under its own oid with its bytes, a piece at a time (a
// second load of the script makes it afresh). Their owners, comments and
// grants are not carried, as no object's are. They are written once a run,
// with the rows of the first table that has a column of type oid (or a
// domain over it), which is how a table refers to one.
class MORROWPOSTGRESCORE_EXPORT PostgresExportLargeObjects {
public:
    // Whether the table has such a column while the database holds any
    // large object, from the run's one read over every table; false, with
    // the error, when that could not be read.
    static bool tableRefersToThem(PostgresExportSnapshot& snapshot, const QStringList& tablePath, QBError* error);
    // Writes every large object of the database; false, with the error,
    // when one could not be read (the script then says so in a comment).
    static bool write(const std::shared_ptr<MorrowDBC>& dbc, MorrowExportScriptWriter& out, QBError* error);
    // The bytes read and written in one statement.
    static constexpr qint64 pieceBytes = 1024 * 1024;
};
