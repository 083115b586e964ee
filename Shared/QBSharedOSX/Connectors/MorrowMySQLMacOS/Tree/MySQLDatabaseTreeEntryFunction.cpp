/*
 * Represents one stored function in the tree, with a menu to create, modify or drop functions.
 * Opening the entry and choosing Modify both build an alter loader from the display name and the
 * connection, so the two lead to the same script. The function name is held separately and saved
 * with the entry.
 */
#include "Tree/MySQLDatabaseTreeEntryFunction.h"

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

// Functions.

std::shared_ptr<MySQLDatabaseTreeEntryFunction> MySQLDatabaseTreeEntryFunction::create(const QString& displayName,
                                                                                       const QString& functionName)
{
    auto entry = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryFunction>();
    // The display name is more than a label: the alter loaders below look the function up by it,
    // so it has to be the function's real name. The functions folder passes the same string for
    // both arguments.
    entry->setDisplayName(displayName);
    entry->m_functionName = functionName;
    return entry;
}

QIcon MySQLDatabaseTreeEntryFunction::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Function"));
}

void MySQLDatabaseTreeEntryFunction::cmdDown()
{
    MySQLDatabaseTreeLeaves::openRoutineScript(*this, std::make_shared<MySQLAlterFunctionQueryLoader>(displayName(), dbc()));
}

QMenu* MySQLDatabaseTreeEntryFunction::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Test"), parent);
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        // If the connection has no stored "NewFunction" query, the tab is opened with an empty
        // text.
        made->addAction(makeMenuItem(QStringLiteral("New function"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
        // The pointer is given the base loader type first, since the variant keeps the exact type
        // and the handler reads it back by that type.
        made->addAction(makeMenuItem(QStringLiteral("Modify"), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                     QVariant::fromValue(std::shared_ptr<QBQueryLoader>(
                                         std::make_shared<MySQLAlterFunctionQueryLoader>(displayName(), dbc()))),
                                     made));
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("Drop function"),
                                     &MySQLDatabaseTreeContextHelper::confirmDropFunction, QVariant::fromValue(shared_from_this()), made));
    }
    // Runs on the finished menu. On a read-only connection no item was added, so the menu comes
    // back empty, not null.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MySQLDatabaseTreeEntryFunction::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    // The base class restores its share first; a dictionary without this key leaves the function
    // name empty.
    m_functionName = dictionary.value(QStringLiteral("functionName")).toString();
}

QVariantMap MySQLDatabaseTreeEntryFunction::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("functionName"), QBDatabaseTreeLoading::orEmpty(m_functionName));
    return dictionary;
}
