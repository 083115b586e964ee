#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>

#include <QList>
#include <QSet>
#include <QString>

#include <mutex>

// The one process-wide list of the kinds of connection the application
// offers, in menu order, separators included. Filled once at launch.
class MORROWHELPERS_EXPORT MorrowRegistrationHelper {
public:
    MorrowRegistrationHelper() = default;
    MorrowRegistrationHelper(const MorrowRegistrationHelper&) = delete;
    MorrowRegistrationHelper& operator=(const MorrowRegistrationHelper&) = delete;

    static MorrowRegistrationHelper& sharedInstance();

    // Appends the entries in order (duplicates stay), then starts the sample
    // search of each of them that names a sample helper answering it,
    // synchronously, one after the other.
    void registerConnections(const QList<MorrowConnectionRegistrationObjectPtr>& connections);
    // A snapshot of all entries in registration order.
    QList<MorrowConnectionRegistrationObjectPtr> getRegisteredConnections() const;
    // The type names the entries give, without the nothings.
    QSet<QString> getRegisteredConnectionTypes() const;
    void clearRegisteredConnections();

private:
    // The list is registered at launch and read on the main thread; the lock
    // only keeps a stray reader on another thread safe.
    mutable std::mutex m_mutex;
    QList<MorrowConnectionRegistrationObjectPtr> m_registeredConnections;
};
