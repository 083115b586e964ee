/*
 * Keeps one read-only transaction open on a session of its own, so that an export's reads see the
 * database at a single moment, and caches catalogue answers read in it. For a copy between
 * databases it also pairs a source COPY with a target COPY: beginStraightCopies decides whether
 * this is possible, addStraightCopy and addRowsFollowers register the work while the script is
 * written, and runStraightCopy does it when the script reaches that statement. If the snapshot can
 * be exported, SideLoads spreads the tables over worker sessions that share it. SideLoads guards
 * its queue with a mutex; the snapshot's own maps and holder session have no lock.
 */
#include "Export/PostgresExportSnapshot.h"

#include "Client/PostgresCopyPipe.h"
#include "Export/PostgresExportSchemaCreationLogic.h"
#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/MorrowSideSessions.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowPoolPin.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

PostgresExportSnapshot::PostgresExportSnapshot(std::shared_ptr<MorrowDBC> dbc, std::shared_ptr<MorrowDatabaseClient> holder)
    : m_dbc(std::move(dbc)), m_holder(std::move(holder))
{
    // The pin gets readOnHolder as its way to run blocks for this connection. It captures this
    // object, so the destructor drops it before the session is closed.
    if (m_holder)
        m_pin = std::make_unique<MorrowPoolPin>(m_dbc, [this](const MorrowPoolBlock& block, QBError* error) { readOnHolder(block, error); });
}

// Makes a snapshot without a session. Its reads fail with the stored error instead of falling back
// to another connection, where tables would be seen at different moments.
std::shared_ptr<PostgresExportSnapshot> PostgresExportSnapshot::failed(const QBError& error)
{
    std::shared_ptr<PostgresExportSnapshot> snapshot(new PostgresExportSnapshot(nullptr, nullptr));
    snapshot->m_openError = QBError::withDescription(
        QStringLiteral("PostgresExportSnapshot"), 1,
        QStringLiteral("The export could not open the one snapshot its tables are read in, so no table was read: %1")
            .arg(error.localizedDescription()));
    return snapshot;
}

std::shared_ptr<PostgresExportSnapshot> PostgresExportSnapshot::open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError openError;
    std::shared_ptr<MorrowDatabaseClient> holder = MorrowDatabaseConnectionPool::takeIdleConnection(dbc);
    // An idle pooled connection saves a login. Either way the session now belongs to the snapshot,
    // which disconnects it at the end and does not hand it back.
    if (!holder) {
        holder = MorrowDatabaseConnectionPool::connectionWithDetails(dbc, &openError, nullptr);
        // A client can come back together with an error; it is closed here so that no session is
        // left open.
        if (!holder || !openError.isNull()) {
            if (holder)
                holder->disconnect();
            QBSetError(error, openError);
            return nullptr;
        }
    }
    if (!beginOn(*holder, &openError)) {
        // Disconnecting also ends a transaction that beginOn had only half set up.
        holder->disconnect();
        QBSetError(error, openError);
        return nullptr;
    }
    return std::shared_ptr<PostgresExportSnapshot>(new PostgresExportSnapshot(dbc, holder));
}

namespace {

// A table whose policies hide rows from the role fails to be read, as in
// the dump tool, rather than being copied in part. The catalogue reads and
// the rows' scans gain nothing from compiled plans, whose compiling costs
// more than such a read (on servers that have both settings). With an empty
// search path, every name the server's catalogue functions write (types,
// sequences in defaults, functions in checks, collations) carries its
// schema, as the script, which empties the loader's, needs.
const QString& snapshotSettings()
{
    // Selecting from pg_settings touches only the settings the server knows: one without jit
    // simply yields no row, where a plain SET would raise an error and abort the transaction. The
    // final true keeps the values to this transaction.
    static const QString statement =
        QStringLiteral("SELECT pg_catalog.set_config(name, CASE name WHEN 'search_path' THEN '' ELSE 'off' END, true) FROM "
                       "pg_catalog.pg_settings WHERE name IN ('row_security', 'jit', 'search_path')");
    return statement;
}

} // namespace

