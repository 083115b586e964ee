#pragma once

#include "QBSharedExport.h"

#include <QMargins>
#include <QRect>

class QWidget;

// Where a top-level window goes so that all of it, the window manager's
// frame and title bar included, is on the screen: a title bar above the
// screen cannot be grabbed to move the window. Qt knows the frame only once
// the window manager has put it around a shown window; until then the
// style's title bar height stands for it.
namespace QBWindowPlacement {

// The window's geometry (its content, as QWidget::geometry) that puts the
// content and its frame margins inside the available area: shrunk to it
// where larger (never below the least size, unless the area is smaller),
// moved in where it sticks out.
QBSHARED_EXPORT QRect fittedGeometry(const QRect& geometry, const QMargins& frame, const QRect& available,
                                     const QSize& least = QSize());

// The frame margins of a top-level window as far as they are known: the
// window manager's once it framed the window, else the style's title bar
// (none on a platform without a window manager).
QBSHARED_EXPORT QMargins frameMargins(const QWidget* window);

// Centres the shown window, frame included, on its screen's available area
// and keeps it there: once more when the window manager has framed it.
QBSHARED_EXPORT void centerOnScreen(QWidget* window);

// Leaves the window where it is when all of it is on its screen's available
// area, else shrinks it or moves it in just enough, title bar included;
// once more when the window manager has framed it.
QBSHARED_EXPORT void keepOnScreen(QWidget* window);
// The same for the geometry asked for (the window's content, as saved):
// once framed, the content goes back there, not where a guessed frame put it.
QBSHARED_EXPORT void keepOnScreen(QWidget* window, const QRect& requested);

} // namespace QBWindowPlacement
