/*
 * Follows keyboard shortcuts from their built-in defaults, through a defaults store or a JSON
 * dictionary, and out again as Qt key sequences, menu keys and display text. A shortcut is a key
 * text plus a modifier mask, and three stored states must be told apart: absent, which gives the
 * default; set; and cleared, which must stay empty. The fixture gives each test an empty store,
 * and tests that save open a second store on the same path to read the values back. The tests
 * without the fixture check conversions that need no store.
 */
#include "Preferences/MorrowShortcutPreferences.h"
#include "Preferences/QBKeyboardShortcut.h"

#include "LogCapture.h"
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// In key sequences Command becomes Ctrl, Option becomes Alt and Control becomes Meta, so kControl
// is not the Ctrl key in the expectations below.
constexpr quint64 kCommand = QBEventModifierFlagCommand;
constexpr quint64 kCommandShift = QBEventModifierFlagCommand | QBEventModifierFlagShift;
constexpr quint64 kControl = QBEventModifierFlagControl;

class ShortcutTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QBUserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
};

TEST_F(ShortcutTest, NothingStoredGivesTheDefaults)
{
    MorrowShortcutPreferences preferences;
    preferences.loadFromDefaults(defaults);
    using S = QBKeyboardShortcut;
    EXPECT_EQ(preferences.connectShortcut(), S(QStringLiteral("c"), kCommandShift));
    // 1179648 is 0x120000, one bit for Command and one for Shift. The mask is stored as a number,
    // so other bit values would change the meaning of shortcuts already saved.
    EXPECT_EQ(preferences.connectShortcut().keyEquivalentMask(), 1179648u);
    EXPECT_EQ(preferences.queryMenuKeyboardShortcut(), S(QStringLiteral("e"), kCommandShift));
    EXPECT_EQ(preferences.commentUncommentKeyboardShortcut(), S(QStringLiteral("-"), kCommand));
    EXPECT_EQ(preferences.formatQueryKeyboardShortcut(), S(QStringLiteral("k"), kCommandShift));
    EXPECT_EQ(preferences.hideShowQueryResultsShortcut(), S(QStringLiteral("k"), kCommand));
    EXPECT_EQ(preferences.previousTabShortcut(), S(QStringLiteral("["), kCommandShift));
    EXPECT_EQ(preferences.nextTabShortcut(), S(QStringLiteral("]"), kCommandShift));
    EXPECT_EQ(preferences.findColumnShortcut(), S(QStringLiteral("b"), kCommand));
    // Not Control (Meta here, the desktop's Super): Ctrl+Alt+Shift.
    constexpr quint64 kCommandOptionShift = kCommandShift | QBEventModifierFlagOption;
    EXPECT_EQ(preferences.focusDatabaseTreeShortcut(), S(QStringLiteral("d"), kCommandOptionShift));
    EXPECT_EQ(preferences.focusDatabaseTreeSearchShortcut(), S(QStringLiteral("f"), kCommandOptionShift));
    // Commands without a default key must carry no modifiers either. The count makes a lost
    // default show up, and must change whenever a command without a key is added.
    int none = 0;
    for (const auto& command : MorrowShortcutPreferences::commands()) {
        if (preferences.shortcut(command.command).keyEquivalent().isEmpty()) {
            EXPECT_EQ(preferences.shortcut(command.command).keyEquivalentMask(), 0u);
            ++none;
        }
    }
    EXPECT_EQ(none, 8);
    EXPECT_TRUE(preferences.enableCmdNumberTabSwitch());
    EXPECT_EQ(preferences.connectShortcut().keySequence(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    EXPECT_EQ(preferences.focusDatabaseTreeShortcut().keySequence(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_D));
    EXPECT_EQ(preferences.focusDatabaseTreeSearchShortcut().keySequence(),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F));
    // A stored Control chord still means Meta: the user chose it.
    EXPECT_EQ(QBKeyboardShortcut(QStringLiteral("d"), kControl).keySequence(), QKeySequence(Qt::META | Qt::Key_D));
}

TEST_F(ShortcutTest, AClearedShortcutStaysCleared)
{
    MorrowShortcutPreferences preferences;
    preferences.loadFromDefaults(defaults);
    preferences.setConnectShortcut(QBKeyboardShortcut(QStringLiteral(""), 0));
    preferences.setFormatQueryKeyboardShortcut(QBKeyboardShortcut(QStringLiteral(""), 0));
    preferences.saveToDefaults(defaults);
    // The stored names are spelled out because they are the format on disk: a base name for the
    // key, then the same name with the suffixes Mask and Unspecified. Under other names, shortcuts
    // saved earlier would not be found. The Unspecified flag marks a shortcut that was cleared, as
    // against one never stored, which loads as its default.
    const QString pair = QStringLiteral("ApplicationPreference-ConnectMenuKeyEquivalent");
    EXPECT_EQ(defaults.stringForKey(pair), QStringLiteral(""));
    EXPECT_EQ(defaults.integerForKey(pair + QStringLiteral("Mask")), 0);
    EXPECT_EQ(defaults.integerForKey(pair + QStringLiteral("Unspecified")), 1);
    const QString base = QStringLiteral("ApplicationPreference-FormatQueryShortcutKeyEquivalent");
    EXPECT_EQ(defaults.integerForKey(base + QStringLiteral("Unspecified")), 1);

    // A second store on the same path, with a new preferences object, shows that the cleared state
    // was saved and not merely kept in the first object.
    QBUserDefaults reopened(folder.filePath(QStringLiteral("defaults.ini")));
    MorrowShortcutPreferences loaded;
    loaded.loadFromDefaults(reopened);
    EXPECT_TRUE(loaded.connectShortcut().keyEquivalent().isEmpty());
    EXPECT_EQ(loaded.connectShortcut().keyEquivalentMask(), 0u);
    EXPECT_TRUE(loaded.formatQueryKeyboardShortcut().keyEquivalent().isEmpty());
    EXPECT_TRUE(loaded.connectShortcut().keySequence().isEmpty());

    // Setting it again removes the cleared flag.
    loaded.setConnectShortcut(QBKeyboardShortcut(QStringLiteral("x"), kCommand));
    loaded.saveToDefaults(reopened);
    // The flag's key must be gone, not just set to 0.
    EXPECT_FALSE(reopened.hasStoredValue(pair + QStringLiteral("Unspecified")));
}

TEST_F(ShortcutTest, AStoredKeyWithoutMaskLoadsWithMaskZero)
{
    // Only the key is stored. The default for this command is b with Command, and its mask must
    // not be borrowed: the result is a plain q.
    defaults.setObject(QStringLiteral("q"), QStringLiteral("ApplicationPreference-FindColumnShortcutKeyEquivalent"));
    MorrowShortcutPreferences preferences;
    preferences.loadFromDefaults(defaults);
    EXPECT_EQ(preferences.findColumnShortcut(), QBKeyboardShortcut(QStringLiteral("q"), 0));
}

TEST_F(ShortcutTest, CloudEntries)
{
    const QJsonObject cleared{{QStringLiteral("keyEquivalent"), QStringLiteral("")},
                              {QStringLiteral("keyEquivalentMask"), 0},
                              {QStringLiteral("keyUnspecified"), 1}};
    // The fallback c with Command is passed in, yet the cleared entry wins. The next check shows
    // the fallback being used when there is no entry.
    EXPECT_TRUE(MorrowShortcutPreferences::shortcutFromDictionary(cleared, QStringLiteral("c"), kCommand).keyEquivalent().isEmpty());
    EXPECT_EQ(MorrowShortcutPreferences::shortcutFromDictionary(std::nullopt, QStringLiteral("c"), kCommand),
              QBKeyboardShortcut(QStringLiteral("c"), kCommand));
    // Comparing whole objects also rules out extra entries. The flag belongs to a cleared
    // shortcut, so the dictionary of a set one must not contain it.
    EXPECT_EQ(MorrowShortcutPreferences::dictionaryForShortcut(QBKeyboardShortcut(QStringLiteral(""), 0)), cleared);
    EXPECT_FALSE(MorrowShortcutPreferences::dictionaryForShortcut(QBKeyboardShortcut(QStringLiteral("k"), kCommand))
                     .contains(QStringLiteral("keyUnspecified")));

    // A section round-trips; a missing section gives every default.
    MorrowShortcutPreferences preferences;
    preferences.loadFromDefaults(defaults);
    // F5 with Control and the switch set to false both differ from the defaults, so a load that
    // ignored the section would fail here.
    preferences.setNextTabShortcut(QBKeyboardShortcut(QStringLiteral("F5"), kControl));
    preferences.setEnableCmdNumberTabSwitch(false);
    MorrowShortcutPreferences applied;
    applied.loadFromDictionary(preferences.toDictionary());
    EXPECT_EQ(applied.nextTabShortcut(), QBKeyboardShortcut(QStringLiteral("F5"), kControl));
    EXPECT_FALSE(applied.enableCmdNumberTabSwitch());
    applied.loadFromDictionary(std::nullopt);
    EXPECT_EQ(applied.nextTabShortcut(), QBKeyboardShortcut(QStringLiteral("]"), kCommandShift));
    EXPECT_TRUE(applied.enableCmdNumberTabSwitch());
}

TEST_F(ShortcutTest, ACopyIsIndependent)
{
    MorrowShortcutPreferences preferences;
    preferences.loadFromDefaults(defaults);
    MorrowShortcutPreferences copy = preferences;
    copy.setConnectShortcut(QBKeyboardShortcut(QStringLiteral("z"), kCommand));
    EXPECT_EQ(preferences.connectShortcut().keyEquivalent(), QStringLiteral("c"));
}

TEST(QBKeyboardShortcut, MenuKeyEquivalents)
{
    // F5 maps to U+F708 and F12 to U+F70F, seven code points on for seven keys. F13 has no such
    // mapping and comes out as plain lower-case text.
    EXPECT_EQ(QBKeyboardShortcut(QStringLiteral("F5"), 0).menuItemKeyEquivalent(), QString(QChar(0xF708)));
    EXPECT_EQ(QBKeyboardShortcut(QStringLiteral("f12"), 0).menuItemKeyEquivalent(), QString(QChar(0xF70F)));
    EXPECT_EQ(QBKeyboardShortcut(QStringLiteral("K"), 0).menuItemKeyEquivalent(), QStringLiteral("k"));
    EXPECT_EQ(QBKeyboardShortcut(QStringLiteral("F13"), 0).menuItemKeyEquivalent(), QStringLiteral("f13"));
    EXPECT_TRUE(QBKeyboardShortcut().menuItemKeyEquivalent().isNull());
    EXPECT_EQ(QBKeyboardShortcut(QStringLiteral("F5"), kCommand).keySequence(), QKeySequence(Qt::CTRL | Qt::Key_F5));
    EXPECT_EQ(QBKeyboardShortcut(QStringLiteral("pgup"), QBEventModifierFlagOption).keySequence(), QKeySequence(Qt::ALT | Qt::Key_PageUp));
}

TEST(QBKeyboardShortcut, DisplayShowsModifiersAndKey)
{
    // The expected text is built by Qt because native modifier names and symbols differ between
    // platforms.
    EXPECT_EQ(QBKeyboardShortcut(QStringLiteral("C"), kCommandShift).shortcutDisplay(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C).toString(QKeySequence::NativeText));
    EXPECT_EQ(QBKeyboardShortcut(QStringLiteral("F5"), 0).shortcutDisplay(), QKeySequence(Qt::Key_F5).toString(QKeySequence::NativeText));
    EXPECT_TRUE(QBKeyboardShortcut(QStringLiteral(""), kCommand).shortcutDisplay().isEmpty());
}

TEST(QBKeyboardShortcut, KeyCodes)
{
    LogCapture log;
    // Names such as PGDN and f15 match in either case, and several texts can share a code: the
    // line feed and → both give 36.
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("pgup"), 116}, {QStringLiteral("PGDN"), 121}, {QStringLiteral("f"), 3},   {QStringLiteral("F1"), 122},
        {QStringLiteral("f15"), 113},  {QStringLiteral("escape"), 53}, {QStringLiteral("["), 33}, {QStringLiteral("\\"), 42},
        {QStringLiteral("\n"), 36},    {QStringLiteral("/"), 75},     {QStringLiteral("→"), 36}, {QStringLiteral("⇥"), 48},
        {QStringLiteral("a"), 0},      {QStringLiteral("`"), 50},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(keyCodeForKeyString(text), code) << text.toStdString();
    // The letter a has code 0, the same value a failed lookup returns, so the codes alone cannot
    // show success. The empty error log does.
    EXPECT_TRUE(log.errors().isEmpty());

    // Upper-case F fails although f gives 3 and F1 is found. The 70 in the message is the
    // character code of F, 0x46.
    EXPECT_EQ(keyCodeForKeyString(QStringLiteral("F")), 0);
    const auto errors = log.errors();
    // Stops the test here if nothing was logged, since first() on an empty list is invalid.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().first.domain(), QStringLiteral("keyCodeForKeyString"));
    EXPECT_EQ(errors.first().first.localizedDescription(), QStringLiteral("keyCodeForKeyString failed for F (F) (70)"));
    EXPECT_EQ(errors.first().second->value(QStringLiteral("Error")), QStringLiteral("keyCodeForKeyString failed for F (F) (70)"));
}

