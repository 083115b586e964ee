/*
 * Builds the section folders in two steps: each is made with the schema it covers, then a loop
 * ties all of them to the parent, the parent's delegate and the connection details.
 */
#include "Tree/SnowflakeDatabaseTreeSections.h"

#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntrySectionFunctions.h>
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntrySectionViews.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

namespace SnowflakeDatabaseTree {

QBDatabaseTreeEntryList sectionsFor(const QString& schema, const QBDatabaseTreeEntryPointer& parent,
                                    const std::shared_ptr<MorrowDBC>& details)
{
    auto tables = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionTables>();
    tables->setParentSchema(schema);
    auto views = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionViews>();
    views->setParentSchema(schema);
    auto functions = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionFunctions>();
    functions->setParentSchema(schema);
    auto procedures = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionFunctions>();
    procedures->setParentSchema(schema);
    // Functions and procedures share one class. Type 1 makes this one the procedures section,
    // while the functions section above keeps the default type of the class.
    procedures->setProgrammabilityType(1);
    const QBDatabaseTreeEntryList sections{tables, views, functions, procedures};
    for (const QBDatabaseTreeEntryPointer& section : sections) {
        section->setParent(parent);
        // The parent is dereferenced for each section, so it must not be null.
        section->setDelegate(parent->weakDelegate());
        // copyOf is called once per section, so each one is handed the result of its own call and
        // not the caller's pointer.
        section->setDbc(QBDatabaseTreeLoading::copyOf(details));
    }
    return sections;
}

} // namespace SnowflakeDatabaseTree