// Stops at the first statement that fails. The settings come before the savepoint on purpose: a
// rollback to it undoes settings made after it, so in the other order one failed read would bring
// back the role's own search path and date style. exportForSideReads calls this again to start
// over.
bool PostgresExportSnapshot::beginOn(MorrowDatabaseClient& holder, QBError* error)
{
    // The snapshot is taken by the transaction's first statement: now. The
    // transaction reads only, so one savepoint serves every read: a failed
    // one rolls back to it and loses nothing the others did.
    return holder.executeNonQuery(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), error)
           && holder.executeNonQuery(QStringLiteral("SELECT 1"), error)
           && holder.executeNonQuery(snapshotSettings(), error) && holder.executeNonQuery(valueStylesStatement(), error)
           && holder.executeNonQuery(QStringLiteral("SAVEPOINT morrow_export_read"), error);
}

PostgresExportSnapshot::~PostgresExportSnapshot()
{
    // The side loads end first: their sessions read in the holder's snapshot.
    m_sideLoads.reset();
    m_pin.reset();
    if (!m_holder)
        return;
    // The transaction wrote nothing, so the outcome of the COMMIT does not matter and its error is
    // dropped.
    m_holder->executeNonQuery(QStringLiteral("COMMIT"), nullptr);
    m_holder->disconnect();
}

// Runs one block on the snapshot's session and leaves the session ready for the next. Without the
// rollback, the server would refuse every later statement of the aborted transaction.
bool PostgresExportSnapshot::readOnHolder(const ReadBlock& block, QBError* error)
{
    if (!m_holder) {
        QBSetError(error, m_openError);
        return false;
    }
    // The block gets an error of its own, so a failure is noticed and rolled back even when the
    // caller passes none.
    QBError readError;
    block(m_holder, &readError);
    // A failed read leaves the transaction usable for the next one (the
    // savepoint stays after a rollback to it).
    if (!readError.isNull())
        m_holder->executeNonQuery(QStringLiteral("ROLLBACK TO SAVEPOINT morrow_export_read"), nullptr);
    QBSetError(error, readError);
    return readError.isNull();
}

bool PostgresExportSnapshot::read(const ReadBlock& block, const QString&, QBError* error)
{
    return readOnHolder(block, error);
}

// The tables loading side by side: each worker takes the next part off the
// queue and loads it on its pair of sessions; the worker that loads a
// table's last part then makes the table's keys and indexes.
struct PostgresExportSnapshot::SideLoads {
    // One table shared by its parts. The statements do not change once queued; partsLeft does, and
    // is touched only under the mutex after that.
    struct Table {
        QString targetCopy;
        QStringList followers;
        int partsLeft = 0;
    };
    struct Part {
        std::shared_ptr<Table> table;
        QString sourceCopy;
    };

