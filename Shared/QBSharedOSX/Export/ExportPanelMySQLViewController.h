/*
 * Declares a table list panel with three check boxes, which callers read through the getters.
 */
#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Export/ExportImportViewController.h>

class QCheckBox;

// The SQL export panel: DROP, CREATE and INSERT statements, each optional.
class QBSHARED_EXPORT ExportPanelMySQLViewController : public ExportImportViewController {
    Q_OBJECT

public:
    explicit ExportPanelMySQLViewController(QWidget* parent = nullptr);
    // The getters return null until addOptions has run, which the base class's loadView does, so
    // the view must be loaded before a box is read or set.
    QCheckBox* includeDropStatement() const { return m_includeDropStatement; }
    QCheckBox* includeCreateStatement() const { return m_includeCreateStatement; }
    QCheckBox* includeInsertStatement() const { return m_includeInsertStatement; }

protected:
    void addOptions(QVBoxLayout* layout) override;

private:
    QCheckBox* m_includeDropStatement = nullptr;
    QCheckBox* m_includeCreateStatement = nullptr;
    QCheckBox* m_includeInsertStatement = nullptr;
};
