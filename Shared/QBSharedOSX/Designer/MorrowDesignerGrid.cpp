#include "Designer/MorrowDesignerGrid.h"

#include <QBCore/Text/QBStyledText.h>

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QTextLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

const QString MorrowDesignerGridModel::dragType = QStringLiteral("ColumnRowPBoard");

namespace {

// The grid a row drag comes from, beside the row.
QString gridSourceType()
{
    return QStringLiteral("application/x-morrow-designer-grid");
}

QByteArray gridIdentity(const MorrowDesignerGridModel* model)
{
    return QByteArray::number(quintptr(model), 16);
}

} // namespace

MorrowDesignerGridModel::MorrowDesignerGridModel(const QList<MorrowDesignerGridColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
{
}

void MorrowDesignerGridModel::appendColumn(const MorrowDesignerGridColumn& column)
{
    const int at = int(m_columns.size());
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.append(column);
    endInsertColumns();
}

void MorrowDesignerGridModel::setGridColumns(const QList<MorrowDesignerGridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int MorrowDesignerGridModel::columnOf(const QString& identifier) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).identifier == identifier)
            return i;
    }
    return -1;
}

QString MorrowDesignerGridModel::identifierAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).identifier : QString();
}

MorrowDesignerCellKind MorrowDesignerGridModel::kindAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).kind : MorrowDesignerCellKind::Text;
}

bool MorrowDesignerGridModel::isCenteredCheckAt(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns.at(column).kind == MorrowDesignerCellKind::Check
        && m_columns.at(column).centered;
}

QIcon MorrowDesignerGridModel::iconFor(const QModelIndex& index) const
{
    if (!m_icon || !index.isValid() || kindAt(index.column()) != MorrowDesignerCellKind::IconText)
        return QIcon();
    return m_icon(index.row(), identifierAt(index.column()));
}

void MorrowDesignerGridModel::iconClicked(const QModelIndex& index)
{
    if (m_iconClick && index.isValid())
        m_iconClick(index.row(), identifierAt(index.column()));
}

QStringList MorrowDesignerGridModel::itemsFor(const QModelIndex& index) const
{
    return m_items && index.isValid() ? m_items(index.row(), identifierAt(index.column())) : QStringList();
}

void MorrowDesignerGridModel::reload()
{
    beginResetModel();
    endResetModel();
}

int MorrowDesignerGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rowCount)
        return 0;
    return std::max(0, m_rowCount());
}

int MorrowDesignerGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MorrowDesignerGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_value)
        return {};
    const QString identifier = identifierAt(index.column());
    if (role == CellDisabledRole)
        return m_enabled && !m_enabled(index.row(), identifier);
    if (kindAt(index.column()) == MorrowDesignerCellKind::Check) {
        if (role == Qt::CheckStateRole)
            return m_value(index.row(), identifier, Qt::DisplayRole).toBool() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return {};
        return m_value(index.row(), identifier, role);
    }
    return m_value(index.row(), identifier, role);
}

QVariant MorrowDesignerGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MorrowDesignerGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    const QString identifier = identifierAt(index.column());
    const bool enabled = !m_enabled || m_enabled(index.row(), identifier);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_drop)
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const bool editable = enabled && m_editable && m_editable(index.row(), identifier);
    if (editable) {
        if (kindAt(index.column()) == MorrowDesignerCellKind::Check)
            flags |= Qt::ItemIsUserCheckable;
        else
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool MorrowDesignerGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !m_commit)
        return false;
    const MorrowDesignerCellKind kind = kindAt(index.column());
    if (kind == MorrowDesignerCellKind::Check) {
        if (role != Qt::CheckStateRole)
            return false;
        m_commit(index.row(), identifierAt(index.column()), value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    if (m_ignoresUnchangedText && kind != MorrowDesignerCellKind::PopUp && m_value
        && value.toString() == m_value(index.row(), identifierAt(index.column()), Qt::EditRole).toString())
        return false;
    m_commit(index.row(), identifierAt(index.column()), value);
    return true;
}

QStringList MorrowDesignerGridModel::mimeTypes() const
{
    return {m_rowDragType};
}

QMimeData* MorrowDesignerGridModel::mimeData(const QModelIndexList& indexes) const
{
    // Only a single row is dragged.
    int row = -1;
    for (const QModelIndex& index : indexes) {
        if (row >= 0 && index.row() != row)
            return nullptr;
        row = index.row();
    }
    if (row < 0)
        return nullptr;
    auto* data = new QMimeData();
    data->setData(m_rowDragType, QByteArray::number(row));
    data->setData(gridSourceType(), gridIdentity(this));
    return data;
}

Qt::DropActions MorrowDesignerGridModel::supportedDropActions() const
{
    return m_drop ? Qt::MoveAction : Qt::IgnoreAction;
}

Qt::DropActions MorrowDesignerGridModel::supportedDragActions() const
{
    // A drag that leaves the application may carry any operation.
    return m_drop ? Qt::CopyAction | Qt::MoveAction | Qt::LinkAction : Qt::IgnoreAction;
}

bool MorrowDesignerGridModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return m_drop && data && data->hasFormat(m_rowDragType) && data->data(gridSourceType()) == gridIdentity(this);
}

