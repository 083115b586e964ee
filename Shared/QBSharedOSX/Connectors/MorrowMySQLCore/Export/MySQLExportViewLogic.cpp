/*
 * Sets up the export of a view by passing the view kind, path, progress block and connection to
 * the routine export logic it derives from.
 */
#include "Export/MySQLExportViewLogic.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

MySQLExportViewLogic::MySQLExportViewLogic(const QStringList& path, ProgressBlock progressBlock,
                                           std::shared_ptr<MorrowDBC> dbc)
    : MySQLExportRoutineLogic(Kind::View, path, std::move(progressBlock), std::move(dbc))
{
}
