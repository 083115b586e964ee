/*
 * Runs one import to its end for a test and gathers what the two callbacks report into a single
 * outcome. It waits for the completion, then drains the main queue so that progress values are in
 * before they are copied. If the wait times out, the outcome comes back with completed still
 * false.
 */
#pragma once

#include "Import/ImportDataProcessor.h"
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include "MorrowTestSupport.h"

#include <QList>
#include <QVariantList>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// One run of a processor, its completion and the progress values delivered.
struct ImportRunOutcome {
    bool completed = false;
    // Counted apart from the flag so that a test can notice a completion delivered twice.
    int completions = 0;
    std::optional<QList<QVariantList>> rows;
    QBError error;
    QList<double> progress;
};

inline ImportRunOutcome runImport(ImportDataProcessor& processor, qint64 concurrency,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    struct Shared {
        std::mutex mutex;
        ImportRunOutcome outcome;
    };
    // The callbacks share ownership, so one that fires after a timeout still writes to live
    // memory.
    auto shared = std::make_shared<Shared>();
    auto progress = std::make_shared<QList<double>>(); // touched on the main thread only
    processor.processWithConcurrency(
        concurrency, [progress](double value) { progress->append(value); },
        [shared](std::optional<QList<QVariantList>> rows, const QBError& error) {
            std::lock_guard lock(shared->mutex);
            shared->outcome.rows = std::move(rows);
            shared->outcome.error = error;
            shared->outcome.completed = true;
            ++shared->outcome.completions;
        });
    MorrowTest::waitUntil(
        [&] {
            std::lock_guard lock(shared->mutex);
            return shared->outcome.completed;
        },
        timeout);
    // Progress calls were queued before the completion ran; a marker queued
    // now arrives after all of them.
    bool drained = false;
    QBDispatch::mainQueue()->async([&drained] { drained = true; });
    MorrowTest::waitUntil([&] { return drained; });
    // This extra time lets a stray second completion arrive and be counted.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    std::lock_guard lock(shared->mutex);
    ImportRunOutcome outcome = shared->outcome;
    outcome.progress = *progress;
    return outcome;
}
