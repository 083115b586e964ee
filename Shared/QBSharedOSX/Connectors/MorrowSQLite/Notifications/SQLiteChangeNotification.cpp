/*
 * Turns change requests into debounced notifications: the bool overload picks an action and
 * forwards to the other, which builds the payload and hands the debouncer a closure that posts it.
 * Connection identifier and action form the key, and flushPendingNotifications relies on that
 * layout to find one connection's waiting entries.
 */
#include "Notifications/SQLiteChangeNotification.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Notifications/SQLiteChangeNotificationObject.h"

#include <MorrowHelpers/Utilities/MorrowKeyedDebouncer.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>

namespace {

// Process-wide and never destroyed: notifications may be requested until exit.
MorrowKeyedDebouncer& changeDebouncer()
{
    static auto* debouncer = new MorrowKeyedDebouncer(0.25);
    return *debouncer;
}

} // namespace

void SQLiteChangeNotification::flushPendingNotifications(const QString& connectionId)
{
    // The separator keeps connection 12 from also matching 123_1. An empty but non-null identifier
    // gives the prefix "_", which matches requests posted without an identifier instead of
    // flushing everything.
    const QString prefix = connectionId + QStringLiteral("_");
    changeDebouncer().flush([&](const QString& key) { return connectionId.isNull() || key.startsWith(prefix); });
}

QString SQLiteChangeNotification::notificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".sqlite.changeNotification");
}

double SQLiteChangeNotification::debounceInterval()
{
    return changeDebouncer().interval();
}

void SQLiteChangeNotification::setDebounceInterval(double seconds)
{
    changeDebouncer().setInterval(seconds);
}

void SQLiteChangeNotification::postChangeNotificationForDBC(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                            bool needsSchemaReload, const QString& source)
{
    postChangeNotificationForDBC(dbc,
                                 needsSchemaReload ? SQLiteChangeNotificationAction::ReloadSchema
                                                   : SQLiteChangeNotificationAction::DataChanged,
                                 true, source);
}

void SQLiteChangeNotification::postChangeNotificationForDBC(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                            SQLiteChangeNotificationAction action, bool fileChanged,
                                                            const QString& source)
{
    const QString connectionId = dbc ? dbc->connectionId() : QString();
    const auto object = std::make_shared<const SQLiteChangeNotificationObject>(
        action, dbc, connectionId.isNull() ? QStringLiteral("") : connectionId, fileChanged, source);
    // The action is in the key so that a data change does not replace a waiting schema reload;
    // fileChanged and source are not, so the last request's values win.
    const QString key = object->connectionId() + QStringLiteral("_") + QString::number(qint64(action));
    // The closure shares ownership of the object, which keeps it alive until the delay ends.
    changeDebouncer().debounce(key, [object] {
        QBNotificationCenter::defaultCenter().post(notificationName(), QVariant::fromValue(object));
    });
}
