#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QStringList>

#include <memory>

class MorrowDesignerTableView;
class MSSQLColumnModel;
class MSSQLIndexColumnEntry;
class MSSQLIndexModel;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The sheet that edits one SQL Server index: name, unique, non-clustered and
// the columns in order, one row per column plus a trailing row that adds
// one while columns are left. OK writes the model.
class MORROWMSSQLMACOS_EXPORT MSSQLEditIndexWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit MSSQLEditIndexWindowController(std::shared_ptr<MSSQLIndexModel> index, QWidget* parent = nullptr);
    ~MSSQLEditIndexWindowController() override;

    void setAllColumns(const QList<std::shared_ptr<MSSQLColumnModel>>& columns) { m_allColumns = columns; }
    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    void windowDidLoad();
    void onToggleUnique();
    void onToggleNonClustered();
    void onAccept();
    void onCancel();

    int numberOfRows() const;
    // "Add column to index" or "Remove column from index", then the names the row may use.
    QStringList entriesForColumnRow(int row) const;
    QVariant objectValue(int row, const QString& identifier) const;
    // The chosen item's position in entriesForColumnRow.
    void setObjectValue(int row, const QString& identifier, const QVariant& value);
    std::shared_ptr<MSSQLColumnModel> tableColumnFromIndexColumn(const MSSQLIndexColumnEntry& entry) const;

    const QList<std::shared_ptr<MSSQLIndexColumnEntry>>& columnEntries() const { return m_columnEntries; }
    QLineEdit* indexNameTextField() const { return m_indexNameTextField; }
    QCheckBox* uniqueButton() const { return m_uniqueButton; }
    QCheckBox* nonClusteredButton() const { return m_nonClusteredButton; }
    MorrowDesignerTableView* indexTableView() const { return m_indexTableView; }

private:
    QStringList sortedColumnNames() const;
    void showAlert(const QString& message, const QString& information);

    QLineEdit* m_indexNameTextField = nullptr;
    MorrowDesignerTableView* m_indexTableView = nullptr;
    QCheckBox* m_nonClusteredButton = nullptr;
    QCheckBox* m_uniqueButton = nullptr;
    std::shared_ptr<MSSQLIndexModel> m_editIndexEntry;
    QList<std::shared_ptr<MSSQLIndexColumnEntry>> m_columnEntries;
    QList<std::shared_ptr<MSSQLColumnModel>> m_allColumns;
    QStringList m_tablePath;
};
