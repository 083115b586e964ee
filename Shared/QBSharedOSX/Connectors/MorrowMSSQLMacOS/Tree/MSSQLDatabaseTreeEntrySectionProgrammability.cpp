/*
 * Turns named catalog queries into tree entries and builds the Programmability folder that sits
 * above them. A section's loader first calls programmabilityRows to fill and run its query, then
 * can pass the result to withoutHiddenSchemas to drop schemas the connection hides. The folder
 * itself runs no query: it creates three fixed sections, adopts them and publishes them in one
 * step.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionFunctions.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionStoredProcedures.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionTypes.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>

#include <memory>

namespace MSSQLDatabaseTree {

// Filling and running the query write to the same failure object, so one check at the end covers
// both steps.
QBDatabaseTreeEntryList programmabilityRows(QBDatabaseTreeEntry& entry, const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                            const MSSQLScript::Values& values, const QString& operation, const QString& domain,
                                            const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error)
{
    // A local error lets the outcome be tested here, whatever the caller passed as error.
    QBError failure;
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(dbc, title, values, &failure);
    QBDatabaseTreeEntryList entries;
    if (query) {
        entries = QBDatabaseTreeLoading::entriesForRows(entry, dbc, *query, operation, make, &failure);
        // copyOf is called once per entry, so the entries are not simply handed the dbc that ran
        // the query.
        for (const QBDatabaseTreeEntryPointer& made : entries)
            made->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
    }
    // Stands outside the block above so that a query that could not be filled is reported too; it
    // has no text, so an empty string is passed in its place.
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(dbc, domain, failure, query.value_or(QString()));
        QBSetError(error, failure);
    }
    // On failure the list may be empty, so callers must look at error to tell that from a database
    // without rows.
    return entries;
}

// Keeps the order of the entries. With "audit" hidden, entries in "audit", "dbo" and one without a
// schema come back as the last two.
QBDatabaseTreeEntryList withoutHiddenSchemas(const QBDatabaseTreeEntryList& entries, const std::shared_ptr<MorrowDBC>& dbc,
                                             const std::function<QString(const QBDatabaseTreeEntry&)>& schemaOf)
{
    const QStringList hidden = hiddenSchemas(dbc);
    // With nothing hidden, the list is returned as it came and schemaOf is not called.
    if (hidden.isEmpty())
        return entries;
    QBDatabaseTreeEntryList shown;
    for (const QBDatabaseTreeEntryPointer& entry : entries) {
        const QString schema = schemaOf(*entry);
        if (schema.isEmpty() || !hidden.contains(schema))
            shown.append(entry);
    }
    return shown;
}

} // namespace MSSQLDatabaseTree

// Programmability.

bool MSSQLDatabaseTreeEntrySectionProgrammability::loadEntriesAsync(bool)
{
    // The sections are fixed, so existing children are left alone and false is returned because
    // nothing was done.
    if (childTreeEntries())
        return false;
    const QBDatabaseTreeEntryList sections{QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionStoredProcedures>(),
                                           QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionFunctions>(),
                                           QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTypes>()};
    // Adoption comes before setChildrenNow, so no section is published before it has been adopted.
    for (const QBDatabaseTreeEntryPointer& section : sections)
        MSSQLDatabaseTree::adopt(section, shared_from_this());
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    return true;
}

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionProgrammability::searchScope()
{
    // Built on the first call and then reused. The parent's scope is read at that moment, so a
    // later change of parent does not alter the cached scope.
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, QStringLiteral("Programmability"), up ? up->searchScope() : nullptr, true,
            [](const QString& type, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
                // Decides by type alone and ignores the connection and the path: "FUNCTION" is
                // accepted, "TABLE" is not.
                return type == QStringLiteral("PROCEDURE") || type == QStringLiteral("FUNCTION");
            });
    }
    return m_searchScope;
}

QMenu* MSSQLDatabaseTreeEntrySectionProgrammability::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // Comes after the last addAction, so that it sees every item of the menu.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
