#pragma once

#include "QBCoreExport.h"

#include <functional>

// Runs the block on the main thread: at once when already there, else
// asynchronously (returning first).
QBCORE_EXPORT void fc_executeOnMainThread(std::function<void()> block);
// Runs the block on the main thread and waits for it; inline when already
// there, so it never deadlocks on the main thread.
QBCORE_EXPORT void fc_executeOnMainThreadSync(std::function<void()> block);
