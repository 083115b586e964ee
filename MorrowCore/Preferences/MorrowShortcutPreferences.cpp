/*
 * Keeps two families of shortcuts, menu commands and editor chords, in step with the user defaults
 * and a JSON section. The static tables drive everything: each load or save walks both tables,
 * derives the storage keys from a row and passes the row's default on to a shared reader. Both
 * stores tell a shortcut the user cleared from one that was never set, by means of a separate
 * flag, because an empty key alone could mean either. The tab switch setting travels along under a
 * single key of its own.
 */
#include "MorrowShortcutPreferences.h"

#include "MorrowPreferenceValues.h"
#include <QBCore/Platform/QBUserDefaults.h>

namespace {

constexpr quint64 kCommand = QBEventModifierFlagCommand;
constexpr quint64 kCommandShift = QBEventModifierFlagCommand | QBEventModifierFlagShift;
// The platform's Control chords: here Meta, which the desktop keeps (Super+D
// shows the desktop), so Ctrl+Alt+Shift of the key, which nothing else takes.
constexpr quint64 kInsteadOfControl = QBEventModifierFlagCommand | QBEventModifierFlagOption | QBEventModifierFlagShift;

// Member names inside a JSON shortcut entry. dictionaryForShortcut() writes them and
// shortcutFromDictionary() reads them, so a renamed member would no longer be found in sections
// saved before.
const QString kKeyEquivalent = QStringLiteral("keyEquivalent");
const QString kKeyEquivalentMask = QStringLiteral("keyEquivalentMask");
const QString kKeyUnspecified = QStringLiteral("keyUnspecified");

using MorrowPreferenceValues::pref;

// Brings both row forms to the key E. FindColumn has the base form, so "Equivalent" is appended to
// its storage key; Connect has the pair form, and its storage key already is E.
QString equivalentKeyOf(const MorrowShortcutPreferences::CommandInfo& info)
{
    return info.baseKeyForm ? info.storageKey + QStringLiteral("Equivalent") : info.storageKey;
}

} // namespace

// Serves as the user-defaults key and also as the member name in the JSON section, so a change
// here affects both stores.
const QString MorrowShortcutPreferences::enableCmdNumberTabSwitchKey = QStringLiteral("ApplicationPreference-EnableCmdNumberTabSwitch");

const std::array<MorrowShortcutPreferences::CommandInfo, MorrowShortcutCommandCount>& MorrowShortcutPreferences::commands()
{
    using C = MorrowShortcutCommand;
    // Rows must stand in enum order, because info() uses the command's value as the index and does
    // not search. FormatQuery is the one row whose cloud member differs from its storage key, so
    // the two columns can't be merged. A row with an empty default key starts unbound.
    static const std::array<CommandInfo, MorrowShortcutCommandCount> table = {{
        {C::Connect, pref("ConnectMenuKeyEquivalent"), pref("ConnectMenuKeyEquivalent"), false, QStringLiteral("c"), kCommandShift},
        {C::QueryMenu, pref("QueryMenuKeyEquivalent"), pref("QueryMenuKeyEquivalent"), false, QStringLiteral("e"), kCommandShift},
        {C::QueryExecuteSecondaryMenu, pref("QueryExecuteSecondaryKey"), pref("QueryExecuteSecondaryKey"), true, QString(), 0},
        {C::CommentUncomment, pref("CommentUncommentShortcutKeyEquivalent"), pref("CommentUncommentShortcutKeyEquivalent"), false,
         QStringLiteral("-"), kCommand},
        {C::FormatQuery, pref("FormatQueryShortcutKeyEquivalent"), pref("FormatQueryShortcutKey"), true, QStringLiteral("k"), kCommandShift},
        {C::HideShowQueryResults, pref("HideShowQueryResultShortcutKeyEquivalent"), pref("HideShowQueryResultShortcutKeyEquivalent"),
         false, QStringLiteral("k"), kCommand},
        {C::ToggleResultsMessages, pref("ToggleResultsMessagesShortcutKeyEquivalent"), pref("ToggleResultsMessagesShortcutKeyEquivalent"),
         false, QString(), 0},
        {C::PreviousTab, pref("PreviousTabShortcutKeyEquivalent"), pref("PreviousTabShortcutKeyEquivalent"), false, QStringLiteral("["),
         kCommandShift},
        {C::NextTab, pref("NextTabShortcutKeyEquivalent"), pref("NextTabShortcutKeyEquivalent"), false, QStringLiteral("]"), kCommandShift},
        {C::FindColumn, pref("FindColumnShortcutKey"), pref("FindColumnShortcutKey"), true, QStringLiteral("b"), kCommand},
        {C::MakeUppercase, pref("MakeUppercaseShortcutKey"), pref("MakeUppercaseShortcutKey"), true, QString(), 0},
        {C::MakeLowercase, pref("MakeLowercaseShortcutKey"), pref("MakeLowercaseShortcutKey"), true, QString(), 0},
        {C::FocusDatabaseTree, pref("FocusDatabaseTreeShortcutKey"), pref("FocusDatabaseTreeShortcutKey"), true, QStringLiteral("d"), kInsteadOfControl},
        {C::FocusDatabaseTreeSearch, pref("FocusDatabaseTreeSearchShortcutKey"), pref("FocusDatabaseTreeSearchShortcutKey"), true,
         QStringLiteral("f"), kInsteadOfControl},
        {C::ResultsCopySelectedWithHeadersAsCSV, pref("ResultsCopySelectedWithHeadersAsCSVShortcutKey"),
         pref("ResultsCopySelectedWithHeadersAsCSVShortcutKey"), true, QString(), 0},
        {C::ExportResultSetAsCSV, pref("ExportResultSetAsCSVShortcutKey"), pref("ExportResultSetAsCSVShortcutKey"), true, QString(), 0},
        {C::ExportResultSetAsJSON, pref("ExportResultSetAsJSONShortcutKey"), pref("ExportResultSetAsJSONShortcutKey"), true, QString(), 0},
        {C::ExportResultSetAsXML, pref("ExportResultSetAsXMLShortcutKey"), pref("ExportResultSetAsXMLShortcutKey"), true, QString(), 0},
    }};
    return table;
}