    SideLoads(const std::shared_ptr<MorrowDBC>& source, const QStringList& sourceSetup, const std::shared_ptr<MorrowDBC>& target,
              const QStringList& targetSetup, int count)
        : sources(source, count, sourceSetup, QStringLiteral("PostgresExportSnapshot"))
        , targets(target, sources.count(), targetSetup, QStringLiteral("PostgresExportSnapshot"))
    {
        // Source and target sessions work in pairs, so the surplus on either side is given up:
        // four source sessions and two target sessions make two pairs.
        const int pairs = std::min(sources.count(), targets.count());
        sources.keep(pairs);
        targets.keep(pairs);
        // A worker a pair, on the pair's target: a load's statement stops there.
        targets.startWorkers([this](int pair) { work(pair); });
    }
    ~SideLoads()
    {
        // Parts not yet begun are dropped and waiting workers are woken to see closing. The result
        // tells endWorkers whether a load is still under way.
        targets.endWorkers([this] {
            const std::lock_guard held(mutex);
            closing = true;
            queue.clear();
            changed.notify_all();
            return busy > 0;
        });
    }
    int count() const { return targets.workerCount(); }
    void add(const StraightCopy& copy, const QStringList& sourceCopies)
    {
        // The part count is complete before the first part is queued, so no worker can bring it to
        // zero early.
        auto table = std::make_shared<Table>(Table{copy.targetCopy, copy.followers, int(sourceCopies.size())});
        const std::lock_guard held(mutex);
        for (const QString& sourceCopy : sourceCopies)
            queue.push_back(Part{table, sourceCopy});
        changed.notify_all();
    }
    // Whether every table handed over is in; false with the first failure.
    bool wait(QBError* error)
    {
        std::unique_lock held(mutex);
        // An empty queue alone is not enough, as a part being loaded has already left it. A worker
        // stays busy until the followers it runs are done, so keys and indexes are covered too.
        // The first failure ends the wait even while other workers still run.
        changed.wait(held, [this] { return !failure.isNull() || (queue.empty() && busy == 0); });
        QBSetError(error, failure);
        return failure.isNull();
    }
    bool failed(QBError* error)
    {
        const std::lock_guard held(mutex);
        QBSetError(error, failure);
        return !failure.isNull();
    }
    void work(int pair)
    {
        MorrowDatabaseClient& source = *sources.at(pair);
        MorrowDatabaseClient& target = *targets.at(pair);
        for (;;) {
            Part part;
            {
                std::unique_lock held(mutex);
                changed.wait(held, [this] { return closing || !queue.empty(); });
                if (closing)
                    return;
                part = std::move(queue.front());
                queue.pop_front();
                // Counted under the same lock that took the part; otherwise wait could see an
                // empty queue and no busy worker while this part was in hand.
                ++busy;
            }
            QBError loadError;
            // The lock is not held during the copy, so the pairs load at the same time.
            bool loaded = PostgresCopyPipe::run(source, part.sourceCopy, target, part.table->targetCopy, &loadError);
            bool last = false;
            {
                const std::lock_guard held(mutex);
                // Counts down whether or not the part loaded. With three parts it goes 2, 1, 0,
                // and the worker that reaches 0 takes on the followers, whichever part it had.
                last = --part.table->partsLeft == 0;
            }
            for (const QString& follower : std::as_const(part.table->followers)) {
                // Asked again before each follower, so that closing or a failure recorded by
                // another worker ends the series between two statements.
                if (!loaded || !last || stopping())
                    break;
                loaded = target.executeNonQuery(follower, &loadError) && loadError.isNull();
            }
            const std::lock_guard held(mutex);
            --busy;
            // Only the first failure is kept, since later ones may just follow from it. An error
            // during closing is ignored because the load may have been cut off deliberately.
            if (!loaded && failure.isNull() && !closing) {
                failure = loadError.isNull() ? QBError::withDescription(QStringLiteral("PostgresExportSnapshot"), 2,
                                                                        QStringLiteral("A table's rows could not be copied."))
                                             : loadError;
                // No further parts are handed out after a failure; the other workers finish what
                // they hold and then wait.
                queue.clear();
            }
            changed.notify_all();
        }
    }
    // Takes the mutex itself, so it must not be called while holding it: the mutex is not
    // recursive.
    bool stopping()
    {
        const std::lock_guard held(mutex);
        return closing || !failure.isNull();
    }

    // The sources are declared first because the targets ask for as many sessions as the sources
    // got. The fields below are destroyed before both, so the destructor has to end the workers
    // before it returns.
    MorrowSideSessions sources;
    MorrowSideSessions targets;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Part> queue;
    int busy = 0;
    bool closing = false;
    QBError failure;
};

namespace {

// The statement at the head of the post-script that waits for the tables
// loading side by side; it does nothing should it ever run on its own.
const QString& straightCopiesWaitStatement()
{
    // runStraightCopy recognises the wait by comparing against exactly this text.
    static const QString statement = QStringLiteral("SELECT 'every table is in' AS morrow_copied");
    return statement;
}

const QString& straightCopiesWaitText()
{
    static const QString text =
        QStringLiteral("-- Every table is in before what follows needs it\r\n%1;\r\n").arg(straightCopiesWaitStatement());
    return text;
}

} // namespace

