#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>

// Shared pieces of the control tests: palettes and the screenshot folder.
namespace ControlsTest {

QPalette lightPalette();
QPalette darkPalette();
// Writes the widget's picture as screenshots/<name>.png under the build tree.
bool saveScreenshot(QWidget& widget, const QString& name);

} // namespace ControlsTest
