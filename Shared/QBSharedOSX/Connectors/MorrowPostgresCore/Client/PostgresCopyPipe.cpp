/*
 * Joins two libpq sessions so that one COPY's output becomes another COPY's input, with a bounded
 * queue between a reader thread and the calling thread. run starts the target, then the source,
 * moves chunks until the source ends or the target refuses one, joins the reader, and settles both
 * statements. The queue, readDone and writeStopped are shared under one mutex and one condition
 * variable. The target's COPY is ended normally after the source has proved to have finished
 * without an error. Both sessions belong to this call until it returns.
 */
#include "Client/PostgresCopyPipe.h"

#include "Client/PostgresConnection.h"
#include "Client/PostgresCopyStream.h"
#include "Client/PostgresDatabaseClient.h"

#include <QBCore/Platform/QBError.h>

#include <QByteArray>

#include <libpq-fe.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>


bool PostgresCopyPipe::run(MorrowDatabaseClient& source, const QString& sourceCopy, MorrowDatabaseClient& target,
                           const QString& targetCopy, QBError* error)
{
    auto* from = dynamic_cast<PostgresDatabaseClient*>(&source);
    auto* into = dynamic_cast<PostgresDatabaseClient*>(&target);
    const std::shared_ptr<PostgresConnection> reading = from ? from->connection() : nullptr;
    const std::shared_ptr<PostgresConnection> writing = into ? into->connection() : nullptr;
    if (!reading || !writing || reading->isClosed() || writing->isClosed()) {
        QBSetError(error, PostgresConnection::error(QStringLiteral("The connection is closed.")));
        return false;
    }
    pg_conn* const in = reading->handle();
    pg_conn* const out = writing->handle();
    // The target first: a table it refuses costs the source nothing.
    QString failure = PostgresCopyStream::startOn(out, targetCopy, true);
    if (!failure.isEmpty()) {
        QBSetError(error, PostgresConnection::error(failure));
        return false;
    }
    failure = PostgresCopyStream::startOn(in, sourceCopy, false);
    if (!failure.isEmpty()) {
        PQputCopyEnd(out, "the rows could not be read");
        PostgresCopyStream::finishOn(out);
        QBSetError(error, PostgresConnection::error(failure));
        return false;
    }
    // The source is read on a thread of its own while this one writes, as
    // two programs joined by a pipe run: neither server waits for the other's
    // turn. Rows go over in chunks, a few held at most.
    constexpr qsizetype chunkBytes = 256 * 1024;
    // Eight chunks of 256 KiB bound the queue at about 2 MiB, besides the chunk in each thread's
    // hands.
    constexpr size_t chunksHeld = 8;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<QByteArray> chunks;
    bool readDone = false;
    bool writeStopped = false;
    std::thread reader([&] {
        QByteArray chunk;
        chunk.reserve(chunkBytes + 1024);
        const auto hand = [&] {
            std::unique_lock held(lock);
            // A full queue holds the reader back until the writer takes a chunk. Once writeStopped
            // is set it no longer waits, and the chunk is dropped, so the source can still be read
            // to its end.
            changed.wait(held, [&] { return writeStopped || chunks.size() < chunksHeld; });
            if (!writeStopped)
                chunks.push_back(std::move(chunk));
            changed.notify_all();
            chunk = QByteArray();
            chunk.reserve(chunkBytes + 1024);
        };
        for (;;) {
            char* row = nullptr;
            // Blocks until a whole row is there. Negative means the end (-1) or an error (-2);
            // both leave the loop, and finishOn tells them apart after the join.
            const int length = PQgetCopyData(in, &row, 0);
            if (length < 0)
                break;
            chunk.append(row, length);
            PQfreemem(row);
            // Rows are not split: with rows of 1000 bytes a chunk goes over after 263 of them, at
            // 263000 bytes, the first size past 262144.
            if (chunk.size() >= chunkBytes)
                hand();
        }
        if (!chunk.isEmpty())
            hand();
        std::lock_guard held(lock);
        readDone = true;
        changed.notify_all();
    });
    bool sent = true;
    for (;;) {
        QByteArray chunk;
        {
            std::unique_lock held(lock);
            changed.wait(held, [&] { return readDone || !chunks.empty(); });
            // Empty here means readDone too, so chunks queued before the reader finished are still
            // written.
            if (chunks.empty())
                break;
            chunk = std::move(chunks.front());
            chunks.pop_front();
            changed.notify_all();
        }
        if (PQputCopyData(out, chunk.constData(), int(chunk.size())) != 1) {
            sent = false;
            break;
        }
    }
    if (!sent) {
        failure = PostgresCopyStream::connectionMessage(out);
        // The source stops sending; what it sent meanwhile is read and dropped.
        {
            std::lock_guard held(lock);
            writeStopped = true;
            chunks.clear();
            changed.notify_all();
        }
        // Travels over a connection of its own, so it can be sent while the reader is inside libpq
        // with the source's handle.
        reading->requestCancel();
    }
    // Joined before finishOn(in): two threads must not use one libpq connection at the same time.
    reader.join();
    if (!sent) {
        PostgresCopyStream::finishOn(in);
        PQputCopyEnd(out, "the copy stopped");
        const QString refused = PostgresCopyStream::finishOn(out);
        QBSetError(error, PostgresConnection::error(refused.isEmpty() ? failure : refused));
        return false;
    }
    const QString readFailure = PostgresCopyStream::finishOn(in);
    if (!readFailure.isEmpty()) {
        // Rows of a read that failed part-way are not kept.
        PQputCopyEnd(out, "the rows could not be read whole");
        PostgresCopyStream::finishOn(out);
        QBSetError(error, PostgresConnection::error(readFailure));
        return false;
    }
    QString writeFailure;
    if (PQputCopyEnd(out, nullptr) != 1)
        writeFailure = PostgresCopyStream::connectionMessage(out);
    const QString loaded = PostgresCopyStream::finishOn(out);
    if (writeFailure.isEmpty())
        writeFailure = loaded;
    if (!writeFailure.isEmpty()) {
        QBSetError(error, PostgresConnection::error(writeFailure));
        return false;
    }
    return true;
}
