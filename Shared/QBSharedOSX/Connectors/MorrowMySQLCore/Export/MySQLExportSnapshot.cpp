#include "Export/MySQLExportSnapshot.h"

#include "Designer/MySQLColumnTypes.h"
#include "Export/MySQLExportSchemaCreationLogic.h"

#include "Scripts/MySQLScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowSideSessions.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QScopeGuard>
#include <QString>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <thread>
#include <utility>

namespace {

// A session of its own in UTC and REPEATABLE READ; null and the error when
// it could not be made so.
std::shared_ptr<MorrowDatabaseClient> snapshotSession(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return MorrowSideSessions::open(dbc,
                                    {QStringLiteral("SET SESSION time_zone = '+00:00'"),
                                     QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ")},
                                    error);
}

const QString& startStatement()
{
    static const QString statement = QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
    return statement;
}

// A session of the copy's beside the script's is set up as the script sets its own.
QStringList copySessionSetup(const std::shared_ptr<MorrowDBC>& target)
{
    QStringList prologue = MySQLExportSchemaCreationLogic(target).scriptPrologue().split(QStringLiteral("\r\n"));
    prologue.removeAll(QString());
    return prologue;
}

} // namespace

// The INSERTs loading beside the script: each worker runs the INSERTs of
// its lane, in order, on its session of the copy's. One table's go to one
// lane (InnoDB deadlocks sessions inserting into one table at once); the
// tables are dealt out to the lanes in turn. The queues hold at most
// mostQueuedBytes (a statement larger than that alone, where its lane is
// empty), so a table of any size never sits in memory.
struct MySQLExportSnapshot::SideLoads {
    static constexpr size_t mostQueuedBytes = 32 * 1024 * 1024;

    SideLoads(const std::shared_ptr<MorrowDBC>& target, int count)
        : sessions(target, count, copySessionSetup(target), QStringLiteral("MySQLExportSnapshot"))
    {
        lanes.resize(size_t(sessions.count()));
        sessions.startWorkers([this](int index) { work(index); });
    }
    ~SideLoads()
    {
        sessions.endWorkers([this] {
            const std::lock_guard held(mutex);
            closing = true;
            for (std::deque<std::string>& lane : lanes)
                lane.clear();
            changed.notify_all();
            return busy > 0;
        });
    }
    int count() const { return sessions.workerCount(); }
    // The lane of the next table.
    int nextLane() { return nextTable++ % count(); }
    // Hands one INSERT to the lane, waiting while the queues are full; false
    // with the first failure of a load.
    bool add(int lane, const std::string& insert, QBError* error)
    {
        std::deque<std::string>& queue = lanes[size_t(lane)];
        std::unique_lock held(mutex);
        changed.wait(held, [&] { return !failure.isNull() || queue.empty() || queuedBytes + insert.size() <= mostQueuedBytes; });
        if (!failure.isNull()) {
            QBSetError(error, failure);
            return false;
        }
        queuedBytes += insert.size();
        queue.push_back(insert);
        changed.notify_all();
        return true;
    }
    bool failed() const
    {
        const std::lock_guard held(mutex);
        return !failure.isNull();
    }
    // Whether every INSERT handed over is in; false with the first failure.
    bool wait(QBError* error)
    {
        std::unique_lock held(mutex);
        changed.wait(held, [&] {
            return !failure.isNull()
                   || (busy == 0 && std::all_of(lanes.cbegin(), lanes.cend(), [](const std::deque<std::string>& lane) { return lane.empty(); }));
        });
        QBSetError(error, failure);
        return failure.isNull();
    }
    void work(int index)
    {
        MorrowDatabaseClient& into = *sessions.at(index);
        std::deque<std::string>& queue = lanes[size_t(index)];
        for (;;) {
            std::string insert;
            {
                std::unique_lock held(mutex);
                changed.wait(held, [&] { return closing || !queue.empty(); });
                if (closing)
                    return;
                insert = std::move(queue.front());
                queue.pop_front();
                queuedBytes -= insert.size();
                changed.notify_all();
                // After a failure the rest is dropped: the copy has failed.
                if (!failure.isNull())
                    continue;
                ++busy;
            }
            QBError error;
            into.executeNonQuery(QString::fromUtf8(insert.data(), qsizetype(insert.size())), &error);
            const std::lock_guard held(mutex);
            --busy;
            if (!error.isNull() && failure.isNull())
                failure = error;
            changed.notify_all();
        }
    }

