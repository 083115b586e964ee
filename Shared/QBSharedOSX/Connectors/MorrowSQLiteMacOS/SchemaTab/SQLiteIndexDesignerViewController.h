/*
 * Adapts the generic list pane to the indexes of one table: the pane asks its questions and sends
 * its add, remove and edit requests through protected overrides, which pass them to this class's
 * own index methods. The same methods are public, so a segment click, a double click or outside
 * code can take the same path. The document and the table are set separately and may each be null,
 * and every edit needs both the current table and a row in it.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include "TabHeaderConfigurable.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>

#include <memory>
#include <MorrowSQLiteMacOS/SchemaTab/ColumnIndexEditorWindowController.h>

class QCheckBox;
class QLineEdit;
class MorrowDesignerTableView;
class SQLiteDocument;
class MorrowSegmentedControl;
class SQLiteTable;
class SQLiteTableIndex;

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
    // Returns a reference to the member, so a caller that must keep the table across a later
    // setTable() should copy the shared pointer.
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
    // A constraint's index (after the table's own) is neither edited nor dropped here.
    bool canChangeListItems() const override;
    void addListItem() override { onAddIndex(); }
    // The row is ignored, because onDeleteIndex() takes no argument and has to find its target by
    // itself.
    void removeListItemAtRow(int) override { onDeleteIndex(); }
    void editListItemAtRow(int row) override { editColumnIndexAtRow(row); }
    // Ties the buttons to the accessory view, so both disappear under the same condition.
    bool showsListButtons() const override { return showsAccessoryView(); }

private:
    bool canModify() const;
    void showEditor(const std::shared_ptr<SQLiteTable>& copy, const std::shared_ptr<SQLiteTableIndex>& index,
                    const QString& progressTitle);

    MorrowDesignerTableView* m_indexTableView = nullptr;
    QPointer<ColumnIndexEditorWindowController> m_columnIndexEditorWindowController;
    // Becomes null by itself when the document is destroyed, so it has to be tested before each
    // use.
    QPointer<SQLiteDocument> m_document;
    // Shared ownership keeps the table alive here even after its other holders have let it go.
    std::shared_ptr<SQLiteTable> m_table;
};
