#include "Tree/MSSQLDatabaseTreeEntryStoredProcedureParameter.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include "Tree/MSSQLDatabaseTreeEntryServer.h"

QIcon MSSQLDatabaseTreeEntryStoredProcedureParameter::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedureParameter"));
}
