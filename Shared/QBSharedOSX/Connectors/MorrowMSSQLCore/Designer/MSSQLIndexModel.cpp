/*
 * Copies and compares indexes and writes their CREATE INDEX text. Whether the old index is dropped
 * first depends on the name the caller passes, not on isNewIndex or the edited version, which the
 * script text does not look at.
 */
#include "Designer/MSSQLIndexModel.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QStringList>

#include <memory>

std::shared_ptr<MSSQLIndexModel> MSSQLIndexModel::copy() const
{
    auto copy = std::make_shared<MSSQLIndexModel>();
    copy->isUnique = isUnique;
    copy->isNonClustered = isNonClustered;
    copy->isNewIndex = isNewIndex;
    copy->indexName = indexName;
    // Copies the list but not the entries. To change a column in one model alone, replace its
    // entry with a copy() first.
    copy->columns = columns;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

bool MSSQLIndexModel::hasSameColumns(const MSSQLIndexModel& other) const
{
    return morrowSamePointees(columns, other.columns);
}

bool MSSQLIndexModel::operator==(const MSSQLIndexModel& other) const
{
    return indexName == other.indexName && isUnique == other.isUnique && isNonClustered == other.isNonClustered &&
           isNewIndex == other.isNewIndex && hasSameColumns(other);
}

QString MSSQLIndexModel::creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    // An empty old name means that there is nothing to drop.
    return creationQueryForTable(tablePath, QString(), dbc);
}

QString MSSQLIndexModel::creationQueryForTable(const QStringList& tablePath, const QString& oldIndexName,
                                               const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    const QString table = escaper->escapeObjectPath(tablePath);
    QString query;
    // The drop comes first so that an index can be made again under the same name. It is separated
    // by a semicolon and a line break within the one returned string.
    if (!oldIndexName.isEmpty())
        query = QStringLiteral("DROP INDEX %1 ON %2;\r\n").arg(escaper->escapeObject(oldIndexName), table);
    query += QStringLiteral("CREATE ");
    if (isUnique)
        query += QStringLiteral("UNIQUE ");
    // A model left at its defaults is written as CLUSTERED, since isNonClustered starts as false.
    query += isNonClustered ? QStringLiteral("NONCLUSTERED ") : QStringLiteral("CLUSTERED ");
    query += QStringLiteral("INDEX %1 ON %2 (").arg(escaper->escapeObject(indexName), table);
    QStringList parts;
    // With the old name IX_old, a unique nonclustered IX_a on dbo.t over a and b gives "DROP INDEX
    // IX_old ON dbo.t;", then "CREATE UNIQUE NONCLUSTERED INDEX IX_a ON dbo.t (a, b)".
    for (const auto& entry : columns)
        parts.append(entry->displayString(dbc));
    return query + parts.join(QStringLiteral(", ")) + u')';
}