    MorrowSideSessions sessions;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::deque<std::string>> lanes;
    size_t queuedBytes = 0;
    int busy = 0;
    int nextTable = 0;
    bool closing = false;
    QBError failure;
};

int MySQLExportSnapshot::sessionsForRows(qint64 rows)
{
    return int(std::clamp<qint64>(rows / rowsPerSession, 1, mostSessions));
}

std::optional<MySQLExportSnapshot::SplitKey> MySQLExportSnapshot::splitKey(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& table,
                                                                           MorrowDatabaseClient* client, QBError* error)
{
    SplitKey key;
    bool splits = true;
    const auto readRow = [&](DatabaseResultSet& rows) {
        if (key.columns.isEmpty())
            splits = MySQLColumnTypes::has(rows.stringForColumnIndex(2).value_or(QString()), MySQLColumnTypes::Integer);
        key.columns.append(rows.stringForColumnIndex(0).value_or(QString()));
        key.rows = rows.stringForColumnIndex(1).value_or(QString()).toLongLong();
        splits = splits && rows.stringForColumnIndex(3) == QStringLiteral("1") && rows.stringForColumnIndex(4) == QStringLiteral("1");
    };
    QBError readError;
    const std::optional<QString> sql =
        MorrowNamedQuery::filledQuery(dbc, QStringLiteral("Export_SplitKey"), MySQLScript::objectValues(table), &readError);
    if (sql && client) {
        const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*sql, &readError);
        while (rows && readError.isNull() && rows->next(&readError))
            readRow(*rows);
    } else if (sql) {
        MySQLScript::forEachRow(dbc, *sql, QStringLiteral("MySQLExportSnapshot:splitKey"), readRow, &readError);
    }
    QBSetError(error, readError);
    if (!readError.isNull() || key.columns.isEmpty() || !splits)
        return std::nullopt;
    return key;
}

std::shared_ptr<MySQLExportSnapshot> MySQLExportSnapshot::open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                                                               int sessions, const QList<QStringList>& splitTables)
{
    std::shared_ptr<MorrowDatabaseClient> first = snapshotSession(dbc, error);
    if (!first)
        return nullptr;
    std::vector<std::shared_ptr<MorrowDatabaseClient>> others;
    const auto dropOthers = [&] {
        for (const auto& other : others)
            other->disconnect();
        others.clear();
    };
    for (int session = 1; session < sessions && !splitTables.isEmpty(); ++session) {
        QBError sessionError;
        if (auto other = snapshotSession(dbc, &sessionError))
            others.push_back(std::move(other));
        else
            QBLog(QStringLiteral("MySQLExportSnapshot - A session to read beside the first was refused: %1")
                      .arg(sessionError.logSummary()));
    }
    // While the tables read on more than one session are locked against
    // writers, no commit that changed them can fall between the sessions'
    // starts; every other table is read by the first alone. The lock is
    // taken on a session of its own, as starting a transaction would let
    // go of it, and only for a moment: an open write transaction on one of
    // the tables holds it off (then the first reads alone), long reads do not.
    std::shared_ptr<MorrowDatabaseClient> locker;
    if (!others.empty()) {
        QBError lockError;
        QStringList names;
        for (const QStringList& table : splitTables)
            names.append(dbc->escaper()->escapeObjectPath(table) + QStringLiteral(" READ"));
        locker = MorrowSideSessions::open(dbc, {}, &lockError);
        if (locker
            && (!locker->executeNonQuery(QStringLiteral("SET SESSION lock_wait_timeout = 1"), &lockError)
                || !locker->executeNonQuery(QStringLiteral("LOCK TABLES ") + names.join(QStringLiteral(", ")), &lockError))) {
            locker->disconnect();
            locker = nullptr;
        }
        if (!locker) {
            QBLog(QStringLiteral("MySQLExportSnapshot - One session reads: %1").arg(lockError.logSummary()));
            dropOthers();
        }
    }
    for (auto other = others.begin(); other != others.end();) {
        if ((*other)->executeNonQuery(startStatement(), nullptr)) {
            ++other;
        } else {
            (*other)->disconnect();
            other = others.erase(other);
        }
    }
    const bool started = first->executeNonQuery(startStatement(), error);
    if (locker) {
        QBError unlockError;
        if (!locker->executeNonQuery(QStringLiteral("UNLOCK TABLES"), &unlockError))
            QBLog(QStringLiteral("MySQLExportSnapshot - The read locks go with their session: %1").arg(unlockError.logSummary()));
        // Disconnecting lets the locks go in any case.
        locker->disconnect();
    }
    if (!started) {
        dropOthers();
        first->disconnect();
        return nullptr;
    }
    std::vector<std::shared_ptr<MorrowDatabaseClient>> clients{std::move(first)};
    clients.insert(clients.end(), others.begin(), others.end());
    QList<QStringList> shared;
    if (clients.size() > 1)
        shared = splitTables;
    return std::shared_ptr<MySQLExportSnapshot>(new MySQLExportSnapshot(dbc, std::move(clients), std::move(shared)));
}

