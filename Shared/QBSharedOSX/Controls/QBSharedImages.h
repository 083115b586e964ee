#pragma once

#include "QBSharedExport.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

// Named images of the shared interface: a resource ":/QBShared/Images/<name>.png"
// when one is shipped, else the few drawn here ("CloseButtonActive",
// "CloseButtonHover", "QBFontPickerTextFieldButton", "blank", and the black
// panel images "SidebarLeft-On", "SidebarLeft-Off", "SidebarBottom-On",
// "SidebarBottom-Off", "SidebarRight-Off", and the results tab image "QueryResultsJSON"); a null pixmap for any other name.
namespace QBSharedImages {
QBSHARED_EXPORT QPixmap imageNamed(const QString& name);
// The application's icon: the one the application set, else the mark it
// ships (":/MorrowBench/AppIcon.svg"), else the same mark drawn.
QBSHARED_EXPORT QIcon applicationIcon();
// The same mark at the sizes a window's icon is given, as images: any thread
// may make them.
QBSHARED_EXPORT QList<QImage> applicationIconImages();
}
