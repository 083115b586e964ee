#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

// The options shown inside the panels of the SQLite document's table
// exports: the document's tables with one check box each. It holds state
// only; the exporter reads it back after the panel closed.
class MORROWSQLITEMACOS_EXPORT SQLiteExportTablesPanel : public QBViewController {
    Q_OBJECT

public:
    explicit SQLiteExportTablesPanel(QWidget* parent = nullptr);
    ~SQLiteExportTablesPanel() override;

    const QStringList& tableNames() const { return m_tableNames; }
    void setTableNames(const QStringList& names);
    // One state per name, in the same order; set before the panel shows.
    void setExportCheckItems(const QList<bool>& items);
    // The states after the user's changes.
    const QList<bool>& exportCheckItems() const { return m_exportCheckItems; }

    QListWidget* exportTableView();
    // Ticks every table (true) or none.
    void setAllChecked(bool checked);

protected:
    void loadView() override;
    // Where a subclass adds its own options, below the table list.
    virtual void addOptions(class QVBoxLayout* layout);

private:
    void reloadTableView();
    void itemChanged(QListWidgetItem* item);

    QStringList m_tableNames;
    QList<bool> m_exportCheckItems;
    QListWidget* m_exportTableView = nullptr;
    bool m_reloading = false;
};

// The script options of the MySQL export.
class MORROWSQLITEMACOS_EXPORT SQLiteExportMySQLPanel : public SQLiteExportTablesPanel {
    Q_OBJECT

public:
    explicit SQLiteExportMySQLPanel(QWidget* parent = nullptr);

    QCheckBox* includeDropStatement();
    QCheckBox* includeCreateStatement();
    QCheckBox* includeInsertStatement();

protected:
    void addOptions(QVBoxLayout* layout) override;

private:
    QCheckBox* m_includeDropStatement = nullptr;
    QCheckBox* m_includeCreateStatement = nullptr;
    QCheckBox* m_includeInsertStatement = nullptr;
};

// The CSV options: header row, separator, NULL as an empty field.
class MORROWSQLITEMACOS_EXPORT SQLiteExportCSVPanel : public SQLiteExportTablesPanel {
    Q_OBJECT

public:
    explicit SQLiteExportCSVPanel(QWidget* parent = nullptr);

    QCheckBox* exportCSVHeaders();
    // Editable: one typed character, or one of the words "Tab",
    // "Semicolon" and "Pipe" picked from its list.
    QComboBox* csvSeperatorComboBox();
    QCheckBox* exportNullsAsEmpotyStringButtonCell();
    bool exportNullAsEmptyString();

protected:
    void addOptions(QVBoxLayout* layout) override;

private:
    QCheckBox* m_exportCSVHeaders = nullptr;
    QComboBox* m_csvSeperatorComboBox = nullptr;
    QCheckBox* m_exportNullsAsEmpotyStringButtonCell = nullptr;
};
