/*
 * Shows the items of a data source as child widgets in sections, as a list or a grid, inside a
 * scroll area. rebuild fetches headers and items, wireItem connects the cell views to selection,
 * menu and dragging, and layoutItems places everything by hand. The selection is at most one path,
 * which applySelection pushes to the cells. Paths are positions and not identities, so when the
 * data source's contents change, reloadData has to run before paths are used again. Dragging works
 * only within one view, with the data source deciding what may move and where.
 */
#include "ConnectionWindow/QBCollectionViewWithKeyEvents.h"

#include "ConnectionWindow/MorrowConnectionViewCell.h"
#include "ConnectionWindow/MorrowConnectionViewCellView.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/QBCoreConstants.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>

QBCollectionViewWithKeyEventsDelegate::~QBCollectionViewWithKeyEventsDelegate() = default;
QBCollectionViewDataSource::~QBCollectionViewDataSource() = default;

namespace {

constexpr int kListRowHeight = 50;
constexpr int kGridItemWidth = 140;
constexpr int kGridItemHeight = 160;
constexpr int kGridSpacing = 10;

} // namespace

QBCollectionViewWithKeyEvents::QBCollectionViewWithKeyEvents(bool gridForm, QWidget* parent)
    : QScrollArea(parent)
    , m_gridForm(gridForm)
    , m_content(new QWidget)
{
    setWidget(m_content);
    // layoutItems sizes the content itself; a resizable widget would be resized by the scroll area
    // as well.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    m_content->setAutoFillBackground(true);
    m_content->setBackgroundRole(QPalette::Base);
}

QBCollectionViewWithKeyEvents::~QBCollectionViewWithKeyEvents() = default;

QString QBCollectionViewWithKeyEvents::dragType()
{
    return QStringLiteral("application/x-") + QBApplicationIdentifier
           + QStringLiteral(".connectionWindow.connectionViewDragIdentifier");
}

void QBCollectionViewWithKeyEvents::setItemsEnabled(bool enabled)
{
    m_enabled = enabled;
    QPalette palette = m_content->palette();
    // Starts from the application's colour and not from the current one, so disabling twice does
    // not darken the background twice.
    palette.setColor(QPalette::Base, enabled ? QApplication::palette().color(QPalette::Base)
                                             : QApplication::palette().color(QPalette::Base).darker(103));
    m_content->setPalette(palette);
    // The items learn it on the next turn, as the platform's view tells them.
    QPointer<QBCollectionViewWithKeyEvents> self(this);
    // m_enabled is read when the timer fires, so after two quick calls both timers hand the cells
    // the last value. Keyboard handling follows m_enabled at once.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        for (const Section& section : std::as_const(self->m_sections))
            for (const QPointer<QWidget>& item : section.items)
                if (auto* view = qobject_cast<MorrowConnectionViewCellView*>(item.data()))
                    if (auto* cell = view->findChild<MorrowConnectionViewCell*>(QString(), Qt::FindDirectChildrenOnly))
                        cell->setEnabled(self->m_enabled);
    });
    update();
}

int QBCollectionViewWithKeyEvents::numberOfItemsInSection(int section) const
{
    return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).items.size()) : 0;
}

QWidget* QBCollectionViewWithKeyEvents::itemWidget(const MorrowIndexPath& path) const
{
    if (path.section < 0 || path.section >= m_sections.size())
        return nullptr;
    const auto& items = m_sections.at(path.section).items;
    return path.item >= 0 && path.item < items.size() ? items.at(path.item).data() : nullptr;
}

QWidget* QBCollectionViewWithKeyEvents::headerWidget(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).header.data() : nullptr;
}

QList<MorrowIndexPath> QBCollectionViewWithKeyEvents::selectionIndexPaths() const
{
    if (!m_selection)
        return {};
    return {*m_selection};
}

// Only the first path is kept. The signal and the delegate are told on every call, even when the
// selection stays the same, and only after the cells show the new state.
void QBCollectionViewWithKeyEvents::setSelectionIndexPaths(const QList<MorrowIndexPath>& paths)
{
    if (paths.isEmpty()) {
        m_selection.reset();
    } else {
        QBLog(QStringLiteral("QBCollectionViewWithKeyEvents:setSelectionIndexes (%1->%2)")
                  .arg(paths.first().item)
                  .arg(paths.last().item));
        m_selection = paths.first();
    }
    applySelection();
    Q_EMIT selectionChanged();
    if (m_keyEventDelegate)
        m_keyEventDelegate->QBCollectionViewSelectionDidChange(*this);
}

