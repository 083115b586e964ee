/*
 * Adds three check boxes for the kinds of SQL statements below the base class's table list. CREATE
 * and INSERT start ticked, DROP starts unticked.
 */
#include "ExportPanelMySQLViewController.h"

#include <QBSharedOSX/Export/ExportImportViewController.h>

#include <QCheckBox>
#include <QVBoxLayout>

ExportPanelMySQLViewController::ExportPanelMySQLViewController(QWidget* parent) : ExportImportViewController(parent) {}

void ExportPanelMySQLViewController::addOptions(QVBoxLayout* layout)
{
    // Each box gets this view as its parent, which therefore deletes it.
    m_includeDropStatement = new QCheckBox(tr("Include DROP TABLE statements"), this);
    m_includeCreateStatement = new QCheckBox(tr("Include CREATE TABLE statements"), this);
    m_includeInsertStatement = new QCheckBox(tr("Include INSERT statements"), this);
    m_includeCreateStatement->setChecked(true);
    m_includeInsertStatement->setChecked(true);
    layout->addWidget(m_includeDropStatement);
    layout->addWidget(m_includeCreateStatement);
    layout->addWidget(m_includeInsertStatement);
}

#include "moc_ExportPanelMySQLViewController.cpp"
