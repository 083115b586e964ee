#include "QBConnectionLogHelper.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/QBCoreConstants.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

QBConnectionLogHelper::QBConnectionLogHelper(LogsDirectoryProvider provider)
    : m_provider(std::move(provider))
{
}

QBConnectionLogHelper& QBConnectionLogHelper::sharedInstance()
{
    static QBConnectionLogHelper helper(nullptr);
    return helper;
}

void QBConnectionLogHelper::setLogsDirectoryProvider(LogsDirectoryProvider provider)
{
    QBConnectionLogHelper& helper = sharedInstance();
    std::lock_guard<std::mutex> guard(helper.m_providerLock);
    helper.m_provider = std::move(provider);
}

void QBConnectionLogHelper::logMessage(const QString& message)
{
    fc_executeOnMainThread([message] { sharedInstance().write(message); });
}

void QBConnectionLogHelper::write(const QString& message)
{
    LogsDirectoryProvider provider;
    {
        std::lock_guard<std::mutex> guard(m_providerLock);
        provider = m_provider;
    }
    const QString directory = provider ? provider() : QString();
    if (directory.isEmpty())
        return;

    if (m_filePath.isEmpty()) {
        QDir().mkpath(directory);
        m_filePath = QDir(directory).filePath(QStringLiteral("connections.log"));
        QFile fresh(m_filePath);
        fresh.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }

    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (!m_openFailureLogged) {
            m_openFailureLogged = true;
            const QString reason = file.errorString().isEmpty() ? QStringLiteral("<unknown error>") : file.errorString();
            QBLogHelper::sharedInstance().logMessage(
                QStringLiteral("ERROR: FAILED TO OPEN CONNECTIONS LOG FILE. Error: %1").arg(reason));
        }
        return;
    }
    if (!m_headerWritten) {
        m_headerWritten = true;
        const QString version = QCoreApplication::applicationVersion();
        file.write(QStringLiteral("\r\n\r\n[%1] Startup %2 v%3 (%4)\r\n")
                       .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            QBApplicationIdentifier, version, version)
                       .toUtf8());
    }
    const QString line = message.startsWith(u'\n') ? message : message + QStringLiteral("\r\n");
    file.write(line.toUtf8());
}
