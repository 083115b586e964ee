/*
 * Models one index of the table designer and writes the SQL for its changes. creationQuery() tries
 * the cheapest way first: a rename, then a comment alone, and last a drop and a new CREATE INDEX.
 * The first two choices rest on copy() and operator==, which compare the index with the loaded one
 * after setting aside the part that may differ.
 */
#include "Designer/PostgresIndexModel.h"

#include "Designer/PostgresDesignerModels.h"

#include "Designer/PostgresAlterTableLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

std::shared_ptr<PostgresIndexModel> PostgresIndexModel::copy() const
{
    auto copy = std::make_shared<PostgresIndexModel>();
    copy->indexName = indexName;
    // The entries are copied one by one, since sharing the pointers would let an edit of the copy
    // change this index as well.
    for (const auto& entry : columns)
        copy->columns.append(entry->copy());
    copy->indexType = indexType;
    copy->comment = comment;
    copy->isUnique = isUnique;
    copy->isNewIndex = isNewIndex;
    copy->definition = definition;
    copy->isPlain = isPlain;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

// The definition and isPlain are not compared: they describe the loaded index and are not edits.
// The method is compared with its case, which creationQuery() evens out before its rename test.
bool PostgresIndexModel::operator==(const PostgresIndexModel& other) const
{
    if (!PostgresDesignerModels::designerSameText(indexName, other.indexName) || !PostgresDesignerModels::designerSameText(comment, other.comment) ||
        !PostgresDesignerModels::designerSameText(indexType, other.indexType) || isUnique != other.isUnique || isNewIndex != other.isNewIndex)
        return false;
    return morrowSamePointees(columns, other.columns);
}

QString PostgresIndexModel::creationQuery(const QStringList& tablePath, const PostgresIndexModel* oldIndex,
                                          const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    const QString escapedName = escaper->escapeObject(indexName);
    // An index lives in its table's schema: named alone, it could be another
    // schema's index of the same name on the search path.
    const auto qualified = [&](const QString& name) {
        return tablePath.size() == 2 && !tablePath.first().isEmpty()
                   ? escaper->escapeObjectPath({tablePath.first(), name})
                   : escaper->escapeObject(name);
    };
    // Only a rename when everything but the name is as loaded, column by column.
    if (oldIndex && oldIndex->indexName != indexName) {
        // Puts the old name back into a copy and compares: if idx_a on (x) was renamed to idx_b
        // and nothing else changed, the copy equals the loaded index and one ALTER INDEX is
        // enough. If the comment changed too, the copy differs and the index is made again below.
        auto renamedBack = copy();
        renamedBack->indexName = oldIndex->indexName;
        renamedBack->isNewIndex = oldIndex->isNewIndex;
        // BTREE and btree are the same method, so a difference in case alone must not cost a
        // rebuild.
        if (renamedBack->indexType.compare(oldIndex->indexType, Qt::CaseInsensitive) == 0)
            renamedBack->indexType = oldIndex->indexType;
        if (*renamedBack == *oldIndex)
            return QStringLiteral("ALTER INDEX %1 RENAME TO %2;").arg(qualified(oldIndex->indexName), escapedName);
    }
    const bool recreate = PostgresDesignerModels::designerNeedsRecreate(*this, oldIndex);
    QString commentStatement;
    // A dropped index loses its comment, so a recreated one gets it again even if unchanged. An
    // emptied comment on a loaded index is written as NULL.
    if ((isNewIndex && !comment.isEmpty()) || (oldIndex && comment != oldIndex->comment) || (recreate && !comment.isEmpty()))
        commentStatement = QStringLiteral("COMMENT ON INDEX %1 IS %2;")
                               .arg(qualified(indexName),
                                    comment.isEmpty() ? QStringLiteral("NULL") : PostgresScript::commentLiteral(comment));
    if (!recreate)
        return commentStatement;
    // The columns go in by name alone; definition and isPlain are not read here.
    QStringList names;
    for (const auto& entry : columns)
        names.append(escaper->escapeObject(entry->name));
    QStringList statements;
    // The drop goes first because the new index may keep the old name, and a schema cannot hold
    // two of the same name.
    if (!isNewIndex && oldIndex)
        statements.append(QStringLiteral("DROP INDEX %1;").arg(qualified(oldIndex->indexName)));
    // CREATE INDEX takes no schema before the index name and puts the index into its table's
    // schema, so the name stands alone here, unlike in the DROP and COMMENT statements.
    statements.append(QStringLiteral("CREATE %1INDEX %2 ON %3 USING %4 (%5);")
                          .arg(isUnique ? QStringLiteral("UNIQUE ") : QString(), escapedName, escaper->escapeObjectPath(tablePath),
                               indexType, names.join(QStringLiteral(", "))));
    if (!commentStatement.isEmpty())
        statements.append(commentStatement);
    return statements.join(QStringLiteral("\r\n\r\n"));
}
