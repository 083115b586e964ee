#include "QBDatabaseResultSetHelper.h"

#include "Utilities/QBUnsharedCopy.h"

QBDatabaseResultSetHelper::QBDatabaseResultSetHelper()
    : m_cancelled(std::make_shared<std::atomic<bool>>(false))
{
}

QList<QBDatabaseResultSetPtr> QBDatabaseResultSetHelper::resultSets() const
{
    std::lock_guard lock(m_resultSetsLock);
    return QBUnsharedCopy(m_resultSets);
}

void QBDatabaseResultSetHelper::setResultSets(const QList<QBDatabaseResultSetPtr>& resultSets)
{
    std::lock_guard lock(m_resultSetsLock);
    m_resultSets = resultSets;
}

QBDatabaseResultSetPtr QBDatabaseResultSetHelper::createAndAddResultSet()
{
    auto resultSet = std::make_shared<QBDatabaseResultSet>();
    resultSet->setUserSpecifiedQueryModifiers(m_userSpecifiedQueryModifiers);
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_resultSetsLock);
        wasEmpty = m_resultSets.isEmpty();
        m_resultSets.append(resultSet);
    }
    if (wasEmpty)
        stopInitializeConnectingTimer();
    return resultSet;
}

void QBDatabaseResultSetHelper::addResultSet(const QBDatabaseResultSetPtr& resultSet)
{
    std::lock_guard lock(m_resultSetsLock);
    m_resultSets.append(resultSet);
}

bool QBDatabaseResultSetHelper::hasResults() const
{
    const QList<QBDatabaseResultSetPtr> snapshot = resultSets();
    for (const QBDatabaseResultSetPtr& resultSet : snapshot) {
        if (resultSet && !resultSet->columnNames().isEmpty())
            return true;
    }
    return false;
}

void QBDatabaseResultSetHelper::resetForQuery()
{
    {
        std::unique_lock lock(m_resultCountLock);
        m_totalResults = 0;
    }
    std::lock_guard lock(m_resultSetsLock);
    m_resultSets.clear();
}

void QBDatabaseResultSetHelper::incrementTotalResultCountBy(quint64 count)
{
    std::unique_lock lock(m_resultCountLock);
    m_totalResults += count;
}

quint64 QBDatabaseResultSetHelper::totalResultCount() const
{
    std::shared_lock lock(m_resultCountLock);
    return m_totalResults;
}

void QBDatabaseResultSetHelper::startQueryTimer()
{
    m_queryTimer.emplace(MachTimer::startTimer());
}

void QBDatabaseResultSetHelper::stopQueryTimer()
{
    if (m_queryTimer)
        m_queryTimer->stop();
}

double QBDatabaseResultSetHelper::elapsedSeconds() const
{
    return m_queryTimer ? m_queryTimer->elapsedSeconds() : 0;
}

void QBDatabaseResultSetHelper::startInitializeConnectingTimer()
{
    m_connectionTimer.emplace(MachTimer::startTimer());
}

void QBDatabaseResultSetHelper::stopInitializeConnectingTimer()
{
    // Connecting ends once: a run from a file hands over its statements in
    // pieces, and each must not move the end to where it began.
    if (m_connectionTimer && !m_connectionTimer->stopped())
        m_connectionTimer->stop();
}

double QBDatabaseResultSetHelper::connectingTimerElapsedSeconds() const
{
    return m_connectionTimer ? m_connectionTimer->elapsedSeconds() : 0;
}

double QBDatabaseResultSetHelper::runElapsedSeconds() const
{
    return m_queryTimer ? m_queryTimer->elapsedSeconds() : totalElapsedSeconds();
}

double QBDatabaseResultSetHelper::totalElapsedSeconds() const
{
    double total = connectingTimerElapsedSeconds();
    const QList<QBDatabaseResultSetPtr> snapshot = resultSets();
    for (const QBDatabaseResultSetPtr& resultSet : snapshot) {
        if (resultSet)
            total += resultSet->elapsedSeconds();
    }
    return total;
}

void QBDatabaseResultSetHelper::cancel()
{
    m_cancelled->store(true);
}

QString QBDatabaseResultSetHelper::description() const
{
    qsizetype count = 0;
    {
        std::lock_guard lock(m_resultSetsLock);
        count = m_resultSets.size();
    }
    return QStringLiteral("QBDatabaseResultSetHelper resultSets %1").arg(count);
}
