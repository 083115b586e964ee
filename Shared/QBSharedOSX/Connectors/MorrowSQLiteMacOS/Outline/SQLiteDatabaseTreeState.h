#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Outline/MorrowSQLiteDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QPoint>
#include <QSet>

#include <optional>

// One saved state of the outline around a reload, in memory only.
class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeState {
public:
    QSet<QString> expandedItemIdentifiers;
    std::optional<QString> selectedItemIdentifier;
    QPoint scrollPosition{0, 0};
};
