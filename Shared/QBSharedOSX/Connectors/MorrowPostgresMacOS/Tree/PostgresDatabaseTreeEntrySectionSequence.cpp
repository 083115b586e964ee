/*
 * Lists the sequences of one schema, or of the whole database when no parent schema is set. load
 * fills a named query with a schema clause, lets the shared row reader turn rows into entries, and
 * sorts them by name. A failure is reported after that, and the entries at hand are returned along
 * with the error.
 */
#include "Tree/PostgresDatabaseTreeEntrySectionSequence.h"
#include "Tree/PostgresDatabaseTreeEntrySequence.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterSequenceQueryLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

// Sequences.

std::shared_ptr<PostgresDatabaseTreeEntrySectionSequence> PostgresDatabaseTreeEntrySectionSequence::create(const QString& parentSchema)
{
    auto section = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionSequence>();
    section->setParentSchema(parentSchema);
    return section;
}

QString PostgresDatabaseTreeEntrySectionSequence::displayName() const
{
    return QObject::tr("Sequences");
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionSequence::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(
        details, QStringLiteral("Postgres_ListUserSequences"),
        {{QStringLiteral("SCHEMA_CLAUSE"), PostgresDatabaseTree::namespaceClause(details, parentSchema())}}, error);
    if (!query)
        return {};
    // Without a parent schema the sequences may come from several schemas, so each entry is told
    // to show its own.
    const bool showSchema = parentSchema().isEmpty();
    // The folder's sequences are the user's own: a writable connection may drop them.
    const bool canDrop = !PostgresDatabaseTree::isReadOnly(details);
    QBError failure;
    QBDatabaseTreeEntryList sequences = PostgresDatabaseTree::entriesForRows(
        *this, details, *query, QStringLiteral("loadSequences:error:"),
        [&](DatabaseResultSet& row) {
            // The first argument comes from column 1 and the second from column 0. Both are
            // strings, so swapping them would still compile.
            auto sequence = PostgresDatabaseTreeEntrySequence::create(row.stringForColumnIndex(1).value_or(QString()),
                                                                      row.stringForColumnIndex(0).value_or(QString()), showSchema);
            sequence->setDbc(PostgresDatabaseTree::copyOf(details));
            // The answer was worked out once before the query, so all sequences of one load agree
            // on it.
            sequence->setCanDrop(canDrop);
            return sequence;
        },
        &failure);
    // Only names are compared, not schemas. Two sequences called "id_seq" in different schemas
    // therefore stay in the order of the query, which the stable sort preserves.
    std::stable_sort(sequences.begin(), sequences.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return PostgresDatabaseTree::localizedLessThan(static_cast<const PostgresDatabaseTreeEntrySequence*>(a.get())->sequenceName(),
                                                       static_cast<const PostgresDatabaseTreeEntrySequence*>(b.get())->sequenceName());
    });
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadSequence"), failure, *query);
        // The list is still returned after this, so a caller must look at the error and not take a
        // filled list for a complete one.
        QBSetError(error, failure);
    }
    return sequences;
}

