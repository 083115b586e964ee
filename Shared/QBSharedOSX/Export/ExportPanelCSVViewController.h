#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Export/ExportImportViewController.h>

class QCheckBox;
class QComboBox;

// The CSV export panel: a header row, the field separator (one character;
// the list also offers a tab, which cannot be typed into a field) and NULL
// as an empty field.
class QBSHARED_EXPORT ExportPanelCSVViewController : public ExportImportViewController {
    Q_OBJECT

public:
    explicit ExportPanelCSVViewController(QWidget* parent = nullptr);
    QCheckBox* exportCSVHeaders() const { return m_exportCSVHeaders; }
    QComboBox* csvSeperatorComboBox() const { return m_csvSeperatorComboBox; }
    QCheckBox* exportNullsAsEmpotyStringButtonCell() const { return m_exportNullsAsEmpotyStringButtonCell; }
    bool exportNullAsEmptyString() const;

protected:
    void addOptions(QVBoxLayout* layout) override;
    void viewDidLoad() override;

private:
    QCheckBox* m_exportCSVHeaders = nullptr;
    QComboBox* m_csvSeperatorComboBox = nullptr;
    QCheckBox* m_exportNullsAsEmpotyStringButtonCell = nullptr;
};
