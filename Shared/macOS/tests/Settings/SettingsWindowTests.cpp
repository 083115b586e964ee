/*
 * Drives the settings window as a user would, by choosing sections, editing fields, pressing keys
 * and clicking buttons, and then compares the panes with the stored preferences. Edits stay in the
 * panes until they are applied; the stored values are the second side of most checks. The fixture
 * works on the preferences shared by the process, keeps a copy from before the test and writes it
 * back afterwards. Alerts are answered by a dialog provider with a set response, so none waits for
 * a person. Separate tests cover the sums for window size and position and the key paths of the
 * shortcut object, without a window.
 */
#include "Settings/MorrowModernPreferencesWindowController.h"
#include "Settings/SettingsContentViewController.h"
#include "Settings/MorrowPreferenceObjects.h"
#include <QBSharedOSX/Windows/QBWindowPlacement.h>

#include "MorrowBenchTestSupport.h"

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Preferences/QBKeyboardShortcut.h>
#include <MorrowHelpers/PreferencePanes/GeneralPreferencesViewController.h>
#include <MorrowHelpers/PreferencePanes/KeyboardPreferencesViewController.h>
#include <QBSharedOSX/Preferences/MorrowEditingViewController.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>

#include <atomic>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A settings window over the shared preferences, which are put back afterwards.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A setting that would end the application raises a counter here, and the test process
        // goes on.
        SettingsContentViewController::setTerminator([this] { ++terminations; });
        // A launch earlier in this process installs the real services.
        SettingsContentViewController::setMasterPasswordStore(nullptr);
        SettingsContentViewController::setUpdateChecker(nullptr);
    }
    void TearDown() override
    {
        SettingsContentViewController::setTerminator(nullptr);
        // Written back too: tests that start the shell later read the stored values.
        MorrowApplicationPreferences::sharedInstance() = saved;
        MorrowApplicationPreferences::sharedInstance().updateAndNotify();
    }
    // Events are processed once after showing, so that the layout is done before a test reads
    // sizes and positions.
    std::unique_ptr<MorrowModernPreferencesWindowController> openWindow()
    {
        auto window = std::make_unique<MorrowModernPreferencesWindowController>();
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
    MorrowApplicationPreferences& preferences() { return MorrowApplicationPreferences::sharedInstance(); }

    // Puts itself in as the shared dialog provider when the fixture is made and takes itself out
    // when it is destroyed. Unless a test changes the response, alerts get their second button.
    AnsweringDialogs dialogs;
    // Copied while the fixture is being made, before SetUp or the test body can change a
    // preference.
    MorrowApplicationPreferences saved = MorrowApplicationPreferences::sharedInstance();
    int terminations = 0;
};

TEST_F(SettingsWindowTest, sidebarListsTheSevenSectionsAndShowsTheFirst)
{
    auto window = openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
    const QList<SettingsSidebarItem>& items = window->sidebarItems();
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items.at(3).title(), QStringLiteral("Keyboard shortcuts"));
    EXPECT_EQ(items.at(6).iconName(), QStringLiteral("arrow.triangle.2.circlepath"));
    SettingsContentViewController* content = window->contentViewController();
    EXPECT_EQ(content->currentSection(), 0);
    EXPECT_EQ(content->currentContentView(), content->generalViewController());
    EXPECT_EQ(window->sidebar()->width(), 250);
    // The window grows far beyond its first size while the sidebar keeps its 250 points: the extra
    // width goes elsewhere.
    window->resize(2000, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->sidebar()->width(), 250);
    EXPECT_EQ(window->minimumSize(), QSize(700, 450));

    // Row 2 is the result grid, a pane placed straight in the window and not in a scroll view,
    // with its top at 40.
    window->sidebar()->selectRow(2);
    EXPECT_EQ(content->currentContentView(), content->resultGridEditorViewController());
    EXPECT_FALSE(content->isShowingInScrollView());
    EXPECT_EQ(content->currentContentView()->geometry().top(), 40);
    // There is no section 42; a number outside the list falls back to the General pane.
    content->updateContentForSection(42);
    EXPECT_EQ(content->currentContentView(), content->generalViewController());
}

