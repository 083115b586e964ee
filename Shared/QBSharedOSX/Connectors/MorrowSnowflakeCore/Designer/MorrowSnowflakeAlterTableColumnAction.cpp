/*
 * Ties a designer change to one column model and tells whether two changes are about the same
 * column.
 */
#include "Designer/MorrowSnowflakeAlterTableColumnAction.h"

#include "Designer/SnowflakeColumnModel.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableAction.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <memory>

MorrowSnowflakeAlterTableColumnAction::MorrowSnowflakeAlterTableColumnAction(const QStringList& tablePath,
                                                                             std::shared_ptr<SnowflakeColumnModel> column,
                                                                             std::shared_ptr<MorrowDBC> dbc)
    : MorrowSnowflakeAlterTableAction(tablePath, std::move(dbc)), m_column(std::move(column))
{
}

bool MorrowSnowflakeAlterTableColumnAction::hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const
{
    // An action of another kind casts to null and never matches. Models are compared by pointer,
    // so a renamed column still matches itself, while two models with equal names do not.
    const auto* column = dynamic_cast<const MorrowSnowflakeAlterTableColumnAction*>(&other);
    return column && column->m_column == m_column;
}
