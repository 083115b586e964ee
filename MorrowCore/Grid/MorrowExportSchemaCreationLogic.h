#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Grid/MorrowExportableEntry.h>

#include <QList>
#include <QStringConverter>

class QIODevice;

// Writes, before any object's script, the statements the selected objects
// need. The base writes nothing.
class MORROWCORE_EXPORT MorrowExportSchemaCreationLogic {
public:
    virtual ~MorrowExportSchemaCreationLogic();
    // The file is null when every object goes to a file of its own.
    virtual void schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries, QIODevice* fileHandle,
                                                 QStringConverter::Encoding targetEncoding);
};
