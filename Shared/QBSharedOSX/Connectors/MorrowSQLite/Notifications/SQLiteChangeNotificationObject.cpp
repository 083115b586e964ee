/*
 * Turns raw numbers into change actions and builds the payload that a change notification carries.
 */
#include "Notifications/SQLiteChangeNotificationObject.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"

std::optional<SQLiteChangeNotificationAction> SQLiteChangeNotificationActionFromRawValue(qint64 rawValue)
{
    // The range check must come before the cast, which accepts every qint64: 4 would otherwise
    // become an action that no enumerator names.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return SQLiteChangeNotificationAction(rawValue);
}

SQLiteChangeNotificationObject::SQLiteChangeNotificationObject(SQLiteChangeNotificationAction action,
                                                               std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc,
                                                               const QString& connectionId, bool fileChanged,
                                                               const QString& source)
    : m_action(action)
    , m_dbc(std::move(dbc))
    , m_connectionId(connectionId)
    , m_fileChanged(fileChanged)
    , m_source(source)
{
}
