/*
 * Holds a grouping setting per connection, shared by the whole process, and posts a notification
 * when one is stored with a new value. Calls taking a MorrowDBC first turn it into a key with
 * idForDBC, so reads and writes for one connection meet at the same key.
 */
#include "MorrowConnectionHelper.h"

#include "Client/MorrowDBC.h"
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>

#include <mutex>

MorrowConnectionHelper& MorrowConnectionHelper::sharedInstance()
{
    static MorrowConnectionHelper helper;
    return helper;
}

QString MorrowConnectionHelper::notificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".morrowpostgres.connectionsettingschanged");
}

QString MorrowConnectionHelper::idForDBC(const MorrowDBC& dbc)
{
    const QString connectionId = dbc.connectionId();
    // Connections without an id are keyed by their description, so two that describe themselves
    // alike share one setting.
    return connectionId.isEmpty() ? dbc.description() : connectionId;
}

qint64 MorrowConnectionHelper::groupBySchemaTypeForId(const QString& key) const
{
    std::shared_lock<std::shared_mutex> guard(m_lock);
    return m_groupBySchemaTypes.value(key, 0);
}

qint64 MorrowConnectionHelper::groupBySchemaTypeForDBC(const MorrowDBC& dbc) const
{
    return groupBySchemaTypeForId(idForDBC(dbc));
}

void MorrowConnectionHelper::setGroupBySchemaType(qint64 type, const QString& key)
{
    {
        // The shared lock must end with this block: a shared_mutex cannot be upgraded, and taking
        // it exclusively while still holding it shared could deadlock.
        std::shared_lock<std::shared_mutex> guard(m_lock);
        const auto stored = m_groupBySchemaTypes.constFind(key);
        // Storing 2 twice posts once. A first 0 is still inserted and posted, although an absent
        // key already reads as 0.
        if (stored != m_groupBySchemaTypes.constEnd() && *stored == type)
            return;
    }
    {
        std::unique_lock<std::shared_mutex> guard(m_lock);
        m_groupBySchemaTypes.insert(key, type);
    }
    // Posted with no lock held, so an observer can read the setting back at once. The key is not
    // passed along, so observers must look up the connections they care about.
    QBNotificationCenter::defaultCenter().post(notificationName(),
                                               QVariant::fromValue(static_cast<void*>(this)));
}

void MorrowConnectionHelper::setGroupBySchemaType(qint64 type, const MorrowDBC& dbc)
{
    setGroupBySchemaType(type, idForDBC(dbc));
}
