/*
 * Fills the views folder with the query runner and sort order of the tables folder, and takes in
 * views announced by notification while the tree is open. load passes true for views to
 * listObjects, so its entries are marked as views. recursivlyProcessNotification hands a matching
 * announcement to addView, which inserts one entry in order, and then tells the delegate.
 * m_parentSchema limits the listing to one schema when it is set, and it is archived with the
 * folder.
 */
#include "Tree/SnowflakeDatabaseTreeEntrySectionViews.h"

#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionViews.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include "Tree/SnowflakeDatabaseTreeSections.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowSnowflakeCore/Queries/SnowflakeScriptSupport.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionViews::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QString query;
    QBError failure;
    const QBDatabaseTreeEntryList views =
        SnowflakeDatabaseTreeEntrySectionTables::listObjects(*this, details, m_parentSchema, QStringLiteral("List_ViewsInDatabase_NonSystem"),
                                                             true, QStringLiteral("loadViews:error:"), &query, &failure);
    // Views read before a failure are dropped here, unlike in the tables folder, which returns
    // them with the error.
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadViews"), failure, query);
        QBSetError(error, failure);
        return {};
    }
    return sortViews(views);
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionViews::sortViews(const QBDatabaseTreeEntryList& views)
{
    // The same order as tables: the default schema first, then schema and name.
    return SnowflakeDatabaseTreeEntrySectionTables::sortTables(views);
}

// Acts on an added object only if its type is 4 and its connection equals this folder's; a missing
// connection on either side means no match. Handled or not, the notification goes on to the base
// class.
void SnowflakeDatabaseTreeEntrySectionViews::recursivlyProcessNotification(const QBNotification& notification)
{
    if (notification.name == MorrowDatabaseNotificationHelper::objectAddedNotificationName()) {
        const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object);
        if (object && object->objectType() == 4 && object->dbc() && dbc() && object->dbc()->isEqualToDatabaseConnectionDetails(*dbc())) {
            if (QBDatabaseTreeEntryPointer added = addView(object->objectPath())) {
                // The view is already among the children when the delegate hears of it; with no
                // delegate it is still added.
                if (auto reportTo = delegate())
                    reportTo->databaseTreeAddEntry(added, shared_from_this());
            }
        }
    }
    QBDatabaseTreeCatalogSection::recursivlyProcessNotification(notification);
}

// Builds the entry from the ends of the path: [APP, V_SALES] gives schema APP and view V_SALES. An
// empty path returns null and leaves the children as they were.
QBDatabaseTreeEntryPointer SnowflakeDatabaseTreeEntrySectionViews::addView(const QStringList& path)
{
    if (path.isEmpty())
        return nullptr;
    auto view = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
    view->initInSchema(path.first(), path.last(), SnowflakeDatabaseTree::defaultSchemaOf(dbc()), -1);
    view->setIsView(true);
    view->setParent(shared_from_this());
    view->setDelegate(weakDelegate());
    view->setDbc(QBDatabaseTreeLoading::copyOf(dbc()));
    QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.append(view);
    // Sorted again as a whole, so the new view doesn't stay at the end.
    setChildTreeEntries(sortViews(children));
    return view;
}

QMenu* SnowflakeDatabaseTreeEntrySectionViews::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // The NewView query travels as the item's argument; if there is none, the argument is an empty
    // string.
    made->addAction(makeMenuItem(QStringLiteral("New view"), &QBDatabaseTreeContextHelper::addQueryTab,
                                 QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewView")).value_or(QString()), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntrySectionViews::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                              const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema")).toString();
}

QVariantMap SnowflakeDatabaseTreeEntrySectionViews::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // Written even when empty, so a folder for the whole database is restored as one.
    dictionary.insert(QStringLiteral("parentSchema"), m_parentSchema);
    return dictionary;
}
