#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Export/MorrowExportableEntry.h>

#include <QList>
#include <QString>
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
    // Written at the start and at the end of every script file, around the
    // objects and the post-script: a session setting the loading needs, and
    // its undoing. The base writes neither.
    virtual QString scriptPrologue() const;
    virtual QString scriptEpilogue() const;
};
