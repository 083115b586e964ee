#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowCreateDatabaseWindowController.h>

#include <QString>

struct MORROWMYSQLMACOS_EXPORT MySQLCollation {
    QString name;
    // The default collation of its character set.
    bool isDefault = false;
    QString description() const;
};
