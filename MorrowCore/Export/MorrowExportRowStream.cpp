/*
 * Passes query rows from a fetching thread to a writing one through a bounded queue, under one
 * mutex and one condition variable. The fetch publishes the column names, pushes batches and calls
 * finish once; the writer waits for the columns and then calls next until it answers false.
 * Calling stop wakes both sides, drops the queued rows and cancels the query through the client
 * the fetch has registered. That client has a mutex of its own, so cancelling does not hold up the
 * queue.
 */
#include "MorrowExportRowStream.h"

#include "Client/MorrowDatabaseClient.h"
#include "Client/MorrowRunCallbacks.h"
#include "Client/QBQueryDetails.h"
#include "Pool/MorrowDatabaseConnectionPool.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/QBCoreConstants.h>

#include <utility>

namespace {

// The rows the fetch gathers before it hands them to the writer.
constexpr qsizetype kRowsPerPush = 1000;

} // namespace

MorrowExportRowStream::MorrowExportRowStream(qsizetype maximumHandOvers)
    : m_maximumHandOvers(std::max<qsizetype>(1, maximumHandOvers))
{
}

QBError MorrowExportRowStream::stoppedError()
{
    return QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".exportrowstream"), 1,
                                    QStringLiteral("The export was cancelled before every row was read."));
}

void MorrowExportRowStream::setColumnNames(const QStringList& names)
{
    {
        std::lock_guard lock(m_lock);
        // The first names stay. The fetch calls this again after the query, which then matters
        // only if no names were set before.
        if (m_columnNames)
            return;
        m_columnNames = names;
    }
    m_changed.notify_all();
}

bool MorrowExportRowStream::push(Rows rows)
{
    std::unique_lock lock(m_lock);
    // The limit counts batches, not rows, so memory use also depends on how many rows each push
    // carries.
    m_changed.wait(lock, [this] { return m_stopped || m_queue.size() < m_maximumHandOvers; });
    if (m_stopped)
        return false;
    // Rows without names fix the list as empty, so it cannot change after the writer has read it.
    if (!m_columnNames)
        m_columnNames = QStringList();
    m_queue.append(std::move(rows));
    lock.unlock();
    // Both sides wait on the same condition, so all are woken; a single wake-up could reach a
    // thread whose condition has not changed.
    m_changed.notify_all();
    return true;
}

// Batches still queued stay there, and next hands them out before it reports this outcome.
void MorrowExportRowStream::finish(const QBError& error, bool cancelled)
{
    {
        std::lock_guard lock(m_lock);
        m_finished = true;
        m_error = error;
        m_cancelled = cancelled;
    }
    m_changed.notify_all();
}

void MorrowExportRowStream::setClient(const std::shared_ptr<MorrowDatabaseClient>& client)
{
    // While stop is cancelling, this call blocks, which holds the fetch back from giving up the
    // client too early.
    std::lock_guard clientLock(m_clientLock);
    m_client = client;
}

bool MorrowExportRowStream::isStopped() const
{
    std::lock_guard lock(m_lock);
    return m_stopped;
}

bool MorrowExportRowStream::waitForColumns(QStringList* names, QBError* error)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_stopped || m_finished || m_columnNames; });
    // A failed or cancelled fetch answers false even if the names had already arrived.
    if (m_stopped || (m_finished && (!m_error.isNull() || m_cancelled))) {
        QBSetError(error, m_error.isNull() ? stoppedError() : m_error);
        return false;
    }
    *names = m_columnNames.value_or(QStringList());
    return true;
}

bool MorrowExportRowStream::next(Rows* batch, QBError* error)
{
    batch->clear();
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_stopped || m_finished || !m_queue.isEmpty(); });
    // Queued rows come before the outcome: a fetch that failed after three batches still delivers
    // those three, then the error.
    if (!m_stopped && !m_queue.isEmpty()) {
        *batch = m_queue.takeFirst();
        lock.unlock();
        m_changed.notify_all();
        return true;
    }
    // At a clean end the error is left untouched, so the caller must pass in one that is null to
    // tell the two endings apart.
    if (m_stopped || m_cancelled || !m_error.isNull())
        QBSetError(error, m_error.isNull() ? stoppedError() : m_error);
    return false;
}

void MorrowExportRowStream::stop()
{
    {
        std::lock_guard lock(m_lock);
        if (m_stopped)
            return;
        m_stopped = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    // The queue's lock is already released here, so the fetch can go on calling isStopped or push
    // while the cancel runs.
    std::lock_guard clientLock(m_clientLock);
    if (const std::shared_ptr<MorrowDatabaseClient> client = m_client.lock())
        client->cancelCurrentQuery();
}

void MorrowExportRowStream::waitForFetchEnd()
{
    std::unique_lock lock(m_lock);
    // Only finish ends this wait, not stop, so a fetch must have been started or the caller blocks
    // forever.
    m_changed.wait(lock, [this] { return m_finished; });
}

void MorrowExportRowStream::fetch(const std::shared_ptr<MorrowExportRowStream>& stream,
                                  const std::shared_ptr<MorrowDBC>& dbc, const QString& query,
                                  const QString& queryIdentifier)
{
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    const auto statement = QBQueryDetails::detailsWithQuery(query, 0, QBRange{0, qint64(query.size())});
    bool cancelled = false;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The client is registered before the flag is checked, while stop sets the flag before
            // it looks for the client. Whichever order the threads run in, at least one of them
            // sees the other and cancels.
            stream->setClient(client);
            // A stop that came before the client was known still ends the query.
            if (stream->isStopped())
                client->cancelCurrentQuery();
            QBDatabaseResultSetPtr first;
            Rows pending;
            const auto send = [&] {
                // The exchange leaves pending empty even when the push is refused, so refused rows
                // are not sent again.
                if (!pending.isEmpty() && !stream->push(std::exchange(pending, Rows())))
                    client->cancelCurrentQuery();
            };
            MorrowRunCallbacks callbacks;
            // Each hand-over moves the set's rows out, so the set never holds
            // more than one; they go to the writer a few hand-overs at a
            // time, which wakes it less often.
            callbacks.newResults = [&] {
                if (!first) {
                    // Only the first result set is streamed; rows of later sets are not passed on.
                    first = holder->resultSets().value(0);
                    if (!first)
                        return;
                    stream->setColumnNames(first->columnNames());
                }
                const Rows rows = first->rows();
                if (rows.isEmpty())
                    return;
                first->setRows({});
                pending.append(rows);
                // If the client announces 400 rows at a time, the third call brings pending to
                // 1200 and sends them as one batch.
                if (pending.size() >= kRowsPerPush)
                    send();
            };
            client->executeQueryDetails({statement}, holder, callbacks, blockError);
            // Rows a client added without announcing them still go out.
            if (!stream->isStopped())
                callbacks.newResults();
            // The last rows, fewer than a full batch, would otherwise be lost.
            if (!pending.isEmpty())
                stream->push(std::move(pending));
            // The outcome is read while the client is still held. A cancel may leave no error, and
            // without this flag next would report a complete read.
            cancelled = stream->isStopped() || client->hasBeenCancelled();
            stream->setClient(nullptr);
        },
        queryIdentifier, dbc, &error);
    // A query that answered no rows still has its columns.
    if (const QBDatabaseResultSetPtr first = holder->resultSets().value(0))
        stream->setColumnNames(first->columnNames());
    // This runs even if the block above never did, so a waiting writer is woken with the error.
    stream->finish(error, cancelled);
}
