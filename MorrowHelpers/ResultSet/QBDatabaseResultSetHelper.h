#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBSpecifiedQueryModifiers.h>
#include <QBCore/Timing/MachTimer.h>

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>

// The result holder of one run of a query tab: its result sets, the rows
// delivered, the timers of the connecting and query phases, the grid settings
// to carry into every new set, and the run's cancel flag.
//
// The list of sets has its own mutex, the row total a read-write lock; neither
// is held while a result set is called. The monitor is for callers that need
// several calls to appear as one step; the holder's own operations never take
// it. Lock order: the monitor, then the list or a result set.
class MORROWHELPERS_EXPORT QBDatabaseResultSetHelper {
public:
    QBDatabaseResultSetHelper();
    QBDatabaseResultSetHelper(const QBDatabaseResultSetHelper&) = delete;
    QBDatabaseResultSetHelper& operator=(const QBDatabaseResultSetHelper&) = delete;

    QList<QBDatabaseResultSetPtr> resultSets() const;
    void setResultSets(const QList<QBDatabaseResultSetPtr>& resultSets);
    // Makes a plain set carrying the holder's modifiers and appends it; the
    // first set of the run ends the connecting phase.
    QBDatabaseResultSetPtr createAndAddResultSet();
    // Appends a set made elsewhere, touching neither its modifiers nor a timer.
    void addResultSet(const QBDatabaseResultSetPtr& resultSet);
    // True when some set has at least one column.
    bool hasResults() const;
    // Zero total and no sets; timers, modifiers and the cancel flag stay.
    void resetForQuery();
    void incrementTotalResultCountBy(quint64 count);
    quint64 totalResultCount() const;

    void startQueryTimer();
    void stopQueryTimer();
    double elapsedSeconds() const;
    void startInitializeConnectingTimer();
    void stopInitializeConnectingTimer();
    double connectingTimerElapsedSeconds() const;
    // The connecting time plus each set's elapsed time.
    double totalElapsedSeconds() const;
    // The time the run took, from its start to its end (reading a script
    // file between its statements included): the query timer's, or the
    // total above where no query timer was started.
    double runElapsedSeconds() const;
    // The timers, or null before they were started.
    MachTimer* queryTimer() { return m_queryTimer ? &*m_queryTimer : nullptr; }
    MachTimer* connectionTimer() { return m_connectionTimer ? &*m_connectionTimer : nullptr; }

    // The run has a connected session to run on: its connecting ended well.
    void setSessionReady() { m_sessionReady.store(true); }
    bool sessionReady() const { return m_sessionReady.load(); }

    // Sets the cancel flag for good; resetForQuery leaves it set.
    void cancel();
    // The cancel flag (true means cancelled). Shared, so a client still
    // polling it after the holder is gone reads valid memory.
    std::shared_ptr<const std::atomic<bool>> cancelledPtr() const { return m_cancelled; }

    QBSpecifiedQueryModifiersPtr userSpecifiedQueryModifiers() const { return m_userSpecifiedQueryModifiers; }
    void setUserSpecifiedQueryModifiers(const QBSpecifiedQueryModifiersPtr& value) { m_userSpecifiedQueryModifiers = value; }

    std::recursive_mutex& monitor() const { return m_monitor; }

    // "QBDatabaseResultSetHelper resultSets <count>".
    QString description() const;

private:
    QList<QBDatabaseResultSetPtr> m_resultSets;
    QBSpecifiedQueryModifiersPtr m_userSpecifiedQueryModifiers;
    std::optional<MachTimer> m_queryTimer;
    std::optional<MachTimer> m_connectionTimer;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::atomic<bool> m_sessionReady{false};
    quint64 m_totalResults = 0;
    mutable std::shared_mutex m_resultCountLock;
    mutable std::mutex m_resultSetsLock;
    mutable std::recursive_mutex m_monitor;
};
