/*
 * Maps each command to a key and modifier mask, and moves that mapping to and from the user
 * defaults and a JSON section. The enums are the index for everything: an enumerator's value picks
 * both its row in a static table and its slot in the object. The rows supply storage names and
 * defaults, the slots hold the user's choices. Load from one of the stores before reading menu
 * shortcuts, because those have no fallback to the table, while editor chords do.
 */
#pragma once

#include "MorrowCoreExport.h"
#include "QBKeyboardShortcut.h"

#include <QJsonObject>

#include <array>
#include <optional>

class QBUserDefaults;

// The eighteen rebindable commands, in their stored order.
enum class MorrowShortcutCommand {
    // The values are array positions and are not themselves saved; the stores use string names.
    // Reordering therefore leaves saved shortcuts valid, provided the rows of commands() move in
    // the same way.
    Connect,
    QueryMenu,
    QueryExecuteSecondaryMenu,
    CommentUncomment,
    FormatQuery,
    HideShowQueryResults,
    ToggleResultsMessages,
    PreviousTab,
    NextTab,
    FindColumn,
    MakeUppercase,
    MakeLowercase,
    FocusDatabaseTree,
    FocusDatabaseTreeSearch,
    ResultsCopySelectedWithHeadersAsCSV,
    ExportResultSetAsCSV,
    ExportResultSetAsJSON,
    ExportResultSetAsXML,
};
// Must equal the number of enumerators and of rows. Too many rows fail to compile, but too few do
// not: the tail is zero-filled and reads as Connect with empty keys, so loadFromDefaults() would
// end by clearing Connect.
inline constexpr int MorrowShortcutCommandCount = 18;

// Chords the SQL editor handles itself. Their macOS forms hold Control, which
// here is the Meta key most desktops keep for themselves, so they default to
// Option (Alt), which no Ctrl (Command) chord uses.
enum class MorrowEditorShortcutCommand {
    // These values index editorCommands() and the editor slots, separately from the menu commands:
    // 0 is a bracket jump here and Connect there.
    JumpToMatchingBracket,
    SelectToMatchingBracket,
    InsertLineFeed,
    // Items of the Edit menu, applied to the menu rather than the editor.
    AddCaretAbove,
    AddCaretBelow,
};
// Sizes the editor table, its array of defaults and the slots, so it has to grow with the enum.
inline constexpr int MorrowEditorShortcutCommandCount = 5;

// The user's shortcut for each command and the switch for Command+1 to
// Command+9 tab switching. Each shortcut takes three user-defaults keys: the
// key equivalent under E, the mask under E + "Mask" and a cleared flag under
// E + "Unspecified".
class MORROWCORE_EXPORT MorrowShortcutPreferences {
public:
    struct CommandInfo {
        MorrowShortcutCommand command;
        // Member name in the cloud section. It is independent of the storage key, and changing
        // either one makes values saved under the old name unreachable in that store.
        QString cloudMember;
        // E itself in the pair form; the base key B (E = B + "Equivalent") otherwise.
        QString storageKey;
        // True when "Equivalent" must still be appended to the storage key to get E. A wrong value
        // makes load and save use a different set of keys, and shortcuts stored earlier are not
        // found.
        bool baseKeyForm;
        // Empty, with a mask of 0, for a command that has no shortcut until the user assigns one.
        QString defaultKeyEquivalent;
        quint64 defaultMask;
    };
    static const std::array<CommandInfo, MorrowShortcutCommandCount>& commands();
    // Refers into the static table, so the result stays valid for the life of the program. The
    // command must be a real enumerator, as the index is not checked.
    static const CommandInfo& info(MorrowShortcutCommand command);
    static const QString enableCmdNumberTabSwitchKey;

    struct EditorCommandInfo {
        MorrowEditorShortcutCommand command;
        // The base key B; the shortcut is stored as E = B + "Equivalent" and its mask.
        QString storageKey;
        QString title;
        QString defaultKeyEquivalent;
        quint64 defaultMask;
    };
    static const std::array<EditorCommandInfo, MorrowEditorShortcutCommandCount>& editorCommands();
    static const EditorCommandInfo& editorInfo(MorrowEditorShortcutCommand command);

