/*
 * Keeps an idle client alive with its filing time and generation; the pool hands out only entries
 * of the current generation.
 */
#pragma once

#include "MorrowCoreExport.h"

#include <QDateTime>

#include <memory>

class MorrowDatabaseClient;

// One idle client of the pool.
class MORROWCORE_EXPORT MorrowConnectionEntry {
public:
    MorrowConnectionEntry(std::shared_ptr<MorrowDatabaseClient> client, const QDateTime& lastUsed, qint64 poolId);

    const std::shared_ptr<MorrowDatabaseClient>& client() const { return m_client; }
    const QDateTime& lastUsed() const { return m_lastUsed; }
    // The pool generation at filing.
    qint64 poolId() const { return m_poolId; }

private:
    std::shared_ptr<MorrowDatabaseClient> m_client;
    // UTC, set when the pool files the client.
    QDateTime m_lastUsed;
    // Signed, so the pool casts it to quint64 before comparing generations.
    qint64 m_poolId;
};
