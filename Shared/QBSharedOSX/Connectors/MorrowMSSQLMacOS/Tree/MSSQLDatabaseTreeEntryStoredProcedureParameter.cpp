/*
 * Supplies the icon that the tree shows beside a parameter of a stored procedure.
 */
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedureParameter.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

QIcon MSSQLDatabaseTreeEntryStoredProcedureParameter::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedureParameter"));
}
