/*
 * Fills the Columns folder of a table and gives the drag text for the whole folder. load() fetches
 * plain column records first and only then turns them into tree entries, so a failed fetch creates
 * no entries. dragDropString() works from the children already in the tree and starts no load.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionTableColumns.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryDatabaseTableColumn.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>
#include <optional>

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableColumns::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError failure;
    const QList<MSSQLTreeColumn> columns = MSSQLTreeLoaders::loadColumns(tablePath(), dbc, &failure);
    // Any failure ends the load with an empty list; it is both reported under the section's domain
    // and passed on through error.
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(dbc, QStringLiteral("mssqsql.databaseTree.loadColumns"), failure, QString());
        QBSetError(error, failure);
        return {};
    }
    // Needs this section to be owned by a shared_ptr already, as shared_from_this() throws
    // otherwise.
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList entries;
    for (const MSSQLTreeColumn& loaded : columns) {
        auto column = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabaseTableColumn>();
        // Each column carries its schema and table name itself, so it can be identified without
        // asking this section.
        column->schema = schema();
        column->tableName = tableName();
        column->setColumnName(loaded.name);
        column->setDisplayName(loaded.name);
        column->isPrimaryKey = loaded.isPrimaryKey;
        column->setDetails(loaded.details);
        MSSQLDatabaseTree::adopt(column, self);
        entries.append(column);
    }
    return entries;
}

std::optional<QString> MSSQLDatabaseTreeEntrySectionTableColumns::dragDropString() const
{
    QStringList texts;
    // A folder that is not loaded yet counts as having no children, so the result is then an empty
    // string, not nullopt. Children giving "[id]" and "[name]" produce "[id], [name]".
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList()))
        texts.append(child->dragDropString().value_or(QString()));
    return texts.join(QStringLiteral(", "));
}
