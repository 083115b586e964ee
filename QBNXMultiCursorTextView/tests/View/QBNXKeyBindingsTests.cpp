/*
 * Checks the table that maps key chords to editing commands. A key event goes in, and the bound
 * command comes out, or no value if no chord matches. One test goes through the defaults of a
 * fresh table; the other replaces a chord and checks the identifiers by which commands are looked
 * up.
 */
#include "View/QBNXKeyBindings.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace {

// The event carries no text, so the key and the modifiers alone decide the result.
std::optional<QBNXKeyBindings::Command> commandFor(const QBNXKeyBindings& bindings, Qt::KeyboardModifiers modifiers,
                                                   Qt::Key key)
{
    const QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return bindings.commandFor(event);
}

} // namespace

using BindingCommand = QBNXKeyBindings::Command;

TEST(QBNXKeyBindings, DefaultsOfferTheUsualChordAndAFreeAlternative)
{
    const QBNXKeyBindings bindings;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Some commands have two chords, such as Ctrl+Backspace and Alt+Backspace for deleting a word.
    // Ctrl, Alt and Shift must match exactly: Alt+Up moves lines, Alt+Shift+Up duplicates them and
    // Ctrl+Up is not bound. The keypad flag must not prevent a match, because Qt also sets it for
    // arrow keys on macOS.
    const struct {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        std::optional<BindingCommand> command;
    } cases[] = {
        // The workspace chords of the desktops are left to them.
        {ctrl | alt, Qt::Key_Up, std::nullopt},
        {ctrl | alt | shift, Qt::Key_Up, std::nullopt},
        {ctrl | alt, Qt::Key_Down, std::nullopt},
        {ctrl | shift, Qt::Key_Up, BindingCommand::AddCaretAbove},
        {ctrl | shift, Qt::Key_Down, BindingCommand::AddCaretBelow},
        {alt | shift, Qt::Key_I, BindingCommand::SplitIntoLineCarets},
        {ctrl | alt | shift, Qt::Key_I, BindingCommand::SplitIntoLineCarets},
        // Ctrl+Backspace and Ctrl+Delete delete words, as in every editor here.
        {ctrl, Qt::Key_Backspace, BindingCommand::DeleteWordBackward},
        {ctrl, Qt::Key_Delete, BindingCommand::DeleteWordForward},
        {ctrl | shift, Qt::Key_Delete, BindingCommand::DeleteToEndOfLine},
        {ctrl | shift, Qt::Key_Backspace, BindingCommand::DeleteToBeginningOfLine},
        {alt, Qt::Key_Up, BindingCommand::MoveLinesUp},
        {alt | shift, Qt::Key_Up, BindingCommand::DuplicateLinesUp},
        {alt, Qt::Key_Down, BindingCommand::MoveLinesDown},
        {alt | shift, Qt::Key_Down, BindingCommand::DuplicateLinesDown},
        {alt, Qt::Key_Backspace, BindingCommand::DeleteWordBackward},
        {alt, Qt::Key_Delete, BindingCommand::DeleteWordForward},
        // Meta (the Control key of the other platform) is never looked at.
        {ctrl | shift | Qt::MetaModifier, Qt::Key_Up, BindingCommand::AddCaretAbove},
        {alt | Qt::KeypadModifier, Qt::Key_Up, BindingCommand::MoveLinesUp},
        {Qt::NoModifier, Qt::Key_Up, std::nullopt},
        {ctrl, Qt::Key_Up, std::nullopt},
        {alt, Qt::Key_I, std::nullopt},
        {ctrl | alt | shift, Qt::Key_Delete, std::nullopt},
    };
    for (const auto& testCase : cases) {
        // The chord is printed on failure, since the rows have no names.
        EXPECT_EQ(commandFor(bindings, testCase.modifiers, testCase.key), testCase.command)
            << QKeySequence(QKeyCombination(testCase.modifiers, testCase.key)).toString().toStdString();
    }
}

TEST(QBNXKeyBindings, ChordsAreRebindableByIdentifier)
{
    QBNXKeyBindings bindings;
    const std::optional<BindingCommand> command = QBNXKeyBindings::commandForIdentifier(QStringLiteral("addCaretAbove"));
    // This must stop the test on failure, because the optional is dereferenced next.
    ASSERT_EQ(command, BindingCommand::AddCaretAbove);
    // The new list replaces the old one, so the default Ctrl+Shift+Up no longer works. The
    // defaults match despite an extra Meta, yet a chord that names Meta can be bound and found as
    // well.
    bindings.setShortcuts(*command, {QKeySequence(QStringLiteral("Meta+Shift+Up"))});
    EXPECT_EQ(commandFor(bindings, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Up), std::nullopt);
    EXPECT_EQ(commandFor(bindings, Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_Up), BindingCommand::AddCaretAbove);
    // The round trip needs command values that run from 0 to CommandCount - 1 and an identifier of
    // its own for each. If two commands shared one, the lookup could return only one of them and
    // the other would fail here.
    for (int i = 0; i < QBNXKeyBindings::CommandCount; ++i)
        EXPECT_EQ(QBNXKeyBindings::commandForIdentifier(QBNXKeyBindings::identifier(BindingCommand(i))), BindingCommand(i));
    EXPECT_EQ(QBNXKeyBindings::commandForIdentifier(QStringLiteral("nothing")), std::nullopt);
}
