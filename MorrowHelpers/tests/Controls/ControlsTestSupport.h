#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>

namespace ControlsTest {

// Writes the widget's picture as screenshots/<name>.png under the build tree.
bool saveScreenshot(QWidget& widget, const QString& name);

} // namespace ControlsTest
