/*
 * Ties the shared routine exporter to functions: the constructor only passes on Kind::Function
 * with its arguments, and the base class does the reading and writing.
 */
#include "Export/MySQLExportFunctionLogic.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

MySQLExportFunctionLogic::MySQLExportFunctionLogic(const QStringList& path, ProgressBlock progressBlock,
                                                   std::shared_ptr<MorrowDBC> dbc)
    : MySQLExportRoutineLogic(Kind::Function, path, std::move(progressBlock), std::move(dbc))
{
}
