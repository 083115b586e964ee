/*
 * Carries rows into one COPY FROM STDIN through a buffer, and supplies the static steps that start
 * a COPY and read its results. The order is start(), then appending to rows() and calling send()
 * as often as needed, then end() or abort(). m_open is true between a successful start and
 * whichever of those two comes first, and the destructor calls abort() if it is still true.
 * startOn and finishOn work on a bare handle, so they touch none of the object's state.
 */
#include "Client/PostgresCopyStream.h"

#include "Client/PostgresConnection.h"
#include "Client/PostgresDatabaseClient.h"

#include <QBCore/Platform/QBError.h>

#include <libpq-fe.h>

namespace {

// Rows gather to about this many bytes before a write.
constexpr qsizetype copyStreamChunkBytes = 256 * 1024;

} // namespace

PostgresCopyStream::PostgresCopyStream(MorrowDatabaseClient& client)
{
    // A client of another kind, or one with no connection, leaves this null, which start() reports
    // as a closed connection.
    if (auto* postgres = dynamic_cast<PostgresDatabaseClient*>(&client))
        m_connection = postgres->connection();
}

PostgresCopyStream::~PostgresCopyStream()
{
    if (m_open)
        abort(QStringLiteral("the rows were not all sent"));
}

QString PostgresCopyStream::connectionMessage(pg_conn* handle)
{
    return QString::fromUtf8(PQerrorMessage(handle)).trimmed();
}

QString PostgresCopyStream::finishOn(pg_conn* handle, QString* context, QString* tag)
{
    QString failure;
    // libpq takes no new command until PQgetResult has returned null, so reading goes on after a
    // failure; the first error is the one kept.
    while (PGresult* result = PQgetResult(handle)) {
        const ExecStatusType status = PQresultStatus(result);
        if (tag && status == PGRES_COMMAND_OK)
            *tag = QString::fromUtf8(PQcmdStatus(result));
        if (failure.isEmpty() && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            failure = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            if (context)
                *context = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONTEXT));
        }
        // A COPY still open after its end was refused (a broken connection)
        // takes no more: the loop would never end.
        const bool stuck = status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
        PQclear(result);
        if (stuck) {
            if (failure.isEmpty())
                failure = QStringLiteral("The COPY could not be ended: %1").arg(connectionMessage(handle));
            break;
        }
    }
    return failure;
}

QString PostgresCopyStream::startOn(pg_conn* handle, const QString& statement, bool copyIn)
{
    const ExecStatusType expected = copyIn ? PGRES_COPY_IN : PGRES_COPY_OUT;
    PGresult* result = PQexec(handle, statement.toUtf8().constData());
    // libpq gives a null result the status PGRES_FATAL_ERROR, so a lost connection or lack of
    // memory takes the failure path, with the message read from the handle.
    const ExecStatusType status = PQresultStatus(result);
    QString failure;
    if (status != expected)
        failure = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed() : connectionMessage(handle);
    // A statement that succeeds as something else, such as a SELECT, has no error message, so one
    // is supplied.
    if (failure.isEmpty() && status != expected)
        failure = QStringLiteral("The server did not start the COPY.");
    PQclear(result);
    if (status != expected && status != PGRES_FATAL_ERROR && status != PGRES_NONFATAL_ERROR)
        finishOn(handle);
    return failure;
}

bool PostgresCopyStream::start(const QString& statement, QBError* error)
{
    if (!m_connection || m_connection->isClosed()) {
        QBSetError(error, PostgresConnection::error(QStringLiteral("The connection is closed.")));
        return false;
    }
    pg_conn* const handle = m_connection->handle();
    // The rows are UTF-8, whatever a statement before set the session to.
    const char* encoding = PQparameterStatus(handle, "client_encoding");
    // A session left at LATIN1 is switched to UTF8 here and stays so after the COPY.
    if (encoding && qstrcmp(encoding, "UTF8") != 0 && PQsetClientEncoding(handle, "UTF8") != 0) {
        QBSetError(error, PostgresConnection::error(
                              QStringLiteral("The session's client encoding is %1 and could not be set to UTF8, so "
                                             "no rows were sent.")
                                  .arg(QString::fromLatin1(encoding))));
        return false;
    }
    const QString failure = startOn(handle, statement, true);
    if (!failure.isEmpty()) {
        QBSetError(error, PostgresConnection::error(failure));
        return false;
    }
    m_open = true;
    m_rows.clear();
    // 256 KiB plus a quarter, 320 KiB, leaves room for the row that carries the buffer past the
    // sending size.
    m_rows.reserve(copyStreamChunkBytes + copyStreamChunkBytes / 4);
    return true;
}

bool PostgresCopyStream::send(bool always, QBError* error)
{
    // 100000 bytes stay buffered unless always is set, and 262144 or more are sent. An empty
    // buffer counts as success.
    if (!m_open || m_rows.isEmpty() || (!always && m_rows.size() < copyStreamChunkBytes))
        return true;
    const int sent = PQputCopyData(m_connection->handle(), m_rows.constData(), int(m_rows.size()));
    m_rows.clear();
    if (sent == 1)
        return true;
    QBSetError(error, PostgresConnection::error(connectionMessage(m_connection->handle())));
    return false;
}

bool PostgresCopyStream::end(QBError* error, QString* context, QString* tag)
{
    if (!m_open)
        return true;
    QBError sendError;
    if (!send(true, &sendError)) {
        abort(QStringLiteral("the rows could not be sent"));
        QBSetError(error, sendError);
        return false;
    }
    // Cleared before the results are read, so that the destructor does not end the COPY a second
    // time.
    m_open = false;
    pg_conn* const handle = m_connection->handle();
    QString failure;
    if (PQputCopyEnd(handle, nullptr) != 1)
        failure = connectionMessage(handle);
    const QString refused = finishOn(handle, context, tag);
    if (!refused.isEmpty())
        failure = refused;
    if (failure.isEmpty())
        return true;
    QBSetError(error, PostgresConnection::error(failure));
    return false;
}

void PostgresCopyStream::abort(const QString& reason)
{
    if (!m_open)
        return;
    m_open = false;
    m_rows.clear();
    pg_conn* const handle = m_connection->handle();
    // A message instead of null makes the server fail the COPY; the error this brings is expected
    // and dropped.
    PQputCopyEnd(handle, reason.toUtf8().constData());
    finishOn(handle);
}
