#pragma once

#include "MorrowCoreExport.h"

#include <QKeySequence>
#include <QString>

// Modifier bits of a stored shortcut mask (the values user defaults and the cloud copy keep).
inline constexpr quint64 QBEventModifierFlagShift = 131072;
inline constexpr quint64 QBEventModifierFlagControl = 262144;
inline constexpr quint64 QBEventModifierFlagOption = 524288;
inline constexpr quint64 QBEventModifierFlagCommand = 1048576;

// One user-assignable shortcut: a key equivalent ("c", "[", "F5"; empty for
// none) and a modifier mask.
class MORROWCORE_EXPORT QBKeyboardShortcut {
public:
    QBKeyboardShortcut() = default;
    QBKeyboardShortcut(const QString& keyEquivalent, quint64 mask);

    const QString& keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString& value) { m_keyEquivalent = value; }
    quint64 keyEquivalentMask() const { return m_keyEquivalentMask; }
    void setKeyEquivalentMask(quint64 value) { m_keyEquivalentMask = value; }

    // "F1" to "F12" become the private-use function-key characters U+F704 to
    // U+F70F; anything else is the key equivalent in lower case.
    QString menuItemKeyEquivalent() const;
    // The modifiers and the key, as shown to the user; empty for no shortcut.
    QString shortcutDisplay() const;
    // The shortcut for a menu action: Command becomes Ctrl, Option Alt, Control Meta.
    QKeySequence keySequence() const;

    // The Qt modifiers of a stored mask.
    static Qt::KeyboardModifiers modifiersForMask(quint64 mask);
    // The Qt key of a virtual key code from keyCodeForKeyString.
    static Qt::Key keyForKeyCode(quint8 keyCode);

    bool operator==(const QBKeyboardShortcut& other) const = default;

private:
    QString m_keyEquivalent;
    quint64 m_keyEquivalentMask = 0;
};

// The virtual key code (US layout) of a key name or character; logs and
// answers 0 for text it does not know.
MORROWCORE_EXPORT quint8 keyCodeForKeyString(const QString& keyString);
