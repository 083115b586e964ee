/*
 * Builds the statements that create and drop an index and copies and compares index models. A
 * unique index is handled as a table constraint throughout, so both statements branch on the same
 * flag and must keep doing so, or a drop would not fit what was created.
 */
#include "Designer/SnowflakeIndexModel.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QStringList>

#include <memory>

std::shared_ptr<SnowflakeIndexModel> SnowflakeIndexModel::copy() const
{
    auto made = std::make_shared<SnowflakeIndexModel>(*this);
    if (modifiedIndex)
        made->modifiedIndex = modifiedIndex->copy();
    return made;
}

bool SnowflakeIndexModel::operator==(const SnowflakeIndexModel& other) const
{
    if (indexName != other.indexName || isUnique != other.isUnique || isNewIndex != other.isNewIndex
        || columns.size() != other.columns.size())
        return false;
    // Order matters: (A, B) differs from (B, A). A null entry makes the indexes unequal even when
    // both sides are null there. The edited copy is not compared.
    for (qsizetype index = 0; index < columns.size(); ++index) {
        if (!columns.at(index) || !other.columns.at(index) || !(*columns.at(index) == *other.columns.at(index)))
            return false;
    }
    return true;
}

QString SnowflakeIndexModel::creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    QStringList names;
    for (const auto& entry : columns) {
        // Null entries are left out of the column list, so they leave no empty place between
        // commas.
        if (entry)
            names.append(entry->displayString(dbc));
    }
    if (isUnique)
        return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 UNIQUE (%3)")
            .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(indexName), names.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(escaper->escapeObject(indexName), escaper->escapeObjectPath(tablePath), names.join(QStringLiteral(", ")));
}

QString SnowflakeIndexModel::dropQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    if (isUnique)
        return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(indexName));
    return QStringLiteral("DROP INDEX %1.%2").arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(indexName));
}
