// The five panes with realistic values, light and dark, for a person to look at.
#include "PreferencePanes/AutoUpdatePreferencesViewController.h"
#include "PreferencePanes/GeneralPreferencesViewController.h"
#include "PreferencePanes/KeyboardPreferencesViewController.h"
#include "PreferencePanes/QueryFormatterPreferencesViewController.h"
#include "PreferencePanes/SecurityPreferencesViewController.h"

#include "ControlsTestSupport.h"
#include "MorrowScreenshotSupport.h"
#include "PreferencePaneTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The test parameter selects the palette, with true meaning dark. The recorder registration is
// removed after every shot, as the keyboard test installs it process-wide.
class PaneScreenshot : public MorrowTest::ScreenshotTest {
protected:
    void TearDown() override
    {
        MorrowTest::ScreenshotTest::TearDown();
        KeyboardShortcutRecorderClasses::unregister();
    }
    void shoot(MorrowPreferencePane& pane, const QString& name, QSize size = QSize(650, 510))
    {
        pane.view();
        pane.resize(size);
        pane.show();
        // Layout and painting need the event loop to run before the image is taken. The file name
        // joins pane and palette, for example "SettingsPane-General-dark".
        QCoreApplication::processEvents();
        EXPECT_TRUE(ControlsTest::saveScreenshot(pane, QStringLiteral("SettingsPane-%1-%2").arg(name, GetParam() ? "dark" : "light")));
    }
};

class AnsweredUpdate : public AutoUpdatePreferencesDelegate {
public:
    void checkForUpdateWithCompletion(std::function<void(std::optional<QString>, bool)> completion) override
    {
        // The answer arrives inside the call itself, so the picture needs no network and shows the
        // same version each time.
        completion(QStringLiteral("2.4.0"), true);
    }
    bool isUpdateAvailable() override { return true; }
    void launchDownload() override {}
};

TEST_P(PaneScreenshot, general)
{
    GeneralPreferencesViewController pane;
    pane.setAutocompleteDelay(0.75);
    pane.setTabStyle(4);
    pane.setQueryExecutionStyle(1);
    pane.setAppShutdownStyle(1);
    shoot(pane, QStringLiteral("General"), QSize(650, 900));
}

TEST_P(PaneScreenshot, autoUpdate)
{
    // The pane gets a plain pointer, so the delegate is declared first and outlives it.
    AnsweredUpdate delegate;
    AutoUpdatePreferencesViewController pane;
    pane.setUpdateChannel(0);
    pane.setUpdateDelegate(&delegate);
    // The form is reached only after the view has been built, and the delegate has to be set
    // before the check asks it.
    pane.view();
    pane.form()->checkNow();
    QCoreApplication::processEvents();
    shoot(pane, QStringLiteral("AutoUpdate"));
}

TEST_P(PaneScreenshot, queryFormatting)
{
    QueryFormatterPreferencesViewController pane;
    pane.setKeywordsAction(1);
    pane.setFunctionsAction(2);
    pane.setTablesAndColumnsAction(3);
    shoot(pane, QStringLiteral("QueryFormatting"));
}

TEST_P(PaneScreenshot, security)
{
    SecurityPreferencesViewController pane;
    shoot(pane, QStringLiteral("Security"));
}

TEST_P(PaneScreenshot, keyboard)
{
    // Registration comes before the view is built; otherwise the rows would show the text for a
    // missing recorder.
    KeyboardShortcutRecorderClasses::registerBuiltInRecorder();
    auto shortcuts = std::make_shared<MapKeyValueObject>();
    // Each row is stored with its default shortcut, which fills the picture with realistic keys.
    for (const auto& command : KeyboardPreferences::commands())
        shortcuts->setShortcut(QString::fromLatin1(command.property), QString::fromLatin1(command.defaultKey), command.defaultMask);
    auto csv = std::make_shared<MapKeyValueObject>();
    csv->values.insert(QStringLiteral("fieldSeperator"), QStringLiteral(";"));
    csv->values.insert(QStringLiteral("fieldQualifier"), QStringLiteral("\""));
    KeyboardPreferencesViewController pane;
    pane.setShortcutPreferences(shortcuts);
    pane.setCsvPreferences(csv);
    shoot(pane, QStringLiteral("Keyboard"));
}

// Both values run through the five tests, giving ten images, and the suffix makes the palette
// readable in the test name.
INSTANTIATE_TEST_SUITE_P(Palettes, PaneScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "dark" : "light"; });

} // namespace
