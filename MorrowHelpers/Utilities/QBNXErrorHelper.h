#pragma once

#include "MorrowHelpersExport.h"

#include <QBCore/Platform/QBError.h>

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// A process-wide store of errors keyed by the address of an error
// out-parameter: code handed such an address deposits the error found there,
// later code holding the same address fetches or drops it. Safe from any thread.
class MORROWHELPERS_EXPORT QBNXErrorHelper {
public:
    QBNXErrorHelper() = default;
    QBNXErrorHelper(const QBNXErrorHelper&) = delete;
    QBNXErrorHelper& operator=(const QBNXErrorHelper&) = delete;

    static QBNXErrorHelper& sharedInstance();
    static QBNXErrorHelper& shared() { return sharedInstance(); }

    // Stores the error the variable holds, or drops the entry when it holds none.
    void storeErrorPointer(const QBError* errorPointer);
    void removeErrorPointer(const QBError* errorPointer);
    // The stored error, or nothing when none was stored for the address.
    std::optional<QBError> errorForPointer(const QBError* errorPointer) const;

private:
    // The address as "%p" prints it.
    static QString keyForPointer(const QBError* errorPointer);

    QHash<QString, QBError> m_errors;
    mutable std::mutex m_lock;
};
