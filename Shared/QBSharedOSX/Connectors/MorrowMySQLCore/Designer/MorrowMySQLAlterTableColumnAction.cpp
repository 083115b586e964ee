/*
 * Stores what a column action needs and decides when two actions concern the same column.
 */
#include "Designer/MorrowMySQLAlterTableColumnAction.h"

#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

// Columns.

MorrowMySQLAlterTableColumnAction::MorrowMySQLAlterTableColumnAction(const QStringList& tablePath,
                                                                     std::shared_ptr<MySQLColumnModel> column,
                                                                     std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(tablePath)
    , m_column(std::move(column))
    , m_dbc(std::move(dbc))
{
}

// The cast gives null for an action of another kind, which then never matches, but it accepts
// classes derived from this one. Two different kinds of column action on one model therefore count
// as the same object.
bool MorrowMySQLAlterTableColumnAction::representsSameObject(const MorrowMySQLAlterTableAction& other) const
{
    const auto* column = dynamic_cast<const MorrowMySQLAlterTableColumnAction*>(&other);
    return column && column->m_column == m_column;
}
