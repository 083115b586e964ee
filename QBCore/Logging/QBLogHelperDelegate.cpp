/*
 * Supplies defaults that do nothing and answer false; from logMessageType that answer makes the
 * logger write the message to the system log, while its other forwarding calls disregard the
 * result.
 */
#include "QBLogHelperDelegate.h"

QBLogHelperDelegate::~QBLogHelperDelegate() = default;

bool QBLogHelperDelegate::logMessageType(QBLogHelper&, quint64, const QString&)
{
    return false;
}

bool QBLogHelperDelegate::clearLogFiles(QBLogHelper&)
{
    return false;
}

bool QBLogHelperDelegate::logEvent(QBLogHelper&, const QString&, const std::optional<QVariantMap>&)
{
    return false;
}

bool QBLogHelperDelegate::logError(QBLogHelper&, const QBError&, const std::optional<QVariantMap>&)
{
    return false;
}

bool QBLogHelperDelegate::setCrashDetails(QBLogHelper&, const QVariant&, const QString&)
{
    return false;
}

bool QBLogHelperDelegate::logLogin(QBLogHelper&, const QString&, bool, const QVariant&)
{
    return false;
}
