#pragma once

#include "MorrowCoreExport.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class MorrowDatabaseClient;
class QBError;

// One view of the database for a whole export run: every table's rows are
// read as of the same moment, so the rows of one table agree with those of
// another (a child's parent is in the script) however the database changes
// meanwhile. Made by the connection's export logic when a run starts and
// kept until it ends; used by the run's thread only.
class MORROWCORE_EXPORT MorrowExportSnapshot {
public:
    using ReadBlock = std::function<void(const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error)>;
    virtual ~MorrowExportSnapshot();
    // Runs the block on a client whose reads see the snapshot, inside a
    // read-only transaction: one that ends after it, or the snapshot's own,
    // held until it closes. False with the error when the snapshot could not
    // be joined or the block failed.
    virtual bool read(const ReadBlock& block, const QString& queryIdentifier, QBError* error) = 0;
    // For a copy loaded straight into another database (Duplicate), asked
    // before any table is written: true when the connector moves each
    // table's rows from the snapshot into the copy's session itself while the
    // copy loads, the script holding one statement of the snapshot's in
    // place of a table's INSERTs. False (the base) keeps the INSERTs.
    virtual bool beginStraightCopies();
    // Runs a statement of such a script on the copy's session: nothing when
    // the snapshot wrote no such statement, else whether every row went in
    // (false with the error, both sessions idle and the table's rows left out).
    // A connector that loads tables on sessions of its own beside the copy's
    // answers true once it has handed the rows over, and false with the error
    // at a later statement of the script when they did not all go in; it
    // holds those sessions until the snapshot goes.
    virtual std::optional<bool> runStraightCopy(const QString& statement, MorrowDatabaseClient& target, QBError* error);

    // A statement of such a script as the snapshot keeps it and as the
    // copy's loader hands it back: without the comment lines heading it and
    // its closing semicolons.
    static QString straightCopyKey(const QString& statement);
};
