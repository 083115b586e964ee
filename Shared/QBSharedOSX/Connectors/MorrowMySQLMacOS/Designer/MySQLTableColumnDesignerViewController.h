#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerColumnPage.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>

#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>

class MorrowSegmentedControl;
class MySQLColumnModel;
class MySQLTableDesignerDelegate;
class QLabel;
class QMimeData;
class QTableView;

// The upper area of the MySQL table designer: the table's columns, edited
// in place, added, removed and reordered by dragging. Every accepted change
// becomes an ALTER TABLE action for the designer delegate. Main thread only;
// the load runs on a global queue.
class MORROWMYSQLMACOS_EXPORT MySQLTableColumnDesignerViewController : public MorrowDesignerColumnPage {
    Q_OBJECT

public:
    using Column = std::shared_ptr<MySQLColumnModel>;

    // The drag type of every designer grid's column rows.
    static QString columnDragType();

    explicit MySQLTableColumnDesignerViewController(QWidget* parent = nullptr);
    ~MySQLTableColumnDesignerViewController() override;

    void setDesignerDelegate(MySQLTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    // Starts the load (a new table gets one prepared column instead).
    void initialize();
    const QList<Column>& columns() const { return m_columns; }
    // What a finished load stores; an error keeps the controls off and says so.
    void setColumns(const QList<Column>& columns);
    void showLoadError(const QString& message);
    // The grid's columns by identifier, in order.
    QStringList gridIdentifiers() const;

    // --- Actions ---
    void addNewColumn();
    void handleDeleteColumn();
    void onEditComment(int row, int column);
    static bool isColumnTypeText(const QString& type);

    // --- Cells ---
    // The current state of the row: its edited copy, else the model.
    Column currentColumn(int row) const;
    int numberOfColumnRows() const override;
    // The cell's text in the display and edit roles; the Default cell's
    // colour, the Comment cell's tool tip and icon in theirs.
    QVariant objectValue(int row, const QString& identifier, int role = Qt::DisplayRole) const override;
    // Whether the Default cell shows its text in grey ("<auto>", "no default", "empty string").
    bool isDefaultPlaceholder(int row) const;
    bool isCellEnabled(int row, const QString& identifier) const override;
    QStringList cellChoices(int row, const QString& identifier) const override;
    bool shouldEditCell(int row, const QString& identifier) const override;
    // Edits the row's copy (made first) and redraws the row.
    void setObjectValue(int row, const QString& identifier, const QVariant& value) override;

    // --- Drag and drop ---
    // Null unless exactly one row is dragged.
    QMimeData* writeRows(const QList<int>& rows);
    bool validateDrop(const QMimeData* data, int row) const;
    bool acceptDrop(const QMimeData* data, int row);
    const QList<Column>& reorderedColumns() const { return m_reorderedColumns; }

    MorrowDesignerGridModel* gridModel() const { return m_gridModel; }
    QLabel* errorLabel() const { return m_errorLabel; }
    int selectedRow() const;
    void selectRow(int row);

protected:
    void loadView() override;

private:
    void buildGridColumns(bool withAutoIncrement, bool withComment);
    QVariant cellText(int row, const QString& identifier) const;
    Column ensureModified(int row);
    void sendAlterAction(const Column& column);
    void updateSegments();
    // A row dragged from source and dropped above row.
    bool moveColumn(int source, int row);

    QList<Column> m_columns;
    QList<Column> m_reorderedColumns;
    MySQLTableDesignerDelegate* m_designerDelegate = nullptr;
    bool m_loaded = false;

    QLabel* m_errorLabel = nullptr;
    MorrowDesignerGridModel* m_gridModel = nullptr;
};
