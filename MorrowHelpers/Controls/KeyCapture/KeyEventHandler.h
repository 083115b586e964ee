#pragma once

#include "MorrowHelpersExport.h"

#include <QWidget>

#include <functional>

class QKeyEvent;

// A view that takes every key press that reaches it and hands it to its
// owner; nothing is passed on.
class MORROWHELPERS_EXPORT KeyView : public QWidget {
    Q_OBJECT

public:
    using OnKey = std::function<void(QKeyEvent* event)>;
    explicit KeyView(QWidget* parent = nullptr);

    void setOnKey(OnKey onKey) { m_onKey = onKey ? std::move(onKey) : OnKey([](QKeyEvent*) {}); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    OnKey m_onKey = [](QKeyEvent*) {};
};

// Places a KeyView behind a content so that its key presses reach the owner.
class MORROWHELPERS_EXPORT KeyEventHandler {
public:
    explicit KeyEventHandler(KeyView::OnKey onKey)
        : m_onKey(std::move(onKey))
    {
    }

    // The view, at once; on the next turn of the main loop it takes the
    // keyboard focus of its window when it is in one by then.
    KeyView* makeView(QWidget* parent = nullptr) const;

private:
    KeyView::OnKey m_onKey;
};
