/*
 * Lists the non-system stored procedures of a database and offers the section's context menu.
 * Loading goes through programmabilityRows, which runs the named query and records failures, and
 * then through withoutHiddenSchemas. The menu depends on the connection: a read-only one gets no
 * item for creating a procedure.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionStoredProcedures.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionStoredProcedures.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedure.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryStoredProcedure.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>

#include <QMenu>

#include <memory>

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionStoredProcedures::searchScope()
{
    // The scope is made on first use and shared by later calls, so callers get the same object
    // each time.
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, QStringLiteral("Stored Procedures"), QStringLiteral("PROCEDURE"));
    return m_searchScope;
}

// The query is run without values, and hidden schemas are taken out afterwards on the client.
// After a failure error is already set, and the filter simply works on whatever entries came back.
QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionStoredProcedures::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QBDatabaseTreeEntryList procedures = MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_StoredProceduresInDatabase_NonSystem"), {}, QStringLiteral("loadProcedures:error:"),
        QStringLiteral("mssqsql.databaseTree.loadProcedures"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // Column 0 becomes the first argument and column 1 the second, so the order of columns
            // in the named query matters.
            return MSSQLDatabaseTreeEntryStoredProcedure::create(MSSQLScript::text(row, 0), MSSQLScript::text(row, 1));
        },
        error);
    return MSSQLDatabaseTree::withoutHiddenSchemas(procedures, dbc, [](const QBDatabaseTreeEntry& entry) {
        // The static cast holds because the row maker above creates nothing but stored procedure
        // entries. Another entry type added there would need a different way to read the schema.
        return static_cast<const MSSQLDatabaseTreeEntryStoredProcedure&>(entry).schema;
    });
}

QMenu* MSSQLDatabaseTreeEntrySectionStoredProcedures::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // The separator is added inside the condition too, so a read-only menu does not show two in a
    // row.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        // The template text is looked up while the menu is being built and travels with the item.
        // If there is none, the item carries an empty string.
        made->addAction(makeMenuItem(QStringLiteral("New Stored Procedure"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewStoredProcedure")).value_or(QString()),
                                     made));
        made->addSeparator();
    }
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    // The selection object is wrapped in a QVariant as the item's payload; it asks for the whole
    // "Procedures" group instead of single objects.
    exportMenu->addAction(makeMenuItem(QStringLiteral("MSSQL"), &MSSQLDatabaseTreeContextHelper::exportDatabaseAsMSSQL,
                                       QVariant::fromValue(MorrowExportWizardDefaultSelectionObject{
                                           MorrowExportWizardDefaultSelectionObject::SelectGroup, QStringLiteral("Procedures")}),
                                       exportMenu));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Runs on the finished menu; an item added below this line would not be checked.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
