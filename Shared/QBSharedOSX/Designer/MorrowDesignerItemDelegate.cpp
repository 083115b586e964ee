/*
 * Draws and edits the cells of a designer grid, asking MorrowDesignerGridModel what kind of cell
 * it has. Combo boxes and pop-ups get a QComboBox that passes through createEditor, setEditorData
 * and setModelData. Centered check boxes and cell icons have no editor: paint draws them and
 * editorEvent handles their clicks and keys. Other cells, and other models, go to
 * QStyledItemDelegate.
 */
#include "MorrowDesignerItemDelegate.h"

#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QKeyEvent>
#include <QMouseEvent>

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
    // Named after its column, so the editor can be told apart by identifier.
    box->setObjectName(model->identifierAt(index.column()));
    // A ComboBox cell takes free text as well as its items; a PopUp cell takes an item of the
    // list.
    box->setEditable(kind == MorrowDesignerCellKind::ComboBox);
    box->addItems(model->itemsFor(index));
    return box;
}

void MorrowDesignerItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // This role changes just the look. Whether a centered check reacts is decided by the index's
    // flags in toggleCenteredCheck.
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
        // A text that is not among the items gives -1, which leaves the pop-up without a
        // selection.
        box->setCurrentIndex(box->findText(current, Qt::MatchExactly));
        // Opens the list together with the editor, which saves the user a second click.
        box->showPopup();
    }
}

// The two kinds commit different things: an editable box its text, a pop-up the position of the
// chosen item. The receiver has to know which, as MorrowDesignerIndexSheet::setObjectValue does
// for its column cells.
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

// Shared by paint and editorEvent, so that a click counts exactly where the icon is drawn. A cell
// at 0,0 of 100 by 24 gives side 16, x = 99 - 16 - 3 = 80 and y = (24 - 16) / 2 = 4. In a row 14
// high the side shrinks to 12.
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

// Paints in two passes, first the empty cell with its background, then the indicator in the
// middle, because the item view style would put the box beside the text.
void MorrowDesignerItemDelegate::paintCenteredCheck(QPainter* painter, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Taken after initStyleOption, so that a cell greyed by CellDisabledRole gets a greyed box
    // too.
    const QStyle::State state = background.state;
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    const QVariant value = index.data(Qt::CheckStateRole);
    // A cell without a check state keeps its background and shows no box.
    if (!value.isValid())
        return;
    QStyleOptionViewItem check = option;
    const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                          style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
    // center() rounds down, which the + 1 makes up for. In a cell 60 wide with an indicator of 14,
    // x = 29 - 7 + 1 = 23, leaving 23 pixels on both sides.
    check.rect = QRect(QPoint(option.rect.center().x() - indicator.width() / 2 + 1,
                              option.rect.center().y() - indicator.height() / 2 + 1),
                       indicator);
    // This option is a fresh copy that has not been through initStyleOption, so the button fill is
    // set again.
    check.palette.setBrush(QPalette::Base, option.palette.button());
    check.state = state & ~QStyle::State_HasFocus;
    if (!(index.flags() & Qt::ItemIsEnabled))
        check.state &= ~QStyle::State_Enabled;
    // A partially checked value is drawn as off.
    check.state |= value.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
}

// Returns true when the event is used up. The whole cell is the target of a click, not just the
// box.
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
        // Used up without a change, because the releases before and after it do the toggling: a
        // double click switches the box twice and ends where it began.
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
    } else {
        return false;
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Passes on the model's answer, so a change it refuses counts as not handled.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool MorrowDesignerItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                             const QModelIndex& index)
{
    auto* grid = qobject_cast<MorrowDesignerGridModel*>(model);
    if (grid && grid->isCenteredCheckAt(index.column()))
        return toggleCenteredCheck(event, model, option, index);
    // A left release on the icon goes to the model and stops here; elsewhere in the cell it takes
    // the usual way.
    if (grid && event->type() == QEvent::MouseButtonRelease && !grid->iconFor(index).isNull()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && iconRect(option.rect).contains(mouse->position().toPoint())) {
            grid->iconClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

#include "moc_MorrowDesignerItemDelegate.cpp"
