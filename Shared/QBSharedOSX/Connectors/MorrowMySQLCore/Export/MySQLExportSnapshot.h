#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Export/MorrowExportSnapshot.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DatabaseResultSet;
class MorrowDBC;

// A connection of its own that reads the rows of every table in one
// snapshot (REPEATABLE READ, started WITH CONSISTENT SNAPSHOT), so the
// script holds no child row whose parent came later, and with the session's
// time zone at UTC, the zone the script loads TIMESTAMPs in. A run opens it
// for all its tables; a table exported on its own opens one for itself.
// Closing it ends the transaction and drops the connection, which never goes
// back to the pool in its UTC session.
// For large tables it can hold more sessions that read them side by side in
// the same snapshot: every session starts its transaction while a session
// of its own holds those tables' read locks (LOCK TABLES ... READ), so no
// commit that changed them falls between the starts; the locks go at once,
// and no other table is locked. Only those tables are read on more than one
// session. Where the server refuses the locks (or a session) the snapshot
// has one session, as without them.
class MORROWMYSQLCORE_EXPORT MySQLExportSnapshot : public MorrowExportSnapshot {
public:
    // The rows a table holds, at least, for each session reading it beside
    // the first; and the most sessions asked for.
    static constexpr qint64 rowsPerSession = 100'000;
    static constexpr int mostSessions = 3;
    // The sessions worth opening for a table of about rows rows.
    static int sessionsForRows(qint64 rows);
    // The key a table ({database, table}) may be read in ranges of: a plain
    // InnoDB table's primary key leading with an integer column, every
    // column in ascending order and whole (no prefix), with the rows the
    // server estimates it holds. Read on client, else through the pool;
    // nothing for any other table, and with the error when the catalogue
    // could not be read.
    struct SplitKey {
        QStringList columns;
        qint64 rows = 0;
    };
    static std::optional<SplitKey> splitKey(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& table,
                                            MorrowDatabaseClient* client = nullptr, QBError* error = nullptr);

    // New sessions of the details: sessions of them if splitTables (each
    // {database, table}) is not empty and the server gives their read
    // locks, else one; null and the error when the first could not start.
    static std::shared_ptr<MySQLExportSnapshot> open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                                                     int sessions = 1, const QList<QStringList>& splitTables = {});
    ~MySQLExportSnapshot() override;
    // Runs the block on the first session's connection, one block at a
    // time; the locks its reading took on table definitions are let go
    // after it.
    bool read(const ReadBlock& block, const QString& queryIdentifier, QBError* error) override;
    // The sessions reading in the snapshot: one, or more as opened.
    int sessionCount() const { return int(m_clients.size()); }
    // Whether the table ({database, table}) may be read on more than one
    // session: it was locked while they started.
    bool mayReadInParts(const QStringList& table) const;
    // Runs block i on session i, all at once (the first on the calling
    // thread), each as read runs one; false with the first error when a
    // block failed. More blocks than sessionCount run none: false with the error.
    bool readSideBySide(const std::vector<ReadBlock>& blocks, QBError* error);
    // The rows for one table ({database, table}) of a catalogue query over
    // every table of the connection's database, read once a run in the
    // snapshot (one query in place of one a table): the query's first two
    // columns name the table, the others are the row, as the server's text.
    // Read on client, a session of the snapshot inside one of its reads,
    // or, without one, in a read of its own. Nothing for the run's first
    // table, so a run of one reads no other table's catalogue, nor for a
    // table of another database or when the read failed (logged): then the
    // table is read on its own. Used by the run's thread only.
    std::optional<QList<QStringList>> tableRows(const QString& queryTitle, const QStringList& table,
                                                MorrowDatabaseClient* client = nullptr);

    // For Duplicate: each table's rows go from the snapshot into the copy as
    // it loads, in the batched INSERTs the script would hold, never through
    // the script's file. A table read in ranges has each range read on a
    // session of its own and loaded on a session of the copy's of its own
    // (made as the script makes the copy's: its prologue's settings), so
    // reading and writing go on side by side; where the copy's server gives
    // no more sessions, the ranges load one after another on the script's.
    // Another table's INSERTs, read on the snapshot's session, run on
    // sessions of the copy's beside the script's (as many as the server
    // gives, up to mostSessions), while the script makes the next tables and
    // their rows are read; any other statement of the script (a table's
    // triggers, its keys made after its rows, a view, the end) first waits
    // until every row handed over is in. A failed INSERT fails the statement
    // of the script that waits for it; where the server gives no session,
    // the rows load on the script's.
    bool beginStraightCopies() override;
    bool copiesStraight() const { return m_copiesStraight; }
    // Makes the rows a query reads into INSERT statements, handing each to
    // the sink, which answers whether it ran; stops once one did not (or
    // stop answers true). The rows made; false in error when a read failed.
    using InsertMaker = std::function<void(DatabaseResultSet& rows, const std::function<bool(const std::string&)>& sink,
                                           const std::function<bool()>& stop, QBError* error)>;
    // The statement the script holds for one table's rows: the queries (one,
    // or one a range read side by side) run in the snapshot when it comes to load.
    QString addStraightCopy(const QString& table, std::vector<QString> queries, InsertMaker maker);
    std::optional<bool> runStraightCopy(const QString& statement, MorrowDatabaseClient& target, QBError* error) override;

private:
    MySQLExportSnapshot(std::shared_ptr<MorrowDBC> dbc, std::vector<std::shared_ptr<MorrowDatabaseClient>> clients,
                        QList<QStringList> splitTables);
    static bool readOn(MorrowDatabaseClient& client, const std::shared_ptr<MorrowDatabaseClient>& shared,
                       const ReadBlock& block, QBError* error);

    std::mutex m_mutex;
    // The first reads alone (read); all of them side by side.
    std::vector<std::shared_ptr<MorrowDatabaseClient>> m_clients;
    QList<QStringList> m_splitTables;
    std::shared_ptr<MorrowDBC> m_dbc;
    struct CatalogueRows {
        bool failed = false;
        QHash<QString, QList<QStringList>> byTable;
    };
    QHash<QString, CatalogueRows> m_catalogueRows;
    QSet<QStringList> m_tablesAsked;
    bool m_copiesStraight = false;
    // The INSERTs loading beside the script, opened as the first table
    // comes to load; none where the copy's server gives no session.
    struct SideLoads;
    std::unique_ptr<SideLoads> m_sideLoads;
    bool m_sideLoadsTried = false;
    struct StraightCopy {
        std::vector<QString> queries;
        InsertMaker maker;
    };
    // By the statement the script holds for them.
    QHash<QString, StraightCopy> m_straightCopies;
};
