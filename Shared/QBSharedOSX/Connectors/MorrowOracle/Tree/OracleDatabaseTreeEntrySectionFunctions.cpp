#include "Tree/OracleDatabaseTreeEntrySectionFunctions.h"

#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntryFunction.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>
#include <QStringList>

#include <memory>

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySectionFunctions::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, displayName(), QStringLiteral("FUNCTION"));
    return m_searchScope;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionFunctions::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // The rows of one function (and its overloads) come together; owners apart.
    std::shared_ptr<OracleDatabaseTreeEntryFunction> current;
    QStringList arguments;
    QBError failure;
    const QBDatabaseTreeEntryList functions = listObjects(
        dbc, QStringLiteral("DatabaseTree_ListFunctions"), QStringLiteral("all_objects.OWNER"), QStringLiteral("loadFunctions:error:"),
        QStringLiteral("oracle.databaseTree.loadFunctions"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            QBDatabaseTreeEntryPointer made;
            const QString owner = OracleDatabaseTree::text(row, 0);
            const QString name = OracleDatabaseTree::text(row, 1);
            if (!current || current->displayName() != name || current->owner() != owner) {
                current = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryFunction>();
                current->initWithDisplayName(name, name, QString());
                current->setOwner(owner);
                current->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
                arguments.clear();
                made = current;
            }
            const QString argument = OracleDatabaseTree::text(row, 2);
            const QString type = OracleDatabaseTree::text(row, 3);
            QString shown;
            if (OracleDatabaseTree::text(row, 4).compare(QStringLiteral("OUT"), Qt::CaseInsensitive) == 0) {
                if (!type.isEmpty())
                    shown = QStringLiteral("RETURNS %1").arg(type);
            } else if (!argument.isEmpty()) {
                shown = QStringLiteral("%1 %2").arg(argument, type);
            }
            if (!shown.isEmpty()) {
                arguments.append(shown);
                current->setFunctionDetails(arguments.join(QStringLiteral(", ")));
            }
            return made;
        },
        &failure,
        [&] {
            current.reset();
            arguments.clear();
        });
    logListing(QStringLiteral("OracleDatabaseTreeEntrySectionFunctions:loadFunctions"), QStringLiteral("functions"),
               QStringLiteral("DatabaseTree_ListFunctions"), dbc, failure, functions.size());
    QBSetError(error, failure);
    return functions;
}

QMenu* OracleDatabaseTreeEntrySectionFunctions::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("New Function"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("DatabaseTree_NewFunction")).value_or(QString()),
                                     made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
