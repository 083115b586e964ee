#pragma once

// Work handed to another thread through Qt (a thread pool, a queued call):
// Qt hands it over under its own futex-based locks, which ThreadSanitizer
// cannot see. The carrier says so itself, on its own address so that
// unrelated hand-overs stay unordered: the last write the submitting thread
// makes to it (constructing it where Qt keeps it) releases, and the running
// thread acquires before reading anything it holds. Qt may destroy it on
// either thread, whichever lets go last: the run releases again for that.
// Outside a ThreadSanitizer build the work is handed on as it is.

#include <QThreadPool>

#include <functional>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace QBHandedOver {

#if defined(__SANITIZE_THREAD__)
template <typename Work>
class Carrier {
public:
    explicit Carrier(Work work)
        : m_work(std::move(work))
    {
        __tsan_release(this);
    }
    Carrier(const Carrier& other)
        : m_work(other.m_work)
    {
        __tsan_release(this);
    }
    Carrier(Carrier&& other) noexcept
        : m_work(std::move(other.m_work))
    {
        __tsan_release(this);
    }
    ~Carrier() { __tsan_acquire(this); }
    Carrier& operator=(const Carrier&) = delete;
    Carrier& operator=(Carrier&&) = delete;
    void operator()()
    {
        __tsan_acquire(this);
        m_work();
        __tsan_release(this);
    }

private:
    Work m_work;
};

template <typename Work>
Carrier<Work> carry(Work work)
{
    return Carrier<Work>(std::move(work));
}
#else
template <typename Work>
Work carry(Work work)
{
    return work;
}
#endif

// Runs the work on a Qt thread pool, carried: the one way to start work there.
template <typename Work>
void start(QThreadPool& pool, Work work, int priority = 0)
{
    pool.start(std::function<void()>(carry(std::move(work))), priority);
}

} // namespace QBHandedOver