const QString& PostgresExportSnapshot::valueStylesStatement()
{
    // Fixes how dates, intervals and floats are written as text, whatever the role's defaults are.
    // The holder and the side sessions both run it, so values read on either look the same. It
    // needs an open transaction, as the settings end with it.
    static const QString statement = QStringLiteral("SELECT pg_catalog.set_config('datestyle', 'ISO', true), "
                                                    "pg_catalog.set_config('intervalstyle', 'postgres', true), "
                                                    "pg_catalog.set_config('extra_float_digits', '3', true)");
    return statement;
}

// Decides whether rows go by COPY from session to session, and must run before anything is read in
// the snapshot, because the export below may have to start the transaction again.
bool PostgresExportSnapshot::beginStraightCopies()
{
    m_copiesStraight = false;
    if (!m_holder)
        return false;
    // The snapshot's session stays open while the copy loads on another: a
    // role the server allows no second session keeps the INSERTs, which
    // need the snapshot only while the script is written.
    bool room = false;
    readOnHolder(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A negative limit means none, and superusers are exempt. Otherwise one more session
            // must fit: a limit of 3 with 2 open gives 1, with 3 open it gives 0. The snapshot's
            // own session is among those counted.
            const auto rows = client->executeQuery(
                QStringLiteral("SELECT CASE WHEN r.rolconnlimit < 0 OR r.rolsuper OR r.rolconnlimit > (SELECT count(*) FROM "
                               "pg_catalog.pg_stat_activity a WHERE a.usename = r.rolname) THEN 1 ELSE 0 END "
                               "FROM pg_catalog.pg_roles r WHERE r.rolname = current_user"),
                blockError);
            if (rows && rows->next(blockError))
                room = rows->stringForColumnIndex(0) == QStringLiteral("1");
        },
        nullptr);
    m_copiesStraight = room;
    // Straight copies go on even if this returns an empty name; they then load one after another
    // on the snapshot's session.
    if (m_copiesStraight)
        m_exportedSnapshot = exportForSideReads();
    return m_copiesStraight;
}

QString PostgresExportSnapshot::exportForSideReads()
{
    // A snapshot is exported from the transaction itself, not from inside
    // its savepoint; nothing of the run was read in it yet.
    QBError exportError;
    QString name;
    if (m_holder->executeNonQuery(QStringLiteral("RELEASE SAVEPOINT morrow_export_read"), &exportError)) {
        // The cursor holds the session until it goes.
        if (const auto rows = m_holder->executeQuery(QStringLiteral("SELECT pg_catalog.pg_export_snapshot()"), &exportError);
            rows && exportError.isNull() && rows->next(&exportError))
            name = rows->stringForColumnIndex(0).value_or(QString());
        // An empty answer without an error is turned into one, so that the log line below has a
        // reason to give.
        if (name.isEmpty() && exportError.isNull())
            exportError = QBError::withDescription(QStringLiteral("PostgresExportSnapshot"), 3, QStringLiteral("No snapshot was exported."));
        // The savepoint has to be back before the name is returned, as readOnHolder rolls back to
        // it after a failed read.
        if (exportError.isNull() && m_holder->executeNonQuery(QStringLiteral("SAVEPOINT morrow_export_read"), &exportError))
            return name;
    }
    QBLog(QStringLiteral("PostgresExportSnapshot - The copy loads one table at a time: the snapshot could not be exported: %1")
              .arg(exportError.logSummary()));
    // The refusal ended the transaction: a new one takes the snapshot again,
    // as nothing was read in the old one.
    QBError beginError;
    if (!m_holder->executeNonQuery(QStringLiteral("ROLLBACK"), &beginError) || !beginOn(*m_holder, &beginError))
        QBLog(QStringLiteral("PostgresExportSnapshot - The snapshot could not be taken again: %1").arg(beginError.logSummary()));
    return QString();
}

// Registers the pair and returns the target statement as script text. When the script runs,
// runStraightCopy finds the source COPY again through the same key.
QString PostgresExportSnapshot::addStraightCopy(const QString& sourceCopy, const QString& targetCopy, const PagedSource& paged)
{
    m_straightCopies.insert(straightCopyKey(targetCopy), StraightCopy{sourceCopy, targetCopy, {}, paged});
    return targetCopy + QStringLiteral(";\r\n");
}

