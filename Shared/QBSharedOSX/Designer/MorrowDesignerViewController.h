#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBCommentEditorTextView.h>
#include <QBSharedOSX/Windows/QBCommentEditorViewController.h>
#include <QBSharedOSX/Windows/QBViewController.h>
#include <QBSharedOSX/Popover/QBCellPopover.h>

#include <QPointer>

#include <functional>

class QAbstractItemView;

// The base of the designer pages that edit comments of grid rows (columns,
// indexes, keys, triggers) in a popover next to the cell. Main thread only.
class QBSHARED_EXPORT MorrowDesignerViewController : public QBViewController, public QBCommentEditorTextViewDelegate {
    Q_OBJECT

public:
    using UpdateCommentBlock = std::function<void(const QString& comment)>;

    explicit MorrowDesignerViewController(QWidget* parent = nullptr);
    ~MorrowDesignerViewController() override;

    // Shows the comment popover for the cell; asking again for the cell
    // whose popover is open closes it (reporting a change) and opens nothing.
    void displayCommentFromTableView(QAbstractItemView* tableView, int row, int column, const QString& currentComment,
                                     UpdateCommentBlock onUpdateComment);
    void popoverWillClose(QBCellPopover* popover);
    void popoverDidClose(QBCellPopover* popover);
    void commentEditorTextViewCmdReturn(QBCommentEditorTextView* textView) override;

    QBCellPopover* commentPopover() const { return m_commentPopover; }
    QBCommentEditorViewController* commentEditorViewController() const { return m_commentEditorViewController; }
    quint64 lastRow() const { return m_lastRow; }
    quint64 lastColumn() const { return m_lastColumn; }

    // Where the popover goes, in the window's coordinates (y downwards): its
    // centre near the cell's right edge, its top on the cell's bottom edge.
    static QPoint popoverPoint(const QRect& gridInWindow, const QRect& cellInGrid, int editorWidth);

protected:
    // A popover holding the content over the page's window; white in a light
    // theme when asked (the editors that are no comment editor).
    QBCellPopover* makePopover(QWidget* content, bool whiteInLightTheme);
    // Shows the popover at the grid's cell (see popoverPoint), kept inside
    // the window for content of that width.
    void showPopoverAtCell(QBCellPopover* popover, QAbstractItemView* tableView, int row, int column, int contentWidth);

private:
    QPointer<QBCellPopover> m_commentPopover;
    QPointer<QBCommentEditorViewController> m_commentEditorViewController;
    UpdateCommentBlock m_onUpdateComment;
    quint64 m_lastRow = 0;
    quint64 m_lastColumn = 0;
};