// Unlike setSelectionIndexPaths with an empty list, this tells neither the signal's receivers nor
// the delegate.
void QBCollectionViewWithKeyEvents::deselectAll()
{
    QBLog(QStringLiteral("QBCollectionViewWithKeyEvents:deselectAll"));
    m_selection.reset();
    applySelection();
}

void QBCollectionViewWithKeyEvents::applySelection()
{
    for (int s = 0; s < m_sections.size(); ++s) {
        for (int i = 0; i < m_sections.at(s).items.size(); ++i) {
            auto* view = qobject_cast<MorrowConnectionViewCellView*>(m_sections.at(s).items.at(i).data());
            if (!view)
                continue;
            // Cells that are not selected are set too, which is what clears the previous one.
            const bool selected = m_selection && m_selection->section == s && m_selection->item == i;
            if (auto* cell = view->findChild<MorrowConnectionViewCell*>(QString(), Qt::FindDirectChildrenOnly))
                cell->setSelected(selected);
        }
    }
}

void QBCollectionViewWithKeyEvents::reloadData()
{
    // The selection is kept by position: with item 2 selected, an insertion before it leaves
    // position 2 selected, now another item. If only two items remain, position 2 is gone and the
    // selection is dropped, without a notification.
    const auto selection = m_selection;
    rebuild();
    // The selection survives while its path still exists.
    if (selection && itemWidget(*selection))
        m_selection = selection;
    else
        m_selection.reset();
    applySelection();
}

