#pragma once

// Another folder's header by its library path.
#include <QBSharedOSX/Clean/CleanSheet.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
