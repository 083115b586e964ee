/*
 * Base of the table designer's actions: it stores the connection and leaves statements, path,
 * new-entry test and identity test to subclasses. Those four bodies only run
 * QB_MUST_BE_OVERRIDDEN, so a concrete action has to override each one that is called on it.
 */
#include "Designer/MorrowPostgresAlterTableAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

// Actions.

MorrowPostgresAlterTableAction::MorrowPostgresAlterTableAction(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
}

MorrowPostgresAlterTableAction::~MorrowPostgresAlterTableAction() = default;

QStringList MorrowPostgresAlterTableAction::queriesForAction() const
{
    QB_MUST_BE_OVERRIDDEN("queriesForAction");
}

// Returns a reference, so an override must hand out a path that outlives the call, such as a
// member.
const QStringList& MorrowPostgresAlterTableAction::tablePath() const
{
    QB_MUST_BE_OVERRIDDEN("tablePath");
}

bool MorrowPostgresAlterTableAction::isNewEntry() const
{
    QB_MUST_BE_OVERRIDDEN("isNewEntry");
}

bool MorrowPostgresAlterTableAction::hasSameRepresentedObject(const MorrowPostgresAlterTableAction&) const
{
    QB_MUST_BE_OVERRIDDEN("representedObject");
}
