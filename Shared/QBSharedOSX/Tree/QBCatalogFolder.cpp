/*
 * Gives the folder its icon, a menu for new queries and a search scope that accepts only tables.
 */
#include "QBCatalogFolder.h"

#include <QMenu>

QIcon QBCatalogFolder::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

QMenu* QBCatalogFolder::menu(QWidget* parent)
{
    auto* made = new QMenu(parent);
    made->addAction(newQueryMenuItem(made));
    return made;
}

std::shared_ptr<QBDatabaseTreeSearchScope> QBCatalogFolder::searchScope()
{
    // Built on first use and then kept, so a later change of name or parent does not reach it.
    // Without a parent the root scope is null.
    if (!m_scope) {
        const QBDatabaseTreeEntryPointer root = parent();
        auto rootScope = root ? root->searchScope() : nullptr;
        m_scope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, displayName(), rootScope, false,
            [](const QString& entryType, const std::shared_ptr<MorrowDBC>&, const QStringList&) { return entryType == u"TABLE"; });
    }
    return m_scope;
}
