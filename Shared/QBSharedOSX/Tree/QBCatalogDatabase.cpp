/*
 * Gives a database entry its icon, its menu and its children: the schemas, read with the queries
 * that fit the connection and run through the entry's own query block.
 */
#include "QBCatalogDatabase.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Tree/QBCatalogTreeReaders.h>
#include <QMenu>

QIcon QBCatalogDatabase::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

QMenu* QBCatalogDatabase::menu(QWidget* parent)
{
    auto* made = new QMenu(parent);
    made->addAction(newQueryMenuItem(made));
    made->addAction(refreshMenuItem(made));
    return made;
}

bool QBCatalogDatabase::loadEntriesAsync(bool force)
{
    // Copied before the load begins, so the loader works on details of its own; an entry without a
    // connection passes null on.
    const std::shared_ptr<MorrowDBC> details = dbc() ? dbc()->copyWithZone() : nullptr;
    const QString identifier = QStringLiteral("%1:%2").arg(className(), QStringLiteral("loadEntriesAsync:"));
    // Held weakly so that a pending load does not keep the entry alive. If it is gone, or there
    // are no level queries, the list is empty and no error is set.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    return loadChildrenAsync(force, [weakSelf, details, identifier](QBError* error) {
        QBDatabaseTreeEntryList schemas;
        const QBDatabaseTreeEntryPointer self = weakSelf.lock();
        const std::optional<QBCatalogTreeReaders::CatalogLevelQueries> queries = QBCatalogTreeReaders::catalogLevelQueries(details);
        if (!self || !queries)
            return schemas;
        self->executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            schemas = QBCatalogTreeReaders::readSchemas(client, *queries, details, blockError);
        }, identifier, details, error);
        return schemas;
    }, [](const QBDatabaseTreeEntryList& loaded) { return loaded; });
}