bool MySQLExportSnapshot::mayReadInParts(const QStringList& table) const
{
    return sessionCount() > 1 && m_splitTables.contains(table);
}

MySQLExportSnapshot::MySQLExportSnapshot(std::shared_ptr<MorrowDBC> dbc, std::vector<std::shared_ptr<MorrowDatabaseClient>> clients,
                                         QList<QStringList> splitTables)
    : m_clients(std::move(clients)), m_splitTables(std::move(splitTables)), m_dbc(std::move(dbc))
{
}

MySQLExportSnapshot::~MySQLExportSnapshot()
{
    m_sideLoads.reset();
    // Read only: ending the transactions loses nothing.
    for (const auto& client : m_clients) {
        client->executeNonQuery(QStringLiteral("COMMIT"), nullptr);
        client->disconnect();
    }
}

bool MySQLExportSnapshot::readOn(MorrowDatabaseClient& client, const std::shared_ptr<MorrowDatabaseClient>& shared,
                                 const ReadBlock& block, QBError* error)
{
    // As the dump tool's single transaction does: a savepoint before the
    // read and a rollback to it after let go of the locks on the definitions
    // of what the block read, so a table already read can be altered while
    // the next is read; the snapshot stays.
    QBError blockError;
    if (!client.executeNonQuery(QStringLiteral("SAVEPOINT morrow_export"), &blockError)) {
        QBSetError(error, blockError);
        return false;
    }
    block(shared, &blockError);
    QBError releaseError;
    if (!client.executeNonQuery(QStringLiteral("ROLLBACK TO SAVEPOINT morrow_export"), &releaseError) && blockError.isNull())
        QBLog(QStringLiteral("MySQLExportSnapshot - The locks of a read table were kept: %1").arg(releaseError.logSummary()));
    QBSetError(error, blockError);
    return blockError.isNull();
}

bool MySQLExportSnapshot::read(const ReadBlock& block, const QString&, QBError* error)
{
    const std::lock_guard lock(m_mutex);
    return readOn(*m_clients.front(), m_clients.front(), block, error);
}

bool MySQLExportSnapshot::readSideBySide(const std::vector<ReadBlock>& blocks, QBError* error)
{
    const std::lock_guard lock(m_mutex);
    // A block without a session of its own would never run, and a caller
    // waiting for every block would wait for ever: none runs.
    if (blocks.size() > m_clients.size()) {
        QBSetError(error, QBError::withDescription(QStringLiteral("MySQLExportSnapshot"), 2,
                                                   QStringLiteral("%1 reads were asked of %2 sessions.")
                                                       .arg(QString::number(blocks.size()), QString::number(m_clients.size()))));
        return false;
    }
    const size_t count = blocks.size();
    std::vector<QBError> errors(count);
    std::vector<std::thread> others;
    for (size_t index = 1; index < count; ++index)
        others.emplace_back([&, index] { readOn(*m_clients[index], m_clients[index], blocks[index], &errors[index]); });
    if (count > 0)
        readOn(*m_clients.front(), m_clients.front(), blocks.front(), &errors.front());
    for (std::thread& other : others)
        other.join();
    for (const QBError& blockError : errors) {
        if (!blockError.isNull()) {
            QBSetError(error, blockError);
            return false;
        }
    }
    return true;
}

