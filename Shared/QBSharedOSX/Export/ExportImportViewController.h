#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QTableWidget;
class QTableWidgetItem;

// The table list of the SQLite table exports' panels: one row per table with
// a check box. The caller sets the names and the starting checks before the
// view is shown and reads the checks back after the panel closed; the
// export itself is the caller's.
class QBSHARED_EXPORT ExportImportViewController : public QBViewController {
    Q_OBJECT

public:
    explicit ExportImportViewController(QWidget* parent = nullptr);
    ~ExportImportViewController() override;

    const QStringList& tableNames() const { return m_tableNames; }
    void setTableNames(const QStringList& tableNames);
    // One number per table: non-zero means the table is exported.
    const QList<int>& exportCheckItems() const { return m_exportCheckItems; }
    void setExportCheckItems(const QList<int>& items);
    QTableWidget* exportTableView() const { return m_exportTableView; }
    void setExportTableView(QTableWidget* tableView);

    // The user toggled a row: the value replaces the row's number, then the table reloads.
    void setObjectValue(int row, int value);
    // Ticks every table (true) or none, as the panel's Select All and Select None do.
    void setAllChecked(bool checked);
    void reloadData();

protected:
    void loadView() override;
    // Where subclasses put their own options, under the table.
    virtual void addOptions(class QVBoxLayout* layout);

private:
    void onItemChanged(QTableWidgetItem* item);

    QTableWidget* m_exportTableView = nullptr;
    QList<int> m_exportCheckItems;
    QStringList m_tableNames;
    bool m_reloading = false;
};

