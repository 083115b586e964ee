/*
 * Copies both strings into the object, so it does not depend on the poster's variables once the
 * notification is under way.
 */
#include "MorrowDBCPasswordChangedNotificationObject.h"

MorrowDBCPasswordChangedNotificationObject::MorrowDBCPasswordChangedNotificationObject(const QString& connectionId,
                                                                                       const QString& updatedPassword)
    : m_connectionId(connectionId), m_updatedPassword(updatedPassword)
{
}
