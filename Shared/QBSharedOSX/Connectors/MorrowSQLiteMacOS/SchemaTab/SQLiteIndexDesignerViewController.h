#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include "TabHeaderConfigurable.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>

#include <memory>

class QCheckBox;
class QLineEdit;
class MorrowDesignerTableView;
class SQLiteDocument;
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

// The "Indexes" tab of the Schema tab: the table's indexes with add, remove
// and edit; each accepted sheet and each removal is one table update.
class MORROWSQLITEMACOS_EXPORT SQLiteIndexDesignerViewController : public MorrowDesignerListPane, public TabHeaderConfigurable {
    Q_OBJECT

public:
    explicit SQLiteIndexDesignerViewController(QWidget* parent = nullptr);
    ~SQLiteIndexDesignerViewController() override;

    void setDocument(SQLiteDocument* document);
    SQLiteDocument* document() const { return m_document; }
    // Clears the selection when the table's name changes (ignoring case).
    void setTable(const std::shared_ptr<SQLiteTable>& table);
    const std::shared_ptr<SQLiteTable>& table() const { return m_table; }

    QString viewTitle() const override { return QStringLiteral("Indexes"); }
    QWidget* accessoryView() const override;
    // Hidden for an Access document.
    bool showsAccessoryView() const override;

    void reloadData();
    void toggleUIButtons();
    void onIndexSegment(int segment);
    void onAddIndex();
    void onDeleteIndex();
    void onEditIndex();
    void onDoubleClickedIndexRow(int row);
    void editColumnIndexAtRow(int row);

    int numberOfRows() const;
    QVariant objectValue(int row, const QString& identifier) const;

    MorrowDesignerTableView* indexTableView() const { return m_indexTableView; }
    MorrowSegmentedControl* indexButtonsSegmentedControl() const { return listButtons(); }
    ColumnIndexEditorWindowController* columnIndexEditorWindowController() const { return m_columnIndexEditorWindowController; }

protected:
    void loadView() override;
    int numberOfListRows() const override { return numberOfRows(); }
    bool canAddListItem() const override;
    bool canChangeListItems() const override { return canAddListItem(); }
    void addListItem() override { onAddIndex(); }
    void removeListItemAtRow(int) override { onDeleteIndex(); }
    void editListItemAtRow(int row) override { editColumnIndexAtRow(row); }
    bool showsListButtons() const override { return showsAccessoryView(); }

private:
    bool canModify() const;
    void showEditor(const std::shared_ptr<SQLiteTable>& copy, const std::shared_ptr<SQLiteTableIndex>& index,
                    const QString& progressTitle);

    MorrowDesignerTableView* m_indexTableView = nullptr;
    QPointer<ColumnIndexEditorWindowController> m_columnIndexEditorWindowController;
    QPointer<SQLiteDocument> m_document;
    std::shared_ptr<SQLiteTable> m_table;
};
