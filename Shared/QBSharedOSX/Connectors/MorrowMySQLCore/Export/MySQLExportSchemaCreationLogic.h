#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Grid/MorrowExportTableLogic.h>

// Foreign-key checks are off while a script loads, as the engine's own dump
// does: tables come in name order, and keys point both ways. Texts written
// for a server without backslash escapes load in that mode wherever the
// script goes.
class MORROWMYSQLCORE_EXPORT MySQLExportSchemaCreationLogic : public MorrowExportSchemaCreationLogic {
public:
    explicit MySQLExportSchemaCreationLogic(bool literalsWithoutBackslashEscapes = false);
    QString scriptPrologue() const override;
    QString scriptEpilogue() const override;

private:
    const bool m_literalsWithoutBackslashEscapes;
};