std::optional<QList<QStringList>> MySQLExportSnapshot::tableRows(const QString& queryTitle, const QStringList& table,
                                                                 MorrowDatabaseClient* client)
{
    if (table.size() != 2 || table.constFirst() != m_dbc->database())
        return std::nullopt;
    m_tablesAsked.insert(table);
    auto cached = m_catalogueRows.find(queryTitle);
    if (cached == m_catalogueRows.end()) {
        if (m_tablesAsked.size() < 2)
            return std::nullopt;
        CatalogueRows loaded;
        QBError readError;
        const std::optional<QString> sql = MorrowNamedQuery::filledQuery(m_dbc, queryTitle, {}, &readError);
        const auto readRows = [&](MorrowDatabaseClient& on, QBError* blockError) {
            const std::shared_ptr<DatabaseResultSet> rows = on.executeQuery(*sql, blockError);
            const quint64 columns = rows ? quint64(rows->columnNames().size()) : 0;
            while (rows && blockError->isNull() && rows->next(blockError)) {
                QStringList row;
                for (quint64 column = 2; column < columns; ++column)
                    row.append(rows->stringForColumnIndex(column).value_or(QString()));
                // The database is the session's: the name alone tells the tables apart.
                loaded.byTable[rows->stringForColumnIndex(1).value_or(QString())].append(row);
            }
            if (!rows && blockError->isNull())
                QBSetError(blockError, QBError::withDescription(QStringLiteral("MySQLExportSnapshot"), 3, QStringLiteral("No result.")));
        };
        if (sql && client)
            readRows(*client, &readError);
        else if (sql)
            read([&](const std::shared_ptr<MorrowDatabaseClient>& on, QBError* blockError) { readRows(*on, blockError); }, queryTitle,
                 &readError);
        if (!readError.isNull()) {
            QBLog(QStringLiteral("MySQLExportSnapshot - %1 could not be read for every table at once; each table is read on its own: %2")
                      .arg(queryTitle, readError.logSummary()));
            loaded.failed = true;
            loaded.byTable.clear();
        }
        cached = m_catalogueRows.insert(queryTitle, loaded);
    }
    if (cached->failed)
        return std::nullopt;
    return cached->byTable.value(table.constLast());
}

bool MySQLExportSnapshot::beginStraightCopies()
{
    m_copiesStraight = !m_clients.empty();
    return m_copiesStraight;
}

QString MySQLExportSnapshot::addStraightCopy(const QString& table, std::vector<QString> queries, InsertMaker maker)
{
    // A statement that does nothing should it ever run on its own.
    const QString statement = QStringLiteral("DO %1").arg(m_straightCopies.size() + 1);
    m_straightCopies.insert(statement, StraightCopy{std::move(queries), std::move(maker)});
    return QStringLiteral("-- The rows of %1, copied from the source as the copy loads\r\n%2;\r\n")
        .arg(SQLEscaper::commentText(table), statement);
}

