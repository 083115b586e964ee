/*
 * Renders a character set as one string with its collations nested in brackets. The arg call fills
 * all four markers in one pass, so a percent mark in a description stays plain text.
 */
#include "Operations/MySQLCharacterSet.h"

#include "Operations/CreateMySQLDatabaseWindowController.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

QString MySQLCharacterSet::description() const
{
    return QStringLiteral("MySQLCharacterSet(name: %1, descriptionText: %2, isDefault: %3, collations: %4)")
        .arg(name, descriptionText, MySQLDatabaseSheet::mySQLDatabaseSheetBool(isDefault), MySQLDatabaseSheet::mySQLDatabaseSheetList(collations));
}
