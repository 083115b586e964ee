#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>

// CREATE SCHEMA, behind an existence test, of every schema of the entries
// but dbo and sys, in name order.
class MORROWMSSQLCORE_EXPORT MSSQLExportSchemaCreationLogic : public MorrowExportSchemaCreationLogic {
public:
    void schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries, QIODevice* fileHandle,
                                         QStringConverter::Encoding targetEncoding) override;
    // The script of one schema.
    static QString schemaCreationText(const QString& schema);
};
