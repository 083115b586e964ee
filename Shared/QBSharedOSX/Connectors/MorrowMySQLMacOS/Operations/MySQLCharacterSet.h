/*
 * Holds one server character set together with the collations that belong to it, as plain values
 * for the sheet and its delegate.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowCreateDatabaseWindowController.h>

#include <QList>
#include <QString>
#include <MorrowMySQLMacOS/Operations/MySQLCollation.h>

struct MORROWMYSQLMACOS_EXPORT MySQLCharacterSet {
    QString name;
    // Empty when the server gives none.
    QString descriptionText;
    QList<MySQLCollation> collations;
    bool isDefault = false;
    QString description() const;
};
