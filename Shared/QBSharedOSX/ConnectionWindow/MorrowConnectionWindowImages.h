#pragma once

#include "QBSharedExport.h"

#include <QPixmap>
#include <QString>

// The named images of the connection window, its items and headers: the
// library's own (drawn here, or a resource ":/QBShared/ConnectionWindow/<name>.png"),
// then the shared interface's named images, then the application's
// (":/images/<name>.png"). "AppIcon" falls back on the application icon.
namespace MorrowConnectionWindowImages {
QBSHARED_EXPORT QPixmap imageNamed(const QString& name);
}
