/*
 * Draws the picker as a row of columns and turns mouse and keyboard input into calls on the model
 * it owns. Input takes one path: a handler calls the model, which holds the selection path, focus
 * and filter, and refresh then discards the columns and builds new ones from what the model
 * reports. The lists keep no selection of their own; the row delegate asks the model at paint
 * time. Key presses reach the view itself, because the lists and clear buttons refuse focus.
 * Pointers to a column's widgets are good only until the next refresh.
 */
#include "Controls/DatabasePicker/MultiLevelPickerView.h"

#include <QBCore/Extensions/ColorWithAlpha.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The row a new column's list scrolls to once it has its size.
const char* const kPendingScrollRow = "morrowPickerPendingScrollRow";

using QBColor::withAlpha;

// One row: icon (first column), name over details, a chevron for items with
// children; accent background when selected, alternating otherwise.
class ItemRowDelegate : public QAbstractItemDelegate {
public:
    // The model is held by reference, not copied, so each paint sees the current path and filter.
    ItemRowDelegate(int level, const MultiLevelPickerModel& model, QObject* parent)
        : QAbstractItemDelegate(parent), m_level(level), m_model(model) {}

    // The height is that of the text lines, at least the 20 of the icon, plus 12 of padding. A
    // name 16 high alone gives 20 + 12 = 32; with a caption 14 high it gives 16 + 2 + 14 + 12 =
    // 44.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // This role is filled in buildColumn; without it a row with details would get the height
        // of one line and its caption would not fit.
        const bool hasDetails = !index.data(Qt::UserRole + 2).toString().isEmpty();
        const QFontMetrics name(option.font);
        int height = name.height();
        if (hasDetails)
            height += 2 + QFontMetrics(captionFont(option.font)).height();
        // The row fills the column, whatever its width.
        return QSize(1, std::max(20, height) + 12);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const SQLDatabaseItemPtr item = itemAt(index);
        // Leaving before save() keeps the painter's save and restore calls paired.
        if (!item)
            return;
        const QPalette& palette = option.palette;
        // Selection comes from the model's path because the lists run with NoSelection, so the
        // style option never marks a row as selected.
        const bool selected = m_model.isInPath(item);
        QColor background;
        if (selected)
            background = withAlpha(palette.color(QPalette::Highlight), 0.8f);
        else
            background = index.row() % 2 == 1 ? palette.color(QPalette::AlternateBase) : palette.color(QPalette::Base);
        // The view uses one painter for its rows, so pen, font and render hints must be put back
        // at the end.
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor text = selected ? QColor(Qt::white) : palette.color(QPalette::Text);
        int x = option.rect.left() + 8;
        const int centreY = option.rect.center().y();
        if (m_level == 0) {
            const QIcon icon = item->icon();
            if (!icon.isNull())
                icon.paint(painter, QRect(x, centreY - 10, 20, 20), Qt::AlignCenter,
                           selected ? QIcon::Selected : QIcon::Normal);
            // The icon's space is kept even when the icon is null, so names in the first column
            // line up. Text starts 8 + 20 + 6 = 34 from the left edge here and 8 + 10 + 6 = 24 in
            // later columns.
            x += 20 + 6;
        } else {
            x += 10 + 6;
        }
        const bool hasChildren = !item->children().isEmpty();
        // A row with children gives up 12 more on the right, so an elided name ends before the
        // chevron.
        const int right = option.rect.right() - (hasChildren ? 8 + 12 : 8);
        const QFontMetrics nameMetrics(option.font);
        const QString details = item->itemDetails().value_or(QString());
        const QFont caption = captionFont(option.font);
        const QFontMetrics captionMetrics(caption);
        // Name and caption are centred as one block, with the same gap of 2 that sizeHint counts;
        // the two calculations must change together.
        const int block = nameMetrics.height() + (details.isEmpty() ? 0 : 2 + captionMetrics.height());
        int y = centreY - block / 2;
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(QRect(x, y, right - x, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(item->itemName(), Qt::ElideMiddle, right - x));
        if (!details.isEmpty()) {
            y += nameMetrics.height() + 2;
            painter->setFont(caption);
            painter->setPen(withAlpha(text, 0.8f));
            painter->drawText(QRect(x, y, right - x, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              captionMetrics.elidedText(details, Qt::ElideMiddle, right - x));
        }
        if (hasChildren) {
            QPen pen(selected ? QColor(Qt::white) : withAlpha(palette.color(QPalette::Text), 0.55f), 1.5);
            pen.setCapStyle(Qt::RoundCap);
            painter->setPen(pen);
            // The chevron spans 2 to each side of this centre, from 15 to 11 left of the row's
            // right edge, inside the 20 kept free above.
            const int cx = option.rect.right() - 8 - 5;
            QPainterPath chevron;
            chevron.moveTo(cx - 2, centreY - 4);
            chevron.lineTo(cx + 2, centreY);
            chevron.lineTo(cx - 2, centreY + 4);
            painter->drawPath(chevron);
        }
        // The divider under every row.
        painter->setPen(withAlpha(palette.color(QPalette::Mid), 0.5f));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    // Takes the font by value, so the caller's font keeps its size; 10 points become 8.5.
    static QFont captionFont(QFont font)
    {
        font.setPointSizeF(font.pointSizeF() * 0.85);
        return font;
    }

    SQLDatabaseItemPtr itemAt(const QModelIndex& index) const
    {
        // Rows are matched to items by position. After a click the model has changed but the old
        // list stays until the queued refresh, so a row may lie past the end of the new items; it
        // then yields null and paint draws nothing.
        const QList<SQLDatabaseItemPtr> items = m_model.itemsOfColumn(m_level);
        return index.row() < items.size() ? items.at(index.row()) : nullptr;
    }

    int m_level;
    const MultiLevelPickerModel& m_model;
};

} // namespace

// Pointers into one column's widgets. It owns none of them: they belong to their Qt parents, and
// deleting a Column leaves them alive. Either list or message is set, the other staying null, and
// clear is null unless the selection path reaches this column.
struct MultiLevelPickerView::Column {
    QWidget* widget = nullptr;
    QLabel* title = nullptr;
    QToolButton* clear = nullptr;
    QListWidget* list = nullptr;
    QLabel* message = nullptr;
};

MultiLevelPickerView::MultiLevelPickerView(const QList<SQLDatabaseItemPtr>& rootItems,
                                           const std::optional<QStringList>& initialIdentifiers,
                                           MultiLevelPickerModel::SelectionCallback onSelectionChanged,
                                           MultiLevelPickerModel::SizeCallback onSizeChanged,
                                           MultiLevelPickerModel::CloseCallback onClose, QWidget* parent)
    : QWidget(parent)
    , m_model(rootItems, initialIdentifiers, std::move(onSelectionChanged), std::move(onSizeChanged), std::move(onClose))
{
    setFocusPolicy(Qt::StrongFocus);
    // Closes the window that contains the picker. When the picker is itself the top-level window,
    // nothing happens.
    m_model.performClose = [this] {
        if (QWidget* top = window(); top && top != this)
            top->close();
    };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(0);
    m_columnsLayout = new QHBoxLayout;
    m_columnsLayout->setSpacing(0);
    m_columnsLayout->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_columnsLayout, 1);
    m_footer = new QLabel(tr("Arrow keys for navigation. Space to select. Esc to close."));
    m_footer->setAlignment(Qt::AlignCenter);
    QFont footnote = m_footer->font();
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    m_footer->setFont(footnote);
    QPalette secondary = m_footer->palette();
    secondary.setColor(QPalette::WindowText, withAlpha(secondary.color(QPalette::WindowText), 0.6f));
    m_footer->setPalette(secondary);
    m_footer->setContentsMargins(0, 4, 0, 4);
    outer->addWidget(m_footer, 0, Qt::AlignLeft);
    // Comes last because refresh fills m_columnsLayout and resizes m_footer, which must exist by
    // then.
    refresh();
}

