/*
 * Supplies the defaults for a connector whose scripts need no setup: nothing is written, so a null
 * file does no harm, and both texts come back empty.
 */
#include "MorrowExportSchemaCreationLogic.h"

MorrowExportSchemaCreationLogic::~MorrowExportSchemaCreationLogic() = default;

void MorrowExportSchemaCreationLogic::schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>&, QIODevice*,
                                                                      QStringConverter::Encoding)
{
}

QString MorrowExportSchemaCreationLogic::scriptPrologue() const
{
    return QString();
}

QString MorrowExportSchemaCreationLogic::scriptEpilogue() const
{
    return QString();
}
