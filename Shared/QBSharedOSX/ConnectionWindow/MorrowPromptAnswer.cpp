/*
 * Wraps a callback so that it runs once, with the first code that arrives. That code comes from
 * the sheet ending, from the window under it closing or hiding, or from the last reference going
 * away, and the latter two give 0. The sheet's completion holds the answer strongly and the
 * watcher only weakly, so watching a window does not keep a prompt's answer alive.
 */
#include "ConnectionWindow/MorrowPromptAnswer.h"

#include "Windows/QBWindowController.h"

#include <QEvent>
#include <QWidget>

namespace {

// Watches the window a prompt stands on; dies with its owner.
class WindowCloseWatcher : public QObject {
public:
    WindowCloseWatcher(QWidget* window, std::weak_ptr<MorrowPromptAnswer> answer, QPointer<QBWindowController> prompt,
                       QObject* owner)
        : QObject(owner ? owner : window)
        , m_window(window)
        , m_answer(std::move(answer))
        , m_prompt(std::move(prompt))
    {
        window->installEventFilter(this);
    }
    ~WindowCloseWatcher() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Minimizing can hide the window too, and that must not count as closing it.
        if (watched == m_window
            && (event->type() == QEvent::Close || (event->type() == QEvent::Hide && !m_window->isMinimized()))) {
            // The answer goes first, so the code from ending the sheet below finds it already
            // given. The callback may also delete the prompt, hence the test of the guarded
            // pointer afterwards.
            if (auto answer = m_answer.lock(); answer && !answer->answered())
                (*answer)(0);
            if (m_prompt && !m_prompt->windowHasClosed())
                m_prompt->endSheetWithReturnCode(0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    std::weak_ptr<MorrowPromptAnswer> m_answer;
    QPointer<QBWindowController> m_prompt;
};

} // namespace

std::shared_ptr<MorrowPromptAnswer> MorrowPromptAnswer::create(std::function<void(int)> answer)
{
    return std::shared_ptr<MorrowPromptAnswer>(new MorrowPromptAnswer(std::move(answer)));
}

MorrowPromptAnswer::MorrowPromptAnswer(std::function<void(int)> answer)
    : m_answer(std::move(answer))
{
}

// Whoever waits for an answer gets 0 even if the prompt vanished without one.
MorrowPromptAnswer::~MorrowPromptAnswer()
{
    (*this)(0);
}

void MorrowPromptAnswer::operator()(int code)
{
    // The flag is set before the callback runs, so a nested call made by the callback returns at
    // once. After a close gave 0, a later 1 is ignored.
    if (m_answered.exchange(true))
        return;
    if (m_answer)
        m_answer(code);
    m_answer = nullptr;
}

void MorrowPromptAnswer::showSheet(QBWindowController* prompt, QWidget* window,
                                   const std::shared_ptr<MorrowPromptAnswer>& answer)
{
    QPointer<QBWindowController> guard(prompt);
    // The prompt owns the watcher, so the event filter goes when the prompt does.
    watchWindow(window, answer, guard, prompt);
    prompt->beginSheetModalForWindow(window, [answer, guard](int code) {
        (*answer)(code);
        // Deletion waits for the event loop, so the prompt outlives this completion call.
        if (guard)
            guard->deleteLater();
    });
}

void MorrowPromptAnswer::watchWindow(QWidget* window, const std::shared_ptr<MorrowPromptAnswer>& answer,
                                     const QPointer<QBWindowController>& prompt, QObject* owner)
{
    if (window)
        new WindowCloseWatcher(window, answer, prompt, owner);
}
