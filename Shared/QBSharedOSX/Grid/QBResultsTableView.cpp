/*
 * Adds the result grid's keys, mouse buttons, hover, context menu and wheel handling to the
 * copy-paste table, and reports what the user asks for to a delegate. The delegate pointer is not
 * owned, so it has to outlive the table or be set to null, which turns the requests into no-ops.
 * Selection is left to the base classes, whose handlers run before or after the code here as the
 * event needs. Work that must wait for the current event to end, such as applying after an edit,
 * is put on a zero timer that checks the delegate again.
 */
#include "Grid/QBResultsTableView.h"

#include "Grid/QBDisclosureTextFieldCell.h"
#include "Grid/QBResultTableViewDelegate.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

QBResultsTableView::QBResultsTableView(QWidget* parent) : QBCopyPasteTableView(parent)
{
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

QBResultsTableView::~QBResultsTableView() = default;

double QBResultsTableView::heightRequiredForFont(const QFont& font, quint64 rowPadding)
{
    // Rounded up before the padding is added: a height of 13.2 with padding 4 gives 18, and 1.5
    // with padding 1 gives 3, which is raised to 6.
    const double height = QFontMetricsF(font).boundingRect(QStringLiteral("8")).height();
    return std::max(6.0, std::ceil(height) + double(rowPadding));
}

void QBResultsTableView::updateHeaderTheme(bool bold)
{
    QFont font = QApplication::font();
    font.setBold(bold);
    QHeaderView* header = horizontalHeader();
    header->setFont(font);
    header->setDefaultAlignment(Qt::AlignCenter);
}

void QBResultsTableView::performFindPanelAction()
{
    if (m_delegate && m_delegate->offersFinder())
        m_delegate->resultTableViewToggleFinder(this);
}

bool QBResultsTableView::validateFindMenuItem(int tag) const
{
    return tag == 1 && m_delegate && m_delegate->offersFinder();
}

namespace {

// Enter on the keypad carries the keypad modifier, so that bit is masked out. The rest must be
// exactly Ctrl, which leaves Ctrl+Shift+Return to other handlers.
bool isApplyKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

bool QBResultsTableView::event(QEvent* event)
{
    // Ctrl+Return is the query tab's Run Current as well: in a grid holding
    // changes (or a cell being edited) it applies them, where a run would
    // replace the grid. In a cell's editor the key first ends the edit, then
    // the apply takes it with the others.
    const bool editing = state() == QAbstractItemView::EditingState;
    if (event->type() == QEvent::ShortcutOverride && m_delegate && isApplyKey(static_cast<QKeyEvent*>(event))
        && (editing || m_delegate->resultTableViewHasPendingChanges(this))) {
        // Accepting the override makes Qt deliver the key as a normal key press instead of
        // activating a shortcut. Outside an edit, keyPressEvent then does the apply.
        event->accept();
        if (editing) {
            // Runs after the editor has had the key. If the editor is still open by then, nothing
            // is applied.
            QTimer::singleShot(0, this, [this] {
                if (state() != QAbstractItemView::EditingState && m_delegate)
                    m_delegate->resultTableViewHandleApplyAction(this);
            });
        }
        return true;
    }
    return QBCopyPasteTableView::event(event);
}

void QBResultsTableView::keyPressEvent(QKeyEvent* event)
{
    if (isApplyKey(event) && state() != QAbstractItemView::EditingState) {
        if (m_delegate)
            m_delegate->resultTableViewHandleApplyAction(this);
        event->accept();
        return;
    }
    // The base sees the key first, whatever it decides about it; the branches below accept the
    // event afterwards so that it does not travel on to the parent.
    QBCopyPasteTableView::keyPressEvent(event);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->key() == Qt::Key_Space && state() != QAbstractItemView::EditingState) {
        if (m_delegate)
            m_delegate->resultTableViewHandleSpacebarAction(this);
        event->accept();
        return;
    }
    // Compared exactly, so that Ctrl+Shift+F falls through to the filter.
    if (event->key() == Qt::Key_F && modifiers == Qt::ControlModifier) {
        performFindPanelAction();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F && (modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier)) {
        if (m_delegate)
            m_delegate->resultTableViewToggleFilter(this);
        event->accept();
    }
}

void QBResultsTableView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // With nothing selected, a right-click selects the cell under it, so the menu has a cell to
    // act on. selectRowColumn sends no row signal.
    if (event->button() == Qt::RightButton && selectedCellCount() == 0 && index.isValid())
        selectRowColumn(index.row(), index.column());
    // Looked up before the base handler changes the selection, so the answer describes the cell as
    // it was when clicked.
    const std::optional<bool> button = cellButtonAt(index, event->position().toPoint());
    QBSpreadSheetTable::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !button || !m_delegate)
        return;
    // After the press is done: the editor it opens may grab the mouse.
    QTimer::singleShot(0, this, [this, row = index.row(), column = index.column(), foreignKey = *button] {
        if (m_delegate)
            m_delegate->resultTableViewCellButtonClicked(this, row, column, foreignKey);
    });
}

std::optional<bool> QBResultsTableView::cellButtonAt(const QModelIndex& index, const QPoint& point) const
{
    if (!index.isValid() || !cell()->stateProvider())
        return std::nullopt;
    const QBDisclosureTextFieldCell::State state = cell()->stateProvider()(index.row(), index.column());
    const QRect bounds = visualRect(index);
    // The foreign-key button is tested first, and its presence is also passed on to place the
    // disclosure button, so both tests must use the same state.
    if (state.hasForeignKey && QBDisclosureTextFieldCell::fkButtonRectForBounds(bounds).contains(point))
        return true;
    if (state.hasDisclosure &&
        QBDisclosureTextFieldCell::disclosureButtonRectForBounds(bounds, state.hasForeignKey).contains(point))
        return false;
    return std::nullopt;
}

