/*
 * Filters an editor's key and input method events into a queue of copies, then sends them to it in
 * their original order.
 */
#include "Editor/QBLoadingKeyHolder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

QBLoadingKeyHolder::QBLoadingKeyHolder(QWidget* editor, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
{
    editor->installEventFilter(this);
}

void QBLoadingKeyHolder::replay()
{
    if (!m_editor)
        return;
    // The filter goes first, or it would catch the replayed events again and grow the list being
    // walked.
    m_editor->removeEventFilter(this);
    for (const std::unique_ptr<QEvent>& event : m_events) {
        // Handling a key may destroy the editor, so the guarded pointer is tested before each
        // event.
        if (!m_editor)
            break;
        QCoreApplication::sendEvent(m_editor, event.get());
    }
    m_events.clear();
}

bool QBLoadingKeyHolder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != m_editor || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::InputMethod))
        return false;
    // The event belongs to its sender and ends after delivery, so a copy is kept.
    m_events.emplace_back(event->clone());
    return true;
}
