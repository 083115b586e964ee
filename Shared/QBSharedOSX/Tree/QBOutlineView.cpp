/*
 * Extends QTreeView with loading spinners, expansion that follows the entries' own flags, hover
 * tracking, and key and menu events passed on to two delegates, either of which may be null.
 * Spinners are stored by entry rather than by index, and indexForEntry and entryForIndex translate
 * through the model; with a model of another class they return nothing and the features built on
 * them do no work. Input handlers deal with their own keys and clicks first and leave the rest to
 * QTreeView. Menus all pass through showMenu, which decides whether they are deleted on closing.
 */
#include "QBOutlineView.h"

#include "QBDatabaseTreeModel.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Controls/MenuMakeSmall.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QStyle>

#include <utility>
#include <QTimer>

namespace {

// Marks the menus a delegate keeps and hands out again.
const char* const keptMenuProperty = "qbOutlineViewKeptMenu";

} // namespace

QBOutlineViewDelegate::~QBOutlineViewDelegate() = default;
OutlineViewWithMenuDelegate::~OutlineViewWithMenuDelegate() = default;

QBOutlineView::QBOutlineView(QWidget* parent)
    : QTreeView(parent)
    , m_spinnerTimer(new QTimer(this))
{
    QBLog(QStringLiteral("QBOutlineView (%1) awakeFromNib.")
                                                 .arg(quintptr(this), 0, 16));
    setHeaderHidden(true);
    setUniformRowHeights(false);
    setAlternatingRowColors(false);
    // Without tracking, move events arrive only while a button is held, and updateMouseOverRow
    // would miss plain hovering.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAccessibleName(QStringLiteral("Database tree"));
    header()->setStretchLastSection(true);
    m_spinnerTimer->setInterval(80);
    connect(m_spinnerTimer, &QTimer::timeout, this, [this] {
        // Twelve phases of 80 ms make one cycle in 960 ms, with phase 11 wrapping to 0. Only rows
        // with a spinner are repainted; an entry without a valid index is skipped but stays in the
        // set.
        m_spinnerPhase = (m_spinnerPhase + 1) % 12;
        for (const QBDatabaseTreeEntry* entry : std::as_const(m_spinningEntries)) {
            const QModelIndex index = indexForEntry(entry);
            if (index.isValid())
                viewport()->update(visualRect(index));
        }
    });
}

QBOutlineView::~QBOutlineView() = default;

QColor QBOutlineView::mainTextColor() const
{
    return palette().color(QPalette::Text);
}

QColor QBOutlineView::detailTextColor(bool highlighted) const
{
    if (highlighted) {
        QColor color = palette().color(QPalette::HighlightedText);
        color.setAlphaF(0.65f);
        return color;
    }
    return palette().color(QPalette::PlaceholderText);
}

QModelIndex QBOutlineView::indexForEntry(const QBDatabaseTreeEntry* entry) const
{
    auto* treeModel = qobject_cast<QBDatabaseTreeModel*>(model());
    return treeModel ? treeModel->indexForEntry(entry) : QModelIndex();
}

QBDatabaseTreeEntryPointer QBOutlineView::entryForIndex(const QModelIndex& index) const
{
    auto* treeModel = qobject_cast<QBDatabaseTreeModel*>(model());
    return treeModel ? treeModel->entryForIndex(index) : nullptr;
}

