/*
 * Switches the application to the Fusion style with a light or dark palette for the life of a
 * ScreenshotTheme, and names the picture files.
 */
#include "MorrowScreenshotSupport.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace MorrowTest {

QPalette lightPalette()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

ScreenshotTheme::ScreenshotTheme(bool dark)
    : ScreenshotTheme(dark, darkPalette())
{
}

ScreenshotTheme::ScreenshotTheme(bool dark, const QPalette& darkPalette)
    : m_dark(dark)
    , m_previousStyle(QApplication::style()->name())
    , m_previousPalette(QApplication::palette())
{
    // The application takes ownership of the new style. It has to be set before the next line,
    // which reads the light palette from it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(dark ? darkPalette : QApplication::style()->standardPalette());
}

ScreenshotTheme::~ScreenshotTheme()
{
    // The style is made anew from its name, because setStyle() deleted the earlier object.
    QApplication::setStyle(QStyleFactory::create(m_previousStyle));
    QApplication::setPalette(m_previousPalette);
}

QString ScreenshotTheme::suffix() const
{
    return m_dark ? QStringLiteral("-dark") : QStringLiteral("-light");
}

QString screenshotPath(const QString& name)
{
    const QString folder = QStringLiteral(MORROW_SCREENSHOT_DIR);
    // Succeeds as well when the folder is already there.
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

} // namespace MorrowTest
