#include "Client/PostgresCopyPipe.h"

#include "Client/PostgresConnection.h"
#include "Client/PostgresDatabaseClient.h"

#include <QBCore/Platform/QBError.h>

#include <QByteArray>

#include <libpq-fe.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

QString copyPipeMessage(pg_conn* handle)
{
    return QString::fromUtf8(PQerrorMessage(handle)).trimmed();
}

// Reads the results of the connection's statement to their end; the error
// of the first that failed, empty when it ended well.
QString copyPipeFinish(pg_conn* handle)
{
    QString failure;
    while (PGresult* result = PQgetResult(handle)) {
        const ExecStatusType status = PQresultStatus(result);
        if (failure.isEmpty() && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            failure = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        // A COPY still open after its end was refused (a broken connection)
        // takes no more: the loop would never end.
        const bool stuck = status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
        PQclear(result);
        if (stuck) {
            if (failure.isEmpty())
                failure = QStringLiteral("The COPY could not be ended: %1").arg(copyPipeMessage(handle));
            break;
        }
    }
    return failure;
}

// Starts a COPY; empty when the server is ready for its data, else why not.
QString copyPipeStart(pg_conn* handle, const QString& statement, ExecStatusType expected)
{
    PGresult* result = PQexec(handle, statement.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    QString failure;
    if (status != expected)
        failure = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed() : copyPipeMessage(handle);
    if (failure.isEmpty() && status != expected)
        failure = QStringLiteral("The server did not start the COPY.");
    PQclear(result);
    if (status != expected && status != PGRES_FATAL_ERROR && status != PGRES_NONFATAL_ERROR)
        copyPipeFinish(handle);
    return failure;
}

} // namespace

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
    QString failure = copyPipeStart(out, targetCopy, PGRES_COPY_IN);
    if (!failure.isEmpty()) {
        QBSetError(error, PostgresConnection::error(failure));
        return false;
    }
    failure = copyPipeStart(in, sourceCopy, PGRES_COPY_OUT);
    if (!failure.isEmpty()) {
        PQputCopyEnd(out, "the rows could not be read");
        copyPipeFinish(out);
        QBSetError(error, PostgresConnection::error(failure));
        return false;
    }
    // The source is read on a thread of its own while this one writes, as
    // two programs joined by a pipe run: neither server waits for the other's
    // turn. Rows go over in chunks, a few held at most.
    constexpr qsizetype chunkBytes = 256 * 1024;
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
            changed.wait(held, [&] { return writeStopped || chunks.size() < chunksHeld; });
            if (!writeStopped)
                chunks.push_back(std::move(chunk));
            changed.notify_all();
            chunk = QByteArray();
            chunk.reserve(chunkBytes + 1024);
        };
        for (;;) {
            char* row = nullptr;
            const int length = PQgetCopyData(in, &row, 0);
            if (length < 0)
                break;
            chunk.append(row, length);
            PQfreemem(row);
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
        failure = copyPipeMessage(out);
        // The source stops sending; what it sent meanwhile is read and dropped.
        {
            std::lock_guard held(lock);
            writeStopped = true;
            chunks.clear();
            changed.notify_all();
        }
        reading->requestCancel();
    }
    reader.join();
    if (!sent) {
        copyPipeFinish(in);
        PQputCopyEnd(out, "the copy stopped");
        const QString refused = copyPipeFinish(out);
        QBSetError(error, PostgresConnection::error(refused.isEmpty() ? failure : refused));
        return false;
    }
    const QString readFailure = copyPipeFinish(in);
    if (!readFailure.isEmpty()) {
        // Rows of a read that failed part-way are not kept.
        PQputCopyEnd(out, "the rows could not be read whole");
        copyPipeFinish(out);
        QBSetError(error, PostgresConnection::error(readFailure));
        return false;
    }
    QString writeFailure;
    if (PQputCopyEnd(out, nullptr) != 1)
        writeFailure = copyPipeMessage(out);
    const QString loaded = copyPipeFinish(out);
    if (writeFailure.isEmpty())
        writeFailure = loaded;
    if (!writeFailure.isEmpty()) {
        QBSetError(error, PostgresConnection::error(writeFailure));
        return false;
    }
    return true;
}
