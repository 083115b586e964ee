/*
 * Gives a schema entry its tree icon and a menu with a single new-query item.
 */
#include "QBCatalogSchema.h"

#include <QMenu>

QIcon QBCatalogSchema::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Schema"));
}

QMenu* QBCatalogSchema::menu(QWidget* parent)
{
    auto* made = new QMenu(parent);
    made->addAction(newQueryMenuItem(made));
    return made;
}
