/*
 * Holds the table and index that the index actions work on, and matches actions by index so that
 * addAction() keeps no duplicates.
 */
#include "Designer/PostgresAlterTableIndexAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

PostgresAlterTableIndexAction::PostgresAlterTableIndexAction(const QStringList& tablePath,
                                                             std::shared_ptr<PostgresIndexModel> index,
                                                             std::shared_ptr<MorrowDBC> dbc)
    : MorrowPostgresAlterTableAction(std::move(dbc))
    , m_tablePath(tablePath)
    , m_index(std::move(index))
{
}

bool PostgresAlterTableIndexAction::hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const
{
    const auto* index = dynamic_cast<const PostgresAlterTableIndexAction*>(&other);
    // Compares the models by value, not by pointer: two separately built models that are equal
    // count as one index. An action of another kind fails the cast and never matches.
    return index && *index->m_index == *m_index;
}
