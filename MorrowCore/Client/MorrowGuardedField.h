#pragma once

#include <mutex>
#include <utility>

// One field that any thread may read or replace as a whole value: the value
// behind its own mutex, handed out as a copy so no caller ever holds a
// reference into it. The connection details keep their fields this way.
// Copy in, copy out: for implicitly shared Qt values both are cheap.
template <class T>
class MorrowGuardedField {
public:
    MorrowGuardedField() = default;
    explicit MorrowGuardedField(T value) : m_value(std::move(value)) {}
    MorrowGuardedField(const MorrowGuardedField&) = delete;
    MorrowGuardedField& operator=(const MorrowGuardedField&) = delete;

    T get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

    void set(T value)
    {
        // The old value is released after the lock, so its destructor never
        // runs while another thread waits.
        std::lock_guard lock(m_mutex);
        std::swap(m_value, value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};
