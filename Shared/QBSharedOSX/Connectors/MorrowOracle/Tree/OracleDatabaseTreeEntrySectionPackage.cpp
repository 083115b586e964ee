/*
 * Handles one package node: it lists the package's units as child entries, offers scripts for its
 * header and body, and saves its owner with the tree. The package name is the node's display name,
 * and together with m_owner it identifies the package in the query as well as in path(), which the
 * script loaders receive. Both must therefore be set before load or menu is called.
 */
#include "Tree/OracleDatabaseTreeEntrySectionPackage.h"

#include "Scripts/OracleScriptAlterPackageBodyQueryLoader.h"
#include "Scripts/OracleScriptAlterPackageHeaderQueryLoader.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowOracle/Tree/OracleCatalogSection.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>
#include <QStringList>

#include <memory>

// Made afresh from the owner and display name at each call, so it follows later changes to either.
QStringList OracleDatabaseTreeEntrySectionPackage::path() const
{
    return OracleDatabaseTree::unitPath(m_owner, displayName());
}

QIcon OracleDatabaseTreeEntrySectionPackage::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Package"));
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionPackage::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // The display name is the only name kept for the package, so an empty one leaves the query
    // without a target and the load stops with an error.
    if (displayName().isEmpty()) {
        QBSetError(error, OracleDatabaseTree::missingNameError());
        return {};
    }
    // The owner clause is written for p.OWNER, so the named query has to keep p as the alias of
    // the table that carries the owner.
    return OracleDatabaseTree::catalogEntries(
        *this, dbc, QStringLiteral("DatabaseTree_ListProceduresInPackage"),
        {{QStringLiteral("PACKAGE_NAME"), MorrowQueryTemplateValue::literal(displayName())},
         {QStringLiteral("SCHEMA_CLAUSE"), OracleDatabaseTree::schemaClause(dbc, m_owner, QStringLiteral("p.OWNER"))}},
        QStringLiteral("loadProcedures:error:"), QStringLiteral("oracle.databaseTree.loadPackage"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // The units are plain base entries: column 0 is the label and column 1 the details.
            // They are given no owner or package of their own.
            auto unit = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
            unit->setDisplayName(OracleDatabaseTree::text(row, 0));
            unit->setDetails(OracleDatabaseTree::text(row, 1));
            unit->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
            return unit;
        },
        error);
}

QMenu* OracleDatabaseTreeEntrySectionPackage::menu(QWidget* parent)
{
    // Passed to both script items, so that they can depend on the package having a name.
    const bool named = !displayName().isEmpty();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // The submenu has the root menu as its Qt parent because QMenu::addMenu doesn't take
    // ownership. Deleting the root then deletes both submenus too.
    auto* header = new QMenu(QStringLiteral("Script header as"), made);
    // The loader receives the path and connection as they are when the menu is built. A menu kept
    // open doesn't follow a later change of owner or name.
    OracleDatabaseTree::addScriptItem(*this, header, QStringLiteral("ALTER to"), QStringLiteral("Header: %1"),
                                      std::make_shared<OracleScriptAlterPackageHeaderQueryLoader>(path(), dbc()), named);
    made->addMenu(header);
    auto* body = new QMenu(QStringLiteral("Script body as"), made);
    OracleDatabaseTree::addScriptItem(*this, body, QStringLiteral("ALTER to"), QStringLiteral("Body: %1"),
                                      std::make_shared<OracleScriptAlterPackageBodyQueryLoader>(path(), dbc()), named);
    made->addMenu(body);
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Comes after the items are added, since it works on what the menu holds.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void OracleDatabaseTreeEntrySectionPackage::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    // Trees without this key restore with an empty owner, which path() and the schema clause then
    // receive.
    m_owner = dictionary.value(QStringLiteral("owner")).toString();
}

QVariantMap OracleDatabaseTreeEntrySectionPackage::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleCatalogSection::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("owner"), QBDatabaseTreeLoading::orEmpty(m_owner));
    return dictionary;
}
