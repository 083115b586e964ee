/*
 * Lists stored procedures with their arguments, where one procedure may span several query rows.
 * The row callback in load carries state from row to row: a new key starts a node, and further
 * rows with that key only extend its argument text. Because of this the query must return the rows
 * of a procedure next to each other. After the listing, the outcome is logged, and the elapsed
 * time is reported when it succeeded.
 */
#include "Tree/OracleDatabaseTreeEntrySectionStoredProcedures.h"

#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntryStoredProcedure.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Timing/MachTimer.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>
#include <QStringList>

#include <memory>
#include <QBCore/QBCoreConstants.h>

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySectionStoredProcedures::searchScope()
{
    // Made once and reused; the scope covers entries of type PROCEDURE.
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, displayName(), QStringLiteral("PROCEDURE"));
    return m_searchScope;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionStoredProcedures::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    MachTimer timer;
    timer.start();
    // The rows of one procedure come together, under one key.
    std::optional<QString> currentKey;
    // Shared with the list being built, so arguments found in later rows still reach a node that
    // was already returned.
    std::shared_ptr<OracleDatabaseTreeEntryStoredProcedure> current;
    QStringList arguments;
    QBError failure;
    const QBDatabaseTreeEntryList procedures = listObjects(
        dbc, QStringLiteral("DatabaseTree_ListProcedures"), QStringLiteral("all_objects.OWNER"), QStringLiteral("loadProcedures:error:"),
        QStringLiteral("oracle.databaseTree.loadProcedures"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // Stays null for a row that continues the current procedure, so such a row adds no
            // second node.
            QBDatabaseTreeEntryPointer made;
            const QString key = OracleDatabaseTree::text(row, 1);
            // The optional separates no key yet from an empty key. With a plain string, an empty
            // key in the first row would look like a continuation and current would be null below.
            if (!currentKey || *currentKey != key) {
                const QString name = OracleDatabaseTree::text(row, 2);
                current = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryStoredProcedure>();
                current->initWithDisplayName(name, name, QString());
                current->setOwner(OracleDatabaseTree::text(row, 0));
                current->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
                currentKey = key;
                // Dropped with each new procedure, or it would show the arguments of the one
                // before.
                arguments.clear();
                made = current;
            }
            // A procedure without arguments has a null here and keeps its display free of them.
            // Two rows with one key, holding A, NUMBER and B, DATE, give a single node showing "A
            // NUMBER, B DATE".
            if (const std::optional<QString> argument = row.stringForColumnIndex(3)) {
                arguments.append(QStringLiteral("%1 %2").arg(*argument, OracleDatabaseTree::text(row, 4)));
                // Written again in full after each argument, so the text is complete whichever row
                // turns out to be the last.
                current->setProcedureArgumentDisplay(arguments.join(QStringLiteral(", ")));
            }
            return made;
        },
        &failure,
        [&] {
            // Forgets the procedure in progress, so that the next row starts a new node. If the
            // key stayed, a listing begun again with that same procedure would extend the old node
            // and return none.
            currentKey.reset();
            current.reset();
            arguments.clear();
        });
    // Runs for both outcomes, with failure telling them apart, and before the error is handed to
    // the caller.
    logListing(QStringLiteral("OracleDatabaseTreeEntrySectionStoredProcedures:loadProcedures"), QStringLiteral("procedures"),
               QStringLiteral("DatabaseTree_ListProcedures"), dbc, failure, procedures.size());
    if (!failure.isNull()) {
        QBSetError(error, failure);
    } else {
        // Only a listing that succeeded is timed. The elapsed seconds go in together with the
        // limit of 5 and the number of procedures.
        QBLogHelper::sharedInstance().logErrorMessage(QStringLiteral("loadProcedures"),
                                                      QBApplicationIdentifier + QStringLiteral(".oracle.slow.loadProcedures"),
                                                      QVariantMap{{QStringLiteral("Count"), procedures.size()}}, timer.elapsedSeconds(), 5);
    }
    return procedures;
}

QMenu* OracleDatabaseTreeEntrySectionStoredProcedures::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // The tab text comes from a stored query; if none is found for the connection, the item
    // carries an empty string.
    made->addAction(makeMenuItem(QStringLiteral("New Stored Procedure"), &QBDatabaseTreeContextHelper::addQueryTab,
                                 QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("DatabaseTree_NewStoredProcedure")).value_or(QString()),
                                 made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
