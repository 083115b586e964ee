/*
 * Holds the base class bodies of the action methods that a concrete action has to replace: each
 * only invokes QB_MUST_BE_OVERRIDDEN with its own name, so the base produces no SQL.
 */
#include "Designer/MSSQLAlterTableAction.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <QStringList>

#include <memory>

MSSQLAlterTableAction::~MSSQLAlterTableAction() = default;

QStringList MSSQLAlterTableAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>&) const
{
    QB_MUST_BE_OVERRIDDEN("queriesForAction");
}

std::shared_ptr<void> MSSQLAlterTableAction::representedObject() const
{
    QB_MUST_BE_OVERRIDDEN("representedObject");
}

const QStringList& MSSQLAlterTableAction::tablePath() const
{
    QB_MUST_BE_OVERRIDDEN("tablePath");
}

bool MSSQLAlterTableAction::isNewEntry() const
{
    QB_MUST_BE_OVERRIDDEN("isNewEntry");
}
