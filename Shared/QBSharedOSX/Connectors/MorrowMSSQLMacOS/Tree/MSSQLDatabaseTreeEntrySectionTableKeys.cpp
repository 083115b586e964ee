/*
 * Lists the keys of a table and marks the primary ones with their own image. The work is split in
 * two: loadKeys runs the query and collects the names of primary keys in a set, and the finishing
 * step of loadEntriesAsync reads that set to choose images. The set is the only thing the two
 * steps share besides the entries.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionTableKeys.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QSet>

#include <memory>

bool MSSQLDatabaseTreeEntrySectionTableKeys::loadEntriesAsync(bool force)
{
    // A weak pointer keeps a pending load from holding the section alive after the tree has
    // dropped it.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    // The connection is fetched here, before the cycle starts, and captured, so the loading step
    // does not call dbc() itself.
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Filled on the worker, read on the main thread after it.
    const auto primary = std::make_shared<QSet<QString>>();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, primary](QBError* error) {
            const auto self = std::static_pointer_cast<MSSQLDatabaseTreeEntrySectionTableKeys>(weakSelf.lock());
            // If the section is gone, the result is an empty list without an error. The raw
            // pointer stays valid during the call because the lambda holds the shared set.
            return self ? self->loadKeys(details, primary.get(), error) : QBDatabaseTreeEntryList();
        },
        [primary](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError& error) {
            // Matching is by display name, so the names put in the set must be exactly those the
            // entries show.
            for (const QBDatabaseTreeEntryPointer& key : loaded)
                key->setImage(databaseTreeImageNamed(primary->contains(key->displayName()) ? QStringLiteral("DatabaseTree-PK")
                                                                                  : QStringLiteral("DatabaseTree-Column")));
            // The images are set before the entries are handed on, so they are in place when the
            // list is merged into the tree.
            return QBDatabaseTreeLoading::errorBesideShown(entry, loaded, error);
        });
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableKeys::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // A direct call needs somewhere to put the names but drops them on return, so entries loaded
    // this way get no image here.
    QSet<QString> primary;
    return loadKeys(dbc, &primary, error);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableKeys::loadKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                         QSet<QString>* primary, QBError* error)
{
    return rowsOf(dbc, QStringLiteral("List_KeysForTable"), QStringLiteral("mssqsql.databaseTree.loadTableKeys"),
                  [primary](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
                      auto key = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
                      key->setDisplayName(MSSQLScript::text(row, 0));
                      // Column 1 marks a primary key with the value 1: a row ("PK_Orders", 1) adds
                      // "PK_Orders" to the set, while ("FK_Customer", 0) only makes an entry.
                      if (row.numberForColumnIndex(1).toLongLong() == 1)
                          primary->insert(key->displayName());
                      return key;
                  },
                  error);
}
