/*
 * Provides the folder that groups packages, stored procedures and functions. Its three child
 * sections are built in memory on the first load request and handed this folder's parent schema,
 * so that each can run its own listing later. It also supplies a search scope covering functions
 * and procedures, which is built once and linked to the scope of the parent node.
 */
#include "Tree/OracleDatabaseTreeEntrySectionProgrammability.h"

#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntrySectionFunctions.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntrySectionPackages.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntrySectionStoredProcedures.h>
#include <MorrowOracle/Tree/OracleSchemaSection.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>
#include <QStringList>

#include <memory>

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySectionProgrammability::searchScope()
{
    // Built on first use and then kept. The label and the parent's scope are taken at that moment,
    // so the folder should have its parent before anyone asks for the scope; without one, the
    // scope is made with no parent scope.
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, displayName(), up ? up->searchScope() : nullptr, true,
            [](const QString& type, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
                // The comparison is exact and case-sensitive: FUNCTION and PROCEDURE match, while
                // TABLE or a lower-case function does not.
                return type == QStringLiteral("FUNCTION") || type == QStringLiteral("PROCEDURE");
            });
    }
    return m_searchScope;
}

bool OracleDatabaseTreeEntrySectionProgrammability::loadEntriesAsync(bool)
{
    // Made once: a refresh keeps the sections and what they loaded.
    if (childTreeEntries())
        return false;
    // Needs this folder to be owned by a shared_ptr already, as the children are tied to it
    // through one.
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    const QList<std::shared_ptr<OracleSchemaSection>> sections{QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionPackages>(),
                                                               QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionStoredProcedures>(),
                                                               QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionFunctions>()};
    QBDatabaseTreeEntryList children;
    for (const std::shared_ptr<OracleSchemaSection>& section : sections) {
        // The schema is passed on before the section joins the tree, so a section is never
        // attached without knowing which schema to list.
        section->initWithParentSchema(parentSchema());
        QBDatabaseTreeLoading::adoptChild(section, self);
        children.append(section);
    }
    QBDatabaseTreeLoading::setChildrenNow(*this, children);
    // True tells that children were set by this call; the early exit above answers false even for
    // a forced load.
    return true;
}

QMenu* OracleDatabaseTreeEntrySectionProgrammability::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