const std::array<MorrowShortcutPreferences::EditorCommandInfo, MorrowEditorShortcutCommandCount>&
MorrowShortcutPreferences::editorCommands()
{
    using C = MorrowEditorShortcutCommand;
    constexpr quint64 kOption = QBEventModifierFlagOption;
    // Enum order matters here too, for editorInfo(). These rows have no cloud member column: the
    // storage key doubles as the member name in the JSON section.
    static const std::array<EditorCommandInfo, MorrowEditorShortcutCommandCount> table = {{
        {C::JumpToMatchingBracket, pref("EditorJumpToMatchingBracketShortcutKey"), QStringLiteral("Jump to Matching Bracket"),
         QStringLiteral("]"), kOption},
        {C::SelectToMatchingBracket, pref("EditorSelectToMatchingBracketShortcutKey"),
         QStringLiteral("Select to Matching Bracket"), QStringLiteral("]"), kOption | QBEventModifierFlagShift},
        {C::InsertLineFeed, pref("EditorInsertLineFeedShortcutKey"), QStringLiteral("Insert Line Break Without Indent"),
         QStringLiteral("RETURN"), kOption},
        // Ctrl+Shift+Up and Down: Ctrl+Alt+arrows switch workspaces on most desktops.
        {C::AddCaretAbove, pref("EditorAddCaretAboveShortcutKey"), QStringLiteral("Add Caret Above"), QStringLiteral("UP"),
         QBEventModifierFlagCommand | QBEventModifierFlagShift},
        {C::AddCaretBelow, pref("EditorAddCaretBelowShortcutKey"), QStringLiteral("Add Caret Below"),
         QStringLiteral("DOWN"), QBEventModifierFlagCommand | QBEventModifierFlagShift},
    }};
    return table;
}

const MorrowShortcutPreferences::EditorCommandInfo& MorrowShortcutPreferences::editorInfo(MorrowEditorShortcutCommand command)
{
    return editorCommands()[size_t(command)];
}

// A chord that was set wins, even when it was set to an empty shortcut, so a cleared chord does
// not fall back to its default.
const QBKeyboardShortcut& MorrowShortcutPreferences::editorShortcut(MorrowEditorShortcutCommand command) const
{
    const std::optional<QBKeyboardShortcut>& stored = m_editorShortcuts[size_t(command)];
    if (stored)
        return *stored;
    // Built once, on the first call that needs it. It must be static because the method returns a
    // reference into it; a local default would be gone by the time the caller read it.
    static const std::array<QBKeyboardShortcut, MorrowEditorShortcutCommandCount> defaults = [] {
        std::array<QBKeyboardShortcut, MorrowEditorShortcutCommandCount> result;
        for (const EditorCommandInfo& info : editorCommands())
            result[size_t(info.command)] = QBKeyboardShortcut(info.defaultKeyEquivalent, info.defaultMask);
        return result;
    }();
    return defaults[size_t(command)];
}

// From here on the chord counts as set, and a later change to the table's default no longer shows
// through for this object.
void MorrowShortcutPreferences::setEditorShortcut(MorrowEditorShortcutCommand command, const QBKeyboardShortcut& value)
{
    m_editorShortcuts[size_t(command)] = value;
}

const MorrowShortcutPreferences::CommandInfo& MorrowShortcutPreferences::info(MorrowShortcutCommand command)
{
    return commands()[size_t(command)];
}

