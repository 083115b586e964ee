#pragma once

#include <QBSharedOSX/Sheets/MorrowRenameTableView.h>

// What the rename form tells its window: the user cancelled, or accepted a
// trimmed, non-empty name.
using SQLiteRenameTableViewDelegate = MorrowRenameTableViewDelegate;