// At a large scale the screen has little room: the window fits it.
TEST(SettingsWindowSize, theWindowFitsTheScreensRoom)
{
    using Window = MorrowModernPreferencesWindowController;
    // The wanted and the least size are each cut to the room, width and height on their own. For
    // 683 by 360 both 900 by 550 and 700 by 450 become 683 by 360; the least size has to shrink
    // too, or it would hold the window larger than the screen.
    const QSize wanted(900, 550);
    const QSize least(Window::kLeastWidth, Window::kLeastHeight);
    // A 1366 by 768 screen at twice the scale, less its panel.
    EXPECT_EQ(Window::sizesForScreen(wanted, least, QSize(683, 360)), std::make_pair(QSize(683, 360), QSize(683, 360)));
    EXPECT_EQ(Window::sizesForScreen(wanted, least, QSize(1920, 1040)), std::make_pair(wanted, least));
    // Here the wanted size is cut to 800 by 500, while the least size of 700 by 450 fits and
    // stays.
    EXPECT_EQ(Window::sizesForScreen(wanted, least, QSize(800, 500)), std::make_pair(QSize(800, 500), QSize(700, 450)));
    // A default QSize is not valid and stands for no known room, so both sizes come back uncut.
    EXPECT_EQ(Window::sizesForScreen(wanted, least, QSize()), std::make_pair(wanted, least));
}

// The window's frame, title bar included, lies on the screen: at twice the
// scale a 1920 by 1080 screen is 960 by 540, and a window as tall as that
// with a title bar above it would have the bar off the screen.
TEST(SettingsWindowSize, theFrameAndItsTitleBarAreOnTheScreen)
{
    const QRect screen(0, 0, 960, 540);
    // Left 1, top 24, right 1, bottom 1. On the 960 by 540 screen that leaves the contents 958 by
    // 515, starting at (1, 24).
    const QMargins frame(1, 24, 1, 1);
    // The rectangles are the window's contents without its frame. A window is moved first where
    // that is enough: at 600 by 400 and too far right and down, it goes to x = 1 + 958 - 600 = 359
    // and y = 24 + 515 - 400 = 139. It shrinks just when it is larger than the room, as 1200
    // becomes 958. In the last row the least height of 600 gives way to the room's 515.
    const struct {
        const char* name;
        QRect geometry;
        QSize least;
        QRect fitted;
    } rows[] = {
        {"taller than the room", QRect(30, -10, 900, 550), QSize(700, 450), QRect(30, 24, 900, 515)},
        {"above the screen", QRect(20, 5, 600, 400), QSize(), QRect(20, 24, 600, 400)},
        {"past the right and bottom", QRect(500, 300, 600, 400), QSize(), QRect(359, 139, 600, 400)},
        {"wider than the room", QRect(0, 50, 1200, 300), QSize(), QRect(1, 50, 958, 300)},
        {"fits as it is", QRect(100, 100, 400, 300), QSize(), QRect(100, 100, 400, 300)},
        {"least above the room", QRect(0, 0, 900, 550), QSize(900, 600), QRect(1, 24, 900, 515)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QRect fitted = QBWindowPlacement::fittedGeometry(row.geometry, frame, screen, row.least);
        EXPECT_EQ(fitted, row.fitted);
        // Holds apart from the table: with its frame added back, the window lies wholly on the
        // screen.
        EXPECT_TRUE(screen.contains(fitted.marginsAdded(frame)));
    }
}

TEST_F(SettingsWindowTest, storedValuesAreNormalisedOnTheWayBack)
{
    // Values the panes do not offer are stored first, to see what loading and applying turn them
    // into.
    preferences().setTabsAsSpaceCount(5);
    preferences().autocompletePreferences().setInsertionKeys(6);
    preferences().setAutocompleteDelay(-1);
    // The preference is stored as "disable" and the pane shows "enable", so the value is turned
    // round on the way in and again on the way back.
    preferences().setDisableAutosaveFiles(true);
    auto window = openWindow();
    GeneralPreferencesViewController* general = window->contentViewController()->generalViewController();
    EXPECT_EQ(general->tabStyle(), 0);
    EXPECT_EQ(general->autocompleteInsertionKeys(), 12);
    EXPECT_FALSE(general->enableAutosave());
    // No field is edited. Applying alone writes the normalised values: tab count 5 becomes 0,
    // insertion keys 6 become 12 and the delay of -1 becomes 1.25.
    ASSERT_TRUE(window->contentViewController()->tryApply());
    EXPECT_EQ(preferences().tabsAsSpaceCount(), 0u);
    EXPECT_EQ(preferences().autocompletePreferences().insertionKeys(), 12);
    EXPECT_EQ(preferences().autocompleteDelay(), 1.25);
    EXPECT_TRUE(preferences().disableAutosaveFiles());
}

TEST_F(SettingsWindowTest, oneInvalidPaneBlocksEveryPanesChange)
{
    preferences().setShowLineNumbers(true);
    auto window = openWindow();
    SettingsContentViewController* content = window->contentViewController();
    // A valid edit in one pane, followed by separators in another pane that do not go together.
    content->generalViewController()->form()->findChild<QCheckBox*>(QStringLiteral("showLineNumbers"))->setChecked(false);
    MorrowEditingViewController* grid = content->resultGridEditorViewController();
    grid->resultsGridDecimalSeparatorComboBox()->setCurrentText(QStringLiteral("Comma"));
    grid->resultsGridThousandsSeparatorComboBox()->setCurrentText(QStringLiteral(","));

    window->applyCloseButton()->click();
    EXPECT_TRUE(window->isVisible()) << "the window stays open";
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, MorrowEditingViewController::validationMessage());
    // The General edit was fine by itself and still was not stored: the panes have to be checked
    // before the first of them writes.
    EXPECT_TRUE(preferences().showLineNumbers());
    EXPECT_NE(preferences().resultGridPreferences().resultsGridDecimalSeperator(), QStringLiteral("Comma"));

    // Correcting the one field is enough. The earlier edits are still in the panes, so the second
    // click stores the line number setting along with the separators.
    grid->resultsGridThousandsSeparatorComboBox()->setCurrentText(QStringLiteral("Period"));
    window->applyCloseButton()->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(preferences().showLineNumbers());
    EXPECT_EQ(preferences().resultGridPreferences().resultsGridDecimalSeperator(), QStringLiteral("Comma"));
}