// The entries form a set, so showing a spinner twice for one entry still needs only one hide.
void QBOutlineView::showSpinnerForEntry(const QBDatabaseTreeEntry* entry)
{
    m_spinningEntries.insert(entry);
    if (!m_spinnerTimer->isActive())
        m_spinnerTimer->start();
    const QModelIndex index = indexForEntry(entry);
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void QBOutlineView::hideSpinnerForDatabaseTreeEntry(const QBDatabaseTreeEntry* entry)
{
    m_spinningEntries.remove(entry);
    // The timer runs only while some spinner is left, so an idle tree is not repainted. The row
    // itself is updated once more below to erase its last spinner frame.
    if (m_spinningEntries.isEmpty())
        m_spinnerTimer->stop();
    const QModelIndex index = indexForEntry(entry);
    if (index.isValid())
        viewport()->update(visualRect(index));
}

// Walks down from the entry and ends at any entry without a valid index. An entry with no child
// list counts as having no children.
void QBOutlineView::recursivlyHideSpinnersForDatabaseTreeEntry(const QBDatabaseTreeEntryPointer& entry)
{
    if (!entry || !indexForEntry(entry.get()).isValid())
        return;
    hideSpinnerForDatabaseTreeEntry(entry.get());
    const QBDatabaseTreeEntryList children = entry->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    for (const QBDatabaseTreeEntryPointer& child : children)
        recursivlyHideSpinnersForDatabaseTreeEntry(child);
}

void QBOutlineView::recursiveExpandRootNodes()
{
    if (!model())
        return;
    for (int row = 0; row < model()->rowCount(); ++row)
        recursiveExpand(model()->index(row, 0));
}

// Opens a parent before its children. The row count is asked for again on each pass, so rows
// appended while expanding are visited too; rows without children are left alone.
void QBOutlineView::recursiveExpand(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (!isExpanded(index))
        expand(index);
    for (int row = 0; row < model()->rowCount(index); ++row) {
        const QModelIndex child = model()->index(row, 0, index);
        if (model()->hasChildren(child))
            recursiveExpand(child);
    }
}

// Opens rows from the entries' saved flags, going down only through entries marked expanded. A
// marked child below an unmarked parent therefore stays untouched.
void QBOutlineView::recursiveExpandIfNeeded(const QBDatabaseTreeEntryPointer& entry)
{
    if (!entry || !entry->expanded())
        return;
    const QModelIndex index = indexForEntry(entry.get());
    if (!index.isValid())
        return;
    if (!isExpanded(index))
        expand(index);
    // Read after expand, because a handler of the expanded signal may change the children. The
    // list is a copy, so later changes do not disturb the loop.
    const QBDatabaseTreeEntryList children = entry->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    for (const QBDatabaseTreeEntryPointer& child : children) {
        // A child that is already open is passed over together with everything below it.
        if (child->expanded() && !isExpanded(indexForEntry(child.get())))
            recursiveExpandIfNeeded(child);
    }
}

// Clears the flags of the entry and all its descendants, but does not collapse any row in the
// view.
void QBOutlineView::recursivlyClearExpanded(const QBDatabaseTreeEntryPointer& entry)
{
    if (!entry)
        return;
    entry->setExpanded(false);
    for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()))
        recursivlyClearExpanded(child);
}

// A square centred vertically in the row, indented further for server cells. For a row starting at
// x 20 with its centre at y 50 and icons of 16, it begins at (22, 42), or at (32, 42) for a server
// cell. mousePressEvent uses the same rectangle for its hit test.
QRect QBOutlineView::iconRectForIndex(const QModelIndex& index) const
{
    const QRect row = visualRect(index);
    const QBDatabaseTreeEntryPointer entry = entryForIndex(index);
    const int offset = entry && entry->tableCellIdentifier() == u"MorrowServerDetailsTableCellView" ? 12 : 2;
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return QRect(row.left() + offset, row.center().y() - side / 2, side, side);
}

void QBOutlineView::performFindPanelAction(const QVariant&)
{
    if (m_qbDelegate && m_qbDelegate->respondsToWantsSearchPanel())
        m_qbDelegate->outlineViewWantsSearchPanel(this);
}

void QBOutlineView::keyPressEvent(QKeyEvent* event)
{
    // On macOS Qt reports Command as ControlModifier. The flag is tested rather than compared for
    // equality because arrow keys there also carry the keypad modifier.
    if (event->modifiers().testFlag(Qt::ControlModifier)
        && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Right)) {
        // Consumed even when nobody answers, so the selection never moves.
        if (m_qbDelegate) {
            if (event->key() == Qt::Key_Down)
                m_qbDelegate->outlineViewCmdDown(this);
            else
                m_qbDelegate->outlineViewCmdRight(this);
        }
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        if (m_qbDelegate)
            m_qbDelegate->outlineViewCopyToClipboard(this);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Find)) {
        if (m_qbDelegate && m_qbDelegate->respondsToWantsSearchPanel())
            m_qbDelegate->outlineViewWantsSearchPanel(this);
        event->accept();
        return;
    }
    if (m_menuDelegate && event->modifiers() == Qt::NoModifier) {
        // If the delegate returns false, the key goes on to QTreeView below.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            && m_menuDelegate->tableDidRecieveEnterOrSpaceKey(this)) {
            event->accept();
            return;
        }
        // Reported, yet left to the view as not handled.
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
            m_menuDelegate->tableViewDidRecieveDeleteKey(this);
    }
    QTreeView::keyPressEvent(event);
}

