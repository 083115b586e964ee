#pragma once

#include "QBSharedExport.h"

#include <QIcon>
#include <QString>

// The table designers' images by their names ("TableEditorCommentCell",
// "SQLServerIdentityCell", "TableDesigner-Indexes", …): a theme icon where
// the desktop has one, else one of the style's own. Never null.
namespace MorrowDesignerImages {
QBSHARED_EXPORT QIcon imageNamed(const QString& name);
}
