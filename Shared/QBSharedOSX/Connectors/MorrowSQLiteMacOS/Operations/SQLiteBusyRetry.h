#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <functional>

class QBError;

// The document writes its working copy back after every change and reads the
// schema again, and a statement that meets that moment finds the file
// locked. Work that changes nothing when it fails (a savepoint rolled back, a
// single statement) runs again for a few seconds instead of reporting the
// lock. Worker threads only: it sleeps between tries.
namespace SQLiteBusyRetry {

// SQLITE_BUSY or SQLITE_LOCKED, in any extended form.
MORROWSQLITEMACOS_EXPORT bool isBusy(const QBError& error);
// Runs the work until it succeeds, fails otherwise, or the time is up; the
// last failure comes back through the error.
MORROWSQLITEMACOS_EXPORT bool run(const std::function<bool(QBError* error)>& work, QBError* error, int timeoutMilliseconds = 10000);

} // namespace SQLiteBusyRetry