MultiLevelPickerView::~MultiLevelPickerView()
{
    // Frees just the Column records; the widgets go with the view as its children.
    qDeleteAll(m_columns);
}

QSize MultiLevelPickerView::sizeHint() const
{
    return m_model.calculateTotalSize().toSize();
}

QListWidget* MultiLevelPickerView::columnList(int level) const
{
    // A level past the last column gives null, as does a column that shows its message; level must
    // not be negative. The same bounds hold for the three accessors below.
    return level < m_columns.size() ? m_columns.at(level)->list : nullptr;
}

QLabel* MultiLevelPickerView::columnMessage(int level) const
{
    return level < m_columns.size() ? m_columns.at(level)->message : nullptr;
}

QLabel* MultiLevelPickerView::columnTitle(int level) const
{
    return level < m_columns.size() ? m_columns.at(level)->title : nullptr;
}

QWidget* MultiLevelPickerView::clearButton(int level) const
{
    return level < m_columns.size() ? m_columns.at(level)->clear : nullptr;
}

// Rebuilds everything instead of patching it, so it must run after each model change that should
// be seen. The order matters: old columns go first, then new ones are built from level 0 up, and
// only then can the lists be scrolled.
void MultiLevelPickerView::refresh()
{
    for (Column* column : std::as_const(m_columns)) {
        column->widget->hide();
        // Deletion is deferred because refresh can run inside the clicked signal of a clear button
        // in one of these columns; deleting at once would destroy the sender during its own
        // signal. Hiding takes the old column out of the layout in the meantime.
        column->widget->deleteLater();
    }
    qDeleteAll(m_columns);
    m_columns.clear();
    const QStringList titles = m_model.columnTitles();
    for (int level = 0; level < m_model.columnCount(); ++level)
        m_columnsLayout->addWidget(buildColumn(level, titles));
    const int count = m_model.columnCount();
    // Never wider than the columns above it, so the picker keeps its size.
    const double room = MultiLevelPickerModel::calculateTotalWidth(count) - 2 * MultiLevelPickerModel::horizontalPadding;
    // A model width of 0 means none is set, and the footer takes the whole room. With a room of
    // 300, a width of 500 is cut to 300 and one of 200 stays.
    const double footerWidth = m_model.footerWidth() > 0 ? std::min(m_model.footerWidth(), room) : room;
    // The 8 covers the label's margins of 4 above and below, giving 38 for one column and 23 for
    // more.
    m_footer->setFixedSize(int(footerWidth), (count == 1 ? 30 : 15) + 8);
    // Each column shows its path entry, centred: the item the arrow keys
    // reached is in view. The columns are new, so the list scrolls once it is
    // shown at its size; before that it has no height to centre in.
    for (int level = 0; level < m_columns.size(); ++level) {
        QListWidget* list = m_columns.at(level)->list;
        // Columns showing a message have no list, and columns beyond the end of the path have
        // nothing to scroll to.
        if (!list || m_model.selectionPath().size() <= level)
            continue;
        const qsizetype row = m_model.itemsOfColumn(level).indexOf(m_model.selectionPath().at(level));
        // The filter can hide the path's entry, in which case indexOf gives -1 and the list stays
        // at its top.
        if (row < 0)
            continue;
        if (list->isVisible()) {
            list->scrollToItem(list->item(int(row)), QAbstractItemView::PositionAtCenter);
            continue;
        }
        // The viewport is watched, not the list, since its height is what centring depends on. The
        // row waits in a property of the list until eventFilter picks it up.
        list->viewport()->installEventFilter(this);
        list->setProperty(kPendingScrollRow, int(row));
    }
}

