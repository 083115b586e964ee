#pragma once

#include "MorrowMySQLCoreExport.h"

#include <functional>
#include <memory>
#include <mutex>

class MorrowDBC;
class MorrowDatabaseClient;
class QBError;

// A connection of its own, held while an export runs, that reads the rows of
// every table in one snapshot (REPEATABLE READ, started WITH CONSISTENT
// SNAPSHOT), so the script holds no child row whose parent came later, and
// with the session's time zone at UTC, the zone the script loads
// TIMESTAMPs in. The run's prelude opens it for the details the exporters
// are given; a table exported outside a run reads in a session of its own.
// Closing it (the last owner letting go) ends the transaction and drops the
// connection.
class MORROWMYSQLCORE_EXPORT MySQLExportSnapshot : public std::enable_shared_from_this<MySQLExportSnapshot> {
public:
    using Block = std::function<void(const std::shared_ptr<MorrowDatabaseClient>&, QBError*)>;

    // A new session of the details; null and the error when it could not start.
    static std::shared_ptr<MySQLExportSnapshot> open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The session a run opened for these details, while it is open.
    static std::shared_ptr<MySQLExportSnapshot> forRun(const MorrowDBC& dbc);
    // Makes this the session of the runs of these details while it lives.
    void serveRunsOf(const MorrowDBC& dbc);

    explicit MySQLExportSnapshot(std::shared_ptr<MorrowDatabaseClient> client);
    ~MySQLExportSnapshot();
    MySQLExportSnapshot(const MySQLExportSnapshot&) = delete;
    MySQLExportSnapshot& operator=(const MySQLExportSnapshot&) = delete;

    // Runs the block on the session's connection, one block at a time.
    bool run(const Block& block, QBError* error);

private:
    std::mutex m_mutex;
    std::shared_ptr<MorrowDatabaseClient> m_client;
    const MorrowDBC* m_served = nullptr;
};
