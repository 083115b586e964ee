/*
 * Declares the exporter of one procedure, which adds to the shared routine exporter only a
 * constructor and a factory(), the latter defined by macro in MySQLExportLogic.cpp.
 */
#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>

#include <QStringList>
#include <MorrowMySQLCore/Export/MySQLExportRoutineLogic.h>

class MORROWMYSQLCORE_EXPORT MySQLExportProcedureLogic : public MySQLExportRoutineLogic {
public:
    MySQLExportProcedureLogic(const QStringList& path, ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
};
