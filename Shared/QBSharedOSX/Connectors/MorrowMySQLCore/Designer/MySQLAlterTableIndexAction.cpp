/*
 * Stores what an index action works on and decides whether two actions concern the same index.
 */
#include "Designer/MySQLAlterTableIndexAction.h"

#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

// Indexes.

MySQLAlterTableIndexAction::MySQLAlterTableIndexAction(const QStringList& tablePath,
                                                       std::shared_ptr<MySQLIndexModel> index,
                                                       std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(tablePath)
    , m_index(std::move(index))
    , m_dbc(std::move(dbc))
{
}

// Any index action matches, whatever its subclass, so a drop can find the edit it replaces.
// Indexes are compared by the model's own equality, not by address; another kind of action gives
// false.
bool MySQLAlterTableIndexAction::representsSameObject(const MorrowMySQLAlterTableAction& other) const
{
    const auto* index = dynamic_cast<const MySQLAlterTableIndexAction*>(&other);
    return index && *index->m_index == *m_index;
}
