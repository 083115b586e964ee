/*
 * Ties a table designer action to one column model and its table path, and decides when two
 * actions concern the same column.
 */
#include "Designer/MorrowPostgresAlterTableColumnAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

MorrowPostgresAlterTableColumnAction::MorrowPostgresAlterTableColumnAction(const QStringList& tablePath,
                                                                           std::shared_ptr<PostgresColumnModel> column,
                                                                           std::shared_ptr<MorrowDBC> dbc)
    : MorrowPostgresAlterTableAction(std::move(dbc))
    , m_tablePath(tablePath)
    , m_column(std::move(column))
{
}

// Compares the shared pointers, so two models with equal content still count as different columns.
// The cast gives null for an action of another kind, and the answer is then false.
bool MorrowPostgresAlterTableColumnAction::hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const
{
    const auto* column = dynamic_cast<const MorrowPostgresAlterTableColumnAction*>(&other);
    return column && column->m_column == m_column;
}
