/*
 * Lists a database's collections as children of one folder and limits searches below it to
 * collections. load queries the client, wraps each name in a collection entry and sorts the result
 * for display. searchScope links this folder's scope to its parent's, and the dictionary methods
 * carry the parent schema through a stored tree.
 */
#include "Tree/MongoDBDatabaseTreeEntryCollections.h"

#include "Tree/MongoDBDatabaseTreeEntryCollection.h"
#include "Tree/MongoDBDatabaseTreeEntryServer.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowMongoDBCore/Client/NewMongoDBClient.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/DateQBNX.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>

#include <algorithm>

// The Collections folder.

QMenu* MongoDBDatabaseTreeEntryCollections::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

// Returns the entries and reports a failure through error, which callers have to check: an empty
// list alone may also mean a database without collections or a client of another class.
QBDatabaseTreeEntryList MongoDBDatabaseTreeEntryCollections::load(const std::shared_ptr<MorrowDBC>& details,
                                                                             QBError* error)
{
    QBDatabaseTreeEntryList collections;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Clears what an earlier run of the block may have added, so no collection appears
            // twice.
            collections.clear();
            const auto mongo = std::dynamic_pointer_cast<NewMongoDBClient>(client);
            if (!mongo)
                return;
            for (const QString& name : mongo->listCollections(blockError).value_or(QStringList())) {
                auto collection = MongoDBDatabaseTree::collectionEntry(name);
                // Each entry needs this folder as its parent, taken from the shared_ptr that must
                // already own it.
                QBDatabaseTreeLoading::adoptChild(collection, shared_from_this());
                collections.append(collection);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadCollections:")), details, &failure);
    if (!failure.isNull())
        QBSetError(error, MongoDBDatabaseTree::treeFailure(details, QStringLiteral("loadCollections"), failure, {}));
    // Sorting ignores case: Zoo, apple, Bar becomes apple, Bar, Zoo. Names that differ only in
    // case compare equal, and the stable sort leaves them in the order the client listed them.
    std::stable_sort(collections.begin(), collections.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return a->displayName().compare(b->displayName(), Qt::CaseInsensitive) < 0;
    });
    return collections;
}

// Built on the first call and kept, with the display name and parent of that moment, so the folder
// must be in its place in the tree before anyone asks. Without a parent the scope has no outer
// scope.
std::shared_ptr<QBDatabaseTreeSearchScope> MongoDBDatabaseTreeEntryCollections::searchScope()
{
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, displayName(), up ? up->searchScope() : nullptr, false,
            [](const QString& type, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
                // Only the type decides; the connection and the path are ignored.
                return type == MongoDBDatabaseTree::kCollectionType;
            });
    }
    return m_searchScope;
}

void MongoDBDatabaseTreeEntryCollections::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // A missing key gives an empty schema.
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema")).toString();
}

QVariantMap MongoDBDatabaseTreeEntryCollections::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // Written under the key that initWithDictionaryRepresentation reads, on top of what the base
    // class stores; change both together.
    dictionary.insert(QStringLiteral("parentSchema"), QBDatabaseTreeLoading::orEmpty(m_parentSchema));
    return dictionary;
}
