/*
 * Gives preference panes string-keyed access to typed preference values. A shortcut key path such
 * as "connectShortcut.keyEquivalent" is split at the first dot: the left part is looked up in two
 * tables to find a command, and the right part picks the field of its shortcut. Reads and writes
 * share this route, and unknown names read as an invalid variant and are ignored on writing.
 * Shortcut writes stay in the object's own copy, while CSV writes go straight to the shared
 * application preferences.
 */
#include "MorrowPreferenceObjects.h"

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>

#include <QHash>

namespace {

// Maps a property name to its application command, or nullopt if the name is not one. The names
// are matched exactly, including case, so a new command can be reached by key path only after it
// is added here.
std::optional<MorrowShortcutCommand> commandForProperty(const QString& property)
{
    // Built once, on the first call, and reused after that.
    static const QHash<QString, MorrowShortcutCommand> commands{
        {QStringLiteral("connectShortcut"), MorrowShortcutCommand::Connect},
        {QStringLiteral("queryMenuKeyboardShortcut"), MorrowShortcutCommand::QueryMenu},
        {QStringLiteral("queryExecuteSecondaryMenuKeyboardShortcut"), MorrowShortcutCommand::QueryExecuteSecondaryMenu},
        {QStringLiteral("commentUncommentKeyboardShortcut"), MorrowShortcutCommand::CommentUncomment},
        {QStringLiteral("formatQueryKeyboardShortcut"), MorrowShortcutCommand::FormatQuery},
        {QStringLiteral("hideShowQueryResultsShortcut"), MorrowShortcutCommand::HideShowQueryResults},
        {QStringLiteral("toggleResultsMessagesShortcut"), MorrowShortcutCommand::ToggleResultsMessages},
        {QStringLiteral("previousTabShortcut"), MorrowShortcutCommand::PreviousTab},
        {QStringLiteral("nextTabShortcut"), MorrowShortcutCommand::NextTab},
        {QStringLiteral("findColumnShortcut"), MorrowShortcutCommand::FindColumn},
        {QStringLiteral("makeUppercaseShortcut"), MorrowShortcutCommand::MakeUppercase},
        {QStringLiteral("makeLowercaseShortcut"), MorrowShortcutCommand::MakeLowercase},
        {QStringLiteral("focusDatabaseTreeShortcut"), MorrowShortcutCommand::FocusDatabaseTree},
        {QStringLiteral("focusDatabaseTreeSearchShortcut"), MorrowShortcutCommand::FocusDatabaseTreeSearch},
        {QStringLiteral("resultsCopySelectedWithHeadersAsCSVShortcut"), MorrowShortcutCommand::ResultsCopySelectedWithHeadersAsCSV},
        {QStringLiteral("exportResultSetAsCSVShortcut"), MorrowShortcutCommand::ExportResultSetAsCSV},
        {QStringLiteral("exportResultSetAsJSONShortcut"), MorrowShortcutCommand::ExportResultSetAsJSON},
        {QStringLiteral("exportResultSetAsXMLShortcut"), MorrowShortcutCommand::ExportResultSetAsXML},
    };
    const auto found = commands.constFind(property);
    if (found == commands.constEnd())
        return std::nullopt;
    return *found;
}

// The same lookup for the commands of the text editor, which are stored apart from the others. No
// name appears in both tables, so a property resolves to one command at most.
std::optional<MorrowEditorShortcutCommand> editorCommandForProperty(const QString& property)
{
    static const QHash<QString, MorrowEditorShortcutCommand> commands{
        {QStringLiteral("addCaretAboveShortcut"), MorrowEditorShortcutCommand::AddCaretAbove},
        {QStringLiteral("addCaretBelowShortcut"), MorrowEditorShortcutCommand::AddCaretBelow},
        {QStringLiteral("jumpToMatchingBracketShortcut"), MorrowEditorShortcutCommand::JumpToMatchingBracket},
        {QStringLiteral("selectToMatchingBracketShortcut"), MorrowEditorShortcutCommand::SelectToMatchingBracket},
        {QStringLiteral("insertLineFeedShortcut"), MorrowEditorShortcutCommand::InsertLineFeed},
    };
    const auto found = commands.constFind(property);
    if (found == commands.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

QVariant MorrowShortcutPreferencesObject::valueForKeyPath(const QString& keyPath) const
{
    // A plain switch with no shortcut behind it, so it is answered before the path is split.
    if (keyPath == QStringLiteral("enableCmdNumberTabSwitch"))
        return m_preferences.enableCmdNumberTabSwitch();
    // Takes the part before the first dot, and the next line takes all that follows it.
    // "connectShortcut.keyEquivalent" gives "connectShortcut" and "keyEquivalent"; a path without
    // a dot gives an empty member.
    const QString property = keyPath.section(QLatin1Char('.'), 0, 0);
    const QString member = keyPath.section(QLatin1Char('.'), 1);
    const std::optional<MorrowShortcutCommand> command = commandForProperty(property);
    const std::optional<MorrowEditorShortcutCommand> editorCommand = editorCommandForProperty(property);
    if (!command && !editorCommand)
        return {};
    // One of the two is set by now, so the editor command can be read whenever the first is
    // missing.
    const QBKeyboardShortcut& shortcut =
        command ? m_preferences.shortcut(*command) : m_preferences.editorShortcut(*editorCommand);
    // The bare property reads as one string that changes when either part does: key "e" with mask
    // 1048576 gives "e/1048576".
    if (member.isEmpty())
        return QString(shortcut.keyEquivalent() + QLatin1Char('/') + QString::number(shortcut.keyEquivalentMask()));
    if (member == QStringLiteral("keyEquivalent"))
        return shortcut.keyEquivalent().isNull() ? QString(QLatin1String("")) : shortcut.keyEquivalent();
    // The mask travels as an unsigned 64-bit number, the form the write side reads back with
    // toULongLong.
    if (member == QStringLiteral("keyEquivalentMask"))
        return QVariant::fromValue<quint64>(shortcut.keyEquivalentMask());
    return {};
}

// Changes one field of a shortcut in this object's copy. Nothing reaches the application
// preferences until SettingsContentViewController::tryApply takes the copy over.
void MorrowShortcutPreferencesObject::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    if (keyPath == QStringLiteral("enableCmdNumberTabSwitch")) {
        m_preferences.setEnableCmdNumberTabSwitch(value.toBool());
        return;
    }
    const QString property = keyPath.section(QLatin1Char('.'), 0, 0);
    const std::optional<MorrowShortcutCommand> command = commandForProperty(property);
    const std::optional<MorrowEditorShortcutCommand> editorCommand = editorCommandForProperty(property);
    if (!command && !editorCommand)
        return;
    // A whole shortcut is read, changed and stored again, so setting the key keeps the mask and
    // the other way round.
    QBKeyboardShortcut shortcut = command ? m_preferences.shortcut(*command) : m_preferences.editorShortcut(*editorCommand);
    const QString member = keyPath.section(QLatin1Char('.'), 1);
    // Only the two fields can be written. The bare property, which can be read, falls through to
    // the return and leaves the shortcut as it was.
    if (member == QStringLiteral("keyEquivalent"))
        shortcut.setKeyEquivalent(value.toString());
    else if (member == QStringLiteral("keyEquivalentMask"))
        shortcut.setKeyEquivalentMask(value.toULongLong());
    else
        return;
    // Stored through the same table the shortcut was read from.
    if (command)
        m_preferences.setShortcut(*command, shortcut);
    else
        m_preferences.setEditorShortcut(*editorCommand, shortcut);
}

// Reads the shared preferences at each call instead of keeping a copy, so it reports changes made
// elsewhere too.
QVariant MorrowCSVPreferencesObject::valueForKeyPath(const QString& keyPath) const
{
    const QBCSVPreferences& csv = MorrowApplicationPreferences::sharedInstance().csvPreferences();
    if (keyPath == QStringLiteral("fieldSeperator"))
        return csv.fieldSeperator();
    if (keyPath == QStringLiteral("fieldQualifier"))
        return csv.fieldQualifier();
    return {};
}

// Takes effect without waiting for Apply, so closing the window with Cancel does not bring the old
// value back.
void MorrowCSVPreferencesObject::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    // Works on a copy and hands the whole set back, which keeps the field that was not named. An
    // unknown key path returns before anything is stored.
    QBCSVPreferences csv = preferences.csvPreferences();
    if (keyPath == QStringLiteral("fieldSeperator"))
        csv.setFieldSeperator(value.toString());
    else if (keyPath == QStringLiteral("fieldQualifier"))
        csv.setFieldQualifier(value.toString());
    else
        return;
    preferences.setCsvPreferences(csv);
}
