/*
 * Loads the tables or views of a schema as entries and lets objects created elsewhere be added to
 * the loaded list. The subclass decides through listsViews() which of the two kinds it holds, and
 * that answer marks the entries and selects the object type that addObject() accepts.
 */
#include "Tree/OracleTableListSection.h"

#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QSet>
#include <QStringList>

#include <memory>

QBDatabaseTreeEntryList OracleTableListSection::listTables(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                           const QString& operation, const QString& domain, QBError* error)
{
    const bool views = listsViews();
    // Filled by the row maker while the rows are read, since the number of owners is known only
    // once the last row has been seen.
    QSet<QString> owners;
    QBDatabaseTreeEntryList tables = listObjects(
        dbc, title, QStringLiteral("OWNER"), operation, domain,
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // The query must give the owner in column 0 and the name in column 1.
            const QString owner = OracleDatabaseTree::text(row, 0);
            owners.insert(owner);
            auto table = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseTable>();
            table->initWithTablePath({owner, OracleDatabaseTree::text(row, 1)});
            table->setIsView(views);
            table->setDbc(dbc);
            // The entries made here are of one class, which is what allows the static_cast after
            // the listing.
            return table;
        },
        error, [&] { owners.clear(); });
    // Owners show only when the list mixes them.
    for (const QBDatabaseTreeEntryPointer& table : tables)
        static_cast<OracleDatabaseTreeEntryDatabaseTable&>(*table).setDisplaySchema(owners.size() != 1);
    return tables;
}

bool OracleTableListSection::objectExists(const QStringList& path, qint32)
{
    // Children that are not loaded count as an empty list, so the answer is then false. Paths are
    // compared whole: [HR, EMP] does not match [EMP].
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        const auto table = std::dynamic_pointer_cast<OracleDatabaseTreeEntryDatabaseTable>(child);
        if (table && table->path() == path)
            return true;
    }
    return false;
}

QBDatabaseTreeEntryPointer OracleTableListSection::addObject(const QStringList& path, qint32 objectType, bool* alreadyExists)
{
    const bool exists = objectExists(path, objectType);
    // Set before the type is checked, so a caller that gets null can tell an existing object from
    // one of the wrong type.
    if (alreadyExists)
        *alreadyExists = exists;
    // A list of views accepts type 4 and a list of tables type 2; other types are turned away.
    if (exists || objectType != (listsViews() ? 4 : 2))
        return nullptr;
    auto table = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseTable>();
    table->initWithTablePath(path);
    table->setIsView(listsViews());
    // Parent, delegate and connection are set before the entry joins the children, so the tree
    // does not receive a half-built one.
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(dbc());
    QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.append(table);
    // The whole list is sorted again, which puts the new entry in its place instead of at the end.
    setChildTreeEntries(sortEntries(children));
    return table;
}
