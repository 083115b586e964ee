/*
 * Ties the shared routine exporter to procedures: Kind::Procedure makes the base class use the
 * procedure script, which brings its own DROP line.
 */
#include "Export/MySQLExportProcedureLogic.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

MySQLExportProcedureLogic::MySQLExportProcedureLogic(const QStringList& path, ProgressBlock progressBlock,
                                                     std::shared_ptr<MorrowDBC> dbc)
    : MySQLExportRoutineLogic(Kind::Procedure, path, std::move(progressBlock), std::move(dbc))
{
}
