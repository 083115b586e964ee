#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Grid/MorrowExportTableLogic.h>

// Foreign-key checks are off while a script loads, as the engine's own dump
// does: tables come in name order, and keys point both ways. The rows'
// texts are written with backslash escapes, whatever server they came from,
// and the script loads in a mode without NO_BACKSLASH_ESCAPES: that mode
// has no escape for a carriage return, which the mariadb client drops from
// a CR LF. The session's modes are restored at the end.
class MORROWMYSQLCORE_EXPORT MySQLExportSchemaCreationLogic : public MorrowExportSchemaCreationLogic {
public:
    QString scriptPrologue() const override;
    QString scriptEpilogue() const override;
};
