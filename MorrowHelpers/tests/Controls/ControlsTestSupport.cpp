/*
 * Saves a grab of a widget under the path from MorrowTest::screenshotPath.
 */
#include "ControlsTestSupport.h"
#include "MorrowScreenshotSupport.h"

namespace ControlsTest {

bool saveScreenshot(QWidget& widget, const QString& name)
{
    return widget.grab().save(MorrowTest::screenshotPath(name));
}

} // namespace ControlsTest
