/*
 * Fits the general object export to SQL Server by supplying its schema script writer, made anew on
 * each call; the base class takes over the connection.
 */
#include "Export/MSSQLExportLogic.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <MorrowMSSQLCore/Export/MSSQLExportSchemaCreationLogic.h>

MSSQLExportLogic::MSSQLExportLogic(std::shared_ptr<MorrowDBC> dbc)
    : MorrowExportLogic(std::move(dbc))
{
}

std::shared_ptr<MorrowExportSchemaCreationLogic> MSSQLExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<MSSQLExportSchemaCreationLogic>();
}
