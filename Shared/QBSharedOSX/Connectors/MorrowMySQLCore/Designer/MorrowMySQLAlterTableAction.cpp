/*
 * Base bodies for a designer action, each of which only reports that a subclass has to supply the
 * method. The bodies hold no return statement, so control must not get past the macro. The delete
 * flag and the restore queries are different: they have working defaults in the class itself.
 */
#include "Designer/MorrowMySQLAlterTableAction.h"

#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

// Base.

MorrowMySQLAlterTableAction::~MorrowMySQLAlterTableAction() = default;

QStringList MorrowMySQLAlterTableAction::queriesForAction() const
{
    QB_MUST_BE_OVERRIDDEN("queriesForAction");
}

std::shared_ptr<void> MorrowMySQLAlterTableAction::representedObject() const
{
    QB_MUST_BE_OVERRIDDEN("representedObject");
}

const QStringList& MorrowMySQLAlterTableAction::tablePath() const
{
    QB_MUST_BE_OVERRIDDEN("tablePath");
}

bool MorrowMySQLAlterTableAction::isNewEntry() const
{
    QB_MUST_BE_OVERRIDDEN("isNewEntry");
}

bool MorrowMySQLAlterTableAction::representsSameObject(const MorrowMySQLAlterTableAction&) const
{
    QB_MUST_BE_OVERRIDDEN("representedObject");
}
