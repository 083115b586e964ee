/*
 * Keeps a schema-grouping choice per connection in memory and announces changes. Both provider
 * overloads reduce the provider to a text key and pass it to the identifier overloads, which do
 * the locking. Readers share the lock, a writer takes it alone, and the notification goes out
 * after the lock is released.
 */
#include "MorrowConnectionSchemaGroupingHelper.h"

#include "ConnectionIDProvider.h"

#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/QBCoreConstants.h>

#include <mutex>

namespace {

// Objects without an identifier are told apart by their descriptions.
QString keyOf(const ConnectionIDProvider& provider)
{
    const QString connectionId = provider.connectionId();
    // Only a null identifier falls back to the description; an empty one is used as the key.
    return connectionId.isNull() ? provider.description() : connectionId;
}

} // namespace

MorrowConnectionSchemaGroupingHelper& MorrowConnectionSchemaGroupingHelper::sharedInstance()
{
    static MorrowConnectionSchemaGroupingHelper instance;
    return instance;
}

QString MorrowConnectionSchemaGroupingHelper::notificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".morrowpostgres.connectionsettingschanged");
}

MorrowSchemaGroupingType MorrowConnectionSchemaGroupingHelper::groupBySchemaTypeFor(
    const ConnectionIDProvider& provider) const
{
    return groupBySchemaTypeForId(keyOf(provider));
}

MorrowSchemaGroupingType MorrowConnectionSchemaGroupingHelper::groupBySchemaTypeForId(const QString& connectionId) const
{
    std::shared_lock lock(m_groupBySchemaReadWriteLock);
    // A missing entry reads as 0, which is automatic; a stored 7 matches no choice and also ends
    // as automatic.
    return morrowSchemaGroupingType(m_groupBySchemaDictionary.value(connectionId, 0))
        .value_or(MorrowSchemaGroupingType::automatic);
}

void MorrowConnectionSchemaGroupingHelper::setGroupBySchemaType(MorrowSchemaGroupingType type,
                                                                const ConnectionIDProvider& provider)
{
    setGroupBySchemaType(type, keyOf(provider));
}

void MorrowConnectionSchemaGroupingHelper::setGroupBySchemaType(MorrowSchemaGroupingType type,
                                                                const QString& connectionId)
{
    // This read takes and releases the shared lock by itself, because a shared_mutex cannot be
    // upgraded. Choosing automatic for an unknown connection stops here, so nothing is stored or
    // posted.
    if (groupBySchemaTypeForId(connectionId) == type)
        return;
    {
        // The inner block ends the lock before the post; a listener reading the choice on this
        // thread would otherwise deadlock.
        std::unique_lock lock(m_groupBySchemaReadWriteLock);
        m_groupBySchemaDictionary.insert(connectionId, static_cast<qint64>(type));
    }
    QBNotificationCenter::defaultCenter().post(notificationName(), QVariant::fromValue(this));
}
