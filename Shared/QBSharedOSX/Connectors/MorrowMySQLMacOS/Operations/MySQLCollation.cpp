/*
 * Renders a collation as text. MySQLCharacterSet's description nests this string for each of its
 * collations, so a change here shows there too.
 */
#include "Operations/MySQLCollation.h"

#include "Operations/CreateMySQLDatabaseWindowController.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

QString MySQLCollation::description() const
{
    return QStringLiteral("MySQLCollation(name: %1, isDefault: %2)").arg(name, MySQLDatabaseSheet::mySQLDatabaseSheetBool(isDefault));
}
