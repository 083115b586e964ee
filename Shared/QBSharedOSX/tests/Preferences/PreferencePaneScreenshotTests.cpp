// The Appearance and Results grid panes, and the two stand-alone panes, with
// realistic content in light and dark palettes, for a person to look at.
#include "Preferences/MorrowAppearanceViewController.h"
#include "Preferences/MorrowEditingViewController.h"
#include "Preferences/SQLFormatterPreferencesViewController.h"

#include "QBSharedTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs each pane test once per palette; the parameter is true for dark. The dialog provider is
// installed after the base set-up and removed before the base tear-down, because the shared
// pointer refers to a member that dies with the fixture.
class PreferencePaneScreenshot : public MorrowTest::ScreenshotTest {
protected:
    void SetUp() override
    {
        MorrowTest::ScreenshotTest::SetUp();
        QBDialogProvider::setShared(&dialogs);
    }
    void TearDown() override
    {
        QBDialogProvider::setShared(nullptr);
        MorrowTest::ScreenshotTest::TearDown();
    }
    void shoot(QWidget& pane, const QString& name)
    {
        pane.resize(650, 510);
        pane.show();
        // One pass can post further events, such as layout or paint requests, which the second
        // pass then handles before the picture is taken.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The palette is part of the name, as in SettingsPane-Appearance-dark, so the two runs do
        // not overwrite each other. A picture that cannot be written fails the test.
        EXPECT_TRUE(pane.grab().save(MorrowTest::screenshotPath(QStringLiteral("SettingsPane-%1-%2").arg(name, GetParam() ? "dark" : "light"))));
    }
    RecordingDialogProvider dialogs;
};

TEST_P(PreferencePaneScreenshot, appearance)
{
    QTemporaryDir folder;
    CoderTheme::setThemesPaths(folder.filePath(QStringLiteral("user/")), folder.filePath(QStringLiteral("old/")), QString());
    CoderTheme::setCurrentThemeByName(QStringLiteral("Default"), QStringLiteral("Dark"));
    {
        // The inner block destroys the pane before the theme paths are reset and the themes
        // reloaded below.
        MorrowAppearanceViewController pane;
        pane.view();
        // The themes are loaded on a later turn of the event loop, so they must arrive before one
        // is added or selected.
        QCoreApplication::processEvents();
        pane.onSegmentedControl(0);
        // Adding a theme selects the new one; this moves the selection back to the theme that
        // matches the palette.
        pane.selectThemeNamed(GetParam() ? QStringLiteral("Dark") : QStringLiteral("Default"));
        shoot(pane, QStringLiteral("Appearance"));
    }
    CoderTheme::setThemesPaths({}, {}, {});
    CoderTheme::initializeAllThemes();
}

TEST_P(PreferencePaneScreenshot, resultsGrid)
{
    MorrowResultGridPreferences preferences;
    preferences.setResultsGridThousandsSeparator(QStringLiteral(","));
    preferences.setResultsGridHasVerticalGrid(true);
    MorrowEditingViewController pane;
    // The preferences go in before view(), which fills the controls from them.
    pane.setResultGridPreferences(preferences);
    pane.view();
    shoot(pane, QStringLiteral("ResultsGrid"));
}

TEST_P(PreferencePaneScreenshot, formatterCase)
{
    SQLFormatterPreferencesViewController formatter;
    formatter.view();
    shoot(formatter, QStringLiteral("FormatterCase"));
}

INSTANTIATE_TEST_SUITE_P(Palettes, PreferencePaneScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "dark" : "light"; });

} // namespace