bool MultiLevelPickerView::eventFilter(QObject* watched, QEvent* event)
{
    // A new column's list scrolls to its path entry at its first size.
    if (event->type() == QEvent::Resize) {
        auto* list = watched->parent() ? qobject_cast<QListWidget*>(watched->parent()) : nullptr;
        const QVariant row = list ? list->property(kPendingScrollRow) : QVariant();
        // A resize to zero height leaves the row pending for the next one.
        if (row.isValid() && list->viewport()->height() > 0) {
            // Clearing the row and removing the filter makes this happen once, so later resizes do
            // not undo the user's own scrolling.
            list->setProperty(kPendingScrollRow, QVariant());
            watched->removeEventFilter(this);
            list->scrollToItem(list->item(row.toInt()), QAbstractItemView::PositionAtCenter);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* MultiLevelPickerView::buildColumn(int level, const QStringList& titles)
{
    auto* column = new Column;
    // The position in m_columns serves as the level, so columns must be built in ascending order
    // with none skipped. The returned widget has no parent until refresh adds it to the layout.
    m_columns.append(column);
    const bool focused = level == m_model.focusedColumn();
    column->widget = new QWidget;
    // As tall as the picker's size leaves room for, at most 250.
    column->widget->setFixedWidth(int(MultiLevelPickerModel::columnWidth + (level > 0 ? 20 : 0)));
    column->widget->setMinimumHeight(120);
    column->widget->setMaximumHeight(int(MultiLevelPickerModel::columnHeight));
    column->widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(column->widget);
    // Later columns are 320 wide with 20 of that as left margin, so the content is 300 wide in
    // each column.
    layout->setContentsMargins(level > 0 ? 20 : 0, 0, 0, 0);
    layout->setSpacing(0);

    auto* headerRow = new QWidget;
    headerRow->setFixedHeight(28);
    auto* header = new QHBoxLayout(headerRow);
    header->setContentsMargins(5, 4, 5, 4);
    // value() gives an empty title when there are fewer titles than columns.
    QString title = titles.value(level);
    if (focused && !m_model.filterText().isEmpty())
        title += QStringLiteral("  “%1”").arg(m_model.filterText());
    column->title = new QLabel(title);
    QFont headline = column->title->font();
    headline.setPointSizeF(headline.pointSizeF() * 1.05);
    headline.setWeight(focused ? QFont::DemiBold : QFont::Normal);
    column->title->setFont(headline);
    header->addWidget(column->title);
    header->addStretch(1);
    if (m_model.selectionPath().size() > level) {
        column->clear = new QToolButton;
        column->clear->setAutoRaise(true);
        column->clear->setText(QStringLiteral("⊗"));
        column->clear->setToolTip(tr("Clear"));
        column->clear->setFocusPolicy(Qt::NoFocus);
        connect(column->clear, &QToolButton::clicked, this, [this, level] {
            m_model.clearColumn(level);
            // A direct call works here because refresh defers the deletion of this button.
            refresh();
        });
        header->addWidget(column->clear);
    }
    layout->addWidget(headerRow);

    auto* frame = new QWidget;
    // The name limits the style sheet to the frame; a bare border rule would also apply to the
    // widgets inside it.
    frame->setObjectName(QStringLiteral("pickerColumnFrame"));
    const QColor accent = palette().color(QPalette::Highlight);
    // border-left must follow border, which would otherwise override it. The left edge keeps its
    // width of 3 when unfocused, only transparent, so the content does not shift when focus moves.
    frame->setStyleSheet(QStringLiteral("#pickerColumnFrame { border: 1px solid %1; border-left: 3px solid %2; border-radius: 4px; }")
                             .arg(focused ? withAlpha(accent, 0.8f).name(QColor::HexArgb)
                                          : withAlpha(QColor(Qt::gray), 0.2f).name(QColor::HexArgb),
                                  focused ? accent.name(QColor::HexArgb) : QStringLiteral("transparent")));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    const QList<SQLDatabaseItemPtr> items = m_model.itemsOfColumn(level);
    if (items.isEmpty()) {
        column->message = new QLabel(m_model.emptyColumnMessage(level));
        QFont italic = column->message->font();
        italic.setItalic(true);
        column->message->setFont(italic);
        QPalette secondary = column->message->palette();
        secondary.setColor(QPalette::WindowText, withAlpha(secondary.color(QPalette::WindowText), 0.45f));
        column->message->setPalette(secondary);
        column->message->setContentsMargins(8 + (level == 0 ? 20 : 10), 6, 8, 6);
        column->message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        frameLayout->addWidget(column->message);
        frameLayout->addStretch(1);
    } else {
        column->list = new QListWidget;
        // A list with focus would consume the arrow keys before keyPressEvent of the view saw
        // them.
        column->list->setFocusPolicy(Qt::NoFocus);
        column->list->setFrameShape(QFrame::NoFrame);
        column->list->setSelectionMode(QAbstractItemView::NoSelection);
        column->list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        column->list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Rows with details are taller than rows without, so each needs its own size.
        column->list->setUniformItemSizes(false);
        // An item view does not own its delegate; making the list its parent ties the two
        // lifetimes together.
        column->list->setItemDelegate(new ItemRowDelegate(level, m_model, column->list));
        // Rows are added in the order of itemsOfColumn, which the delegate and the click handlers
        // rely on to get from row number to item.
        for (const SQLDatabaseItemPtr& item : items) {
            auto* row = new QListWidgetItem(item->itemName(), column->list);
            const QString details = item->itemDetails().value_or(QString());
            row->setData(Qt::UserRole + 2, details);
            row->setData(Qt::AccessibleTextRole, item->itemName());
            if (details.isEmpty())
                row->setToolTip(item->itemName());
            else
                row->setToolTip(level == 0 ? item->itemName() + QLatin1Char('\n') + details : details);
        }
        connect(column->list, &QListWidget::itemClicked, this, [this, level](QListWidgetItem* row) {
            const QList<SQLDatabaseItemPtr> current = m_model.itemsOfColumn(level);
            const int index = row->listWidget()->row(row);
            if (index < current.size()) {
                m_model.singleClick(current.at(index), level);
                // Queued, so the list finishes handling the mouse event before it is replaced.
                // Until then the old rows stay on screen, which is why the items are read again
                // and the index checked.
                QMetaObject::invokeMethod(this, &MultiLevelPickerView::refresh, Qt::QueuedConnection);
            }
        });
        connect(column->list, &QListWidget::itemDoubleClicked, this, [this, level](QListWidgetItem* row) {
            const QList<SQLDatabaseItemPtr> current = m_model.itemsOfColumn(level);
            const int index = row->listWidget()->row(row);
            if (index < current.size())
                m_model.doubleClick(current.at(index), level);
        });
        frameLayout->addWidget(column->list);
    }
    layout->addWidget(frame, 1);
    return column->widget;
}

void MultiLevelPickerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
    if (!m_appeared) {
        // Set before didAppear, so a show event caused by the size callback cannot run this twice.
        // Later shows only take the keyboard focus again and leave the focused column alone.
        m_appeared = true;
        m_model.didAppear();
        refresh();
    }
}

void MultiLevelPickerView::keyPressEvent(QKeyEvent* event)
{
    using Key = MultiLevelPickerModel::Key;
    std::optional<Key> key;
    switch (event->key()) {
    case Qt::Key_Left: key = Key::Left; break;
    case Qt::Key_Right: key = Key::Right; break;
    case Qt::Key_Down: key = Key::Down; break;
    case Qt::Key_Up: key = Key::Up; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = Key::Return; break;
    case Qt::Key_Space: key = Key::Space; break;
    case Qt::Key_Escape: key = Key::Escape; break;
    case Qt::Key_Backspace: key = Key::Backspace; break;
    default: break;
    }
    if (key) {
        // A key such as Escape can lead to the close callback, and its owner may delete the view
        // there. The guarded pointer turns null in that case and refresh is skipped; the event
        // does not belong to the view and can still be accepted.
        QPointer<MultiLevelPickerView> self(this);
        m_model.keyDown(*key);
        if (self)
            refresh();
        event->accept();
        return;
    }
    const QString text = event->text();
    // Ctrl and Alt combinations are left for shortcuts. Space and Backspace were handled above, so
    // neither arrives here as filter text; Shift is allowed, so a capital letter does.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_model.typeText(text);
        refresh();
        event->accept();
        return;
    }
    // Ignored keys travel on to the parent widget.
    event->ignore();
}

#include "moc_MultiLevelPickerView.cpp"
