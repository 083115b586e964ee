#include "QBOSXHelper.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

QBOSXHelper::QBOSXHelper() : m_username(getUsername()) {}

QBOSXHelper& QBOSXHelper::sharedInstance()
{
    static QBOSXHelper helper;
    return helper;
}

QString QBOSXHelper::getUsername()
{
    // The login of the session's user, else the owner of the process.
    if (const char* login = ::getlogin(); login && *login)
        return QString::fromLocal8Bit(login).left(255);
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name).left(255);
    return QStringLiteral("<none>");
}

bool QBOSXHelper::versionNeedsHackFix(const QString& versionText)
{
    static const char* const affected[] = {"10.10.0", "10.10.1", "10.10.2", "10.11 (", "10.11.1", "10.11.2", "10.11.3"};
    for (const char* version : affected) {
        if (versionText.contains(QLatin1String(version)))
            return true;
    }
    return false;
}

bool QBOSXHelper::yosemiteHackFix()
{
    static const bool flag = [] {
        const QString version = QSysInfo::prettyProductName() + QLatin1Char(' ') + QSysInfo::kernelVersion();
        QBLog(QStringLiteral("OSXHelper found version: %1").arg(version));
        return versionNeedsHackFix(version);
    }();
    return flag;
}
