/*
 * Stores the index model for the index actions and tells whether two actions concern the same
 * index.
 */
#include "Designer/SnowflakeAlterTableIndexAction.h"

#include "Designer/SnowflakeIndexModel.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableAction.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <memory>

SnowflakeAlterTableIndexAction::SnowflakeAlterTableIndexAction(const QStringList& tablePath,
                                                               std::shared_ptr<SnowflakeIndexModel> index,
                                                               std::shared_ptr<MorrowDBC> dbc)
    : MorrowSnowflakeAlterTableAction(tablePath, std::move(dbc)), m_index(std::move(index))
{
}

// SnowflakeAlterTableLogic::addAction calls this to find an earlier action about the same entry.
bool SnowflakeAlterTableIndexAction::hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const
{
    // The cast gives null for column and foreign-key actions, so they don't match.
    const auto* index = dynamic_cast<const SnowflakeAlterTableIndexAction*>(&other);
    // One shared model matches at once; otherwise the models' values decide.
    return index && (index->m_index == m_index || *index->m_index == *m_index);
}
