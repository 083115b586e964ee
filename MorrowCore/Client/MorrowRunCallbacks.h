#pragma once

#include <functional>

// What a run of a query tab's statements calls while a client fills the
// result holder, on the run's thread. Each may be empty.
struct MorrowRunCallbacks {
    // After each statement of the run.
    std::function<void()> block;
    // After rows were handed over to a result set.
    std::function<void()> newResults;
    // After a message was added to a result set.
    std::function<void()> newMessages;
};
