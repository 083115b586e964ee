/*
 * Exercises the keyboard pane from single key texts up to loading, validating and applying whole
 * sets of shortcuts. A pane reads preferences into its model, the rows pass shortcuts to and from
 * their recorders, and applying writes the result back to the preferences object, which the tests
 * then inspect. Whether a recorder exists depends on a process-wide registration, so a test has to
 * set or clear it before it builds a view. The last test covers the separate key view, which hands
 * key presses to a callback.
 */
#include "Controls/KeyCapture/KeyEventHandler.h"
#include "PreferencePanes/KeyboardPreferencesViewController.h"

#include "PreferencePaneTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Modifier masks are built by joining these bits with OR. The tests press Qt's Control modifier
// and expect the command bit, so the two stand for the same key here.
constexpr quint64 kCommand = 0x100000;
constexpr quint64 kShift = 0x20000;
constexpr quint64 kOption = 0x80000;

// Names are matched without regard to case, and several spellings may give one code, such as "tab"
// and the arrow sign for 48. The result 0 is the code of "a" but also what an empty or unknown
// text gives, so 0 alone does not prove that a key was recognised.
TEST(ShortcutRecorderBridge, keyTextsGiveTheirVirtualKeyCodes)
{
    const struct {
        const char* text;
        quint16 code;
    } cases[] = {
        {"F5", 96},  {"f5", 96},  {"f16", 3}, {"tab", 48}, {"\u21E5", 48}, {"Left", 123}, {"pgdn", 121}, {"a", 0},
        {"c", 8},    {"[", 33},   {"]", 30},  {"-", 27},   {"`", 50},       {"§", 0},      {"", 0},       {"K", 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyCodeForKeyEquivalent(QString::fromUtf8(c.text)), c.code) << c.text;
}

// Registers the recorder for each test and undoes it afterwards, because the registration is
// static and would otherwise leak into tests that expect no recorder.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override { KeyboardShortcutRecorderClasses::registerBuiltInRecorder(); }
    void TearDown() override
    {
        KeyboardShortcutRecorderClasses::unregister();
        // A provider may capture a menu that is local to the test and already destroyed by now, so
        // it must not stay installed.
        ShortcutRecorderView::setMenuProvider(nullptr);
    }
};

// Refuses everything, and reports every combination as taken.
class RefusingValidator : public ShortcutRecorderValidating {
public:
    std::optional<bool> isShortcutValid(const ShortcutRecorderValue&) override { return false; }
    std::optional<bool> isShortcutAlreadyTakenInMenu(const ShortcutRecorderValue&, const QList<QAction*>&, QString* explanation) override
    {
        // The count shows whether the wrapped validator was asked at all, which the returned
        // answer alone cannot tell.
        ++menuQuestions;
        *explanation = QStringLiteral("taken");
        return true;
    }
    int menuQuestions = 0;
};

TEST_F(RecorderTest, dynamicValidatorLetsARowKeepItsOwnShortcutAndTabWithAModifier)
{
    auto wrapped = std::make_shared<RefusingValidator>();
    MorrowDynamicShortcutValidator validator(QStringLiteral("C"), kCommand | kShift, wrapped);
    QString explanation = QStringLiteral("untouched");
    const ShortcutRecorderValue own{8, QStringLiteral("c"), kCommand | kShift};
    // The row's own shortcut is recognised although it was given as "C" and is asked about as "c".
    // The answer comes without consulting the wrapped validator, so the explanation stays as it
    // was. With the shift bit missing it is a different shortcut, and the wrapped validator
    // decides.
    EXPECT_EQ(validator.isShortcutAlreadyTakenInMenu(own, {}, &explanation), false);
    EXPECT_EQ(explanation, QStringLiteral("untouched"));
    EXPECT_EQ(wrapped->menuQuestions, 0);
    EXPECT_EQ(validator.isShortcutAlreadyTakenInMenu({8, QStringLiteral("c"), kCommand}, {}, &explanation), true);
    EXPECT_EQ(explanation, QStringLiteral("taken"));

    // By plain comparison an empty value would equal the empty row's own shortcut. It must not be
    // waved through for that reason, so the question still reaches the wrapped validator, which
    // says taken.
    MorrowDynamicShortcutValidator emptyRow(QString(), 0, wrapped);
    EXPECT_EQ(emptyRow.isShortcutAlreadyTakenInMenu({0, QString(), 0}, {}, &explanation), true) << "an empty row owns nothing";

    // Tab with a modifier is accepted even though the wrapped validator refuses everything. Plain
    // Tab and other keys get no such exception and take the wrapped answer.
    EXPECT_EQ(validator.isShortcutValid({48, QStringLiteral("Tab"), kCommand}), true);
    EXPECT_EQ(validator.isShortcutValid({48, QStringLiteral("Tab"), 0}), false);
    EXPECT_EQ(validator.isShortcutValid({8, QStringLiteral("c"), kCommand}), false);
    // The plain base class overrides nothing here, and the outcome is then valid and not taken.
    MorrowDynamicShortcutValidator silent(QString(), 0, std::make_shared<ShortcutRecorderValidating>());
    EXPECT_EQ(silent.isShortcutValid({8, QStringLiteral("c"), 0}), true);
    EXPECT_EQ(silent.isShortcutAlreadyTakenBySystem({8, QStringLiteral("c"), 0}, &explanation), false);
}