void QBCollectionViewWithKeyEvents::reloadItemsAtIndexPaths(const QList<MorrowIndexPath>& paths)
{
    // All paths are checked before anything is replaced, so one bad path leaves every item as it
    // was.
    for (const MorrowIndexPath& path : paths) {
        if (path.section < 0 || path.section >= m_sections.size() || path.item < 0
            || path.item >= m_sections.at(path.section).items.size()) {
            QBLog(QStringLiteral("reloadItemsAtIndexPaths is invalid."));
            return;
        }
    }
    if (!m_dataSource)
        return;
    for (const MorrowIndexPath& path : paths) {
        Section& section = m_sections[path.section];
        QPointer<QWidget> old = section.items.at(path.item);
        // The data source has to return a new widget here, never null: it is used unchecked, and
        // the one it replaces is deleted below. A path listed twice is built twice, the first
        // replacement being discarded as the old item.
        QWidget* widget = m_dataSource->itemForIndexPath(*this, path);
        widget->setParent(section.container);
        wireItem(widget, path);
        section.items[path.item] = widget;
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    // A widget given a new parent is hidden, so the replacements appear only once the layout has
    // placed and shown them.
    layoutItems();
    applySelection();
}

// Leaves m_selection alone, so the caller has to check it against the new items and apply it
// again.
void QBCollectionViewWithKeyEvents::rebuild()
{
    for (Section& section : m_sections) {
        // Later: a drag or a click may still be running in one of them.
        if (section.header) {
            section.header->hide();
            section.header->deleteLater();
        }
        // The items are children of the container and go with it. Hiding comes first because
        // deletion waits for the event loop, and the old widgets would otherwise stay visible
        // among the new ones.
        if (section.container) {
            section.container->hide();
            section.container->deleteLater();
        }
    }
    m_sections.clear();
    if (!m_dataSource) {
        layoutItems();
        return;
    }
    const int sections = m_dataSource->numberOfSections(*this);
    for (int s = 0; s < sections; ++s) {
        Section section;
        section.header = m_dataSource->headerForSection(*this, s);
        if (section.header)
            section.header->setParent(m_content);
        section.container = new QWidget(m_content);
        const int items = m_dataSource->numberOfItemsInSection(*this, s);
        for (int i = 0; i < items; ++i) {
            QWidget* widget = m_dataSource->itemForIndexPath(*this, {s, i});
            widget->setParent(section.container);
            wireItem(widget, {s, i});
            section.items.append(widget);
        }
        m_sections.append(section);
    }
    layoutItems();
}

// The path is captured by value, so an item reports the position it was wired for, even if the
// order changes later; a new order needs new wiring. Widgets that are not cell views get no
// connections, and the selection code skips them.
void QBCollectionViewWithKeyEvents::wireItem(QWidget* widget, const MorrowIndexPath& path)
{
    auto* view = qobject_cast<MorrowConnectionViewCellView*>(widget);
    if (!view)
        return;
    QPointer<QBCollectionViewWithKeyEvents> self(this);
    connect(view, &MorrowConnectionViewCellView::clicked, this, [this, path] {
        setFocus();
        setSelectionIndexPaths({path});
    });
    connect(view, &MorrowConnectionViewCellView::doubleClicked, this, [this] {
        if (m_dataSource)
            m_dataSource->itemDoubleClicked(*this);
    });
    connect(view, &MorrowConnectionViewCellView::contextMenuRequested, this, [this, path](const QPoint& global) {
        // Selected before the menu opens, so that its actions find the item under the pointer as
        // the selection.
        setSelectionIndexPaths({path});
        if (m_menu)
            m_menu->popup(global);
    });
    connect(view, &MorrowConnectionViewCellView::dragStarted, this, [self, path] {
        // Started from the event loop, not inside the item's own handler:
        // the drag may replace the items.
        QTimer::singleShot(0, self, [self, path] {
            // By this turn the view may be gone, another drag may be running in its nested event
            // loop, or the button may have been released; in each case no drag starts.
            if (self && !self->m_dragging && (QApplication::mouseButtons() & Qt::LeftButton))
                self->startDrag(path);
        });
    });
}

void QBCollectionViewWithKeyEvents::layoutItems()
{
    // Below 200 pixels the content stays 200 wide and is cut off at the right, as there is no
    // horizontal scroll bar.
    const int width = qMax(200, viewport()->width());
    int y = 0;
    for (int s = 0; s < m_sections.size(); ++s) {
        Section& section = m_sections[s];
        const QSize headerSize = m_dataSource ? m_dataSource->headerSize(*this, s) : QSize(width, 45);
        if (section.header) {
            section.header->setGeometry(0, y, width, headerSize.height());
            section.header->show();
        }
        // The header's height is reserved even when the section has no header widget, so a data
        // source without one has to report a height of 0 to avoid a gap.
        y += headerSize.height();
        int containerHeight = 0;
        if (m_gridForm) {
            // The last column needs no gap after it, hence the added spacing: a width of 600 gives
            // 610 / 150 = 4 columns. Item 5 then lands in column 1 of row 1, at x = 150 + 5 and y
            // = 170.
            const int columns = qMax(1, (width + kGridSpacing) / (kGridItemWidth + kGridSpacing));
            for (int i = 0; i < section.items.size(); ++i) {
                if (QWidget* item = section.items.at(i)) {
                    item->setGeometry((i % columns) * (kGridItemWidth + kGridSpacing) + kGridSpacing / 2,
                                      (i / columns) * (kGridItemHeight + kGridSpacing), kGridItemWidth, kGridItemHeight);
                    item->show();
                }
            }
            // Rounds up: 9 items in 4 columns make (9 + 3) / 4 = 3 rows, 3 * 160 + 2 * 10 = 500
            // high. No rows is a case of its own, as the formula would give -10.
            const int rows = int((section.items.size() + columns - 1) / columns);
            containerHeight = rows == 0 ? 0 : rows * kGridItemHeight + (rows - 1) * kGridSpacing;
        } else {
            for (int i = 0; i < section.items.size(); ++i) {
                if (QWidget* item = section.items.at(i)) {
                    item->setGeometry(0, i * kListRowHeight, width, kListRowHeight);
                    item->show();
                }
            }
            containerHeight = int(section.items.size()) * kListRowHeight;
        }
        if (section.container) {
            section.container->setGeometry(0, y, width, containerHeight);
            section.container->show();
        }
        y += containerHeight;
    }
    // At least as high as the viewport, so the content's background also fills the space under a
    // short list.
    m_content->resize(width, qMax(y, viewport()->height()));
}

void QBCollectionViewWithKeyEvents::invalidateLayout()
{
    layoutItems();
}

void QBCollectionViewWithKeyEvents::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutItems();
}

