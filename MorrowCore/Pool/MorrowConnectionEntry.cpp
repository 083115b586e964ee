/*
 * Takes the client by value and moves it in, so an entry adds just one owner.
 */
#include "MorrowConnectionEntry.h"

#include "Client/MorrowDatabaseClient.h"

MorrowConnectionEntry::MorrowConnectionEntry(std::shared_ptr<MorrowDatabaseClient> client, const QDateTime& lastUsed,
                                             qint64 poolId)
    : m_client(std::move(client)), m_lastUsed(lastUsed), m_poolId(poolId)
{
}
