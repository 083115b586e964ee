/*
 * Represents a single index of a table, with a menu for dropping it and a saved form that can be
 * restored later. Nodes are filled in by MySQLTreeEntrySectionTableIndexes::load() or from a
 * dictionary, and both ways end with the table path and index name set. The drop action receives
 * the node itself, so these two fields and the connection must be in place before the menu is
 * used.
 */
#include "Tree/MySQLTreeEntryTableIndex.h"

#include "Tree/MySQLDatabaseTreeContextHelper.h"
#include "Tree/MySQLDatabaseTreeEntryServer.h"
#include "Tree/MySQLDatabaseTreeSections.h"

#include <MorrowMySQLCore/Designer/MySQLColumnModel.h>
#include <MorrowMySQLCore/Designer/MySQLAlterColumnsLogic.h>
#include <MorrowMySQLCore/Designer/MySQLAlterIndexLogic.h>
#include <MorrowMySQLCore/Designer/MySQLIndexModel.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptCreateViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptAlterViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptCreateTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropAndCreateTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptInsertPlaceholderForTableQueryLoader.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

QIcon MySQLTreeEntryTableIndex::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Index"));
}

QMenu* MySQLTreeEntryTableIndex::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // Dropping changes the server, so the item is left out on a read-only connection and the menu
    // stays empty.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc()))
        made->addAction(makeMenuItem(QObject::tr("Drop index"),
                                     &MySQLDatabaseTreeContextHelper::confirmDropIndex, QVariant::fromValue(shared_from_this()), made));
    // Comes after the items are added, because it works on the menu it is handed; an item added
    // later would be missed.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MySQLTreeEntryTableIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base class restores its part first, then this class reads its own two keys.
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    // A missing key leaves an empty path or name, and no error is raised.
    m_tablePath = dictionary.value(QStringLiteral("tablePath")).toStringList();
    m_indexName = dictionary.value(QStringLiteral("indexName")).toString();
}

QVariantMap MySQLTreeEntryTableIndex::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // These keys must match the ones read in initWithDictionaryRepresentation(), or the restored
    // node loses its table or its name.
    dictionary.insert(QStringLiteral("tablePath"), m_tablePath);
    dictionary.insert(QStringLiteral("indexName"), QBDatabaseTreeLoading::orEmpty(m_indexName));
    return dictionary;
}
