/*
 * Adds nothing to the base class, whose empty addOptions leaves just the table list.
 */
#include "ExportPanelObjectiveCViewController.h"

#include <QBSharedOSX/Export/ExportImportViewController.h>

ExportPanelObjectiveCViewController::ExportPanelObjectiveCViewController(QWidget* parent)
    : ExportImportViewController(parent)
{
}

#include "moc_ExportPanelObjectiveCViewController.cpp"
