/*
 * Defines the delegate interface's destructor out of line, anchoring its vtable here.
 */
#include "Files/SQLiteFileWatcherDelegate.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <sys/stat.h>

SQLiteFileWatcherDelegate::~SQLiteFileWatcherDelegate() = default;
