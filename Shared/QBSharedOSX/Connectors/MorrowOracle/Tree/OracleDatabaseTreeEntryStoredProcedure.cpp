/*
 * Makes one stored procedure usable in the tree: the text of its cell, its context menu and its
 * saved form. The name, argument text and owner are the shared state, and name and owner together
 * form the path that the script loaders get. An entry is filled either by initWithDisplayName
 * followed by setOwner, or by initWithDictionaryRepresentation, which restores all three strings.
 * The menu captures the path when it is built, so the name and owner have to be in place before
 * menu() runs.
 */
#include "Tree/OracleDatabaseTreeEntryStoredProcedure.h"

#include "Scripts/OracleScriptAlterStoredProcedureQueryLoader.h"
#include "Scripts/OracleScriptCreateStoredProcedureQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateStoredProcedureQueryLoader.h"
#include "Scripts/OracleScriptDropStoredProcedureQueryLoader.h"
#include "Tree/OracleDatabaseTreeContextHelper.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QAction>
#include <QMenu>
#include <QStringList>

#include <memory>

// The owner is not a parameter, so path() works with an empty owner on a new entry until setOwner
// is called.
void OracleDatabaseTreeEntryStoredProcedure::initWithDisplayName(const QString& displayName, const QString& procedureName,
                                                                 const QString& argumentDisplay)
{
    setDisplayName(displayName);
    m_procedureName = procedureName;
    m_procedureArgumentDisplay = argumentDisplay;
}

QStringList OracleDatabaseTreeEntryStoredProcedure::path() const
{
    return OracleDatabaseTree::unitPath(m_owner, m_procedureName);
}

QIcon OracleDatabaseTreeEntryStoredProcedure::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedure"));
}

bool OracleDatabaseTreeEntryStoredProcedure::prepareCell(QVariantMap* cell)
{
    // A null cell, or one prepared for a different identifier, is refused before anything is
    // written to it.
    if (!cell || cell->value(QStringLiteral("cellIdentifier")).toString() != tableCellIdentifier())
        return false;
    cell->insert(QStringLiteral("columnNameTextField"), m_procedureName);
    // The parentheses are added here, so the stored text has to come without them: "ID NUMBER" is
    // shown as "(ID NUMBER)".
    cell->insert(QStringLiteral("columnDetailsTextField"),
                 QStringLiteral("(%1)").arg(m_procedureArgumentDisplay.isEmpty() ? QStringLiteral("no arguments") : m_procedureArgumentDisplay));
    return true;
}

QMenu* OracleDatabaseTreeEntryStoredProcedure::menu(QWidget* parent)
{
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    const bool named = !m_procedureName.isEmpty();
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // A read-only connection gets neither the creating nor the dropping item; the script submenu
    // below is built in both cases.
    if (!readOnly) {
        // When no stored query has this name, the item is still added and carries an empty string.
        made->addAction(makeMenuItem(
            QStringLiteral("New Stored Procedure"), &QBDatabaseTreeContextHelper::addQueryTab,
            QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("DatabaseTree_NewStoredProcedure")).value_or(QString()), made));
        // shared_from_this requires that a shared_ptr already owns this entry, so menu() must not
        // be called on one living on the stack.
        QAction* drop = makeMenuItem(QObject::tr("Drop procedure..."),
                                     &OracleDatabaseTreeContextHelper::confirmDropProcedure, QVariant::fromValue(shared_from_this()), made);
        // Without a name there is nothing to drop, so the item stays visible but disabled.
        drop->setEnabled(named);
        made->addAction(drop);
    }
    made->addSeparator();
    auto* script = new QMenu(QStringLiteral("Script as"), made);
    using OracleDatabaseTree::addScriptItem;
    // The four loaders are created even for an unnamed procedure; the last argument tells
    // addScriptItem whether there is a name.
    addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                  std::make_shared<OracleScriptCreateStoredProcedureQueryLoader>(path(), details), named);
    script->addSeparator();
    addScriptItem(*this, script, QStringLiteral("ALTER to"), QStringLiteral("ALTER %1"),
                  std::make_shared<OracleScriptAlterStoredProcedureQueryLoader>(path(), details), named);
    addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                  std::make_shared<OracleScriptDropStoredProcedureQueryLoader>(path(), details), named);
    addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                  std::make_shared<OracleScriptDropAndCreateStoredProcedureQueryLoader>(path(), details), named);
    made->addMenu(script);
    // Comes last so that the menu passed in already holds its actions and the script submenu.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void OracleDatabaseTreeEntryStoredProcedure::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                              const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base class restores its own part first. A missing key reads as an empty string, so the
    // previous value of that field is not kept.
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_procedureName = dictionary.value(QStringLiteral("procedureName")).toString();
    m_procedureArgumentDisplay = dictionary.value(QStringLiteral("procedureArgumentDisplay")).toString();
    m_owner = dictionary.value(QStringLiteral("owner")).toString();
}

QVariantMap OracleDatabaseTreeEntryStoredProcedure::dictionaryRepresentation() const
{
    // Extends the base class's map. The keys have to match those read in
    // initWithDictionaryRepresentation, or the field comes back empty.
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("procedureName"), QBDatabaseTreeLoading::orEmpty(m_procedureName));
    dictionary.insert(QStringLiteral("procedureArgumentDisplay"), QBDatabaseTreeLoading::orEmpty(m_procedureArgumentDisplay));
    dictionary.insert(QStringLiteral("owner"), QBDatabaseTreeLoading::orEmpty(m_owner));
    return dictionary;
}