// Tries a stored key first, then the cleared flag, then the default. With the default "b" plus
// Command, a stored "j" gives "j" with its stored mask, an empty key with the flag gives an empty
// shortcut, and an empty key without the flag gives "b" plus Command.
QBKeyboardShortcut MorrowShortcutPreferences::keyboardShortcutWithEquivalent(const QBUserDefaults& defaults,
                                                                            const QString& equivalentKey,
                                                                            const QString& maskKey,
                                                                            const QString& defaultKeyEquivalent,
                                                                            quint64 defaultMask)
{
    // Without a key there is nowhere to read from, and the answer is an empty shortcut, not the
    // default.
    if (equivalentKey.isEmpty())
        return QBKeyboardShortcut(QStringLiteral(""), 0);
    const QString keyEquivalent = defaults.stringForKey(equivalentKey);
    const quint64 mask = quint64(defaults.integerForKey(maskKey));
    const bool unspecified = defaults.boolForKey(equivalentKey + QStringLiteral("Unspecified"));
    // A non-empty key outranks a flag left beside it. Its mask comes from the store as well; the
    // default mask is never combined with a stored key.
    if (!keyEquivalent.isEmpty())
        return QBKeyboardShortcut(keyEquivalent, mask);
    if (unspecified)
        return QBKeyboardShortcut(QStringLiteral(""), 0);
    return QBKeyboardShortcut(defaultKeyEquivalent, defaultMask);
}

// Derives three keys from the base key. For a base key "X" they are "XEquivalent",
// "XEquivalentMask" and, added by the reader it calls, "XEquivalentUnspecified".
QBKeyboardShortcut MorrowShortcutPreferences::keyboardShortcut(const QBUserDefaults& defaults, const QString& baseKey,
                                                               const QString& defaultKeyEquivalent, quint64 defaultMask)
{
    const QString equivalentKey = baseKey + QStringLiteral("Equivalent");
    return keyboardShortcutWithEquivalent(defaults, equivalentKey, equivalentKey + QStringLiteral("Mask"), defaultKeyEquivalent,
                                          defaultMask);
}

// The counterpart of keyboardShortcutWithEquivalent(): it writes or removes all three keys
// together, so that the flag stands only beside an empty key.
void MorrowShortcutPreferences::saveLegacyShortcut(const QBKeyboardShortcut& shortcut, QBUserDefaults& defaults,
                                                   const QString& equivalentKey, const QString& maskKey)
{
    const QString flagKey = equivalentKey + QStringLiteral("Unspecified");
    if (!shortcut.keyEquivalent().isEmpty()) {
        defaults.setObject(shortcut.keyEquivalent(), equivalentKey);
        defaults.setObject(QVariant::fromValue(shortcut.keyEquivalentMask()), maskKey);
        defaults.removeObjectForKey(flagKey);
    } else {
        // The flag below is what makes clearing last. With just an empty key stored, the next load
        // would bring the default back, for instance "c" with Command and Shift for Connect.
        defaults.setObject(QStringLiteral(""), equivalentKey);
        defaults.setObject(QVariant::fromValue(quint64(0)), maskKey);
        defaults.setInteger(1, flagKey);
    }
}

void MorrowShortcutPreferences::saveShortcut(const QBKeyboardShortcut& shortcut, QBUserDefaults& defaults, const QString& baseKey)
{
    const QString equivalentKey = baseKey + QStringLiteral("Equivalent");
    saveLegacyShortcut(shortcut, defaults, equivalentKey, equivalentKey + QStringLiteral("Mask"));
}

// Replaces the whole state and doesn't merge: a command with nothing stored gets its table
// default, whatever it held before. Every editor chord counts as set afterwards, including those
// that received their default.
void MorrowShortcutPreferences::loadFromDefaults(const QBUserDefaults& defaults)
{
    for (const CommandInfo& command : commands()) {
        const QString equivalentKey = equivalentKeyOf(command);
        setShortcut(command.command, keyboardShortcutWithEquivalent(defaults, equivalentKey, equivalentKey + QStringLiteral("Mask"),
                                                                    command.defaultKeyEquivalent, command.defaultMask));
    }
    for (const EditorCommandInfo& command : editorCommands())
        setEditorShortcut(command.command,
                          keyboardShortcut(defaults, command.storageKey, command.defaultKeyEquivalent, command.defaultMask));
    // Reset first, so that a reload with nothing stored gives true and not the previous value. The
    // presence test keeps a stored false apart from an absent entry.
    m_enableCmdNumberTabSwitch = true;
    if (MorrowPreferenceValues::hasValue(defaults, enableCmdNumberTabSwitchKey))
        m_enableCmdNumberTabSwitch = defaults.boolForKey(enableCmdNumberTabSwitchKey);
}

