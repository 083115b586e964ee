/*
 * Renders the options as text: the preselected pair first, then each character set through its own
 * description, which in turn lists its collations in brackets.
 */
#include "Operations/MySQLEngineOptions.h"

#include "Operations/CreateMySQLDatabaseWindowController.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

QString MySQLEngineOptions::description() const
{
    return QStringLiteral("MySQLEngineOptions(defaultCharacterSet: %1, defaultCollation: %2, characterSets: %3)")
        .arg(defaultCharacterSet, defaultCollation, MySQLDatabaseSheet::mySQLDatabaseSheetList(characterSets));
}
