/*
 * Owns a libpq handle from construction to destruction, together with a cancel handle taken from
 * it while the session is good. libpq calls the notice processor with this object's address, and
 * the text waits under a mutex until takeNotices empties the list. A handle that failed to connect
 * gets neither cancel handle nor processor, yet it is still freed.
 */
#include "Client/PostgresConnection.h"

#include <QBCore/Platform/QBError.h>

#include <libpq-fe.h>

namespace {

void postgresNoticeProcessor(void* context, const char* message)
{
    if (context && message)
        static_cast<PostgresConnection*>(context)->addNotice(QString::fromUtf8(message));
}

} // namespace

const QString PostgresConnection::errorDomain = QStringLiteral("Postgres");

QBError PostgresConnection::error(const QString& description, const QVariantMap& info)
{
    return QBError::withDescription(errorDomain, 0, description, info);
}

PostgresConnection::PostgresConnection(pg_conn* handle)
    : m_handle(handle)
{
    if (!m_handle)
        return;
    if (PQstatus(m_handle) == CONNECTION_OK) {
        m_cancel = PQgetCancel(m_handle);
        PQsetNoticeProcessor(m_handle, postgresNoticeProcessor, this);
    }
}

PostgresConnection::~PostgresConnection()
{
    if (m_cancel)
        PQfreeCancel(m_cancel);
    if (m_handle)
        PQfinish(m_handle);
}

bool PostgresConnection::requestCancel(QBError* error)
{
    if (!m_cancel) {
        QBSetError(error, PostgresConnection::error(QStringLiteral("no cancel handle")));
        return false;
    }
    char buffer[256] = {};
    // Counted before the request goes out, so one that fails is counted too. PQcancel writes its
    // reason into the buffer when it returns 0.
    ++m_cancelRequests;
    if (PQcancel(m_cancel, buffer, int(sizeof buffer)))
        return true;
    const QString reason = QString::fromUtf8(buffer).trimmed();
    QBSetError(error, PostgresConnection::error(reason.isEmpty() ? QStringLiteral("The cancel request failed.") : reason));
    return false;
}

void PostgresConnection::addNotice(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    std::lock_guard lock(m_noticesLock);
    m_notices.append(trimmed + QStringLiteral("\r\n"));
}

QStringList PostgresConnection::takeNotices()
{
    std::lock_guard lock(m_noticesLock);
    return std::exchange(m_notices, {});
}
