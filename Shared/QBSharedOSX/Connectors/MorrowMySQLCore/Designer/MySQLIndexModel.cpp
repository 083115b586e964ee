/*
 * Copies and compares designer indexes and writes the statement that creates one. Both
 * creationQueryForTable() overloads end in the same builder, where the old name decides between a
 * plain CREATE and a replacement inside one ALTER TABLE. Column parts keep the order of the
 * columns list, which is the key order in the index.
 */
#include "Designer/MySQLIndexModel.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Connection/MySQLSSLDetails.h"
#include "Designer/MySQLColumnModel.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

std::shared_ptr<MySQLIndexModel> MySQLIndexModel::copy() const
{
    auto copy = std::make_shared<MySQLIndexModel>();
    copy->indexName = indexName;
    // This copies the list, not what it points to: adding or removing entries affects one index,
    // but changing an entry shows in both.
    copy->columns = columns;
    copy->indexType = indexType;
    copy->comment = comment;
    copy->isUnique = isUnique;
    copy->isFullText = isFullText;
    copy->isSpatial = isSpatial;
    copy->isNewIndex = isNewIndex;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

bool MySQLIndexModel::operator==(const MySQLIndexModel& other) const
{
    if (indexName != other.indexName || !QBIsStringEqual(comment, other.comment) || isUnique != other.isUnique ||
        isFullText != other.isFullText || isSpatial != other.isSpatial || isNewIndex != other.isNewIndex)
        return false;
    return morrowSamePointees(columns, other.columns);
}

QString MySQLIndexModel::creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    return creationQueryForTable(tablePath, QString(), dbc);
}

QString MySQLIndexModel::creationQueryForTable(const QStringList& tablePath, const QString& oldIndexName,
                                               const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    QString query;
    QString onTable;
    // Dropping and adding in one ALTER TABLE means that a refused ADD leaves the old index in
    // place. Two separate statements could lose it.
    if (!oldIndexName.isEmpty()) {
        query = QStringLiteral("ALTER TABLE %1 DROP INDEX %2, ADD ")
                    .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(oldIndexName));
    } else {
        query = QStringLiteral("CREATE ");
        // Filled only for CREATE, since ALTER TABLE has already named the table and its ADD INDEX
        // takes no ON.
        onTable = QStringLiteral(" ON %1").arg(escaper->escapeObjectPath(tablePath));
    }
    // The grammar allows one of these keywords, so the first flag set wins in this order.
    if (isUnique)
        query += QStringLiteral("UNIQUE ");
    else if (isFullText)
        query += QStringLiteral("FULLTEXT ");
    else if (isSpatial)
        query += QStringLiteral("SPATIAL ");
    QStringList parts;
    for (const auto& entry : columns) {
        QString part = escaper->escapeObject(entry->name);
        // The prefix length must come before DESC, as in "name (10) DESC".
        if (entry->hasSubpart())
            part += QStringLiteral(" (%1)").arg(entry->subpart.toString());
        // The catalogue's "D": a descending part stays descending when made again.
        if (entry->collation == QLatin1String("D"))
            part += QStringLiteral(" DESC");
        parts.append(part);
    }
    // A unique index idx on column name of table t gives "CREATE UNIQUE INDEX idx ON t (name)",
    // and replacing old_idx gives "ALTER TABLE t DROP INDEX old_idx, ADD UNIQUE INDEX idx (name)",
    // with the names escaped.
    query += QStringLiteral("INDEX %1%2 (%3)").arg(escaper->escapeObject(indexName), onTable, parts.join(QStringLiteral(", ")));
    if (!comment.isEmpty())
        // COMMENT takes a plain literal only, written as the column comments are.
        query += QStringLiteral(" COMMENT ") + MySQLColumnModel::stringForComment(comment);
    return query;
}
