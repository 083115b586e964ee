#pragma once

#include "QBCoreExport.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Runs the block on the main thread: at once when already there, else
// asynchronously (returning first).
QBCORE_EXPORT void fc_executeOnMainThread(std::function<void()> block);
// The same for work that belongs to an object living on the main thread (a
// window, a model): the block is dropped when the object is gone by the time
// it would run, and is never run for an object already gone. From a worker
// whose object may be deleted meanwhile, pass a QPointer<QObject> taken on
// the main thread when the work started; it is only read on the main thread.
QBCORE_EXPORT void fc_executeOnMainThread(const QPointer<QObject>& context, std::function<void()> block);
// Runs the block on the main thread and waits for it; inline when already
// there, so it never deadlocks on the main thread.
QBCORE_EXPORT void fc_executeOnMainThreadSync(std::function<void()> block);
