#pragma once

#include "QBSharedExport.h"
#include <MorrowCore/Grid/MorrowExportObjectLogic.h>

#include <QMetaType>
#include <QString>

// One object type a connector can script, and the exporter that scripts one
// object of it. Entries are matched against objectType (singular by
// convention: "Table" also finds the group "Tables").
struct QBSHARED_EXPORT MorrowExportObjectMapping {
    QString objectType;
    MorrowExportObjectLogic::Factory exporter;
};

// What the object export window checks when it has loaded the entries.
struct QBSHARED_EXPORT MorrowExportWizardDefaultSelectionObject {
    enum SelectionType : qint32 { SelectNothing = 0, SelectAll = 1, SelectGroup = 2, SelectEntry = 3 };
    qint32 selectionType = SelectNothing;
    // The group name (kind 2), or the group name, "." and the entry name (kind 3).
    QString selectionDisplay;
};

Q_DECLARE_METATYPE(MorrowExportWizardDefaultSelectionObject)
