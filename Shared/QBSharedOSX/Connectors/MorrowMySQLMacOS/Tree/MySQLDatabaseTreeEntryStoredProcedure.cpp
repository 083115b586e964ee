/*
 * Represents one stored procedure in the database tree: opens its script, builds its context menu,
 * and saves and restores its state. A double click goes through cmdDown() and ends in the same
 * kind of loader as the Modify item, a MySQLAlterStoredProcedureQueryLoader made from the display
 * name and the connection. The procedure name is kept beside the display name and is not used by
 * those loaders. The two dictionary methods mirror each other and must agree on the key
 * "procedureName".
 */
#include "Tree/MySQLDatabaseTreeEntryStoredProcedure.h"

#include "Tree/MySQLDatabaseTreeContextHelper.h"
#include "Tree/MySQLDatabaseTreeLeaves.h"

#include <MorrowMySQLCore/Scripts/MySQLScriptCreateTriggerQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropTriggerQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLAlterFunctionQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLAlterStoredProcedureQueryLoader.h>
#include <MorrowMySQLCore/Tree/MySQLUserHelper.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBSharedOSX/Sheets/MorrowPreviewQueryModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

// Stored procedures.

std::shared_ptr<MySQLDatabaseTreeEntryStoredProcedure> MySQLDatabaseTreeEntryStoredProcedure::create(const QString& displayName,
                                                                                                     const QString& procedureName)
{
    // Only the two names are set here; parent, delegate and connection are left to the caller.
    auto entry = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryStoredProcedure>();
    entry->setDisplayName(displayName);
    entry->m_procedureName = procedureName;
    return entry;
}

QIcon MySQLDatabaseTreeEntryStoredProcedure::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedure"));
}

void MySQLDatabaseTreeEntryStoredProcedure::cmdDown()
{
    // A new loader is made on each call, so it takes the display name and connection as they are
    // at that moment.
    MySQLDatabaseTreeLeaves::openRoutineScript(*this, std::make_shared<MySQLAlterStoredProcedureQueryLoader>(displayName(), dbc()));
}

QMenu* MySQLDatabaseTreeEntryStoredProcedure::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // On a read-only connection no item is added, and the caller gets an empty menu rather than
    // null.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        // With no stored "NewStoredProcedure" query, the item is still added and carries an empty
        // string.
        made->addAction(makeMenuItem(QStringLiteral("New Stored Procedure"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewStoredProcedure")).value_or(QString()),
                                     made));
        // The loader is wrapped as a pointer to the base class because QVariant records the exact
        // static type, and a receiver asking for QBQueryLoader would not find the derived pointer
        // type.
        made->addAction(makeMenuItem(QStringLiteral("Modify"), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                     QVariant::fromValue(std::shared_ptr<QBQueryLoader>(
                                         std::make_shared<MySQLAlterStoredProcedureQueryLoader>(displayName(), dbc()))),
                                     made));
        made->addSeparator();
        // The item carries a shared pointer to this node, so the node must already be owned by a
        // shared_ptr when the menu is built.
        made->addAction(makeMenuItem(QStringLiteral("Drop procedure..."),
                                     &MySQLDatabaseTreeContextHelper::confirmDropProcedure, QVariant::fromValue(shared_from_this()),
                                     made));
    }
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MySQLDatabaseTreeEntryStoredProcedure::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    // A dictionary without this key gives an empty name, not an error.
    m_procedureName = dictionary.value(QStringLiteral("procedureName")).toString();
}

QVariantMap MySQLDatabaseTreeEntryStoredProcedure::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("procedureName"), QBDatabaseTreeLoading::orEmpty(m_procedureName));
    return dictionary;
}
