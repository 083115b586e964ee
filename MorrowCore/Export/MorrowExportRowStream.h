#pragma once

#include "MorrowCoreExport.h"

#include <QBCore/Platform/QBError.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

class MorrowDBC;
class MorrowDatabaseClient;
class QBDatabaseResultSetRow;

// The rows of one query handed from the thread that fetches them to the one
// that writes them, a hand-over at a time: the writer starts on the first
// rows while the rest are still coming, and only a few hand-overs are held
// at once, so a whole table never is. The fetch ends the stream with its
// outcome; the writer may stop it early, which cancels the running query.
// Rows written from a stream are complete only when next() ended without an
// error: a failed, cancelled or stopped fetch answers an error there.
class MORROWCORE_EXPORT MorrowExportRowStream {
public:
    using Rows = QList<std::shared_ptr<QBDatabaseResultSetRow>>;

    explicit MorrowExportRowStream(qsizetype maximumHandOvers = 16);

    // The stream's error once it was stopped before the rows were all read.
    static QBError stoppedError();

    // Fetch side. The columns come once, before the first rows.
    void setColumnNames(const QStringList& names);
    // Waits while the writer has enough to do; false once it stopped.
    bool push(Rows rows);
    // No more rows: the error when the fetch failed; cancelled says the
    // fetch stopped before its end without one.
    void finish(const QBError& error, bool cancelled);
    // The client running the query, so that stop() can cancel it; null when
    // it is done with the query.
    void setClient(const std::shared_ptr<MorrowDatabaseClient>& client);
    bool isStopped() const;

    // Writer side. Waits for the columns (none when the query answered no
    // rows at all); false with the error when the fetch failed first.
    bool waitForColumns(QStringList* names, QBError* error);
    // Clears the batch and fills it with the next rows; false at the end,
    // with the error set unless every row was read.
    bool next(Rows* batch, QBError* error);
    // Gives the stream up: rows still coming are dropped and the running
    // query is cancelled. Any thread.
    void stop();
    // Returns once the fetch has ended.
    void waitForFetchEnd();

    // Runs the query on a client of the details from the pool and streams
    // the rows of its first result, then ends the stream. Runs on the
    // calling (worker) thread until the fetch is over.
    static void fetch(const std::shared_ptr<MorrowExportRowStream>& stream, const std::shared_ptr<MorrowDBC>& dbc,
                      const QString& query, const QString& queryIdentifier);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    QList<Rows> m_queue;
    qsizetype m_maximumHandOvers;
    std::optional<QStringList> m_columnNames;
    bool m_finished = false;
    bool m_stopped = false;
    bool m_cancelled = false;
    QBError m_error;
    std::weak_ptr<MorrowDatabaseClient> m_client;
    // Held while a cancel reaches the client, so it never meets a client
    // that has gone back to the pool.
    std::mutex m_clientLock;
};