MorrowIndexPath QBCollectionViewWithKeyEvents::indexPathForPoint(const QPoint& viewportPoint) const
{
    const QPoint point = m_content->mapFrom(viewport(), viewportPoint);
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections.at(s);
        if (!section.container)
            continue;
        for (int i = 0; i < section.items.size(); ++i) {
            const QWidget* item = section.items.at(i);
            // An item's geometry is relative to its container, so it is moved by the container's
            // position before it is compared with a point in the content. Headers and the gaps
            // between grid items match nothing and give an invalid path.
            if (item && item->geometry().translated(section.container->pos()).contains(point))
                return {s, i};
        }
    }
    return {};
}

void QBCollectionViewWithKeyEvents::scrollToItem(const MorrowIndexPath& path, bool centred)
{
    QWidget* item = itemWidget(path);
    if (!item)
        return;
    const QPoint centre = item->mapTo(m_content, item->rect().center());
    // The scroll bar limits the value to its range, so items near either end simply scroll as far
    // as they can.
    if (centred)
        verticalScrollBar()->setValue(centre.y() - viewport()->height() / 2);
    else
        verticalScrollBar()->setValue(item->mapTo(m_content, QPoint()).y());
}

void QBCollectionViewWithKeyEvents::scrollToBeginningOfDocument()
{
    verticalScrollBar()->setValue(0);
}

