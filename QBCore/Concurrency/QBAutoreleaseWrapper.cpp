#include "QBAutoreleaseWrapper.h"

#include "Logging/QBLogHelper.h"

void QBAutoreleaseWrapper::performBlockInAutoreleasePool(const std::function<void()>& block, const QString& identifier)
{
    QBLogHelper::sharedInstance().logMessage(QStringLiteral("Enter autorelease block: %1").arg(identifier));
    if (block)
        block();
    QBLogHelper::sharedInstance().logMessage(QStringLiteral("Exiting autorelease block: %1").arg(identifier));
}
