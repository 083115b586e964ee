/*
 * Gives catalogue columns their icon, looked up by image name.
 */
#include "QBCatalogColumn.h"


QIcon QBCatalogColumn::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Column"));
}
