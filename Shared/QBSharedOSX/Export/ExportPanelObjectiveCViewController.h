#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Export/ExportImportViewController.h>

// The XML and JSON exports' panel: the table list alone.
class QBSHARED_EXPORT ExportPanelObjectiveCViewController : public ExportImportViewController {
    Q_OBJECT

public:
    explicit ExportPanelObjectiveCViewController(QWidget* parent = nullptr);
};
