/*
 * Implements the tree entry for a table index, with a menu to drop it or script it. Unlike entries
 * that keep their SQL, it stores only the schema, table and index names; the query loaders produce
 * the text from those names and the connection. The same names are saved to and restored from the
 * dictionary.
 */
#include "Tree/MSSQLDatabaseTreeEntryTableIndex.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptQueryLoaders.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

#include <memory>
#include <optional>

QIcon MSSQLDatabaseTreeEntryTableIndex::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Index"));
}

QMenu* MSSQLDatabaseTreeEntryTableIndex::menu(QWidget* parent)
{
    // The loaders get the names in this order: schema, table, index. The lambdas below copy the
    // path and the connection, because a script may be requested after this method has returned.
    const QStringList path{schema, tableName, indexName};
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // Dropping is left out on a read-only connection, while the script items remain because they
    // only produce text.
    if (!QBDatabaseTreeLoading::isReadOnly(details)) {
        // The item carries the entry itself, so the helper gets the names and the connection from
        // it.
        made->addAction(makeMenuItem(QStringLiteral("Drop index"),
                                     &MSSQLDatabaseTreeContextHelper::confirmDropIndex, QVariant::fromValue(shared_from_this()), made));
        made->addSeparator();
    }
    auto* script = made->addMenu(QStringLiteral("Script as"));
    MSSQLDatabaseTree::addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                                     [path, details](QBError* error) -> std::optional<QString> { return MSSQLScriptQueryLoaders::createIndex(path, details, error); });
    // The drop text takes no error argument, as it is made from the names alone; the other two
    // loaders can report a failure.
    MSSQLDatabaseTree::addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                                     [path, details](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropIndex(path, details); });
    MSSQLDatabaseTree::addScriptItem(*this, script, QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                                     [path, details](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateIndex(path, details, error); });
    // Has to follow the last added item, as it goes through the menu as it stands.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryTableIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // The saved path has two parts, schema and table, and the index name has a key of its own.
    // This differs from the three-part path used in menu().
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    // Takes the last element as the table. With an empty path the index is -1 and value() returns
    // an empty string instead of failing.
    tableName = path.value(path.size() - 1);
    indexName = dictionary.value(QStringLiteral("indexName")).toString();
}

QVariantMap MSSQLDatabaseTreeEntryTableIndex::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // Don't append the index name here: the restoring code would take it for the table name.
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, tableName});
    dictionary.insert(QStringLiteral("indexName"), QBDatabaseTreeLoading::orEmpty(indexName));
    return dictionary;
}
