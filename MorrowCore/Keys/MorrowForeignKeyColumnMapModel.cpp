/*
 * Holds one column pair of a foreign key as two strings; comparing and exporting treat a null
 * column like an empty one.
 */
#include "MorrowForeignKeyColumnMapModel.h"

MorrowForeignKeyColumnMapModel::MorrowForeignKeyColumnMapModel(const QString& localColumn,
                                                               const QString& targetColumn)
    : m_localColumn(localColumn)
    , m_targetColumn(targetColumn)
{
}

bool MorrowForeignKeyColumnMapModel::operator==(const MorrowForeignKeyColumnMapModel& other) const
{
    // QString compares a null string equal to an empty one.
    return m_targetColumn == other.m_targetColumn && m_localColumn == other.m_localColumn;
}

std::shared_ptr<MorrowForeignKeyColumnMapModel> MorrowForeignKeyColumnMapModel::copyWithZone() const
{
    // The copy is independent: setting a column on it leaves the receiver, which several keys may
    // share, unchanged.
    return std::make_shared<MorrowForeignKeyColumnMapModel>(m_localColumn, m_targetColumn);
}

QVariantMap MorrowForeignKeyColumnMapModel::dictionaryRepresentation() const
{
    // Both entries hold a non-null string, so readers of the map need no null check.
    return {
        {QStringLiteral("localColumn"), m_localColumn.isNull() ? QStringLiteral("") : m_localColumn},
        {QStringLiteral("targetColumn"), m_targetColumn.isNull() ? QStringLiteral("") : m_targetColumn},
    };
}