void QBCollectionViewWithKeyEvents::scrollToEndOfDocument()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void QBCollectionViewWithKeyEvents::keyPressEvent(QKeyEvent* event)
{
    QBLog(QStringLiteral("QBCollectionViewWithKeyEvents:keyDown"));
    const int key = event->key();
    const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool isDelete = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    const bool isArrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // While disabled, arrows beep here instead of reaching the base class, which would scroll with
    // them. Return and Delete go to the base class and never to the delegate.
    if (!m_enabled) {
        if (isArrow) {
            QApplication::beep();
            return;
        }
        QScrollArea::keyPressEvent(event);
        return;
    }
    if (isReturn || isDelete) {
        if (!m_selection || !m_keyEventDelegate) {
            QApplication::beep();
            return;
        }
        if (isReturn)
            m_keyEventDelegate->collectionViewReturnKey(*this);
        else
            m_keyEventDelegate->collectionViewDeleteKey(*this);
        // The event stays accepted, so Return does not travel on to the parent, where a dialog
        // could press its default button.
        return;
    }
    if (isArrow) {
        moveSelection(key);
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void QBCollectionViewWithKeyEvents::focusInEvent(QFocusEvent* event)
{
    QScrollArea::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Only focus that arrives by keyboard selects an item: the first for Tab or a shortcut, the
    // last for Shift+Tab. The setFocus calls of the mouse handlers carry another reason, so a
    // click on empty space does not select anything.
    if (m_enabled && !m_selection
        && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason))
        moveSelection(reason == Qt::BacktabFocusReason ? Qt::Key_Up : Qt::Key_Down);
}

void QBCollectionViewWithKeyEvents::moveSelection(int key)
{
    // The items in reading order across sections.
    QList<MorrowIndexPath> order;
    for (int s = 0; s < m_sections.size(); ++s)
        for (int i = 0; i < m_sections.at(s).items.size(); ++i)
            if (qobject_cast<MorrowConnectionViewCellView*>(m_sections.at(s).items.at(i).data()))
                order.append({s, i});
    if (order.isEmpty())
        return;
    // Also -1 when the selected path is not a cell view; the move then starts from an end, as with
    // no selection.
    qsizetype index = m_selection ? order.indexOf(*m_selection) : -1;
    int step = 1;
    // One row is a fixed number of items in the joined order, whatever the section boundaries.
    // With 4 columns and 10 items, Down from index 8 aims at 12 and stops at 9, and Up from 1
    // stops at 0.
    if (m_gridForm && (key == Qt::Key_Up || key == Qt::Key_Down))
        step = qMax(1, (viewport()->width() + kGridSpacing) / (kGridItemWidth + kGridSpacing));
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    if (!m_gridForm && (key == Qt::Key_Left || key == Qt::Key_Right))
        return;
    index = index < 0 ? (forward ? 0 : order.size() - 1) : qBound<qsizetype>(0, index + (forward ? step : -step), order.size() - 1);
    setSelectionIndexPaths({order.at(index)});
    scrollToItem(order.at(index), false);
    ensureWidgetVisible(itemWidget(order.at(index)));
}

void QBCollectionViewWithKeyEvents::mousePressEvent(QMouseEvent* event)
{
    // A click on empty space clears the selection.
    setFocus();
    // Without a selection nothing is set, so repeated clicks on empty space send no notifications.
    if (m_selection)
        setSelectionIndexPaths({});
    QScrollArea::mousePressEvent(event);
}

void QBCollectionViewWithKeyEvents::contextMenuEvent(QContextMenuEvent* event)
{
    const MorrowIndexPath path = indexPathForPoint(viewport()->mapFrom(this, event->pos()));
    // On empty space the selection is cleared and the menu still opens, so its actions have to
    // cope with no selection.
    setSelectionIndexPaths(path.isValid() ? QList<MorrowIndexPath>{path} : QList<MorrowIndexPath>{});
    if (m_menu)
        m_menu->popup(event->globalPos());
}

void QBCollectionViewWithKeyEvents::startDrag(const MorrowIndexPath& path)
{
    if (!m_dataSource || !m_dataSource->canDragItem(*this, path))
        return;
    auto* mime = new QMimeData;
    // The payload is a list with one pair of section and item, such as [[0,3]]. The drop handlers
    // here do not read it: they go by the event's source and by what the data source was told in
    // beginDrag.
    mime->setData(dragType(), QJsonDocument(QJsonArray{QJsonArray{path.section, path.item}}).toJson(QJsonDocument::Compact));
    m_dataSource->beginDrag(*this, path);
    m_dragging = true;
    QPointer<QBCollectionViewWithKeyEvents> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    if (QWidget* item = itemWidget(path))
        drag->setPixmap(item->grab().scaled(item->size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Blocks in a nested event loop until the drop or a cancel, so acceptDrop runs before endDrag,
    // and endDrag also follows a cancelled drag. The view can be deleted meanwhile, so no member
    // is touched until self has been checked.
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    m_dragging = false;
    m_dataSource->endDrag(*this);
}

// A valid path always comes with dropOn set to true, an invalid one with false.
MorrowIndexPath QBCollectionViewWithKeyEvents::proposedPath(const QPoint& viewportPoint, bool* dropOn) const
{
    *dropOn = false;
    const MorrowIndexPath onItem = indexPathForPoint(viewportPoint);
    if (onItem.isValid()) {
        *dropOn = true;
        return onItem;
    }
    // Over a header or the empty space of a section: the end of that section.
    const QPoint point = m_content->mapFrom(viewport(), viewportPoint);
    // Searched from the bottom up, so the first section whose top is not below the point is the
    // one holding it. With tops at 0 and 295, y = 300 gives section 1 and y = 20 gives section 0.
    // An empty section gives no target instead of passing the drop to the one above.
    for (int s = int(m_sections.size()) - 1; s >= 0; --s) {
        const Section& section = m_sections.at(s);
        const int top = section.header ? section.header->y() : (section.container ? section.container->y() : 0);
        if (point.y() >= top) {
            const int count = int(section.items.size());
            if (count == 0)
                return {};
            *dropOn = true;
            return {s, count - 1};
        }
    }
    return {};
}

void QBCollectionViewWithKeyEvents::dragEnterEvent(QDragEnterEvent* event)
{
    // The source is null for a drag from another application and differs for one from another
    // view, so both are refused even if the format matches.
    if (event->mimeData()->hasFormat(dragType()) && event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void QBCollectionViewWithKeyEvents::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_dataSource || event->source() != this) {
        event->ignore();
        return;
    }
    bool dropOn = false;
    MorrowIndexPath proposed = proposedPath(event->position().toPoint(), &dropOn);
    // The data source may change the proposed path through the pointer. The result is not kept
    // here, and acceptDrop is given no path, so the data source has to remember the target itself.
    if (proposed.isValid() && m_dataSource->validateDrop(*this, &proposed, dropOn)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void QBCollectionViewWithKeyEvents::dropEvent(QDropEvent* event)
{
    if (m_dataSource && event->source() == this && m_dataSource->acceptDrop(*this)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

#include "moc_QBCollectionViewWithKeyEvents.cpp"
