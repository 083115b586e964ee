#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowSQLite/Notifications/SQLiteChangeNotificationAction.h>

#include <QString>

#include <memory>

class SQLiteDatabaseConnectionDetails;

// The one process-wide notice that an SQLite database changed. Requests are
// debounced per connection and action (trailing edge: one notification
// debounceInterval after the last request of a burst, carrying that
// request's object) and always delivered on the main thread, through the
// default notification centre, with a SQLiteChangeNotificationObjectPointer
// as object.
class MORROWSQLITE_EXPORT SQLiteChangeNotification {
public:
    SQLiteChangeNotification() = delete;

    // "<application identifier>.sqlite.changeNotification".
    static QString notificationName();
    // Seconds; 0.25 unless changed. Applies to timers scheduled afterwards.
    static double debounceInterval();
    static void setDebounceInterval(double seconds);
    // Delivers at once the notifications still waiting out their debounce,
    // of one connection (a null identifier: of every connection).
    static void flushPendingNotifications(const QString& connectionId = QString());

    // Action 1 (schema) when needsSchemaReload, else 2 (data), file changed.
    static void postChangeNotificationForDBC(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                             bool needsSchemaReload, const QString& source);
    static void postChangeNotificationForDBC(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                             SQLiteChangeNotificationAction action, bool fileChanged,
                                             const QString& source);
};
