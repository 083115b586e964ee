#pragma once

#include <QByteArray>
#include <QPalette>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace MorrowTest {

// Pumps the main event loop until the predicate holds or the time runs out.
// Generous: under a loaded CI machine server round trips slow down many times.
bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Pumps the main event loop for the given time.
void pumpEvents(std::chrono::milliseconds duration);

// True when running under CI, where a missing test server is a failure, not a skip.
bool runningInCI();

// The address of a test server exported by scripts/test, or empty.
QString serverAddress(const char* environmentVariable);

// The dark palette the screenshot tests render with.
QPalette darkPalette();

// The bytes of a file; empty when it cannot be read.
QByteArray fileContents(const QString& path);

} // namespace MorrowTest

// Skips the test when the server is absent, except under CI where it fails.
#define MORROW_REQUIRE_SERVER(envVar)                                                                   \
    do {                                                                                                \
        if (MorrowTest::serverAddress(envVar).isEmpty()) {                                             \
            if (MorrowTest::runningInCI())                                                              \
                FAIL() << envVar << " is not set; scripts/test starts this server";                     \
            else                                                                                        \
                GTEST_SKIP() << envVar << " is not set; run through scripts/test";                      \
        }                                                                                               \
    } while (0)
