/*
 * Writes a foreign key as SQL join text and builds its reverse. Keys are filled through fromKey or
 * pair by pair through addColumnMapping; inverseKey swaps the tables and each pair, and joinClause
 * combines table names and column conditions using the connection's escaper. Inverting or joining
 * leaves the key itself unchanged.
 */
#include "MorrowResultsForeignKeyModel.h"

#include "Client/MorrowDBC.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Keys/MorrowForeignKeyColumnMapModel.h"

std::shared_ptr<MorrowForeignKeyModel> MorrowResultsForeignKeyModel::makeInstance() const
{
    // Makes the base's copyWithZone create this class, which the cast in inverseKey relies on.
    return std::make_shared<MorrowResultsForeignKeyModel>();
}

std::shared_ptr<MorrowResultsForeignKeyModel> MorrowResultsForeignKeyModel::fromKey(const MorrowForeignKeyModel& key)
{
    auto model = std::make_shared<MorrowResultsForeignKeyModel>();
    model->setParentTablePath(key.parentTablePath());
    model->setTargetTablePath(key.targetTablePath());
    for (const auto& pair : key.columnMapping()) {
        // Null pairs are dropped and the others rebuilt, so the result shares no column map with
        // the source key.
        if (pair)
            model->addColumnMapping(pair->localColumn(), pair->targetColumn());
    }
    return model;
}

void MorrowResultsForeignKeyModel::addColumnMapping(const QString& localColumn, const QString& targetColumn)
{
    // The base exposes its list read-only, so it is copied, extended and set again.
    ColumnMapping mapping = columnMapping();
    mapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>(localColumn, targetColumn));
    setColumnMapping(mapping);
}

bool MorrowResultsForeignKeyModel::isColumnPartOfForeignKey(const QString& columnName) const
{
    for (const auto& map : columnMapping()) {
        // Only the referencing side is tested: for customer_id -> id, CUSTOMER_ID matches and id
        // does not.
        if (map && map->localColumn().compare(columnName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::shared_ptr<MorrowResultsForeignKeyModel> MorrowResultsForeignKeyModel::inverseKey() const
{
    // Starting from a copy keeps a subclass's type and fields if it overrides makeInstance and
    // copyWithZone. The cast gives null when makeInstance returns an unrelated class.
    auto inverse = std::dynamic_pointer_cast<MorrowResultsForeignKeyModel>(copyWithZone());
    if (!inverse)
        inverse = std::make_shared<MorrowResultsForeignKeyModel>();
    inverse->setParentTablePath(targetTablePath());
    inverse->setTargetTablePath(parentTablePath());
    // New pairs are needed because the copy shares its maps with this key; swapping them in place
    // would turn this key round too. A pair customer_id -> id becomes id -> customer_id.
    ColumnMapping reversed;
    for (const auto& map : columnMapping()) {
        reversed.append(std::make_shared<MorrowForeignKeyColumnMapModel>(map ? map->targetColumn() : QString(),
                                                                         map ? map->localColumn() : QString()));
    }
    inverse->setColumnMapping(reversed);
    return inverse;
}

QString MorrowResultsForeignKeyModel::joinClause(const MorrowDBC& dbc, bool escapeTableNames, bool includeSrcTable,
                                                 bool includeJoin) const
{
    return joinClause(dbc, escapeTableNames, includeSrcTable, includeJoin, parentTablePath(), targetTablePath());
}

// The given paths replace the key's own tables in the text, while the column pairs still come from
// the key.
QString MorrowResultsForeignKeyModel::joinClause(const MorrowDBC& dbc, bool escapeTableNames, bool includeSrcTable,
                                                 bool includeJoin, const QStringList& parentTablePath,
                                                 const QStringList& dstTablePath) const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc.escaper();
    const QString parentText = escapeTableNames ? escaper->escapeObjectPath(parentTablePath)
                                                : parentTablePath.join(u'.');
    const QString targetText = escapeTableNames ? escaper->escapeObjectPath(dstTablePath) : dstTablePath.join(u'.');

    // A key of a table onto itself needs two names for the one table.
    const bool aliased = parentText.compare(targetText, Qt::CaseInsensitive) == 0;
    const QString parentName = aliased ? QStringLiteral("A") : parentText;
    const QString targetName = aliased ? QStringLiteral("B") : targetText;

    QStringList conditions;
    for (const auto& map : columnMapping()) {
        conditions.append(QStringLiteral("%1.%2 = %3.%4")
                              .arg(parentName, escaper->escapeObject(map ? map->localColumn() : QString()),
                                   targetName, escaper->escapeObject(map ? map->targetColumn() : QString())));
    }

    // With both flags set, orders.customer_id -> customers.id gives "orders JOIN customers ON
    // orders.customer_id = customers.id", apart from any quoting the escaper adds. With both off,
    // the text starts at "customers ON".
    QString text;
    if (includeSrcTable) {
        text += parentText + u' ';
        if (aliased)
            text += QStringLiteral("AS %1 ").arg(parentName);
    }
    if (includeJoin)
        text += QStringLiteral("JOIN ");
    text += targetText + u' ';
    if (aliased)
        text += QStringLiteral("AS %1 ").arg(targetName);
    text += QStringLiteral("ON ");
    // A single condition stands bare; two are grouped as (x AND y).
    if (conditions.size() == 1)
        text += conditions.first();
    else
        text += QStringLiteral(" (%1)").arg(conditions.join(QStringLiteral(" AND ")));
    return text.replace(QStringLiteral("  "), QStringLiteral(" "));
}
