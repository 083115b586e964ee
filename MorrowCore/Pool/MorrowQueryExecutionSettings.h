#pragma once

#include "MorrowCoreExport.h"

#include <QtGlobal>

// What the pool tells a client before each block.
class MORROWCORE_EXPORT MorrowQueryExecutionSettings {
public:
    MorrowQueryExecutionSettings() = default;
    MorrowQueryExecutionSettings(bool isUserQuery, qint64 queryBlockExecutionCount);

    // The block runs SQL the user typed.
    bool isUserQuery() const { return m_isUserQuery; }
    void setIsUserQuery(bool value) { m_isUserQuery = value; }
    // Blocks prepared before under the same client identifier (0 for pooled clients).
    qint64 queryBlockExecutionCount() const { return m_queryBlockExecutionCount; }
    void setQueryBlockExecutionCount(qint64 value) { m_queryBlockExecutionCount = value; }

private:
    bool m_isUserQuery = false;
    qint64 m_queryBlockExecutionCount = 0;
};
