/*
 * Runs registered actions from an event filter on the whole application. A key press reaches a
 * widget first as ShortcutOverride, which the filter claims, and then as KeyPress, which runs the
 * action. Both stop here on a match, and other keys pass on untouched. The list holds at most one
 * entry per combination.
 */
#include "MorrowHotKeyMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>

MorrowHotKeyMonitor::MorrowHotKeyMonitor(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

MorrowHotKeyMonitor::~MorrowHotKeyMonitor() = default;

void MorrowHotKeyMonitor::registerHotKey(QKeyCombination combination, std::function<void()> action)
{
    for (HotKey& hotKey : m_hotKeys) {
        if (hotKey.combination == combination) {
            hotKey.action = std::move(action);
            return;
        }
    }
    m_hotKeys.append(HotKey{combination, std::move(action)});
}

void MorrowHotKeyMonitor::unregisterAllHotKeys()
{
    m_hotKeys.clear();
}

QList<QKeyCombination> MorrowHotKeyMonitor::registeredHotKeys() const
{
    QList<QKeyCombination> combinations;
    for (const HotKey& hotKey : m_hotKeys)
        combinations.append(hotKey.combination);
    return combinations;
}

bool MorrowHotKeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The QWindow that gets a key before its widget is no widget type and is passed over, so
    // matching happens at widget level.
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || m_hotKeys.isEmpty() || !watched->isWidgetType())
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // The keypad's digits count as the row's.
    const QKeyCombination pressed(keyEvent->modifiers() & ~Qt::KeypadModifier, Qt::Key(keyEvent->key()));
    for (const HotKey& hotKey : m_hotKeys) {
        if (hotKey.combination != pressed)
            continue;
        if (type == QEvent::ShortcutOverride) {
            // Claim the key so no widget's shortcut takes it first.
            event->accept();
            return true;
        }
        // A held key is swallowed but does not run the action again.
        if (keyEvent->isAutoRepeat())
            return true;
        // The copy keeps the callable alive if the action itself registers or clears hot keys;
        // returning straight after it keeps the loop off a changed list.
        const std::function<void()> action = hotKey.action;
        action();
        return true;
    }
    return false;
}

#include "moc_MorrowHotKeyMonitor.cpp"
