#pragma once

#include "MorrowPostgresMacOSExport.h"

#include <QIcon>
#include <QString>

// The designer's images by their names ("TableEditorCommentCell",
// "SQLServerIdentityCell", "TableDesigner-Indexes", …): a theme icon where
// the desktop has one, else one of the style's own. Never null.
namespace PostgresDesignerImages {
MORROWPOSTGRESMACOS_EXPORT QIcon imageNamed(const QString& name);
}