TEST_F(RecorderTest, aShortcutAMenuItemBearsIsRefusedWithTheItemsName)
{
    QMenu menu;
    QAction* run = menu.addAction(QStringLiteral("&Run query"));
    run->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    ShortcutRecorderView::setMenuProvider([&menu] { return menu.actions(); });

    KeyboardShortcutItem item(QStringLiteral("connect"), QStringLiteral("Connect"), QStringLiteral("c"), kCommand | kShift, false);
    KeyboardShortcutCaptureView capture(&item);
    ShortcutRecorderView* recorder = capture.recorder();
    ASSERT_NE(recorder, nullptr);
    ASSERT_TRUE(recorder->shortcutValue().has_value());
    EXPECT_EQ(recorder->shortcutValue()->keyCode, 8);
    EXPECT_EQ(item.recorderView(), recorder);

    recorder->setRecording(true);
    // The key press equals the shortcut of the menu action. The refusal names the item without the
    // "&" that marks its mnemonic, so "&Run query" appears as "Run query".
    QTest::keyClick(recorder, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(recorder->lastRefusal(),
              QStringLiteral("This shortcut cannot be used because it is already used by the menu item “Run query”."));
    EXPECT_EQ(item.keyEquivalent(), QStringLiteral("c")) << "a refused shortcut changes nothing";

    // Recording is not switched on again, so this also shows that a refusal leaves the recorder
    // listening. A letter without modifiers is refused as invalid, not as taken.
    QTest::keyClick(recorder, Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(recorder->lastRefusal(), ShortcutRecorderValidator::invalidExplanation());

    // Shift turns the bracket key into a brace by the time Qt reports it. The recorder has to
    // store the unshifted "[" together with the shift bit, otherwise the shift would be counted in
    // both the character and the mask.
    QTest::keyClick(recorder, Qt::Key_BraceLeft, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(recorder->lastRefusal().isEmpty());
    EXPECT_EQ(item.keyEquivalent(), QStringLiteral("["));
    EXPECT_EQ(item.modifierFlags(), kCommand | kShift);
    // The validator remembers the row's own shortcut, so it has to be replaced after a change. One
    // still holding "c" would treat the new "[" as foreign.
    auto* validator = dynamic_cast<MorrowDynamicShortcutValidator*>(recorder->shortcutValidator().get());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->existingKeyEquivalent(), QStringLiteral("[")) << "a fresh validator knows the new shortcut";

    recorder->setRecording(true);
    // Backspace during recording clears the shortcut, and the mask has to go along with the key.
    QTest::keyClick(recorder, Qt::Key_Backspace);
    EXPECT_TRUE(item.keyEquivalent().isEmpty());
    EXPECT_EQ(item.modifierFlags(), 0u);

    // Changes also flow the other way: setting the item's text updates the recorder, where "F5"
    // becomes key code 96.
    item.setKeyEquivalent(QStringLiteral("F5"));
    ASSERT_TRUE(recorder->shortcutValue().has_value());
    EXPECT_EQ(recorder->shortcutValue()->keyCode, 96);
}

TEST_F(RecorderTest, tabRecordsOnlyWhereTheRowAllowsIt)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    KeyboardShortcutItem next(QStringLiteral("nextTab"), QStringLiteral("Next tab"), QString(), 0, true);
    auto* capture = new KeyboardShortcutCaptureView(&next);
    layout->addWidget(capture);
    // The line edit gives Tab another widget to move to, so the test would notice if the key were
    // used for focus navigation and not recorded.
    layout->addWidget(new QLineEdit);
    host.show();
    capture->recorder()->setFocus();
    capture->recorder()->setRecording(true);
    QTest::keyClick(capture->recorder(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(next.keyEquivalent(), QStringLiteral("Tab"));
    EXPECT_EQ(next.modifierFlags(), kCommand);
}

TEST(ShortcutRecorderMissing, everyRowSaysSoAndApplyingKeepsTheLoadedShortcuts)
{
    KeyboardShortcutRecorderClasses::unregister();
    auto shortcuts = std::make_shared<MapKeyValueObject>();
    for (const auto& command : KeyboardPreferences::commands())
        shortcuts->setShortcut(QString::fromLatin1(command.property), QString(), 0);
    // The upper-case key is deliberate. Applying without an edit must write back "C" exactly as
    // loaded, while the default for the same command is the lower-case "c".
    shortcuts->setShortcut(QStringLiteral("connectShortcut"), QStringLiteral("C"), kCommand);
    KeyboardPreferencesViewController pane;
    pane.setShortcutPreferences(shortcuts);
    pane.view();
    KeyboardShortcutCaptureView* capture = pane.form()->captureView(QStringLiteral("connect"));
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->recorder(), nullptr);
    EXPECT_EQ(capture->unavailableLabel()->text(), KeyboardShortcutCaptureView::unavailableText());
    EXPECT_EQ(recorderShortcutWithKeyCode(8, 0), std::nullopt);

    pane.applyChanges();
    EXPECT_EQ(shortcuts->key(QStringLiteral("connectShortcut")), QStringLiteral("C"));
    EXPECT_EQ(shortcuts->mask(QStringLiteral("connectShortcut")), kCommand);
    // Defaults must reach the preferences through the model even when no recorder is there to
    // carry them.
    pane.applyDefaults();
    pane.applyChanges();
    EXPECT_EQ(shortcuts->key(QStringLiteral("connectShortcut")), QStringLiteral("c"));
    EXPECT_EQ(shortcuts->mask(QStringLiteral("connectShortcut")), kCommand | kShift);
}

TEST(KeyboardPane, twoCommandsEditedToOneShortcutBlockApplyingUntilOneMoves)
{
    KeyboardShortcutRecorderClasses::unregister();
    auto shortcuts = std::make_shared<MapKeyValueObject>();
    for (const auto& command : KeyboardPreferences::commands())
        shortcuts->setShortcut(QString::fromLatin1(command.property), QString(), 0);
    KeyboardPreferencesViewController pane;
    pane.setShortcutPreferences(shortcuts);
    pane.view();
    const QList<KeyboardShortcutItem*>& rows = pane.model()->shortcuts();
    ASSERT_GE(rows.size(), 2);
    EXPECT_FALSE(pane.validationError().has_value()) << "empty shortcuts never clash";

    // "K" and "k" are the same key for the clash check, so only the masks keep these two rows
    // apart. Once both masks are the command bit alone, the error appears and has to name both
    // rows so the user can find them.
    rows[0]->setKeyEquivalent(QStringLiteral("K"));
    rows[0]->setModifierFlags(kCommand);
    rows[1]->setKeyEquivalent(QStringLiteral("k"));
    rows[1]->setModifierFlags(kCommand | kShift);
    EXPECT_FALSE(pane.validationError().has_value()) << "other modifiers";

    rows[1]->setModifierFlags(kCommand);
    const std::optional<QBError> error = pane.validationError();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->localizedDescription().contains(rows[0]->label()));
    EXPECT_TRUE(error->localizedDescription().contains(rows[1]->label()));
}

// A stored separator may be a name in any case or the character itself. Empty text and a value
// that is not text, such as the number 3, fall back to comma.
TEST(KeyboardPane, csvTextsLoadByNameOrCharacterAndApplyAsCharacters)
{
    const struct {
        QVariant stored;
        CSVSeparator separator;
    } separators[] = {
        {QStringLiteral("TAB"), CSVSeparator::tab},        {QStringLiteral("\t"), CSVSeparator::tab},
        {QStringLiteral(","), CSVSeparator::comma},        {QStringLiteral("comma"), CSVSeparator::comma},
        {QString(), CSVSeparator::comma},                  {QStringLiteral("Semicolon"), CSVSeparator::semicolon},
        {QStringLiteral("|"), CSVSeparator::pipe},         {QVariant(3), CSVSeparator::comma},
    };
    for (const auto& c : separators)
        EXPECT_EQ(KeyboardPreferences::separatorFromText(c.stored), c.separator) << c.stored.toString().toStdString();
    EXPECT_EQ(KeyboardPreferences::qualifierFromText(QStringLiteral("Single Quote")), CSVQualifier::singleQuote);
    EXPECT_EQ(KeyboardPreferences::qualifierFromText(QStringLiteral("'")), CSVQualifier::singleQuote);
    EXPECT_EQ(KeyboardPreferences::qualifierFromText(QStringLiteral("\"")), CSVQualifier::doubleQuote);

    auto csv = std::make_shared<MapKeyValueObject>();
    // The spelling of this key is part of the storage format: the pane reads and writes under it,
    // so correcting it on one side alone would lose the stored value.
    csv->values.insert(QStringLiteral("fieldSeperator"), QStringLiteral("tab"));
    csv->values.insert(QStringLiteral("fieldQualifier"), QStringLiteral("\""));
    KeyboardPreferencesViewController pane;
    pane.setCsvPreferences(csv);
    pane.view();
    EXPECT_EQ(pane.form()->separatorPicker()->currentText(), QStringLiteral("Tab"));
    EXPECT_TRUE(pane.form()->tabSwitchToggle()->isChecked()) << "no stored value: on";
    pane.model()->setCsvQualifier(CSVQualifier::singleQuote);
    pane.applyChanges();
    // The separator was loaded as the name "tab" but is saved as the tab character, so applying
    // normalises older forms of the value.
    EXPECT_EQ(csv->values.value(QStringLiteral("fieldSeperator")).toString(), QStringLiteral("\t"));
    EXPECT_EQ(csv->values.value(QStringLiteral("fieldQualifier")).toString(), QStringLiteral("'"));
}

TEST_F(RecorderTest, defaultsResetRowsRecordersAndPreferencesAtOnce)
{
    // Every command starts with the same shortcut, so a row whose default is empty, such as
    // findColumn, shows that defaults also clear and do not merely fill in.
    auto shortcuts = std::make_shared<MapKeyValueObject>();
    for (const auto& command : KeyboardPreferences::commands())
        shortcuts->setShortcut(QString::fromLatin1(command.property), QStringLiteral("j"), kCommand);
    shortcuts->values.insert(QStringLiteral("enableCmdNumberTabSwitch"), false);
    KeyboardPreferencesViewController pane;
    pane.setShortcutPreferences(shortcuts);
    pane.view();
    EXPECT_FALSE(pane.form()->tabSwitchToggle()->isChecked());
    pane.applyDefaults();
    // No apply comes in between: resetting to defaults writes to the preferences straight away.
    EXPECT_TRUE(shortcuts->key(QStringLiteral("findColumnShortcut")).isEmpty());
    EXPECT_EQ(shortcuts->key(QStringLiteral("previousTabShortcut")), QStringLiteral("["));
    EXPECT_EQ(shortcuts->mask(QStringLiteral("previousTabShortcut")), kCommand | kShift);
    EXPECT_EQ(shortcuts->key(QStringLiteral("focusDatabaseTreeShortcut")), QStringLiteral("d"));
    EXPECT_EQ(shortcuts->mask(QStringLiteral("focusDatabaseTreeSearchShortcut")), kCommand | kOption | kShift);
    EXPECT_TRUE(shortcuts->values.value(QStringLiteral("enableCmdNumberTabSwitch")).toBool());
    KeyboardShortcutCaptureView* find = pane.form()->captureView(QStringLiteral("findColumn"));
    EXPECT_FALSE(find->recorder()->shortcutValue().has_value());
    KeyboardShortcutCaptureView* next = pane.form()->captureView(QStringLiteral("nextTab"));
    ASSERT_TRUE(next->recorder()->shortcutValue().has_value());
    // Code 30 is the "]" key, the counterpart of the "[" expected for the previous tab.
    EXPECT_EQ(next->recorder()->shortcutValue()->keyCode, 30);

    // The recorder is the source at apply.
    next->recorder()->recordShortcut({17, QStringLiteral("t"), kCommand | kShift});
    pane.applyChanges();
    EXPECT_EQ(shortcuts->key(QStringLiteral("nextTabShortcut")), QStringLiteral("t"));
}

TEST(KeyEventHandler, everyKeyReachesTheOwnerOnceAndAWindowlessViewTakesNoFocus)
{
    QList<int> keys;
    KeyEventHandler handler([&keys](QKeyEvent* event) { keys.append(event->key()); });
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    layout->addWidget(other);
    KeyView* view = handler.makeView(&window);
    layout->addWidget(view);
    window.show();
    // The view takes the focus by itself once it is in a shown window, which may need some turns
    // of the event loop.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return window.focusWidget() == view; }));
    QTest::keyClick(view, Qt::Key_A);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(keys, (QList<int>{Qt::Key_A, Qt::Key_Tab}));
    EXPECT_EQ(window.focusWidget(), view) << "Tab was consumed, not used to move the focus";
    EXPECT_TRUE(other->text().isEmpty());

    // Without a parent nobody else deletes this view, hence the unique pointer. Events are
    // processed so that any queued focus request runs while the view has no window.
    std::unique_ptr<KeyView> alone(handler.makeView());
    QCoreApplication::processEvents();
    EXPECT_EQ(alone->focusWidget(), nullptr);
}

} // namespace
