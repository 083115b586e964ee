#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Grid/QBRowAndCol.h>

#include <QColor>
#include <QDateTime>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <memory>
#include <optional>
#include <set>
#include <vector>

class QBDisclosureTextFieldCell;
class QBSpreadsheetSelectionHelper;

// A table whose selection is any set of cells, kept as rectangles: click,
// Ctrl-click, Shift-click, drag and the arrow keys build it, and the table
// draws it itself. Rows and columns are display positions. Emits
// rowSelectionDidChange when the rows holding selected cells change.
// Main thread only.
class QBSHARED_EXPORT QBSpreadSheetTable : public QTableView {
    Q_OBJECT

public:
    // The public edit(index) beside the override below.
    using QTableView::edit;
    explicit QBSpreadSheetTable(QWidget* parent = nullptr);
    ~QBSpreadSheetTable() override;

    // The rows that hold a selected cell, as sorted runs [first, last].
    using RowRuns = std::vector<std::pair<quint64, quint64>>;

    QBSpreadsheetSelectionHelper& selectionHelper() { return *m_selection; }
    const QBSpreadsheetSelectionHelper& selectionHelper() const { return *m_selection; }
    QBDisclosureTextFieldCell* cell() const { return m_cell; }

    quint64 selectedCellCount() const;
    QList<QBRowAndCol> selectedCells() const;
    std::set<quint64> selectedRowIndexSet() const;
    RowRuns selectedRowRuns() const;
    quint64 selectedRowCount() const;
    quint64 numberOfSelectedColumns() const;
    bool isCellSelected(qint64 row, qint64 column) const;
    // True when the selection is one filled rectangle; then its size is
    // written, except for a single cell, where the out-values stay as given.
    bool isSelectionAdjacent(qint64* height, qint64* width) const;
    qint64 rowCountInTable() const;
    qint64 columnCountInTable() const;
    qint64 clickedRow() const { return m_clickedRow; }
    qint64 clickedColumn() const { return m_clickedColumn; }
    bool isDragging() const { return m_isDragging; }
    std::optional<QBRowAndCol> keyboardSelectedRowAndCell() const { return m_keyboardCell; }
    // The cell the last context menu opened on; none when it opened outside the cells.
    std::optional<QBRowAndCol> contextMenuRowAndCol() const { return m_contextMenuCell; }
    int horizontalDirection() const { return m_hd; }
    int verticalDirection() const { return m_vd; }

    QColor cellHighlightColor() const { return m_cellHighlightColor; }
    // An invalid colour restores the palette's highlight colour.
    void setCellHighlightColor(const QColor& color);

    void selectRowColumn(qint64 row, qint64 column);
    void clearSelection();
    void deselectAll();
    void selectAll() override;
    // Adds each row whole, without clearing first; extending is not supported.
    void selectRowIndexes(const std::set<quint64>& rows, bool extend = false);
    void handleColumnIndexMoved(quint64 oldIndex, quint64 newIndex);
    void postRowSelectionDidChangeNotification();
    void clearLineNumberSelection();

    // The keyboard rule on the selection alone; true when the key was an arrow.
    // The scroll targets are set when the new edge lies outside the visible area.
    struct ArrowContext {
        bool shift = false;
        bool isRectangle = true;
        QBRowAndCol topLeft;
        quint64 visibleRowStart = 0;
        quint64 visibleRowLength = 0;
        std::set<qint64> visibleColumns;
        qint64 height = 1;
        qint64 width = 1;
        qint64 maxRows = 0;
        qint64 maxColumns = 0;
    };
    static bool handleArrowKeys(int key, const ArrowContext& context, QBSpreadsheetSelectionHelper& selection,
                                std::optional<qint64>* scrollRow, std::optional<qint64>* scrollColumn, int& vd,
                                int& hd);

    // Whether a cell may be edited in place; none by default.
    virtual bool shouldEditCell(qint64 row, qint64 column);

Q_SIGNALS:
    void rowSelectionDidChange();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Tab and Shift+Tab end the edit and carry it to the cell beside in the
    // row, as in a spreadsheet.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Rows fully or partly in view: the first whose top is in view, and the
    // count up to the last, partly visible, one.
    void visibleRowRange(quint64* start, quint64* length) const;
    std::set<qint64> visibleColumns() const;

private:
    void handleMouseDownSelection(const QBRowAndCol& cell, bool valid, Qt::KeyboardModifiers modifiers);
    void updateMouseDragged(const QPoint& position);
    void postIfRowsChanged(const RowRuns& before);
    void startEditing(qint64 row, qint64 column);

    std::unique_ptr<QBSpreadsheetSelectionHelper> m_selection;
    QBDisclosureTextFieldCell* m_cell = nullptr;
    int m_hd = 0;
    int m_vd = 0;
    QDateTime m_lastDraggedDate;
    QTimer m_dragUpdateTimer;
    QPoint m_pendingDragPosition;
    qint64 m_clickedColumn = -1;
    qint64 m_clickedRow = -1;
    std::optional<QBRowAndCol> m_mouseDownRowAndCol;
    std::optional<QBRowAndCol> m_contextMenuCell;
    QBRowAndCol m_lastDragRowAndCol;
    bool m_isDragging = false;
    bool m_tracking = false;
    RowRuns m_rowsAtMouseDown;
    std::optional<QBRowAndCol> m_keyboardCell;
    QColor m_cellHighlightColor;
    // The cell of the editor last opened.
    QPersistentModelIndex m_editedIndex;
};
