/*
 * Supplies what is particular to the tables folder: the query it lists from, the search scope for
 * tables, the upper-casing of added paths and the menu. The listing and the adding of an object
 * are done by the base class.
 */
#include "Tree/OracleDatabaseTreeEntrySectionTables.h"

#include "Tree/OracleTableListSection.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySectionTables::searchScope()
{
    // Kept after the first call, so later callers share one scope object.
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, displayName(), QStringLiteral("TABLE"));
    return m_searchScope;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionTables::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return listTables(dbc, QStringLiteral("DatabaseTree_ListTables"), QStringLiteral("loadTables:error:"),
                      QStringLiteral("oracle.databaseTree.loadTables"), error);
}

QBDatabaseTreeEntryPointer OracleDatabaseTreeEntrySectionTables::addObject(const QStringList& objectPath, qint32 objectType,
                                                                           bool* alreadyExists)
{
    QStringList path;
    // Every part is converted, the schema as well as the name: {hr, emp} is looked up and added as
    // {HR, EMP}. Otherwise the base class would get a spelling that differs from the listed one.
    for (const QString& part : objectPath)
        path.append(part.toUpper());
    return OracleTableListSection::addObject(path, objectType, alreadyExists);
}

QMenu* OracleDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // A read-only connection gets neither the import submenu nor the separator that follows it,
    // which avoids two separators in a row.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addMenu(importMenuItem(made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