    // Overwrites every shortcut and the tab switch, so unsaved edits in the object are lost.
    void loadFromDefaults(const QBUserDefaults& defaults);
    void saveToDefaults(QBUserDefaults& defaults) const;

    // The cloud section "ShortcutPreferences".
    QJsonObject toDictionary() const;
    void loadFromDictionary(const std::optional<QJsonObject>& section);
    // This and the next method are a pair that must agree on the entry's members. std::nullopt
    // gives the default, while an entry flagged as cleared gives an empty shortcut.
    static QJsonObject dictionaryForShortcut(const QBKeyboardShortcut& shortcut);
    static QBKeyboardShortcut shortcutFromDictionary(const std::optional<QJsonObject>& entry,
                                                     const QString& defaultKeyEquivalent, quint64 defaultMask);

    // The reader of the pair form: E and its mask key.
    static QBKeyboardShortcut keyboardShortcutWithEquivalent(const QBUserDefaults& defaults, const QString& equivalentKey,
                                                             const QString& maskKey, const QString& defaultKeyEquivalent,
                                                             quint64 defaultMask);
    // The reader of the base-key form.
    static QBKeyboardShortcut keyboardShortcut(const QBUserDefaults& defaults, const QString& baseKey,
                                               const QString& defaultKeyEquivalent, quint64 defaultMask);
    // Takes E and its mask key directly and derives the flag key from E. An empty shortcut is
    // recorded as cleared, not removed.
    static void saveLegacyShortcut(const QBKeyboardShortcut& shortcut, QBUserDefaults& defaults,
                                   const QString& equivalentKey, const QString& maskKey);
    // The base-key variant: builds E and the mask key from B, then hands over to
    // saveLegacyShortcut().
    static void saveShortcut(const QBKeyboardShortcut& shortcut, QBUserDefaults& defaults, const QString& baseKey);

    // Returns a reference to the slot, so a later setShortcut() or load changes what the caller
    // sees; copy the value to keep the old one.
    const QBKeyboardShortcut& shortcut(MorrowShortcutCommand command) const { return m_shortcuts[size_t(command)]; }
    void setShortcut(MorrowShortcutCommand command, const QBKeyboardShortcut& value) { m_shortcuts[size_t(command)] = value; }

