/*
 * Makes the creation text for an index, passing the held index along as well when an existing one
 * has a modified copy.
 */
#include "Designer/PostgresAlterTableAlterIndexAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList PostgresAlterTableAlterIndexAction::queriesForAction() const
{
    const auto& index = indexModel();
    const auto modified = index->modifiedIndex();
    // A copy equal by value to the original gives no statement, unless the copy is marked new,
    // because that index still has to be created.
    if (modified && !modified->isNewIndex && *index == *modified)
        return {};
    const QString text = !index->isNewIndex && modified ? modified->creationQuery(tablePath(), index.get(), dbc())
                                                        : (modified ? modified : index)->creationQuery(tablePath(), nullptr, dbc());
    return {text};
}