TEST_F(SettingsWindowTest, cancelKeepsTheEditsForTheNextShowingAndEscapeCancels)
{
    preferences().setShowLineNumbers(true);
    auto window = openWindow();
    auto* box = window->contentViewController()->generalViewController()->form()->findChild<QCheckBox*>(QStringLiteral("showLineNumbers"));
    box->setChecked(false);
    // The key goes to the window itself, not to the check box, so Escape has to work whichever
    // field was edited last.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(preferences().showLineNumbers());
    window->show();
    // The same window is shown again and does not reload its panes: the box keeps the edit
    // although the stored value is still true.
    EXPECT_FALSE(box->isChecked());

    dialogs.response = QBAlertSecondButtonReturn;
    window->defaultsButton()->click();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Reset all settings to defaults?"));
    EXPECT_FALSE(box->isChecked()) << "Cancel in the alert changes nothing";
}

TEST_F(SettingsWindowTest, clearConnectionsAnsweredWithCancelRemovesNothing)
{
    auto window = openWindow();
    // The alert lists OK and then Cancel, so the second button is Cancel.
    dialogs.response = QBAlertSecondButtonReturn;
    window->contentViewController()->clearAllConnections();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Clear connections?"));
    EXPECT_EQ(dialogs.alerts.first().buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    // With Cancel the action ends at the alert and does not go on to quit the application.
    EXPECT_EQ(terminations, 0);
}

TEST_F(SettingsWindowTest, withoutAStoreNoMasterPasswordCanBeSet)
{
    auto window = openWindow();
    SettingsContentViewController* content = window->contentViewController();
    EXPECT_FALSE(content->hasMasterPassword());
    EXPECT_FALSE(content->canSetMasterPassword());
    // Called although canSetMasterPassword() is false: with the store taken away in SetUp, the
    // call has to do nothing.
    content->setMasterPassword();
    EXPECT_FALSE(content->hasMasterPassword());
}

TEST_F(SettingsWindowTest, updateAnswerWithoutACheckerComesFromTheBackground)
{
    auto window = openWindow();
    // Starts as true, so the last check fails unless the callback really ran on another thread.
    // Both flags are atomic because they are written there and read here.
    std::atomic<bool> onMain{true};
    std::atomic<bool> called{false};
    window->contentViewController()->checkForUpdateWithCompletion([&](std::optional<QString> version, bool available) {
        onMain = QThread::currentThread() == qApp->thread();
        EXPECT_FALSE(version.has_value());
        EXPECT_FALSE(available);
        // Set last: once the waiting test sees it, onMain already has its final value.
        called = true;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return called.load(); }));
    EXPECT_FALSE(onMain.load());
}