std::optional<bool> MySQLExportSnapshot::runStraightCopy(const QString& statement, MorrowDatabaseClient& target, QBError* error)
{
    if (m_straightCopies.isEmpty() && !m_sideLoads)
        return std::nullopt;
    const QString key = straightCopyKey(statement);
    const auto found = m_straightCopies.constFind(key);
    if (found == m_straightCopies.cend()) {
        // The next tables need no rows of the others; anything else may.
        const bool needsNoRows = key.startsWith(QLatin1String("CREATE TABLE "), Qt::CaseInsensitive)
                                 || key.startsWith(QLatin1String("DROP TABLE "), Qt::CaseInsensitive);
        if (m_sideLoads && !needsNoRows && !m_sideLoads->wait(error))
            return false;
        return std::nullopt;
    }
    const StraightCopy copy = *found;
    m_straightCopies.erase(found);

    if (copy.queries.size() == 1) {
        if (!std::exchange(m_sideLoadsTried, true) && target.dbc()) {
            m_sideLoads = std::make_unique<SideLoads>(target.dbc(), mostSessions);
            if (m_sideLoads->count() == 0)
                m_sideLoads.reset();
        }
        if (m_sideLoads) {
            // Read here, in the snapshot; loaded beside the script.
            QBError copyError;
            read([&](const std::shared_ptr<MorrowDatabaseClient>& source, QBError* blockError) {
                     const std::shared_ptr<DatabaseResultSet> rows = source->executeQuery(copy.queries.front(), blockError);
                     if (!rows || !blockError->isNull()) {
                         if (blockError->isNull())
                             QBSetError(blockError, QBError::withDescription(QStringLiteral("MySQLExportSnapshot"), 4, QStringLiteral("No result.")));
                         return;
                     }
                     QBError loadError;
                     const int lane = m_sideLoads->nextLane();
                     copy.maker(
                         *rows, [&](const std::string& insert) { return m_sideLoads->add(lane, insert, &loadError); },
                         [&] { return m_sideLoads->failed(); }, blockError);
                     if (!loadError.isNull() && blockError->isNull())
                         QBSetError(blockError, loadError);
                     // Stopped by a failed load: its error.
                     if (blockError->isNull() && m_sideLoads->failed())
                         m_sideLoads->wait(blockError);
                     // The rest of a stopped read, which holds the session until it is read.
                     while (!blockError->isNull() && rows->next(nullptr)) {
                     }
                 },
                 QStringLiteral("MySQLExportSnapshot:straightCopy"), &copyError);
            QBSetError(error, copyError);
            return copyError.isNull();
        }
    } else if (m_sideLoads && !m_sideLoads->wait(error)) {
        return false;
    }

    // The copy's sessions beside the script's, one for each range after the
    // first, each set as the script sets its own; gone when the table is in.
    std::optional<MorrowSideSessions> targets;
    const std::shared_ptr<MorrowDBC> targetDbc = target.dbc();
    if (copy.queries.size() > 1 && targetDbc && copy.queries.size() <= m_clients.size()) {
        const int wanted = int(copy.queries.size()) - 1;
        // With unique checks on, InnoDB does not take the empty table whole
        // for a bulk load, which two sessions loading one table would each
        // ask for, a deadlock; the script's session still may.
        targets.emplace(targetDbc, wanted, copySessionSetup(targetDbc) << QStringLiteral("SET UNIQUE_CHECKS=1"),
                        QStringLiteral("MySQLExportSnapshot"));
        if (targets->count() < wanted) {
            QBLog(QStringLiteral("MySQLExportSnapshot - The ranges of a table load one after another."));
            targets.reset();
        }
    }

    // Any range failing stops the others at their next batch.
    std::atomic<bool> failed{false};
    const auto load = [&](MorrowDatabaseClient& source, MorrowDatabaseClient& into, const QString& query, QBError* blockError) {
        const std::shared_ptr<DatabaseResultSet> rows = source.executeQuery(query, blockError);
        if (!rows || !blockError->isNull()) {
            if (blockError->isNull())
                QBSetError(blockError, QBError::withDescription(QStringLiteral("MySQLExportSnapshot"), 4, QStringLiteral("No result.")));
            failed = true;
            return;
        }
        QBError writeError;
        const auto sink = [&](const std::string& insert) {
            return into.executeNonQuery(QString::fromUtf8(insert.data(), qsizetype(insert.size())), &writeError);
        };
        copy.maker(*rows, sink, [&] { return failed.load(); }, blockError);
        if (!writeError.isNull() && blockError->isNull())
            QBSetError(blockError, writeError);
        if (!blockError->isNull())
            failed = true;
        // The rest of a stopped read, which holds the session until it is read.
        while (failed && rows->next(nullptr)) {
        }
    };
    QBError copyError;
    if (targets && size_t(targets->count()) + 1 == copy.queries.size() && copy.queries.size() > 1) {
        std::vector<ReadBlock> blocks;
        for (size_t range = 0; range < copy.queries.size(); ++range) {
            MorrowDatabaseClient& into = range == 0 ? target : *targets->at(int(range) - 1);
            blocks.push_back([&, range](const std::shared_ptr<MorrowDatabaseClient>& source, QBError* blockError) {
                load(*source, into, copy.queries[range], blockError);
            });
        }
        readSideBySide(blocks, &copyError);
    } else {
        read([&](const std::shared_ptr<MorrowDatabaseClient>& source, QBError* blockError) {
                 for (const QString& query : copy.queries) {
                     if (!blockError->isNull())
                         break;
                     load(*source, target, query, blockError);
                 }
             },
             QStringLiteral("MySQLExportSnapshot:straightCopy"), &copyError);
    }
    QBSetError(error, copyError);
    return copyError.isNull();
}