// Attaches statements to run once a table's rows are in, such as its keys and indexes. The table
// must have been registered by addStraightCopy before; the text is split because the followers are
// executed one at a time.
void PostgresExportSnapshot::addRowsFollowers(const QString& targetCopy, const QString& statements)
{
    const auto found = m_straightCopies.find(straightCopyKey(targetCopy));
    const std::shared_ptr<QBQuerySplitter> splitter = m_dbc ? m_dbc->createQuerySplitter(true) : nullptr;
    if (found == m_straightCopies.end() || !splitter)
        return;
    splitter->setQueryToSplit(statements);
    for (const QBQueryDetailsPointer& statement : splitter->splitQueries())
        found->followers.append(statement->targetQuery());
}

void PostgresExportSnapshot::waitBeforePostScript(QStringList& postScriptStatements) const
{
    const QString statement = straightCopiesWaitText();
    // Looks only at the head of the list, so repeated calls add the wait once as long as nothing
    // else is put in front of it.
    if (postScriptStatements.value(0) != statement)
        postScriptStatements.prepend(statement);
}

QString PostgresExportSnapshot::waitBeforeViews()
{
    // The wait is written once, ahead of the first views; later calls add nothing.
    if (!m_copiesStraight || m_viewsWait)
        return QString();
    m_viewsWait = true;
    return straightCopiesWaitText() + QStringLiteral("\r\n");
}

// Leaves m_sideLoads empty when parallel loading is not possible or not worthwhile, and
// runStraightCopy then copies on the snapshot's own session.
void PostgresExportSnapshot::openSideLoads(MorrowDatabaseClient& target)
{
    const std::shared_ptr<MorrowDBC> targetDbc = target.dbc();
    // A table or two gain nothing from sessions of their own.
    const int count = std::min<int>(mostSideLoads, int(m_straightCopies.size()));
    if (m_exportedSnapshot.isEmpty() || !targetDbc || count < 2)
        return;
    // The server accepts SET TRANSACTION SNAPSHOT only before the transaction's first query, so it
    // comes right after BEGIN and ahead of the settings. The holder's transaction must still be
    // open at that point for the name to be valid.
    const QStringList sourceSetup{QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"),
                                  QStringLiteral("SET TRANSACTION SNAPSHOT %1")
                                      .arg(PostgresScript::escaper(m_dbc)->escapeStringLiteral(m_exportedSnapshot)),
                                  snapshotSettings(), valueStylesStatement()};
    // Each of the copy's sessions is set as the script sets its own.
    QStringList targetSetup = PostgresExportSchemaCreationLogic(targetDbc).scriptPrologue().split(QStringLiteral("\r\n"));
    // Splitting the prologue leaves empty entries at blank lines, which are no statements to run.
    targetSetup.removeAll(QString());
    auto loads = std::make_unique<SideLoads>(m_dbc, sourceSetup, targetDbc, targetSetup, count);
    if (loads->count() == 0) {
        QBLog(QStringLiteral("PostgresExportSnapshot - The copy loads one table at a time: no session beside the script's was given."));
        return;
    }
    m_sideLoads = std::move(loads);
}

