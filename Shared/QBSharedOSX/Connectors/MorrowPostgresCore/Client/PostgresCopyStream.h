#pragma once

#include "MorrowPostgresCoreExport.h"

#include <QByteArray>
#include <QString>

#include <memory>

class MorrowDatabaseClient;
class PostgresConnection;
class QBError;
struct pg_conn;

// One COPY … FROM STDIN on a client's session: started, fed with rows in
// COPY's text format (MorrowBulkLoadText), then ended or refused, so the session is idle again
// after it whatever happened. Its start and finish are the ones every COPY
// of the connector goes through (PostgresCopyPipe's too).
class MORROWPOSTGRESCORE_EXPORT PostgresCopyStream {
public:
    // The client must be a PostgreSQL one; otherwise start fails.
    explicit PostgresCopyStream(MorrowDatabaseClient& client);
    // A COPY still open is refused (its rows are not kept).
    ~PostgresCopyStream();
    PostgresCopyStream(const PostgresCopyStream&) = delete;
    PostgresCopyStream& operator=(const PostgresCopyStream&) = delete;

    // Starts the statement; false with the server's reason.
    bool start(const QString& statement, QBError* error = nullptr);
    bool isOpen() const { return m_open; }
    // The buffer the next rows are appended to; sent by send() once large.
    QByteArray& rows() { return m_rows; }
    // Sends the buffer when it holds enough to be worth a write (or always);
    // false with libpq's reason when the connection refused it.
    bool send(bool always = false, QBError* error = nullptr);
    // Ends the COPY after the rows sent; false with the server's error when it
    // refused one of them. The server's context line (which line of this
    // COPY it refused) goes to *context when given, its command tag
    // ("COPY 3") to *tag.
    bool end(QBError* error = nullptr, QString* context = nullptr, QString* tag = nullptr);
    // Ends the COPY refused with the reason: nothing of it is kept.
    void abort(const QString& reason);

    // The steps every COPY of the connector takes on a session. start: empty
    // when the server is ready for the data (COPY_IN) or sends it (COPY_OUT),
    // else why not. finish: reads the statement's results to their end; the
    // error of the first that failed (its context line to *context), empty
    // when it ended well; the last command tag to *tag.
    static QString startOn(pg_conn* handle, const QString& statement, bool copyIn);
    static QString finishOn(pg_conn* handle, QString* context = nullptr, QString* tag = nullptr);
    // libpq's message of the connection, trimmed.
    static QString connectionMessage(pg_conn* handle);

private:
    std::shared_ptr<PostgresConnection> m_connection;
    QByteArray m_rows;
    bool m_open = false;
};
