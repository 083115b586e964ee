#pragma once

#include "QBSharedExport.h"

#include <QString>

// What the object export window checks when it has loaded the entries.
struct QBSHARED_EXPORT MorrowExportWizardDefaultSelectionObject {
    enum SelectionType : qint32 { SelectNothing = 0, SelectAll = 1, SelectGroup = 2, SelectEntry = 3 };
    qint32 selectionType = SelectNothing;
    // The group name (kind 2), or the group name, "." and the entry name (kind 3).
    QString selectionDisplay;
};
