#pragma once

#include "QBSharedExport.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QBWindowController;
class QWidget;

// The answer of one prompt, given exactly once: with the code the prompt
// ended with, with 0 ("cancelled") when the window it stands on closes, and
// with 0 when every holder is gone unanswered (the window was destroyed with
// the prompt on it). A waiting thread is therefore never left waiting.
class QBSHARED_EXPORT MorrowPromptAnswer {
public:
    static std::shared_ptr<MorrowPromptAnswer> create(std::function<void(int code)> answer);
    ~MorrowPromptAnswer();
    MorrowPromptAnswer(const MorrowPromptAnswer&) = delete;
    MorrowPromptAnswer& operator=(const MorrowPromptAnswer&) = delete;

    void operator()(int code);
    bool answered() const { return m_answered.load(); }
    // For answers given by the caller itself (open panels).
    void markAnswered() { m_answered.store(true); }

    // Shows the prompt as a sheet on the window; the answer follows its end
    // and the window's closing. The prompt is deleted after it ended.
    static void showSheet(QBWindowController* prompt, QWidget* window, const std::shared_ptr<MorrowPromptAnswer>& answer);
    // Answers 0 when the window is hidden (not minimised) or closed, and
    // ends the prompt when one is given.
    static void watchWindow(QWidget* window, const std::shared_ptr<MorrowPromptAnswer>& answer,
                            const QPointer<QBWindowController>& prompt = nullptr, QObject* owner = nullptr);

private:
    explicit MorrowPromptAnswer(std::function<void(int)> answer);

    std::atomic<bool> m_answered{false};
    std::function<void(int)> m_answer;
};
