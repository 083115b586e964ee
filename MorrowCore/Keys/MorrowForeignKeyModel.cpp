/*
 * Copies a foreign key and describes it as a map of texts. Copying goes through the virtual
 * makeInstance, so the copy has the class an override creates, and the setters then fill its three
 * lists.
 */
#include "MorrowForeignKeyModel.h"

#include "Keys/MorrowForeignKeyColumnMapModel.h"

MorrowForeignKeyModel::~MorrowForeignKeyModel() = default;

std::shared_ptr<MorrowForeignKeyModel> MorrowForeignKeyModel::makeInstance() const
{
    return std::make_shared<MorrowForeignKeyModel>();
}

std::shared_ptr<MorrowForeignKeyModel> MorrowForeignKeyModel::copyWithZone() const
{
    auto copy = makeInstance();
    copy->setParentTablePath(m_parentTablePath);
    copy->setTargetTablePath(m_targetTablePath);
    // Only the list is copied; changing a pair through the copy also changes the receiver's.
    copy->setColumnMapping(m_columnMapping);
    return copy;
}

QVariantMap MorrowForeignKeyModel::dictionaryRepresentation() const
{
    const auto joined = [](const QStringList& path) {
        return path.isEmpty() ? QStringLiteral("<nil>") : path.join(u',');
    };
    QStringList columns;
    // A null map still yields a text, so texts and pairs match in number.
    for (const auto& map : m_columnMapping)
        columns.append(QStringLiteral("%1 -> %2").arg(map ? map->localColumn() : QString(),
                                                      map ? map->targetColumn() : QString()));
    return {
        {QStringLiteral("targetTable"), joined(m_targetTablePath)},
        {QStringLiteral("parentTablePath"), joined(m_parentTablePath)},
        {QStringLiteral("columns"), columns},
    };
}
