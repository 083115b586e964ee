#pragma once

#include <QPalette>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

// What every screenshot test shares: the style and palettes it renders in,
// and where its pictures go.
namespace MorrowTest {

// The light palette of the screenshots: the Fusion style's own.
QPalette lightPalette();

// The Fusion style and the light or dark palette on the application, both
// put back when it goes.
class ScreenshotTheme {
public:
    explicit ScreenshotTheme(bool dark);
    ScreenshotTheme(bool dark, const QPalette& darkPalette);
    ~ScreenshotTheme();
    ScreenshotTheme(const ScreenshotTheme&) = delete;
    ScreenshotTheme& operator=(const ScreenshotTheme&) = delete;

    bool dark() const { return m_dark; }
    // "-dark" or "-light", the end of the file name.
    QString suffix() const;

private:
    bool m_dark;
    QString m_previousStyle;
    QPalette m_previousPalette;
};

// The file of the named screenshot, screenshots/<name>.png under the build
// tree; its folder is made.
QString screenshotPath(const QString& name);

// A screenshot test run light and dark (its parameter) in a ScreenshotTheme.
class ScreenshotTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { m_theme.emplace(GetParam()); }
    void TearDown() override { m_theme.reset(); }
    bool dark() const { return GetParam(); }
    QString suffix() const { return GetParam() ? QStringLiteral("-dark") : QStringLiteral("-light"); }

private:
    std::optional<ScreenshotTheme> m_theme;
};

} // namespace MorrowTest
