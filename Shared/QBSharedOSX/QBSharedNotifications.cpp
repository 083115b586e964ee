/*
 * Builds the notification names in one place. Four of them start with the application's
 * identifier. Their letter case differs from name to name, so posters and observers should call
 * these functions and not spell the strings out.
 */
#include "QBSharedNotifications.h"

#include <QBCore/QBCoreConstants.h>

namespace QBSharedNotifications {

QString applicationMenuNeedsUpdate()
{
    return QBApplicationIdentifier + QStringLiteral(".applicationmenuneedsupdate");
}

QString applicationMenuSetQueryTitle()
{
    return QBApplicationIdentifier + QStringLiteral(".applicationmenusetquerytitle");
}

QString sqlDocumentNeedWindow()
{
    return QStringLiteral("SQLDocumentNeedWindowNotification");
}

QString databaseTreeNeedsUpdate()
{
    return QBApplicationIdentifier + QStringLiteral(".databaseTreeNeedsUpdate");
}

QString applicationStateNeedsSave()
{
    return QBApplicationIdentifier + QStringLiteral(".applicationStateNeedsSave");
}

} // namespace QBSharedNotifications
