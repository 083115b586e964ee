#include "KeyEventHandler.h"

#include <QBCore/Platform/QBDispatch.h>

#include <QKeyEvent>
#include <QPointer>

KeyView::KeyView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool KeyView::event(QEvent* event)
{
    // Tab and Backtab reach the owner too, not the focus chain.
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void KeyView::keyPressEvent(QKeyEvent* event)
{
    m_onKey(event);
    event->accept();
}

KeyView* KeyEventHandler::makeView(QWidget* parent) const
{
    auto* view = new KeyView(parent);
    view->setOnKey(m_onKey);
    QPointer<KeyView> guarded(view);
    QBDispatch::mainQueue()->async([guarded] {
        // A view with no window of its own yet is left alone.
        if (guarded && guarded->window() != guarded.data())
            guarded->setFocus(Qt::OtherFocusReason);
    });
    return view;
}

#include "moc_KeyEventHandler.cpp"