int MorrowDesignerGridModel::dropTargetRow(int row, const QModelIndex& parent) const
{
    if (parent.isValid())
        return parent.row() + 1;
    if (row < 0)
        return rowCount();
    return row;
}

bool MorrowDesignerGridModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                           const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    bool ok = false;
    const int source = QString::fromLatin1(data->data(m_rowDragType)).toInt(&ok);
    if (ok)
        m_drop(source, dropTargetRow(row, parent));
    // The view must not remove the source row itself: the controller moves it.
    return false;
}

QWidget* MorrowDesignerItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                  const QModelIndex& index) const
{
    const auto* model = qobject_cast<const MorrowDesignerGridModel*>(index.model());
    if (!model)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const MorrowDesignerCellKind kind = model->kindAt(index.column());
    if (kind != MorrowDesignerCellKind::ComboBox && kind != MorrowDesignerCellKind::PopUp)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    box->setObjectName(model->identifierAt(index.column()));
    box->setEditable(kind == MorrowDesignerCellKind::ComboBox);
    box->addItems(model->itemsFor(index));
    return box;
}

void MorrowDesignerItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(MorrowDesignerGridModel::CellDisabledRole).toBool())
        option->state &= ~QStyle::State_Enabled;
    // A check box filled like a button stands out on both row colours and in the dark palette.
    if (option->features & QStyleOptionViewItem::HasCheckIndicator)
        option->palette.setBrush(QPalette::Base, option->palette.button());
}

void MorrowDesignerItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString current = index.data(Qt::EditRole).toString();
    if (box->isEditable()) {
        box->setCurrentText(current);
    } else {
        box->setCurrentIndex(box->findText(current, Qt::MatchExactly));
        box->showPopup();
    }
}

void MorrowDesignerItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (box->isEditable())
        model->setData(index, box->currentText(), Qt::EditRole);
    else
        model->setData(index, box->currentIndex(), Qt::EditRole);
}

QRect MorrowDesignerItemDelegate::iconRect(const QRect& cell)
{
    const int side = std::min(16, cell.height() - 2);
    return QRect(cell.right() - side - 3, cell.top() + (cell.height() - side) / 2, side, side);
}

void MorrowDesignerItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const MorrowDesignerGridModel*>(index.model());
    if (model && model->isCenteredCheckAt(index.column())) {
        paintCenteredCheck(painter, option, index);
        return;
    }
    const QIcon icon = model ? model->iconFor(index) : QIcon();
    if (icon.isNull()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The text keeps clear of the icon.
    QStyleOptionViewItem text = option;
    const QRect iconArea = iconRect(option.rect);
    text.rect.setRight(iconArea.left() - 2);
    QStyledItemDelegate::paint(painter, text, index);
    const bool selected = option.state & QStyle::State_Selected;
    icon.paint(painter, iconArea, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
}

void MorrowDesignerItemDelegate::paintCenteredCheck(QPainter* painter, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QStyle::State state = background.state;
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    const QVariant value = index.data(Qt::CheckStateRole);
    if (!value.isValid())
        return;
    QStyleOptionViewItem check = option;
    const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                          style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
    check.rect = QRect(QPoint(option.rect.center().x() - indicator.width() / 2 + 1,
                              option.rect.center().y() - indicator.height() / 2 + 1),
                       indicator);
    check.palette.setBrush(QPalette::Base, option.palette.button());
    check.state = state & ~QStyle::State_HasFocus;
    if (!(index.flags() & Qt::ItemIsEnabled))
        check.state &= ~QStyle::State_Enabled;
    check.state |= value.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
}

bool MorrowDesignerItemDelegate::toggleCenteredCheck(QEvent* event, QAbstractItemModel* model,
                                                     const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const Qt::ItemFlags flags = index.flags();
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
    } else {
        return false;
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool MorrowDesignerItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                             const QModelIndex& index)
{
    auto* grid = qobject_cast<MorrowDesignerGridModel*>(model);
    if (grid && grid->isCenteredCheckAt(index.column()))
        return toggleCenteredCheck(event, model, option, index);
    if (grid && event->type() == QEvent::MouseButtonRelease && !grid->iconFor(index).isNull()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && iconRect(option.rect).contains(mouse->position().toPoint())) {
            grid->iconClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

MorrowDesignerTableView::MorrowDesignerTableView(MorrowDesignerGridModel* model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
{
    model->setParent(this);
    setModel(model);
    setItemDelegate(new MorrowDesignerItemDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < model->gridColumns().size(); ++i)
        setColumnWidth(i, model->gridColumns().at(i).width);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Q_EMIT selectionDidChange(); });
    // A reset replaces the selection model's contents without a signal of its own.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Q_EMIT selectionDidChange(); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT rowDoubleClicked(index.row()); });
}

int MorrowDesignerTableView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void MorrowDesignerTableView::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        deselectAll();
        return;
    }
    selectionModel()->select(m_model->index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    setCurrentIndex(m_model->index(row, 0));
}

void MorrowDesignerTableView::deselectAll()
{
    selectionModel()->clearSelection();
}

void MorrowDesignerTableView::enableRowDragging()
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
}

MorrowDesignerStyledTextDelegate::MorrowDesignerStyledTextDelegate(StyledTextFunction function, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_function(std::move(function))
{
}

void MorrowDesignerStyledTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    if (!m_function)
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const QBStyledText styled = m_function(index.row(), selected);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &background, widget).adjusted(2, 0, -2, 0);
    const QString elided = option.fontMetrics.elidedText(styled.string(), Qt::ElideRight, textRect.width());
    QList<QTextLayout::FormatRange> formats;
    for (const QBStyledText::Run& run : styled.runs()) {
        if (run.range.location >= elided.size())
            break;
        QTextCharFormat format;
        if (run.format.hasProperty(QTextFormat::ForegroundBrush))
            format.setForeground(run.format.foreground());
        else
            format.setForeground(option.palette.brush(selected ? QPalette::HighlightedText : QPalette::Text));
        formats.append({int(run.range.location), int(std::min<qint64>(run.range.length, elided.size() - run.range.location)),
                        format});
    }
    QTextLayout layout(elided, option.font);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    layout.endLayout();
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const qreal y = textRect.top() + (textRect.height() - line.height()) / 2;
    layout.draw(painter, QPointF(textRect.left(), y));
    painter->restore();
}

void addCancelOKButtons(QHBoxLayout* row, QWidget* sheet, const std::function<void()>& cancel,
                        const std::function<void()>& accept)
{
    row->addStretch(1);
    auto* cancelButton = new QPushButton(QObject::tr("Cancel"), sheet);
    auto* okButton = new QPushButton(QObject::tr("OK"), sheet);
    okButton->setDefault(true);
    QObject::connect(cancelButton, &QPushButton::clicked, sheet, cancel);
    QObject::connect(okButton, &QPushButton::clicked, sheet, accept);
    row->addWidget(cancelButton);
    row->addWidget(okButton);
}

#include "moc_MorrowDesignerGrid.cpp"
