/*
 * Gives at most one creation query for an index; a model without an edited copy yields one only
 * when it is new.
 */
#include "Designer/MySQLAlterTableAlterIndexAction.h"

#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList MySQLAlterTableAlterIndexAction::queriesForAction() const
{
    const auto& index = indexModel();
    const auto edited = index->modifiedIndex();
    if (!edited)
        return index->isNewIndex ? QStringList{index->creationQueryForTable(tablePath(), dbc())} : QStringList();
    if (!edited->isNewIndex && *index == *edited)
        return {};
    // The loaded name goes along because the server still knows the index by it, even if the edit
    // renamed it.
    if (!index->isNewIndex)
        return {edited->creationQueryForTable(tablePath(), index->indexName, dbc())};
    return {edited->creationQueryForTable(tablePath(), dbc())};
}
