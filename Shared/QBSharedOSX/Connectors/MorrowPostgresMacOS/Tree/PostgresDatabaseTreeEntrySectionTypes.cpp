/*
 * Fills the folder of user types from one named query, for a single schema or, when the parent
 * schema is empty, for the whole database. load turns each row into a type entry, sorts the
 * entries by type name and only then deals with a failure. Sorting is done here in load, so the
 * finisher has no ordering left to do.
 */
#include "Tree/PostgresDatabaseTreeEntrySectionTypes.h"
#include "Tree/PostgresDatabaseTreeEntryObjectType.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterTypeQueryLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

// User types.

std::shared_ptr<PostgresDatabaseTreeEntrySectionTypes> PostgresDatabaseTreeEntrySectionTypes::create(const QString& parentSchema)
{
    auto section = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionTypes>();
    section->setParentSchema(parentSchema);
    return section;
}

QString PostgresDatabaseTreeEntrySectionTypes::displayName() const
{
    return QObject::tr("Types");
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionTypes::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(
        details, QStringLiteral("Postgres_ListCustomTypes"),
        {{QStringLiteral("SCHEMA_CLAUSE"), PostgresDatabaseTree::namespaceClause(details, parentSchema())}}, error);
    if (!query)
        return {};
    // With parent schema public this is false; for a folder over the whole database it is true,
    // and the entries are told to show their schema.
    const bool showSchema = parentSchema().isEmpty();
    QBError failure;
    QBDatabaseTreeEntryList types = PostgresDatabaseTree::entriesForRows(
        *this, details, *query, QStringLiteral("loadTypes:error:"),
        [&](DatabaseResultSet& row) {
            // Any kind but an enumeration (composite, domain, range) is a user type.
            const QString kind = row.stringForColumnIndex(2).value_or(QString());
            // The third argument is false only when the kind starts with e in either case: "e"
            // gives false, "c" and an empty kind give true. The empty check must come first, since
            // at(0) needs a character. Columns 1 and 0 are passed in that order, so the query's
            // columns and this call must change together.
            auto type = PostgresDatabaseTreeEntryObjectType::create(row.stringForColumnIndex(1).value_or(QString()),
                                                                    row.stringForColumnIndex(0).value_or(QString()),
                                                                    kind.isEmpty() || kind.at(0).toLower() != u'e', showSchema);
            type->setDbc(PostgresDatabaseTree::copyOf(details));
            return type;
        },
        &failure);
    // Compares the bare type name, so a shown schema doesn't affect the order, and equal names
    // from two schemas keep their row order. The casts are unchecked and rely on the row function
    // above making no other entry class.
    std::stable_sort(types.begin(), types.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return PostgresDatabaseTree::localizedLessThan(static_cast<const PostgresDatabaseTreeEntryObjectType*>(a.get())->typeName(),
                                                       static_cast<const PostgresDatabaseTreeEntryObjectType*>(b.get())->typeName());
    });
    // Types read before the failure are still returned, already sorted; the finisher puts the
    // error entry in only if that list is empty.
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadTypes"), failure, *query);
        QBSetError(error, failure);
    }
    return types;
}

