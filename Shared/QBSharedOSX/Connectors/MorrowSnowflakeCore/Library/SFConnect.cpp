/*
 * Wraps one SFSession as a connection handle. Attributes are stored in the session, connect logs
 * in with it, the getters read its state, and destruction closes it. The last error is kept here
 * under its own lock.
 */
#include "Library/SFConnect.h"

#include "Library/SFSession.h"
#include <curl/curl.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

SFConnect::SFConnect() : m_session(std::make_shared<SFSession>()) {}

SFConnect::~SFConnect()
{
    m_session->close();
}

void SFConnect::setAttribute(SFAttribute attribute, const QByteArray& value)
{
    m_session->attributes.insert(int(attribute), value);
}

std::optional<QByteArray> SFConnect::attribute(SFAttribute attribute) const
{
    const auto it = m_session->attributes.constFind(int(attribute));
    if (it == m_session->attributes.cend())
        return std::nullopt;
    return *it;
}

int SFConnect::connect()
{
    SFErrorRecord error;
    // Runs before the lock is taken, so error() does not wait for the login. The record is
    // replaced on success too, which clears an older failure.
    const int result = m_session->login(&error);
    std::lock_guard guard(m_errorLock);
    m_error = error;
    return result;
}

SFErrorRecord SFConnect::error() const
{
    std::lock_guard guard(m_errorLock);
    return m_error;
}

QString SFConnect::currentDatabase() const
{
    return m_session->database();
}

QString SFConnect::currentSchema() const
{
    return m_session->schema();
}

QString SFConnect::timezone() const
{
    return m_session->timezone();
}

qint64 SFConnect::sessionId() const
{
    return m_session->sessionId();
}

bool SFConnect::isOpen() const
{
    return m_session->isOpen();
}

int SFConnect::heartbeat()
{
    SFErrorRecord error;
    const int result = m_session->heartbeat(&error);
    std::lock_guard guard(m_errorLock);
    // Unlike connect, a successful heartbeat leaves the last error in place.
    if (result)
        m_error = error;
    return result;
}
