/*
 * Opens a comment editor in a popover beside a grid cell and hands the changed text to the
 * caller's callback when the popover closes. A request first closes the popover still open: its
 * closing signals reach popoverWillClose, which reports the text, and then popoverDidClose, which
 * discards the editor. Then the cell, callback and popover of the new request are stored. There is
 * one editor, one callback and one remembered cell at a time, so the old popover must finish
 * before the new values go in.
 */
#include "MorrowDesignerViewController.h"

#include "TableDesignerDelegate.h"

#include <MorrowCore/Theme/CoderTheme.h>
#include <QBSharedOSX/Windows/QBCommentEditorViewController.h>
#include <QBSharedOSX/Popover/QBCellPopover.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

TableDesignerDelegate::~TableDesignerDelegate() = default;

MorrowDesignerViewController::MorrowDesignerViewController(QWidget* parent)
    : QBViewController(parent)
{
}

MorrowDesignerViewController::~MorrowDesignerViewController()
{
    // The pointer clears itself when the popover was deleted elsewhere. With its signals blocked,
    // an edit still open at this point is dropped and not reported.
    if (m_commentPopover) {
        // Closing now would call back into a half-destroyed object.
        m_commentPopover->blockSignals(true);
        delete m_commentPopover;
    }
}

// For a grid at (100, 50), a cell at (200, 40) of 80 by 20 and an editor 300 wide, x is 100 + 200
// + 80 - 150 - 4 = 226 and y is 50 + 40 + 20 - 1 = 109. The editor's centre, 376, is then 4 left
// of the cell's right edge, 380.
QPoint MorrowDesignerViewController::popoverPoint(const QRect& gridInWindow, const QRect& cellInGrid, int editorWidth)
{
    const int x = gridInWindow.x() + cellInGrid.x() + cellInGrid.width() - editorWidth / 2 - 4;
    // The window's y runs downwards here: the cell's bottom, one point up.
    const int y = gridInWindow.y() + cellInGrid.y() + cellInGrid.height() - 1;
    return QPoint(x, y);
}

void MorrowDesignerViewController::displayCommentFromTableView(QAbstractItemView* tableView, int row, int column,
                                                               const QString& currentComment, UpdateCommentBlock onUpdateComment)
{
    if (!m_commentEditorViewController) {
        m_commentEditorViewController = new QBCommentEditorViewController;
        m_commentEditorViewController->setCommentEditorDelegate(this);
    }
    if (m_commentPopover) {
        QBCellPopover* open = m_commentPopover;
        // Cleared before the close, so commentPopover() already answers null while the update
        // callback runs.
        m_commentPopover = nullptr;
        const bool sameCell = m_lastRow == quint64(row) && m_lastColumn == quint64(column);
        // popoverWillClose and popoverDidClose run for it, by the popover they carry.
        open->close();
        if (sameCell)
            return;
        // popoverDidClose let go of the old editor during the close.
        if (!m_commentEditorViewController) {
            m_commentEditorViewController = new QBCommentEditorViewController;
            m_commentEditorViewController->setCommentEditorDelegate(this);
        }
    }
    m_lastRow = quint64(row);
    m_lastColumn = quint64(column);
    m_commentEditorViewController->setComment(currentComment);
    // Replaced only after the close above, which still reports to the previous cell's callback.
    m_onUpdateComment = std::move(onUpdateComment);

    QWidget* editorView = m_commentEditorViewController->view();
    editorView->setMinimumSize(QBCommentEditorViewController::defaultWidth, QBCommentEditorViewController::defaultHeight);
    auto* popover = makePopover(editorView, false);
    m_commentPopover = popover;
    connect(popover, &QBCellPopover::popoverWillClose, this, [this, popover] { popoverWillClose(popover); });
    connect(popover, &QBCellPopover::popoverDidClose, this, [this, popover] { popoverDidClose(popover); });
    showPopoverAtCell(popover, tableView, row, column, std::max(editorView->width(), editorView->minimumWidth()));
}

QBCellPopover* MorrowDesignerViewController::makePopover(QWidget* content, bool whiteInLightTheme)
{
    auto* popover = new QBCellPopover(content, window());
    if (whiteInLightTheme && !CoderTheme::isOSDarkMode()) {
        QPalette palette = popover->palette();
        palette.setColor(QPalette::Window, Qt::white);
        popover->setPalette(palette);
    }
    return popover;
}

void MorrowDesignerViewController::showPopoverAtCell(QBCellPopover* popover, QAbstractItemView* tableView, int row,
                                                     int column, int contentWidth)
{
    QRect cell;
    if (tableView && tableView->model()) {
        const QModelIndex index = tableView->model()->index(row, column);
        cell = tableView->visualRect(index);
        // visualRect counts from the viewport, which the headers push right and down inside the
        // view; this adds that offset.
        cell.translate(tableView->viewport()->mapTo(tableView, QPoint()));
    }
    QRect gridInWindow;
    if (tableView) {
        const QPoint topLeft = tableView->mapTo(tableView->window(), QPoint());
        gridInWindow = QRect(topLeft, tableView->size());
    }
    // Without a model the cell is empty and the point falls at the grid's top left. The clamp
    // below applies its lower bound last: in a window 800 wide an editor of 300 starts at 498 at
    // most, and in one narrower than the editor it starts at 0.
    QPoint point = popoverPoint(gridInWindow, cell, contentWidth);
    const QWidget* host = tableView ? tableView->window() : window();
    // A cell at the window's right edge would push half the editor out of the window.
    point.setX(std::max(0, std::min(point.x(), host->width() - contentWidth - 2)));
    popover->showAt(host->mapToGlobal(point));
}

void MorrowDesignerViewController::popoverWillClose(QBCellPopover* popover)
{
    // Matched by content, so a popover that does not hold the current comment editor reports
    // nothing.
    if (!popover || !m_commentEditorViewController || popover->content() != m_commentEditorViewController->view())
        return;
    if (m_onUpdateComment && m_commentEditorViewController->hasCommentChanged())
        m_onUpdateComment(m_commentEditorViewController->comment());
}

void MorrowDesignerViewController::popoverDidClose(QBCellPopover* popover)
{
    if (!popover || !m_commentEditorViewController || popover->content() != m_commentEditorViewController->view())
        return;
    // The next request makes a new editor.
    QBCommentEditorViewController* editor = m_commentEditorViewController;
    // Forgotten at once but deleted later, because the close may come from a key press that the
    // editor's own text view is still handling.
    m_commentEditorViewController = nullptr;
    editor->setParent(nullptr);
    editor->deleteLater();
    if (m_commentPopover == popover)
        m_commentPopover = nullptr;
}

void MorrowDesignerViewController::commentEditorTextViewCmdReturn(QBCommentEditorTextView*)
{
    // Closing does the reporting, through popoverWillClose.
    if (m_commentPopover)
        m_commentPopover->close();
}

#include "moc_MorrowDesignerViewController.cpp"
