/*
 * Shows one collection in the tree, with its fields as children and a menu of actions on it. The
 * collection path drives everything: it selects the documents for the top-rows tab, the collection
 * to export and the fields to list. loadEntriesAsync hands loadColumns to the shared loader, which
 * supplies the connection and takes back the entries or an error. The path is also saved with the
 * tree, so a restored entry can load again.
 */
#include "Tree/MongoDBDatabaseTreeEntryCollection.h"

#include "Tree/MongoDBDatabaseTreeEntryColumn.h"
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

// A collection.

QIcon MongoDBDatabaseTreeEntryCollection::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Table"));
}

// Both the menu and its actions are made with Qt parents, the actions under the menu. Disabling
// the unanswered items has to follow the last addAction, or later items would be missed.
QMenu* MongoDBDatabaseTreeEntryCollection::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QObject::tr("Select top 1,000 rows"), &QBDatabaseTreeContextHelper::addAndExecuteNoSQLTab,
                                 QVariant::fromValue(MongoDBDatabaseTree::selectTopFilter(m_collectionPath)), made));
    made->addSeparator();
    made->addMenu(makeTableExportMenu(m_collectionPath, made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

// Runs the same filter as the menu's top-rows item. Without a context helper of the expected class
// nothing happens.
void MongoDBDatabaseTreeEntryCollection::selectTopRows()
{
    if (auto* helper = qobject_cast<QBDatabaseTreeContextHelper*>(contextHelper()))
        helper->addAndExecuteNoSQLTab(QVariant::fromValue(MongoDBDatabaseTree::selectTopFilter(m_collectionPath)));
}

// The semaphore belongs to this entry, and force is passed on unchanged; loadColumns does the
// actual query.
bool MongoDBDatabaseTreeEntryCollection::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MongoDBDatabaseTreeEntryCollection::loadColumns,
                                           &QBDatabaseTreeLoading::errorWhenNothingShown);
}

// Turns each field the client reports into a column entry, keeping the reported order. On failure
// error is set and the list holds what was gathered, so callers have to look at error before
// taking an empty list for a collection without fields.
QBDatabaseTreeEntryList MongoDBDatabaseTreeEntryCollection::loadColumns(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBDatabaseTreeEntryList columns;
    QBError failure;
    const QStringList path = m_collectionPath;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The block starts from an empty list each time it runs, so running it again cannot
            // double the columns.
            columns.clear();
            // Another kind of client leaves the list empty without setting an error.
            const auto mongo = std::dynamic_pointer_cast<NewMongoDBClient>(client);
            if (!mongo)
                return;
            // A failed listing counts as no fields here; the reason travels through blockError
            // into failure.
            for (const QVariant& value : mongo->listColumnsWithTypesInCollection(path, blockError).value_or(QVariantList())) {
                const QVariantMap field = value.toMap();
                auto column = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryColumn>();
                // shared_from_this requires that a shared_ptr already owns this entry.
                QBDatabaseTreeLoading::adoptChild(column, shared_from_this());
                column->setCollectionPath(path);
                column->setColumnName(field.value(QStringLiteral("name")).toString());
                column->setIsPrimaryKey(field.value(QStringLiteral("isPrimary")).toBool());
                columns.append(column);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadColumns:")), details, &failure);
    if (!failure.isNull())
        QBSetError(error, MongoDBDatabaseTree::treeFailure(details, QStringLiteral("loadColumns"), failure, {}));
    return columns;
}

void MongoDBDatabaseTreeEntryCollection::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                          const std::shared_ptr<MorrowDBC>& dbc)
{
    // A dictionary without the key gives an empty path, and with it an empty display name.
    m_collectionPath = dictionary.value(QStringLiteral("collectionPath")).toStringList();
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
}

QVariantMap MongoDBDatabaseTreeEntryCollection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // The key must match the one initWithDictionaryRepresentation reads, or restored entries lose
    // their collection.
    dictionary.insert(QStringLiteral("collectionPath"), m_collectionPath);
    return dictionary;
}