// Writes the current shortcut of every command, defaults included. Once saved, a default is an
// ordinary stored value, and later changes to the table do not reach that user. Load before
// saving, since a fresh object does not hold the table's defaults for the menu commands.
void MorrowShortcutPreferences::saveToDefaults(QBUserDefaults& defaults) const
{
    for (const CommandInfo& command : commands()) {
        const QString equivalentKey = equivalentKeyOf(command);
        saveLegacyShortcut(shortcut(command.command), defaults, equivalentKey, equivalentKey + QStringLiteral("Mask"));
    }
    for (const EditorCommandInfo& command : editorCommands())
        saveShortcut(editorShortcut(command.command), defaults, command.storageKey);
    defaults.setBool(m_enableCmdNumberTabSwitch, enableCmdNumberTabSwitchKey);
}

QJsonObject MorrowShortcutPreferences::dictionaryForShortcut(const QBKeyboardShortcut& shortcut)
{
    // The mask is cast because QJsonValue has no constructor for an unsigned 64-bit integer. A
    // null key is written as an empty string.
    QJsonObject entry{{kKeyEquivalent, shortcut.keyEquivalent().isNull() ? QStringLiteral("") : shortcut.keyEquivalent()},
                      {kKeyEquivalentMask, qint64(shortcut.keyEquivalentMask())}};
    // Marks a cleared shortcut. Its mask is still written as it stands, whereas the user defaults
    // store 0; the reader ignores the mask once it sees the flag.
    if (shortcut.keyEquivalent().isEmpty())
        entry.insert(kKeyUnspecified, 1);
    return entry;
}

QBKeyboardShortcut MorrowShortcutPreferences::shortcutFromDictionary(const std::optional<QJsonObject>& entry,
                                                                     const QString& defaultKeyEquivalent, quint64 defaultMask)
{
    // Only an absent entry leads to the default. An entry that exists is taken at its word, even
    // when its key is empty.
    if (!entry)
        return QBKeyboardShortcut(defaultKeyEquivalent, defaultMask);
    // The flag is checked before the key here, the reverse of the user-defaults reader: an entry
    // with both the flag and a key reads as cleared.
    if (MorrowPreferenceValues::toBool(entry->value(kKeyUnspecified)))
        return QBKeyboardShortcut(QStringLiteral(""), 0);
    // A missing key or one that is not a string becomes an empty key, so a damaged entry leaves
    // the command unbound and does not restore its default.
    const QJsonValue key = entry->value(kKeyEquivalent);
    return QBKeyboardShortcut(key.isString() ? key.toString() : QStringLiteral(""),
                              quint64(MorrowPreferenceValues::toInteger(entry->value(kKeyEquivalentMask))));
}

// Writes an entry for every command, so a section made here never depends on the reader's
// defaults.
QJsonObject MorrowShortcutPreferences::toDictionary() const
{
    QJsonObject section;
    for (const CommandInfo& command : commands())
        section.insert(command.cloudMember, dictionaryForShortcut(shortcut(command.command)));
    for (const EditorCommandInfo& command : editorCommands())
        section.insert(command.storageKey, dictionaryForShortcut(editorShortcut(command.command)));
    section.insert(enableCmdNumberTabSwitchKey, m_enableCmdNumberTabSwitch);
    return section;
}

void MorrowShortcutPreferences::loadFromDictionary(const std::optional<QJsonObject>& section)
{
    // An absent section is treated like an empty one, which sets all shortcuts to their defaults
    // and the tab switch to true.
    const QJsonObject members = section.value_or(QJsonObject());
    for (const CommandInfo& command : commands()) {
        const QJsonValue entry = members.value(command.cloudMember);
        // A member that is not a JSON object, such as a bare string, counts as absent and yields
        // the default. Members that match no row are ignored.
        setShortcut(command.command,
                    shortcutFromDictionary(entry.isObject() ? std::optional<QJsonObject>(entry.toObject()) : std::nullopt,
                                           command.defaultKeyEquivalent, command.defaultMask));
    }
    for (const EditorCommandInfo& command : editorCommands()) {
        const QJsonValue entry = members.value(command.storageKey);
        setEditorShortcut(command.command,
                          shortcutFromDictionary(entry.isObject() ? std::optional<QJsonObject>(entry.toObject()) : std::nullopt,
                                                 command.defaultKeyEquivalent, command.defaultMask));
    }
    // As with the user defaults, absence means true; a member that is present goes through
    // toBool(), whatever its type.
    m_enableCmdNumberTabSwitch = true;
    if (members.contains(enableCmdNumberTabSwitchKey))
        m_enableCmdNumberTabSwitch = MorrowPreferenceValues::toBool(members.value(enableCmdNumberTabSwitchKey));
}
