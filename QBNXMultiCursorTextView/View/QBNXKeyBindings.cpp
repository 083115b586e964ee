/*
 * Maps key presses to editing commands through one list of chords per command. The constructor
 * fills the lists with defaults, and setShortcuts() replaces a command's whole list. A key event
 * is reduced to a key and modifier combination, then compared with the lists in enum order, so a
 * chord bound to two commands goes to the earlier one. The enum value is also the index into the
 * shortcut lists and the identifier table.
 */
#include "View/QBNXKeyBindings.h"

#include <QKeyEvent>

namespace {

// Entries must stand in the order of Command, since the enum value is the index. A new command
// needs a higher CommandCount and a name here: a missing entry would be a null pointer.
constexpr std::array<const char*, QBNXKeyBindings::CommandCount> identifiers = {
    "addCaretAbove",      "addCaretBelow",   "splitIntoLineCarets", "deleteToEndOfLine",
    "deleteToBeginningOfLine", "duplicateLinesUp", "moveLinesUp",     "duplicateLinesDown",
    "moveLinesDown",      "deleteWordBackward", "deleteWordForward",
};

QKeySequence chord(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return QKeySequence(QKeyCombination(modifiers, key));
}

} // namespace

// Modifiers are matched exactly, so chords that differ only by Shift can serve different commands:
// Alt+Up moves lines and Alt+Shift+Up duplicates them.
QBNXKeyBindings::QBNXKeyBindings()
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Ctrl+Alt+Up/Down (and with Shift) move between workspaces in the common
    // desktops, which never pass them on; Ctrl+Shift+Up/Down reach the editor.
    setShortcuts(Command::AddCaretAbove, {chord(ctrl | shift, Qt::Key_Up)});
    setShortcuts(Command::AddCaretBelow, {chord(ctrl | shift, Qt::Key_Down)});
    setShortcuts(Command::SplitIntoLineCarets, {chord(alt | shift, Qt::Key_I), chord(ctrl | alt | shift, Qt::Key_I)});
    // Ctrl+Backspace and Ctrl+Delete delete a word in every editor of this
    // desktop; deleting to the line's ends takes Shift as well.
    setShortcuts(Command::DeleteToEndOfLine, {chord(ctrl | shift, Qt::Key_Delete)});
    setShortcuts(Command::DeleteToBeginningOfLine, {chord(ctrl | shift, Qt::Key_Backspace)});
    setShortcuts(Command::DuplicateLinesUp, {chord(alt | shift, Qt::Key_Up)});
    setShortcuts(Command::MoveLinesUp, {chord(alt, Qt::Key_Up)});
    setShortcuts(Command::DuplicateLinesDown, {chord(alt | shift, Qt::Key_Down)});
    setShortcuts(Command::MoveLinesDown, {chord(alt, Qt::Key_Down)});
    setShortcuts(Command::DeleteWordBackward, {chord(ctrl, Qt::Key_Backspace), chord(alt, Qt::Key_Backspace)});
    setShortcuts(Command::DeleteWordForward, {chord(ctrl, Qt::Key_Delete), chord(alt, Qt::Key_Delete)});
}

QString QBNXKeyBindings::identifier(Command command)
{
    return QString::fromLatin1(identifiers[size_t(command)]);
}

// The match is exact and case-sensitive; an unknown name gives no command, so a caller can skip a
// stored entry it does not recognise.
std::optional<QBNXKeyBindings::Command> QBNXKeyBindings::commandForIdentifier(const QString& identifier)
{
    for (size_t i = 0; i < identifiers.size(); ++i) {
        if (identifier == QLatin1String(identifiers[i]))
            return Command(i);
    }
    return std::nullopt;
}

std::optional<QBNXKeyBindings::Command> QBNXKeyBindings::commandFor(const QKeyEvent& event) const
{
    const int key = event.key();
    // Events without a usable key carry one of these values and must not be compared with the
    // chords.
    if (key == 0 || key == Qt::Key_unknown)
        return std::nullopt;
    return commandFor(QKeyCombination(event.modifiers(), Qt::Key(key)));
}

std::optional<QBNXKeyBindings::Command> QBNXKeyBindings::commandFor(QKeyCombination combination) const
{
    // Arrow keys can arrive with the keypad flag set, which would otherwise defeat the exact
    // comparison below.
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers() & ~Qt::KeypadModifier;
    for (int i = 0; i < CommandCount; ++i) {
        for (const QKeySequence& sequence : m_shortcuts[size_t(i)]) {
            // An empty sequence has no first chord to compare.
            if (sequence.isEmpty())
                continue;
            const QKeyCombination bound = sequence[0];
            const Qt::KeyboardModifiers boundModifiers = bound.keyboardModifiers() & ~Qt::KeypadModifier;
            // With Alt+Up bound, Meta+Alt+Up still matches because Meta is dropped from the press.
            // With Meta+Alt+Up bound, Meta is kept, so plain Alt+Up does not match.
            const Qt::KeyboardModifiers compared =
                boundModifiers & Qt::MetaModifier ? modifiers : modifiers & ~Qt::MetaModifier;
            if (bound.key() == combination.key() && boundModifiers == compared)
                return Command(i);
        }
    }
    return std::nullopt;
}
