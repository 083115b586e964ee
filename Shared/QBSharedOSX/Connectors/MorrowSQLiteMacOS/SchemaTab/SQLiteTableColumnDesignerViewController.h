#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class MorrowDesignerTableView;
class SQLiteDocument;
class MorrowSegmentedControl;
class SQLiteTable;
class SQLiteTableColumn;
class SQLiteTableDesignerWindowController;
class SQLiteTableDetailsDesignerDelegate;

// The upper pane of the Schema tab: one grid row per column of the selected
// table or view and the add, remove, move up and move down buttons. Every
// committed edit and every button is one table update of the document at
// once (add opens the table designer instead); the view's own table changes
// only when the update succeeded. Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteTableColumnDesignerViewController : public QBViewController {
    Q_OBJECT

public:
    enum Segment { AddSegment = 0, RemoveSegment = 1, MoveUpSegment = 2, MoveDownSegment = 3 };

    explicit SQLiteTableColumnDesignerViewController(QWidget* parent = nullptr);
    ~SQLiteTableColumnDesignerViewController() override;

    // The types the type cells offer, in this order.
    static const QStringList& suggestedColumnTypes();

    // Plain setters: neither redraws the grid nor touches its selection.
    void setTable(const std::shared_ptr<SQLiteTable>& table) { m_table = table; }
    const std::shared_ptr<SQLiteTable>& table() const { return m_table; }
    void setDocument(SQLiteDocument* document) { m_document = document; }
    SQLiteDocument* document() const { return m_document; }
    // Not owned.
    void setDelegate(SQLiteTableDetailsDesignerDelegate* delegate) { m_delegate = delegate; }
    SQLiteTableDetailsDesignerDelegate* delegate() const { return m_delegate; }

    void reloadData();
    void restoredFromVersions();
    void toggleUIButtons();

    // Buttons.
    void onColumnSegment(int segment);
    void onAddColumn();
    void onDeleteColumn();
    void deleteColumnAtIndex(int row);
    void onMoveColumnUp();
    void onMoveColumnDown();

    // One change per editable grid column.
    void renameColumn(const std::shared_ptr<SQLiteTableColumn>& column, const QString& newName);
    void updateColumnType(const std::shared_ptr<SQLiteTableColumn>& column, const QString& newType);
    void updateColumnLength(const std::shared_ptr<SQLiteTableColumn>& column, const QString& newLength);
    void updateColumnDefault(const std::shared_ptr<SQLiteTableColumn>& column, const QString& newDefault);
    void toggleColumnAllowNull(const std::shared_ptr<SQLiteTableColumn>& column, bool allowNull);
    void toggleColumnPrimaryKey(const std::shared_ptr<SQLiteTableColumn>& column, bool isPrimaryKey);
    void toggleColumnAutoIncrement(const std::shared_ptr<SQLiteTableColumn>& column, bool autoIncrement);

    // The grid's data source and delegate, by row and column identifier.
    int numberOfRows() const;
    QVariant objectValue(int row, const QString& identifier, int role = Qt::DisplayRole) const;
    void setObjectValue(int row, const QString& identifier, const QVariant& value);
    bool shouldEditTableColumn(int row, const QString& identifier) const;
    // Whether the cell is enabled as it is about to be shown.
    bool isCellEnabled(int row, const QString& identifier) const;
    // A row dragged from source and dropped above target.
    void acceptDrop(int sourceRow, int targetRow);

    // The split view round the grid keeps 100 points for each pane.
    static double constrainMinCoordinate(double proposedMinimum, int dividerIndex);
    double constrainMaxCoordinate(double proposedMaximum, int dividerIndex) const;

    // A default as the grid shows it (the NULL marker's text for none).
    static QString displayDefault(const SQLiteTableColumn& column);
    // The default as stored: text types get the single quotes they lack.
    static QString quotedDefault(const QString& newDefault, const QString& declaredType);

    MorrowDesignerTableView* columnTableView() const { return m_columnTableView; }
    MorrowSegmentedControl* columnButtonsSegmentedControl() const { return m_columnButtonsSegmentedControl; }
    SQLiteTableDesignerWindowController* tableDesginerWindowController() const;

protected:
    void loadView() override;

private:
    std::shared_ptr<SQLiteTableColumn> columnAtRow(int row) const;
    bool tableIsEditable() const;
    void moveColumn(int from, int to, bool selectTarget);
    QWidget* sheetWindow() const;

    MorrowDesignerTableView* m_columnTableView = nullptr;
    MorrowSegmentedControl* m_columnButtonsSegmentedControl = nullptr;
    std::shared_ptr<SQLiteTable> m_table;
    QPointer<SQLiteDocument> m_document;
    SQLiteTableDetailsDesignerDelegate* m_delegate = nullptr;
    QPointer<SQLiteTableDesignerWindowController> m_tableDesginerWindowController;
};