    // The named accessors down to the XML export forward to shortcut() and setShortcut() with a
    // fixed command and keep no state. Loading and saving go through the table instead, so a new
    // command is stored as soon as it has an enumerator, a row and a raised count.
    const QBKeyboardShortcut& connectShortcut() const { return shortcut(MorrowShortcutCommand::Connect); }
    void setConnectShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::Connect, v); }
    const QBKeyboardShortcut& queryMenuKeyboardShortcut() const { return shortcut(MorrowShortcutCommand::QueryMenu); }
    void setQueryMenuKeyboardShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::QueryMenu, v); }
    const QBKeyboardShortcut& queryExecuteSecondaryMenuKeyboardShortcut() const { return shortcut(MorrowShortcutCommand::QueryExecuteSecondaryMenu); }
    void setQueryExecuteSecondaryMenuKeyboardShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::QueryExecuteSecondaryMenu, v); }
    const QBKeyboardShortcut& commentUncommentKeyboardShortcut() const { return shortcut(MorrowShortcutCommand::CommentUncomment); }
    void setCommentUncommentKeyboardShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::CommentUncomment, v); }
    const QBKeyboardShortcut& formatQueryKeyboardShortcut() const { return shortcut(MorrowShortcutCommand::FormatQuery); }
    void setFormatQueryKeyboardShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::FormatQuery, v); }
    const QBKeyboardShortcut& hideShowQueryResultsShortcut() const { return shortcut(MorrowShortcutCommand::HideShowQueryResults); }
    void setHideShowQueryResultsShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::HideShowQueryResults, v); }
    const QBKeyboardShortcut& toggleResultsMessagesShortcut() const { return shortcut(MorrowShortcutCommand::ToggleResultsMessages); }
    void setToggleResultsMessagesShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::ToggleResultsMessages, v); }
    const QBKeyboardShortcut& previousTabShortcut() const { return shortcut(MorrowShortcutCommand::PreviousTab); }
    void setPreviousTabShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::PreviousTab, v); }
    const QBKeyboardShortcut& nextTabShortcut() const { return shortcut(MorrowShortcutCommand::NextTab); }
    void setNextTabShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::NextTab, v); }
    const QBKeyboardShortcut& findColumnShortcut() const { return shortcut(MorrowShortcutCommand::FindColumn); }
    void setFindColumnShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::FindColumn, v); }
    const QBKeyboardShortcut& makeUppercaseShortcut() const { return shortcut(MorrowShortcutCommand::MakeUppercase); }
    void setMakeUppercaseShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::MakeUppercase, v); }
    const QBKeyboardShortcut& makeLowercaseShortcut() const { return shortcut(MorrowShortcutCommand::MakeLowercase); }
    void setMakeLowercaseShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::MakeLowercase, v); }
    const QBKeyboardShortcut& focusDatabaseTreeShortcut() const { return shortcut(MorrowShortcutCommand::FocusDatabaseTree); }
    void setFocusDatabaseTreeShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::FocusDatabaseTree, v); }
    const QBKeyboardShortcut& focusDatabaseTreeSearchShortcut() const { return shortcut(MorrowShortcutCommand::FocusDatabaseTreeSearch); }
    void setFocusDatabaseTreeSearchShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::FocusDatabaseTreeSearch, v); }
    const QBKeyboardShortcut& resultsCopySelectedWithHeadersAsCSVShortcut() const { return shortcut(MorrowShortcutCommand::ResultsCopySelectedWithHeadersAsCSV); }
    void setResultsCopySelectedWithHeadersAsCSVShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::ResultsCopySelectedWithHeadersAsCSV, v); }
    const QBKeyboardShortcut& exportResultSetAsCSVShortcut() const { return shortcut(MorrowShortcutCommand::ExportResultSetAsCSV); }
    void setExportResultSetAsCSVShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::ExportResultSetAsCSV, v); }
    const QBKeyboardShortcut& exportResultSetAsJSONShortcut() const { return shortcut(MorrowShortcutCommand::ExportResultSetAsJSON); }
    void setExportResultSetAsJSONShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::ExportResultSetAsJSON, v); }
    const QBKeyboardShortcut& exportResultSetAsXMLShortcut() const { return shortcut(MorrowShortcutCommand::ExportResultSetAsXML); }
    void setExportResultSetAsXMLShortcut(const QBKeyboardShortcut& v) { setShortcut(MorrowShortcutCommand::ExportResultSetAsXML, v); }

    // The editor's chords; each starts at its default.
    const QBKeyboardShortcut& editorShortcut(MorrowEditorShortcutCommand command) const;
    // Setting an empty shortcut unbinds the chord; it does not bring the default back.
    void setEditorShortcut(MorrowEditorShortcutCommand command, const QBKeyboardShortcut& value);

    bool enableCmdNumberTabSwitch() const { return m_enableCmdNumberTabSwitch; }
    void setEnableCmdNumberTabSwitch(bool value) { m_enableCmdNumberTabSwitch = value; }

private:
    // Default-constructed until a load or a setter fills it, and shortcut() returns it as it is,
    // without consulting the table.
    std::array<QBKeyboardShortcut, MorrowShortcutCommandCount> m_shortcuts;
    // An empty optional means never set, and editorShortcut() then answers with the default. An
    // optional holding an empty shortcut means cleared.
    std::array<std::optional<QBKeyboardShortcut>, MorrowEditorShortcutCommandCount> m_editorShortcuts;
    // False only until a load: both load methods turn it on when their store has no value for it.
    bool m_enableCmdNumberTabSwitch = false;
};