void QBResultsTableView::redrawRow(qint64 row)
{
    // A remembered row can lie beyond the end once the model has shrunk; it is then ignored.
    if (row < 0 || !model() || row >= model()->rowCount())
        return;
    viewport()->update(QRect(0, rowViewportPosition(int(row)), viewport()->width(), rowHeight(int(row))));
}

void QBResultsTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        // Only the rows whose hover state changed are redrawn.
        const QModelIndex index = indexAt(event->position().toPoint());
        // While a keyboard cell is set, the remembered hover is dropped, so the row under the
        // mouse is redrawn even if the mouse stayed in the same cell.
        if (keyboardSelectedRowAndCell()) {
            redrawRow(keyboardSelectedRowAndCell()->row());
            m_mouseOver.reset();
        }
        const std::optional<QBRowAndCol> under =
            index.isValid() ? std::optional<QBRowAndCol>(QBRowAndCol(index.row(), index.column())) : std::nullopt;
        // An empty value stands for no cell, so this one comparison covers entering a cell,
        // changing cells and moving onto empty space.
        if (under != m_mouseOver) {
            if (m_mouseOver)
                redrawRow(m_mouseOver->row());
            m_mouseOver = under;
            if (m_mouseOver)
                redrawRow(m_mouseOver->row());
        }
    }
    QBSpreadSheetTable::mouseMoveEvent(event);
}

void QBResultsTableView::leaveEvent(QEvent* event)
{
    if (m_mouseOver) {
        const qint64 row = m_mouseOver->row();
        m_mouseOver.reset();
        redrawRow(row);
    }
    QBSpreadSheetTable::leaveEvent(event);
}

void QBResultsTableView::contextMenuEvent(QContextMenuEvent* event)
{
    // The order matters: the base first settles which cell is selected, then the delegate can
    // prepare or replace the menu, and m_menu is read last.
    QBSpreadSheetTable::contextMenuEvent(event);
    if (m_delegate)
        m_delegate->resultTableViewWillShowMenu(this);
    // The guarded pointer reads as null once the menu has been deleted elsewhere.
    if (m_menu) {
        QFont small = m_menu->font();
        // One point below the application font, but at least 7: 10 gives 9, 7.5 gives 7. A font
        // sized in pixels reports -1 and also ends at 7.
        small.setPointSizeF(std::max(7.0, QApplication::font().pointSizeF() - 1));
        m_menu->setFont(small);
        m_menu->popup(event->globalPos());
    }
}

QScrollArea* QBResultsTableView::outerScrollArea() const
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(widget))
            return area;
    }
    return nullptr;
}

void QBResultsTableView::wheelEvent(QWheelEvent* event)
{
    QScrollArea* outer = outerScrollArea();
    const QPoint delta = event->angleDelta();
    const QScrollBar* bar = verticalScrollBar();
    const bool noRows = !model() || model()->rowCount() == 0;
    // A positive delta scrolls up, so at the top an upward turn has nowhere to go in this table;
    // the next line is the same for the bottom.
    const bool atTop = bar->value() == bar->minimum() && delta.y() > 0;
    const bool atBottom = bar->value() == bar->maximum() && delta.y() < 0;
    if (outer && (noRows || (delta.x() == 0 && (atTop || atBottom)))) {
        // The wait counts from the table's own last scroll, and swallowed events do not extend it.
        // After a scroll at 1000 ms, an event at the edge at 1300 is swallowed and one at 1600
        // goes to the outer area.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A fling that reaches the grid's edge does not carry on into the outer area.
        if (m_lastActualScroll == 0 || now - m_lastActualScroll > 500)
            QApplication::sendEvent(outer->viewport(), event);
        // Accepted whether forwarded or swallowed; otherwise Qt would offer the event to the
        // parents as well.
        event->accept();
        return;
    }
    m_lastActualScroll = QDateTime::currentMSecsSinceEpoch();
    QBSpreadSheetTable::wheelEvent(event);
}

void QBResultsTableView::showEvent(QShowEvent* event)
{
    QBSpreadSheetTable::showEvent(event);
    // Reported on the first show; hiding and showing again stays silent.
    if (!m_sawWindow) {
        m_sawWindow = true;
        if (m_delegate)
            m_delegate->resultTableViewDidMoveToWindow(this);
        Q_EMIT didMoveToWindow();
    }
}

int QBResultsTableView::sizeHintForColumn(int column) const
{
    // A divider double-click also fits the header title.
    const int platform = QBSpreadSheetTable::sizeHintForColumn(column);
    const QString title = model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    const int header = horizontalHeader()->fontMetrics().horizontalAdvance(title) + 12;
    // The extra 10 is added when the title needs more room than the cells: a title of 80 needs 92,
    // so cells of 60 give 102, while cells of 92 stay at 92.
    return platform < header ? header + 10 : platform;
}

// The spreadsheet table asks this before it opens an editor by Return, double-click or Tab, so
// without a delegate none of these starts an edit.
bool QBResultsTableView::shouldEditCell(qint64 row, qint64 column)
{
    return m_delegate && m_delegate->resultTableViewShouldEditCell(this, row, column);
}

#include "moc_QBResultsTableView.cpp"
