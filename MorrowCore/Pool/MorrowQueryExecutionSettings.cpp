/*
 * Sets both values together; the default constructor leaves false and 0.
 */
#include "MorrowQueryExecutionSettings.h"

MorrowQueryExecutionSettings::MorrowQueryExecutionSettings(bool isUserQuery, qint64 queryBlockExecutionCount)
    : m_isUserQuery(isUserQuery), m_queryBlockExecutionCount(queryBlockExecutionCount)
{
}
