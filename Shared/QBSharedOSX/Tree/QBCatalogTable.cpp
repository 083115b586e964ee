/*
 * Loads the columns of one table on request and gives the table its icon, menu and drag text. The
 * table path ties this together: its last part is the table and the part before it the schema, and
 * loading, renaming and dragging all rely on that order.
 */
#include "QBCatalogTable.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBSharedOSX/Tree/QBCatalogTreeReaders.h>
#include <QMenu>

QIcon QBCatalogTable::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Table"));
}

bool QBCatalogTable::loadEntriesAsync(bool force)
{
    const std::shared_ptr<MorrowDBC> details = dbc() ? dbc()->copyWithZone() : nullptr;
    // A table of a server with levels has its schema before its name.
    const QStringList path = tablePath().value_or(QStringList());
    // QStringList::value gives an empty string for an index out of range, so an empty path is
    // harmless. The path s, t gives table t and schema s; the path t alone gives an empty schema.
    const QString table = path.value(path.size() - 1);
    const QString schema = path.size() > 1 ? path.value(path.size() - 2) : QString();
    const QString identifier = QStringLiteral("%1:%2").arg(className(), QStringLiteral("loadEntriesAsync:"));
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    return loadChildrenAsync(force, [weakSelf, details, schema, table, identifier](QBError* error) {
        QBDatabaseTreeEntryList columns;
        const QBDatabaseTreeEntryPointer self = weakSelf.lock();
        const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = details ? details->queryLoader() : nullptr;
        // The query that takes a schema is preferred, because the same table name can occur in
        // several schemas of one database.
        const bool namesSchema = queries && queries->hasQueryByTitle(QBCatalogTreeReaders::kColumnsInSchemaTable);
        const std::optional<QString> listColumns =
            queries ? queries->queryByTitle(namesSchema ? QBCatalogTreeReaders::kColumnsInSchemaTable : QBCatalogTreeReaders::kColumnsInTable) : std::nullopt;
        const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
        // Ends with an empty list and sets no error here, unlike the root, which reports a
        // connection that cannot list its tables.
        if (!self || !listColumns || !escaper)
            return columns;
        const std::optional<QString> query = QBCatalogTreeReaders::catalogQuery(*listColumns, details->database(), schema, table, *escaper, error);
        if (!query)
            return columns;
        self->executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The block may run twice (a lost connection is retried).
            columns = QBCatalogTreeReaders::readColumns(client, *query, details, blockError);
        }, identifier, details, error);
        return columns;
    }, [](const QBDatabaseTreeEntryList& loaded) { return loaded; });
}

void QBCatalogTable::tableRenamed(const QString& newName)
{
    // An unset path starts as one empty part, so that last() has an element to replace. Only the
    // table name changes: s, old becomes s, new.
    QStringList path = tablePath().value_or(QStringList{QString()});
    path.last() = newName;
    setTablePath(path);
    setDisplayName(newName);
}

std::optional<QString> QBCatalogTable::dragDropString() const
{
    // Without an escaper the plain display name is given. Otherwise the path is escaped part by
    // part knowledge of the escaper, so a schema in the path comes along with the table.
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    if (!escaper)
        return displayName();
    return escaper->escapeObjectPath(tablePath().value_or(QStringList{displayName()}));
}

QMenu* QBCatalogTable::menu(QWidget* parent)
{
    auto* made = new QMenu(parent);
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(newQueryMenuItem(made));
    made->addAction(refreshMenuItem(made));
    return made;
}
