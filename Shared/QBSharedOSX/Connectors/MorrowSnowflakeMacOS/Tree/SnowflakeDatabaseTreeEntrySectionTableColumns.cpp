/*
 * Gives a table's Columns folder its drag text and an immediate load: the text joins the
 * children's own drag strings, and loading sets an empty list without running a query.
 */
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableColumns.h"

#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

std::optional<QString> SnowflakeDatabaseTreeEntrySectionTableColumns::dragDropString() const
{
    // A child without a drag string still adds an empty part.
    QStringList parts;
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList()))
        parts.append(child->dragDropString().value_or(QString()));
    // Parts ID and NAME give "ID, NAME"; with no children the result is an empty string, not
    // nullopt.
    return parts.join(QStringLiteral(", "));
}

bool SnowflakeDatabaseTreeEntrySectionTableColumns::loadEntriesAsync(bool)
{
    // The table entry lists the columns; a restored folder stays empty.
    if (!childTreeEntries())
        QBDatabaseTreeLoading::setChildrenNow(*this, {});
    return false;
}
