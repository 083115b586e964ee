#include "Tree/MSSQLDatabaseTreeContextHelper.h"

#include <MorrowMSSQLCore/Export/MSSQLExportLogic.h>

QList<MorrowExportObjectMapping> MSSQLDatabaseTreeContextHelper::exportObjectMappers() const
{
    using Kind = MSSQLExportRoutineLogic::Kind;
    return {{QStringLiteral("Table"), MSSQLExportTableLogic::factory()},
            {QStringLiteral("View"), MSSQLExportRoutineLogic::factory(Kind::View)},
            {QStringLiteral("Procedure"), MSSQLExportRoutineLogic::factory(Kind::Procedure)},
            {QStringLiteral("Function"), MSSQLExportRoutineLogic::factory(Kind::Function)},
            {QStringLiteral("Type"), MSSQLExportRoutineLogic::factory(Kind::Type)}};
}
