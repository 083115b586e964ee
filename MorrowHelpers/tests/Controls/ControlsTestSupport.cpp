#include "ControlsTestSupport.h"
#include "MorrowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QStyleFactory>

namespace ControlsTest {

QPalette lightPalette()
{
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    const QPalette palette = fusion->standardPalette();
    delete fusion;
    return palette;
}

QPalette darkPalette()
{
    return MorrowTest::darkPalette();
}

bool saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(MORROW_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    return widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace ControlsTest
