#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Grid/MorrowExportSnapshot.h>

#include <memory>
#include <mutex>

class MorrowDBC;

// A connection of its own that reads the rows of every table in one
// snapshot (REPEATABLE READ, started WITH CONSISTENT SNAPSHOT), so the
// script holds no child row whose parent came later, and with the session's
// time zone at UTC, the zone the script loads TIMESTAMPs in. A run opens it
// for all its tables; a table exported on its own opens one for itself.
// Closing it ends the transaction and drops the connection, which never goes
// back to the pool in its UTC session.
class MORROWMYSQLCORE_EXPORT MySQLExportSnapshot : public MorrowExportSnapshot {
public:
    // A new session of the details; null and the error when it could not start.
    static std::shared_ptr<MySQLExportSnapshot> open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    ~MySQLExportSnapshot() override;
    // Runs the block on the session's connection, one block at a time; the
    // locks its reading took on table definitions are let go after it.
    bool read(const ReadBlock& block, const QString& queryIdentifier, QBError* error) override;

private:
    explicit MySQLExportSnapshot(std::shared_ptr<MorrowDatabaseClient> client);

    std::mutex m_mutex;
    std::shared_ptr<MorrowDatabaseClient> m_client;
};
