/*
 * Defines the interface's virtual destructor out of line; its two operations are left to
 * implementing classes.
 */
#include "Operations/CreateMySQLDatabaseDelegate.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

CreateMySQLDatabaseDelegate::~CreateMySQLDatabaseDelegate() = default;