// Returns the COPY statements that together read the table once: a single one, or one for each
// range of pages so that several sessions can share a large table.
QStringList PostgresExportSnapshot::sourceParts(const StraightCopy& copy, int sessions)
{
    if (copy.paged.escapedPath.isEmpty() || copy.paged.columns.isEmpty() || sessions < 2)
        return {copy.sourceCopy};
    // The pages the table holds now: rows the snapshot sees lie in pages it
    // had then, and the last part reads to the end whatever it holds.
    qint64 pages = 0;
    readOnHolder(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Servers before 14 cannot scan a range of ctids directly and would read the whole
            // table for each part, so they report 0 pages and keep the single COPY. A failed read
            // also leaves 0.
            const auto rows = client->executeQuery(
                QStringLiteral("SELECT CASE WHEN pg_catalog.current_setting('server_version_num')::pg_catalog.int4 >= 140000 THEN "
                               "pg_catalog.pg_relation_size(%1::pg_catalog.regclass) / pg_catalog.current_setting('block_size')::pg_catalog.int8 "
                               "ELSE 0 END")
                    .arg(PostgresScript::escaper(m_dbc)->escapeStringLiteral(copy.paged.escapedPath)),
                blockError);
            if (rows && rows->next(blockError))
                pages = rows->stringForColumnIndex(0).value_or(QString()).toLongLong();
        },
        nullptr);
    // The division rounds down: a table of two and a half times pagesPerPart gives two parts at
    // most, however many sessions there are.
    const qint64 parts = std::min<qint64>(sessions, pages / pagesPerPart);
    if (parts < 2)
        return {copy.sourceCopy};
    QStringList copies;
    for (qint64 part = 0; part < parts; ++part) {
        // For 1000 pages in three parts the bounds are below 333, 333 to below 666, and from 666
        // on. Neighbours compute their shared bound with the same formula, so no page is missed or
        // read twice. With at least two parts, each has a bound and the WHERE is never empty.
        QStringList bounds;
        if (part > 0)
            bounds.append(QStringLiteral("ctid >= '(%1,0)'::pg_catalog.tid").arg(pages * part / parts));
        if (part + 1 < parts)
            bounds.append(QStringLiteral("ctid < '(%1,0)'::pg_catalog.tid").arg(pages * (part + 1) / parts));
        // ONLY leaves out the rows of inheriting tables, whose ctids count the pages of their own
        // storage.
        copies.append(QStringLiteral("COPY (SELECT %1 FROM ONLY %2 WHERE %3) TO STDOUT")
                          .arg(copy.paged.columns, copy.paged.escapedPath, bounds.join(QStringLiteral(" AND "))));
    }
    return copies;
}

// Nothing means the statement is no straight copy and is left to the caller to run. True means it
// was done or queued, false that it, or a side load before it, failed.
std::optional<bool> PostgresExportSnapshot::runStraightCopy(const QString& statement, MorrowDatabaseClient& target, QBError* error)
{
    if (m_straightCopies.isEmpty() && !m_sideLoads)
        return std::nullopt;
    // A table that failed to load side by side stops the script at its next statement.
    if (m_sideLoads && m_sideLoads->failed(error))
        return false;
    const QString key = straightCopyKey(statement);
    // Without side loads, each earlier copy had finished before its statement returned, so there
    // is nothing to wait for.
    if (key == straightCopiesWaitStatement())
        return m_sideLoads ? m_sideLoads->wait(error) : true;
    const auto found = m_straightCopies.find(key);
    if (found == m_straightCopies.end())
        return std::nullopt;
    // The sessions are opened for the tables still to load, this one's included.
    if (!m_sideLoadsTried) {
        // Set before the attempt, so that a target that grants no sessions is asked once and not
        // again for each table.
        m_sideLoadsTried = true;
        openSideLoads(target);
    }
    // Moved out before the erase, which ends the entry's life. A statement that comes a second
    // time is no longer found.
    StraightCopy copy = std::move(*found);
    m_straightCopies.erase(found);
    if (m_sideLoads) {
        // Returns once the parts are queued. A failure in them surfaces at the next statement the
        // script runs or at the wait.
        m_sideLoads->add(copy, sourceParts(copy, m_sideLoads->count()));
        return true;
    }
    const bool copied = readOnHolder(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            PostgresCopyPipe::run(*client, copy.sourceCopy, target, key, blockError);
        },
        error);
    // Runs on the script's own session after the rows, and ends at the first statement that fails.
    for (const QString& follower : std::as_const(copy.followers)) {
        if (!copied || !target.executeNonQuery(follower, error))
            return false;
    }
    return copied;
}

QList<PostgresExportViewLogic::LeftOut> PostgresExportSnapshot::leftOutViews(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    if (!m_holder)
        return PostgresExportViewLogic::leftOutViews(dbc, error);
    if (!m_leftOutViews) {
        QBError readError;
        QList<PostgresExportViewLogic::LeftOut> views = PostgresExportViewLogic::leftOutViews(dbc, &readError);
        // Only a complete answer is cached; after an error the next call reads again.
        if (!readError.isNull()) {
            QBSetError(error, readError);
            return views;
        }
        m_leftOutViews = std::move(views);
    }
    return *m_leftOutViews;
}