TEST_F(SettingsWindowTest, aShortcutInUseIsRefusedAndANewOneReachesTheMenusAtOnce)
{
    // The shell is local to the test, so it is gone before TearDown puts the preferences back.
    LaunchedShell shell;
    QMenuBar menuBar;
    // The menus are filled before the window opens: the refusal below names a menu item, and the
    // new shortcut is looked for on another.
    shell.delegate().populateMenuBar(&menuBar);
    shell.delegate().onPreferences(QVariant());
    MorrowModernPreferencesWindowController* window = shell.delegate().preferencesWindowController();
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    shell.delegate().onPreferences(QVariant());
    EXPECT_EQ(shell.delegate().preferencesWindowController(), window) << "one window for the process";

    // Row 3 is "Keyboard shortcuts", the fourth entry of the sidebar.
    window->sidebar()->selectRow(3);
    KeyboardPreferencesViewController* keyboard = window->contentViewController()->keyboardViewController();
    KeyboardShortcutCaptureView* connect = keyboard->form()->captureView(QStringLiteral("connect"));
    ASSERT_NE(connect->recorder(), nullptr);
    // The recorder is put into recording first, so that the next key press is taken as a shortcut.
    connect->recorder()->setRecording(true);
    QTest::keyClick(connect->recorder(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(connect->recorder()->lastRefusal(),
              QStringLiteral("This shortcut cannot be used because it is already used by the menu item “Quit Morrow Bench”."));
    EXPECT_TRUE(keyboard->form()->refusalLabel()->text().endsWith(connect->recorder()->lastRefusal()));

    // Recording is not switched on again: after a refusal the recorder still listens, and an
    // accepted shortcut clears the old message.
    QTest::keyClick(connect->recorder(), Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(connect->recorder()->lastRefusal().isEmpty());
    window->applyButton()->click();
    // Read straight after the click, with no new launch and no events processed in between.
    EXPECT_EQ(shell.delegate().menuItems().connectMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J));
    // The key is stored as a small "j" even though Shift is part of the shortcut.
    EXPECT_EQ(MorrowApplicationPreferences::sharedInstance().shortcutPreferences().connectShortcut().keyEquivalent(), QStringLiteral("j"));
}

// Every pane opens at its top: when its section is chosen again and when the
// window is shown again, however far the user had scrolled it.
TEST_F(SettingsWindowTest, everyPaneOpensAtItsTop)
{
    auto window = openWindow();
    const auto scrollers = [&] { return window->findChildren<QScrollArea*>(); };
    // Moves the visible panes that have something to scroll to their end and returns how many
    // there were. Zero tells the caller that nothing could be moved.
    const auto scrollAllToBottom = [&] {
        int scrolled = 0;
        for (QScrollArea* scroller : scrollers()) {
            if (!scroller->isVisibleTo(window.get()) || scroller->verticalScrollBar()->maximum() == 0)
                continue;
            scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
            ++scrolled;
        }
        return scrolled;
    };
    // Areas hidden inside the window are passed over, so a pane is judged just while its section
    // is the one on show.
    const auto allAtTop = [&] {
        for (QScrollArea* scroller : scrollers()) {
            if (scroller->isVisibleTo(window.get()) && scroller->verticalScrollBar()->value() != 0)
                return false;
        }
        return true;
    };
    // Small enough that the longer panes scroll.
    window->resize(700, 450);
    int scrolledPanes = 0;
    // For each section: open it, check the top, scroll down, go to another section, come back and
    // check the top again. Events are processed after each choice so that the pane is laid out
    // before its scroll bar is read.
    for (const SettingsSidebarItem& item : window->sidebarItems()) {
        const int row = int(item.section());
        window->sidebar()->selectRow(row);
        QCoreApplication::processEvents();
        EXPECT_TRUE(allAtTop()) << item.title().toStdString();
        scrolledPanes += scrollAllToBottom() > 0 ? 1 : 0;
        // Any other section will do: row 0 goes to row 1, the rest go to row 0.
        window->sidebar()->selectRow(row == 0 ? 1 : 0);
        QCoreApplication::processEvents();
        window->sidebar()->selectRow(row);
        QCoreApplication::processEvents();
        EXPECT_TRUE(allAtTop()) << item.title().toStdString();
    }
    // If no pane had scrolled, all the checks for the top would have passed without testing
    // anything.
    EXPECT_GT(scrolledPanes, 0) << "no pane was long enough to scroll";

    window->sidebar()->selectRow(0);
    QCoreApplication::processEvents();
    ASSERT_GT(scrollAllToBottom(), 0) << "the General pane scrolls at this size";
    // The same window object is closed and shown again, with the General pane left at its end.
    window->close();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(allAtTop());
}

// Each section of the window at its own size, for a person to look at.
TEST_F(SettingsWindowTest, screenshotOfEverySection)
{
    auto window = openWindow();
    for (const SettingsSidebarItem& item : window->sidebarItems()) {
        window->sidebar()->selectRow(int(item.section()));
        QCoreApplication::processEvents();
        QString name = item.title();
        // Spaces become hyphens for the file name: "Keyboard shortcuts" is saved under
        // "SettingsWindow-Keyboard-shortcuts".
        name.replace(QLatin1Char(' '), QLatin1Char('-'));
        // The test fails just when a picture cannot be saved; how it looks is left to the person.
        EXPECT_TRUE(window->grab().save(MorrowTest::screenshotPath(QStringLiteral("SettingsWindow-") + name)));
    }
}

} // namespace

TEST(ShortcutPreferencesObject, EveryKeyboardRowReachesItsShortcutTheCaretCommandsToo)
{
    // A set of its own with the default shortcuts, so the preferences shared by the process are
    // not touched.
    MorrowShortcutPreferences preferences;
    MorrowShortcutPreferencesObject object(preferences);
    // Each row of the Keyboard settings names a shortcut the preferences hold.
    for (const KeyboardPreferences::Command& command : KeyboardPreferences::commands())
        EXPECT_TRUE(object.valueForKeyPath(QString::fromLatin1(command.property)).isValid()) << command.property;

    const quint64 commandShift = QBEventModifierFlagCommand | QBEventModifierFlagShift;
    // The part of the path before the dot names the shortcut, the part after it one of its fields.
    EXPECT_EQ(object.valueForKeyPath(QStringLiteral("addCaretAboveShortcut.keyEquivalent")).toString(), QStringLiteral("UP"));
    EXPECT_EQ(object.valueForKeyPath(QStringLiteral("addCaretBelowShortcut.keyEquivalentMask")).toULongLong(), commandShift);
    // Key and modifiers are set one after the other, so the second call has to keep what the first
    // one stored. The key is written "Up" here and "UP" in the default; as the next check shows,
    // this spelling also gives the arrow key.
    object.setValueForKeyPath(QStringLiteral("addCaretAboveShortcut.keyEquivalent"), QStringLiteral("Up"));
    object.setValueForKeyPath(QStringLiteral("addCaretAboveShortcut.keyEquivalentMask"),
                              QVariant::fromValue<quint64>(QBEventModifierFlagCommand | QBEventModifierFlagOption));
    // Command comes out as Qt::CTRL and Option as Qt::ALT in the key sequence.
    EXPECT_EQ(object.preferences().editorShortcut(MorrowEditorShortcutCommand::AddCaretAbove).keySequence(),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up));
    object.setValueForKeyPath(QStringLiteral("jumpToMatchingBracketShortcut.keyEquivalent"), QStringLiteral("m"));
    EXPECT_EQ(object.preferences().editorShortcut(MorrowEditorShortcutCommand::JumpToMatchingBracket).keyEquivalent(),
              QStringLiteral("m"));
}
