/*
 * Gives the shared no-databases entry a class name of its own for Postgres; all other behaviour
 * comes from the base class.
 */
#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeNoDatabasesEntry.h>

#include <QBCore/Platform/QBNotificationCenter.h>

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryNoDatabases : public QBDatabaseTreeNoDatabasesEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryNoDatabases"); }
};
