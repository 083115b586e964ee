/*
 * Supplies the text comparison that the designer's index, foreign-key and trigger models use in
 * their equality operators.
 */
#include "Designer/PostgresDesignerModels.h"

#include "Designer/PostgresAlterTableLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

namespace PostgresDesignerModels {

// QString's == takes a null and an empty text as equal; case and blanks still count.
bool designerSameText(const QString& a, const QString& b)
{
    return a == b;
}

} // namespace PostgresDesignerModels

