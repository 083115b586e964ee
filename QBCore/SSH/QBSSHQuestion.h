#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One question to the user, asked from the connecting thread: the completion
// handed to the delegate stores the first answer it gets, and the asking
// thread waits for it without a time-out. A completion dropped without being
// called answers "cancelled", so a delegate that forgets never leaves the
// connection hanging.
template <typename Answer>
class QBSSHQuestion {
public:
    explicit QBSSHQuestion(Answer cancelled)
        : m_state(std::make_shared<State>(std::move(cancelled)))
    {
    }

    std::function<void(Answer)> completion() const
    {
        auto guard = std::make_shared<Guard>(m_state);
        return [guard](Answer answer) { guard->state->give(std::move(answer)); };
    }

    Answer wait() const
    {
        std::unique_lock lock(m_state->mutex);
        m_state->condition.wait(lock, [this] { return m_state->answer.has_value(); });
        return *m_state->answer;
    }

private:
    struct State {
        explicit State(Answer c)
            : cancelled(std::move(c))
        {
        }
        void give(Answer value)
        {
            {
                std::lock_guard lock(mutex);
                if (answer)
                    return;
                answer = std::move(value);
            }
            condition.notify_all();
        }
        std::mutex mutex;
        std::condition_variable condition;
        std::optional<Answer> answer;
        // Given by every completion dropped unanswered.
        const Answer cancelled;
    };
    struct Guard {
        explicit Guard(std::shared_ptr<State> s)
            : state(std::move(s))
        {
        }
        ~Guard() { state->give(state->cancelled); }
        std::shared_ptr<State> state;
    };

    std::shared_ptr<State> m_state;
};
