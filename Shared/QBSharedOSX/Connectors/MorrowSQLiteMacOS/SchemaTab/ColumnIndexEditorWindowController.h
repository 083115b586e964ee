#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include "TabHeaderConfigurable.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <memory>

class QCheckBox;
class QLineEdit;
class MorrowDesignerTableView;
class MorrowSegmentedControl;
class SQLiteTable;
class SQLiteTableIndex;

// The sheet that edits one index of a table copy: its name, whether it is
// unique, and its columns with sort order and collation.
class MORROWSQLITEMACOS_EXPORT ColumnIndexEditorWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit ColumnIndexEditorWindowController(QWidget* parent = nullptr);
    ~ColumnIndexEditorWindowController() override;

    // Both before the sheet is shown.
    void setTable(const std::shared_ptr<SQLiteTable>& table) { m_table = table; }
    const std::shared_ptr<SQLiteTable>& table() const { return m_table; }
    void setIndex(const std::shared_ptr<SQLiteTableIndex>& index);
    const std::shared_ptr<SQLiteTableIndex>& index() const { return m_index; }

    void onColumnSegmentedControl(int segment);
    void onAddColumn();
    void onDeleteColumn();
    // Ends with 1 when the index has a column; otherwise stays open silently.
    void onAccept();
    void onCancel();

    // The grid of the index's columns, by row and identifier.
    int numberOfRows() const;
    QVariant objectValue(int row, const QString& identifier) const;
    void setObjectValue(int row, const QString& identifier, const QVariant& value);
    QStringList popUpItems(const QString& identifier) const;

    QLineEdit* indexNameTextField() const { return m_indexNameTextField; }
    QCheckBox* indexUniqueButton() const { return m_indexUniqueButton; }
    MorrowDesignerTableView* indexTableView() const { return m_indexTableView; }
    MorrowSegmentedControl* columSegmentedControl() const { return m_columSegmentedControl; }

private:
    void windowDidLoad();

    QLineEdit* m_indexNameTextField = nullptr;
    QCheckBox* m_indexUniqueButton = nullptr;
    MorrowDesignerTableView* m_indexTableView = nullptr;
    MorrowSegmentedControl* m_columSegmentedControl = nullptr;
    std::shared_ptr<SQLiteTable> m_table;
    std::shared_ptr<SQLiteTableIndex> m_index;
};
