#pragma once

#include "QBNXMultiCursorTextViewExport.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class QKeyEvent;

// The view's own key chords, caught before the text view's key handling.
// Each command has a list of chords so that a chord that window managers
// commonly take (Ctrl+Alt+Up/Down) has a free alternative; every list can be
// replaced (the shortcut preferences store them by identifier).
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXKeyBindings {
public:
    // In the order they are tried.
    enum class Command {
        AddCaretAbove,
        AddCaretBelow,
        SplitIntoLineCarets,
        DeleteToEndOfLine,
        DeleteToBeginningOfLine,
        DuplicateLinesUp,
        MoveLinesUp,
        DuplicateLinesDown,
        MoveLinesDown,
        DeleteWordBackward,
        DeleteWordForward,
    };
    static constexpr int CommandCount = 11;

    // Ctrl+Alt+Up (with or without Shift) and Ctrl+Shift+Up add a caret
    // above, the same with Down below; Alt+Shift+I (also with Ctrl) splits
    // into line carets; Ctrl+Delete and Ctrl+Backspace delete to the line end
    // and start; Alt+Up/Down move lines, Alt+Shift+Up/Down duplicate them;
    // Alt+Backspace and Alt+Delete delete a word.
    QBNXKeyBindings();

    // A stable name for storing the chords ("addCaretAbove", …).
    static QString identifier(Command command);
    static std::optional<Command> commandForIdentifier(const QString& identifier);

    QList<QKeySequence> shortcuts(Command command) const { return m_shortcuts[size_t(command)]; }
    void setShortcuts(Command command, const QList<QKeySequence>& shortcuts) { m_shortcuts[size_t(command)] = shortcuts; }

    // The first command, in order, one of whose chords the key press is. The
    // keypad flag never counts; Meta counts only in chords that name it.
    std::optional<Command> commandFor(const QKeyEvent& event) const;
    std::optional<Command> commandFor(QKeyCombination combination) const;

private:
    std::array<QList<QKeySequence>, CommandCount> m_shortcuts;
};
