/*
 * Carries the server's character sets and the pair to preselect, which is kept by name and so must
 * be looked up in the list.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowCreateDatabaseWindowController.h>

#include <QList>
#include <QString>
#include <MorrowMySQLMacOS/Operations/MySQLCharacterSet.h>

struct MORROWMYSQLMACOS_EXPORT MySQLEngineOptions {
    QList<MySQLCharacterSet> characterSets;
    // The pair to preselect; may name nothing listed.
    QString defaultCharacterSet;
    QString defaultCollation;
    QString description() const;
};
