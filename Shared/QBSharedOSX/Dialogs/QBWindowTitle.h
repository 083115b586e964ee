#pragma once

#include "QBSharedExport.h"

#include <QString>

class QWidget;

// The title a window manager draws for a window, and a width at which it
// fits whole: small dialogs and alerts sized to their contents otherwise
// get a title bar that cuts the title ("Morro… ench").
namespace QBWindowTitle {

// The window's title followed by the application's name, as Qt gives it to
// the window manager; the application's name alone for a window without one.
QBSHARED_EXPORT QString shownTitle(const QWidget* window);
// The title's width in a bold title-bar font, with room for the window
// manager's buttons and margins.
QBSHARED_EXPORT int widthForTitle(const QWidget* window);

} // namespace QBWindowTitle
