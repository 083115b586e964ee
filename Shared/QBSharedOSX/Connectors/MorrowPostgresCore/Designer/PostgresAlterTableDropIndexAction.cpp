/*
 * Drops an index by name; the statement takes no table, and PostgreSQL refuses it for an index
 * that backs a primary key or unique constraint.
 */
#include "Designer/PostgresAlterTableDropIndexAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList PostgresAlterTableDropIndexAction::queriesForAction() const
{
    return {QStringLiteral("DROP INDEX %1;").arg(dbc()->escaper()->escapeObject(indexModel()->indexName))};
}
