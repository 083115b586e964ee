/*
 * Runs the block synchronously between two log lines; an empty block is skipped but both lines are
 * still logged.
 */
#include "QBAutoreleaseWrapper.h"

#include "Logging/QBLogHelper.h"

void QBAutoreleaseWrapper::performBlockInAutoreleasePool(const std::function<void()>& block, const QString& identifier)
{
    QBLog(QStringLiteral("Enter autorelease block: %1").arg(identifier));
    if (block)
        block();
    QBLog(QStringLiteral("Exiting autorelease block: %1").arg(identifier));
}
