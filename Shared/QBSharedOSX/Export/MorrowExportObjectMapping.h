#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>
#include <MorrowCore/Export/MorrowExportObjectLogic.h>

#include <QMetaType>
#include <QString>

// One object type a connector can script, and the exporter that scripts one
// object of it. Entries are matched against objectType (singular by
// convention: "Table" also finds the group "Tables").
struct QBSHARED_EXPORT MorrowExportObjectMapping {
    QString objectType;
    MorrowExportObjectLogic::Factory exporter;
};

Q_DECLARE_METATYPE(MorrowExportWizardDefaultSelectionObject)
