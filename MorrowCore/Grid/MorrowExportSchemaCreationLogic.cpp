/*
 * Leaves the output device untouched, so an export that uses this base class gets no prelude text.
 */
#include "MorrowExportSchemaCreationLogic.h"

MorrowExportSchemaCreationLogic::~MorrowExportSchemaCreationLogic() = default;

void MorrowExportSchemaCreationLogic::schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>&, QIODevice*,
                                                                      QStringConverter::Encoding)
{
}