TEST(QBKeyboardShortcut, CaseInsensitiveEquality)
{
    EXPECT_TRUE(QBIsStringEqualCaseInsensitive(QString(), QString()));
    EXPECT_TRUE(QBIsStringEqualCaseInsensitive(QString(), QStringLiteral("")));
    EXPECT_TRUE(QBIsStringEqualCaseInsensitive(QStringLiteral("Abc"), QStringLiteral("aBC")));
    EXPECT_FALSE(QBIsStringEqualCaseInsensitive(QStringLiteral("abc"), QStringLiteral("abcd")));
    EXPECT_FALSE(QBIsStringEqualCaseInsensitive(QString(), QStringLiteral("a")));
}

} // namespace

namespace {

// Reopening the unnamed namespace in the same source file names the same one, so ShortcutTest is
// visible here.
TEST_F(ShortcutTest, EditorChordsDefaultToOptionAndAreRebindable)
{
    using E = MorrowEditorShortcutCommand;
    constexpr quint64 kOption = QBEventModifierFlagOption;
    MorrowShortcutPreferences preferences;
    preferences.loadFromDefaults(defaults);
    // Option (Alt), so no chord collides with a Ctrl (Command) one.
    EXPECT_EQ(preferences.editorShortcut(E::JumpToMatchingBracket).keySequence(), QKeySequence(Qt::ALT | Qt::Key_BracketRight));
    EXPECT_EQ(preferences.editorShortcut(E::SelectToMatchingBracket).keySequence(),
              QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_BracketRight));
    EXPECT_EQ(preferences.editorShortcut(E::InsertLineFeed).keySequence(), QKeySequence(Qt::ALT | Qt::Key_Return));
    // The Edit menu's caret commands: keys no common desktop takes.
    EXPECT_EQ(preferences.editorShortcut(E::AddCaretAbove).keySequence(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    EXPECT_EQ(preferences.editorShortcut(E::AddCaretBelow).keySequence(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    // Compares each menu shortcut with each editor chord. Some menu commands have no key and give
    // an empty sequence, so this also fails for an editor command whose default chord is empty.
    for (const auto& command : MorrowShortcutPreferences::commands()) {
        const QKeySequence menu = preferences.shortcut(command.command).keySequence();
        for (const auto& editor : MorrowShortcutPreferences::editorCommands())
            EXPECT_NE(menu, preferences.editorShortcut(editor.command).keySequence()) << editor.title.toStdString();
    }

    preferences.setEditorShortcut(E::JumpToMatchingBracket, QBKeyboardShortcut(QStringLiteral("m"), kOption));
    preferences.setEditorShortcut(E::InsertLineFeed, QBKeyboardShortcut(QStringLiteral(""), 0));
    preferences.saveToDefaults(defaults);
    QBUserDefaults reopened(folder.filePath(QStringLiteral("defaults.ini")));
    MorrowShortcutPreferences loaded;
    loaded.loadFromDefaults(reopened);
    EXPECT_EQ(loaded.editorShortcut(E::JumpToMatchingBracket), QBKeyboardShortcut(QStringLiteral("m"), kOption));
    EXPECT_TRUE(loaded.editorShortcut(E::InsertLineFeed).keyEquivalent().isEmpty());
    // This chord was not changed, so saving and loading the other two must leave it at its
    // default.
    EXPECT_EQ(loaded.editorShortcut(E::SelectToMatchingBracket),
              QBKeyboardShortcut(QStringLiteral("]"), kOption | QBEventModifierFlagShift));

    // The cloud copy carries them too; a missing entry is the default.
    MorrowShortcutPreferences cloud;
    cloud.loadFromDictionary(loaded.toDictionary());
    EXPECT_EQ(cloud.editorShortcut(E::JumpToMatchingBracket), QBKeyboardShortcut(QStringLiteral("m"), kOption));
    EXPECT_TRUE(cloud.editorShortcut(E::InsertLineFeed).keyEquivalent().isEmpty());
    // The section is present but has no entries, so the key comes from the built-in default, named
    // by the text RETURN.
    MorrowShortcutPreferences empty;
    empty.loadFromDictionary(QJsonObject());
    EXPECT_EQ(empty.editorShortcut(E::InsertLineFeed), QBKeyboardShortcut(QStringLiteral("RETURN"), kOption));
}

} // namespace