// Runs the query once for all tables and answers later calls from the grouped rows. The first two
// columns must be schema and name: a row (public, orders, a, b) is kept as [a, b] under public and
// orders. NULLs become empty strings. A table without rows gives an empty list, not nothing.
std::optional<QList<QStringList>> PostgresExportSnapshot::tableRows(const QString& queryTitle, const QStringList& tablePath,
                                                                    QBError* error)
{
    if (!m_holder)
        return std::nullopt;
    auto cached = m_tableRows.constFind(queryTitle);
    if (cached == m_tableRows.cend()) {
        QBError readError;
        const auto sql = MorrowNamedQuery::filledQuery(m_dbc, queryTitle, {}, &readError);
        QHash<QPair<QString, QString>, QList<QStringList>> byTable;
        if (sql)
            readOnHolder(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    const auto rows = PostgresScript::run(*client, *sql, blockError);
                    const quint64 columns = rows ? quint64(rows->columnNames().size()) : 0;
                    while (rows && rows->next(blockError)) {
                        QStringList row;
                        for (quint64 column = 2; column < columns; ++column)
                            row.append(rows->stringForColumnIndex(column).value_or(QString()));
                        byTable[{rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString())}]
                            .append(row);
                    }
                },
                &readError);
        // Rows read before the error are dropped with it, and the title is not cached, so a later
        // call tries again.
        if (!readError.isNull()) {
            QBSetError(error, readError);
            return std::nullopt;
        }
        cached = m_tableRows.insert(queryTitle, byTable);
    }
    return cached->value({tablePath.value(0), tablePath.value(tablePath.size() - 1)});
}

std::optional<PostgresScriptCreateTableQueryLoader::Rows>
PostgresExportSnapshot::tableCatalogueRows(const QString& queryTitle, const QStringList& tablePath)
{
    if (!m_holder)
        return std::nullopt;
    const QPair<QString, QString> object{tablePath.value(0), tablePath.value(tablePath.size() - 1)};
    // Counts distinct objects over all query titles, so several titles asked for one table still
    // count as one. The first object gets nothing and is read on its own; from the second on, a
    // single read for all of them pays off.
    m_objectsAsked.insert(object);
    TableCursorRows& cached = m_tableCursorRows[queryTitle];
    if (!cached.read && m_objectsAsked.size() < 2)
        return std::nullopt;
    if (!cached.read) {
        // Marked before the query runs, so a failing title is tried once. Unlike in tableRows the
        // failure is remembered, and callers get nothing and read each object themselves.
        cached.read = true;
        QBError readError;
        const auto sql = MorrowNamedQuery::filledQuery(m_dbc, queryTitle, {}, &readError);
        if (sql)
            readOnHolder(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    const auto rows = PostgresScript::run(*client, *sql, blockError);
                    if (!rows)
                        return;
                    const QStringList names = rows->columnNames();
                    const quint64 columns = quint64(names.size());
                    // Drops schema and name from the column names just as the loop drops them from
                    // the values, so that both lists keep the same positions.
                    cached.columns = names.mid(2);
                    while (rows->next(blockError)) {
                        QVariantList row;
                        row.reserve(qsizetype(columns) - 2);
                        for (quint64 column = 2; column < columns; ++column)
                            row.append(rows->objectForColumnIndex(column));
                        cached.byTable[{rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString())}]
                            .append(row);
                    }
                },
                &readError);
        if (!readError.isNull()) {
            QBLog(QStringLiteral("%1 could not be read for every table at once; each table is read on its own: %2")
                      .arg(queryTitle, readError.logSummary()));
            cached.failed = true;
            cached.byTable.clear();
        }
    }
    if (cached.failed)
        return std::nullopt;
    // An object without rows gives the column names and an empty list, which differs from nothing:
    // the read worked but did not list the object.
    return PostgresScriptCreateTableQueryLoader::Rows{cached.columns, cached.byTable.value(object)};
}