// Numbers the row by counting the visible rows above it, so the third visible row is 2, and blank
// space gives -1. The work grows with the rows above the pointer.
void QBOutlineView::updateMouseOverRow(const QPoint& position)
{
    const QModelIndex index = indexAt(position);
    int row = -1;
    if (index.isValid()) {
        row = 0;
        for (QModelIndex above = indexAbove(index); above.isValid(); above = indexAbove(above))
            ++row;
    }
    if (row == m_mouseOverRow && m_mouseOverRow != -1)
        return;
    const int old = m_mouseOverRow;
    // Exit for the old row is reported before enter for the new one, and m_mouseOverRow still
    // holds the old row at that moment.
    if (old != -1 && m_qbDelegate)
        m_qbDelegate->outlineViewMouseExitRowIndex(this, old);
    m_mouseOverRow = row;
    m_mouseOverIndex = index;
    if (row != -1 && m_qbDelegate)
        m_qbDelegate->outlineViewMouseEnterRowIndex(this, row);
    viewport()->update();
}

void QBOutlineView::mouseMoveEvent(QMouseEvent* event)
{
    updateMouseOverRow(event->position().toPoint());
    QTreeView::mouseMoveEvent(event);
}

void QBOutlineView::leaveEvent(QEvent* event)
{
    // Leaving the widget sends no further move event, so the hover is ended here. Unlike in
    // updateMouseOverRow, the fields are cleared before the delegate is told.
    if (m_mouseOverRow != -1) {
        const int old = m_mouseOverRow;
        m_mouseOverRow = -1;
        m_mouseOverIndex = QModelIndex();
        if (m_qbDelegate)
            m_qbDelegate->outlineViewMouseExitRowIndex(this, old);
        viewport()->update();
    }
    QTreeView::leaveEvent(event);
}

void QBOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // On macOS Qt reports the Control key as MetaModifier. This test comes first, so a
    // Control-click on the icon also opens the context menu rather than acting as a button click.
    if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::MetaModifier) && m_menuDelegate) {
        // Control-click opens the context menu, as a right click does.
        showMenu(m_menuDelegate->menuForEvent(position, Qt::LeftButton, event->modifiers()), event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // The icon acts as a button only on the hovered row and when the model says the row has a
    // menu. The hit area reaches 3 pixels further right and ends 1 pixel higher: an icon from x 22
    // to 37 accepts clicks up to 40. Returning before the base call keeps the click from changing
    // the selection.
    if (event->button() == Qt::LeftButton && index.isValid() && index == m_mouseOverIndex
        && iconRectForIndex(index).adjusted(0, 0, 3, -1).contains(position)
        && index.data(QBDatabaseTreeModel::HasMenuRole).toBool()) {
        Q_EMIT contextButtonClicked(index);
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void QBOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    QBLog(QStringLiteral("OutlineViewWithMenu::menuForEvent"));
    QMenu* menu = m_menuDelegate ? m_menuDelegate->menuForEvent(event->pos(), Qt::RightButton, event->modifiers()) : nullptr;
    QBLog(QStringLiteral("OutlineViewWithMenu::menuForEvent created: %1")
                                                 .arg(menu ? QString::fromLatin1(menu->metaObject()->className())
                                                           : QStringLiteral("<nil>")));
    showMenu(menu, event->globalPos());
    // Accepted even without a menu, so the event does not travel on to the parent widget.
    event->accept();
}

// For a delegate that hands out the same menu repeatedly. The mark is a dynamic property on the
// menu, so it vanishes with the menu and needs no list here.
void QBOutlineView::keepMenu(QMenu* menu)
{
    if (menu)
        menu->setProperty(keptMenuProperty, true);
}

void QBOutlineView::showMenu(QMenu* menu, const QPoint& globalPosition)
{
    if (!menu)
        return;
    // A menu made for this event goes when it closes; a kept one is handed
    // out again, so deleting it would leave its owner a dangling pointer.
    if (!menu->property(keptMenuProperty).toBool())
        menu->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once while the menu stays open, which is why deletion is tied to closing rather
    // than done here.
    menu->popup(globalPosition);
}

void QBOutlineView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    if (m_qbDelegate)
        m_qbDelegate->outlineViewBecameFirstReponder(this);
    // Selected rows follow the focus in their colours.
    if (selectionModel() && selectionModel()->hasSelection()) {
        QPointer<QBOutlineView> weak(this);
        // Queued for the next pass of the event loop, after this handler has returned; the guard
        // covers a view destroyed in between.
        QTimer::singleShot(0, this, [weak] {
            if (weak)
                weak->viewport()->update();
        });
    }
}

void QBOutlineView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    if (selectionModel() && selectionModel()->hasSelection())
        viewport()->update();
}

void QBOutlineView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The delegate hears of the change before QTreeView handles it, though the selection model
    // already holds the new selection by then.
    if (m_qbDelegate)
        m_qbDelegate->outlineViewSelectionWillChange(this);
    QTreeView::selectionChanged(selected, deselected);
}

bool QBOutlineView::event(QEvent* event)
{
    return QTreeView::event(event);
}

#include "moc_QBOutlineView.cpp"
