#include "CkoKitLog.h"

#include "Platform/QBTemporaryDirectory.h"
#include "SSH/CkoLibSSH.h"

#include <QDateTime>

#include <unistd.h>

CkoKitLog::~CkoKitLog()
{
    closeFile();
}

void CkoKitLog::setPath(const QString& path)
{
    std::lock_guard lock(m_mutex);
    if (path == m_path)
        return;
    closeFile();
    m_path = path;
}

QString CkoKitLog::path() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void CkoKitLog::write(const QString& line)
{
    std::lock_guard lock(m_mutex);
    if (m_path.isEmpty())
        return;
    if (m_fd < 0) {
        m_fd = QBTemporaryDirectory::openPrivateFileForAppending(m_path);
        if (m_fd < 0)
            return;
    }
    const QByteArray text = (QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + line
                             + QLatin1Char('\n'))
                                .toUtf8();
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t result = ::write(m_fd, text.constData() + written, size_t(text.size() - written));
        if (result <= 0)
            break;
        written += result;
    }
}

void CkoKitLog::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

namespace {

thread_local CkoKitLog* currentLog = nullptr;

void forwardLibsshMessage(int, const char* function, const char* buffer, void*)
{
    if (currentLog)
        currentLog->write(QStringLiteral("libssh %1: %2")
                              .arg(QString::fromUtf8(function ? function : ""), QString::fromUtf8(buffer ? buffer : "")));
}

} // namespace

CkoLibsshLogScope::CkoLibsshLogScope(CkoKitLog* log, bool verbose)
    : m_ssh(CkoLibSSH::shared())
    , m_previousLog(currentLog)
    , m_previousLevel(m_ssh ? m_ssh->ssh_get_log_level() : SSH_LOG_NOLOG)
{
    currentLog = log;
    // Without libssh there is nothing to forward; the scoped work fails on its own.
    if (!m_ssh)
        return;
    // Protocol level at most: deeper levels trace packets.
    m_ssh->ssh_set_log_callback(forwardLibsshMessage);
    m_ssh->ssh_set_log_level(log && verbose ? SSH_LOG_PROTOCOL : (log ? SSH_LOG_WARNING : SSH_LOG_NOLOG));
}

CkoLibsshLogScope::~CkoLibsshLogScope()
{
    currentLog = m_previousLog;
    if (m_ssh)
        m_ssh->ssh_set_log_level(m_previousLevel);
}
