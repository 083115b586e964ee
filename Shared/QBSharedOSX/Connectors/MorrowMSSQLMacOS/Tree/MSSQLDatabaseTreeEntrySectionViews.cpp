/*
 * Loads the views of a database as table entries flagged as views and offers the folder's menu.
 * Rows come from a stored query, get their connection details, and are then filtered against the
 * hidden schemas of the connection. A failure is reported together with the query text and handed
 * to the caller, while the rows already read still go through the filter.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionViews.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionViews.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>

#include <QMenu>

#include <memory>

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionViews::searchScope()
{
    // Created once and reused by later calls.
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, QStringLiteral("Views"), QStringLiteral("VIEW"));
    return m_searchScope;
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionViews::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QString query = QBDatabaseTreeLoading::storedQuery(dbc, QStringLiteral("List_ViewsInDatabase_NonSystem")).value_or(QString());
    QBError failure;
    QBDatabaseTreeEntryList views = QBDatabaseTreeLoading::entriesForRows(
        *this, dbc, query, QStringLiteral("loadTables:error:"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // Schema and name sit in columns 1 and 2 of the query result; column 0 is not read.
            const QString schema = MSSQLScript::text(row, 1);
            const QString name = MSSQLScript::text(row, 2);
            // Without a schema the path has one part, which the schema filter below relies on. The
            // true marks the entry as a view.
            auto view = MSSQLDatabaseTreeEntryDatabaseTable::create(schema.isEmpty() ? QStringList{name} : QStringList{schema, name}, true);
            return view;
        },
        &failure);
    // The row builder leaves the details unset, so they are given to the views here.
    for (const QBDatabaseTreeEntryPointer& view : views)
        view->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
    // The error is caught in a local first, so that it can be reported with its query before the
    // caller receives it.
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(dbc, QStringLiteral("mssqsql.databaseTree.loadViews"), failure, query);
        QBSetError(error, failure);
    }
    const QStringList hidden = MSSQLDatabaseTree::hiddenSchemas(dbc);
    QBDatabaseTreeEntryList shown;
    for (const QBDatabaseTreeEntryPointer& view : views) {
        const QStringList path = static_cast<MSSQLDatabaseTreeEntryDatabaseTable&>(*view).path();
        // A path without a schema is kept whatever the hidden list says. If "audit" is hidden,
        // "audit", "Log" is dropped and a lone "Log" stays. The comparison is case-sensitive.
        if (path.size() < 2 || !hidden.contains(path.first()))
            shown.append(view);
    }
    return shown;
}

QMenu* MSSQLDatabaseTreeEntrySectionViews::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    // The action carries the Views group as its data, which gives the export wizard its default
    // selection.
    exportMenu->addAction(makeMenuItem(QStringLiteral("MSSQL..."), &MSSQLDatabaseTreeContextHelper::exportDatabaseAsMSSQL,
                                       QVariant::fromValue(MorrowExportWizardDefaultSelectionObject{
                                           MorrowExportWizardDefaultSelectionObject::SelectGroup, QStringLiteral("Views")}),
                                       exportMenu));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Has to come after the last item is added, since it works on the finished menu.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
