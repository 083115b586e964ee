#include "MySQLDesignerGrid.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QTableView>

MySQLDesignerGridModel::MySQLDesignerGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

MySQLDesignerGridModel::~MySQLDesignerGridModel() = default;

int MySQLDesignerGridModel::columnOfIdentifier(const QString& identifier) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).identifier.compare(identifier, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void MySQLDesignerGridModel::reload()
{
    beginResetModel();
    endResetModel();
}

namespace {

// Check boxes filled like buttons stand out on both row colours, in the
// light palette and in the dark one.
class MySQLDesignerCheckDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem adjusted = option;
        adjusted.palette.setBrush(QPalette::Base, option.palette.button());
        QStyledItemDelegate::paint(painter, adjusted, index);
    }
};

} // namespace

void MySQLDesignerGridModel::configure(QTableView* view)
{
    reload();
    auto* choiceDelegate = new MySQLDesignerChoiceDelegate(this, view);
    auto* checkDelegate = new MySQLDesignerCheckDelegate(view);
    for (int i = 0; i < columns.size(); ++i) {
        const Column& column = columns.at(i);
        const bool choice = column.kind == Kind::Choice || column.kind == Kind::EditableChoice;
        view->setItemDelegateForColumn(i, choice ? static_cast<QAbstractItemDelegate*>(choiceDelegate)
                                                 : column.kind == Kind::Check ? checkDelegate : nullptr);
        if (column.width > 0)
            view->setColumnWidth(i, column.width);
    }
}

int MySQLDesignerGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !rows ? 0 : rows();
}

int MySQLDesignerGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

QVariant MySQLDesignerGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columns.size())
        return QVariant();
    const Column& column = columns.at(index.column());
    if (styled) {
        const QVariant special = styled(index.row(), column.identifier, role);
        if (special.isValid())
            return special;
    }
    if (column.kind == Kind::Check) {
        if (role == Qt::CheckStateRole)
            return value(index.row(), column.identifier).toBool() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return value(index.row(), column.identifier);
    return QVariant();
}

bool MySQLDesignerGridModel::setData(const QModelIndex& index, const QVariant& newValue, int role)
{
    if (!index.isValid() || index.column() >= columns.size() || !setValue)
        return false;
    const Column& column = columns.at(index.column());
    if (column.kind == Kind::Check) {
        if (role != Qt::CheckStateRole)
            return false;
        setValue(newValue.toInt() == Qt::Checked, index.row(), column.identifier);
    } else {
        if (role != Qt::EditRole)
            return false;
        // An editor closed without a change is no edit.
        if (column.kind != Kind::Choice && value && newValue.toString() == value(index.row(), column.identifier).toString())
            return false;
        setValue(newValue, index.row(), column.identifier);
    }
    // A change may enable or disable other cells of the row.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant MySQLDesignerGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns.size())
        return columns.at(section).title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MySQLDesignerGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return drop ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    const Column& column = columns.value(index.column());
    Qt::ItemFlags result = Qt::ItemIsSelectable;
    if (!enabled || enabled(index.row(), column.identifier))
        result |= Qt::ItemIsEnabled;
    if (dragRows)
        result |= Qt::ItemIsDragEnabled;
    const bool canEdit = editable && editable(index.row(), column.identifier) && (result & Qt::ItemIsEnabled);
    if (canEdit)
        result |= column.kind == Kind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    else if (column.kind == Kind::Check)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

Qt::DropActions MySQLDesignerGridModel::supportedDropActions() const
{
    return drop ? Qt::MoveAction : Qt::IgnoreAction;
}

Qt::DropActions MySQLDesignerGridModel::supportedDragActions() const
{
    return dragRows ? Qt::MoveAction : Qt::IgnoreAction;
}

QStringList MySQLDesignerGridModel::mimeTypes() const
{
    return dragTypes;
}

QMimeData* MySQLDesignerGridModel::mimeData(const QModelIndexList& indexes) const
{
    if (!dragRows)
        return nullptr;
    QList<int> dragged;
    for (const QModelIndex& index : indexes)
        if (!dragged.contains(index.row()))
            dragged.append(index.row());
    return dragRows(dragged);
}

bool MySQLDesignerGridModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                             const QModelIndex& parent) const
{
    // Onto a row is refused; between rows (or past the last) is a move.
    if (!canDrop || parent.isValid())
        return false;
    return canDrop(data, row < 0 ? rowCount() : row);
}

bool MySQLDesignerGridModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                          const QModelIndex& parent)
{
    if (!drop || !canDropMimeData(data, action, row, column, parent))
        return false;
    return drop(data, row < 0 ? rowCount() : row);
}

MySQLDesignerChoiceDelegate::MySQLDesignerChoiceDelegate(MySQLDesignerGridModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

QWidget* MySQLDesignerChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                   const QModelIndex& index) const
{
    auto* box = new QComboBox(parent);
    const auto column = m_model->columns.value(index.column());
    box->setEditable(column.kind == MySQLDesignerGridModel::Kind::EditableChoice);
    if (m_model->choices) {
        for (const QString& item : m_model->choices(index.row(), column.identifier)) {
            if (item.isEmpty())
                box->insertSeparator(box->count());
            else
                box->addItem(item);
        }
    }
    return box;
}

void MySQLDesignerChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return;
    const QString current = index.data(Qt::EditRole).toString();
    if (box->isEditable()) {
        box->setCurrentText(current);
        return;
    }
    const int found = box->findText(current, Qt::MatchFixedString);
    box->setCurrentIndex(found >= 0 ? found : 0);
}

void MySQLDesignerChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box)
        return;
    if (box->isEditable()) {
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    // The index among the choices, separators not counted.
    int item = 0;
    for (int i = 0; i < box->currentIndex(); ++i)
        if (box->itemData(i, Qt::AccessibleDescriptionRole).toString() != QLatin1String("separator"))
            ++item;
    model->setData(index, item, Qt::EditRole);
}

QTableView* mySQLDesignerGridView(MySQLDesignerGridModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::SelectedClicked);
    return view;
}

MySQLDesignerPageParts mySQLDesignerPage(QWidget* page, QWidget* grid, const QString& itemName)
{
    MySQLDesignerPageParts parts;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    auto* header = new QHBoxLayout;
    parts.segments = new MorrowSegmentedControl({QStringLiteral("+"), QStringLiteral("\u2212")},
                                                {QObject::tr("Add %1").arg(itemName), QObject::tr("Remove %1").arg(itemName)},
                                                page);
    header->addWidget(parts.segments);
    header->addStretch(1);
    parts.progress = new QProgressBar(page);
    parts.progress->setRange(0, 0);
    parts.progress->setTextVisible(false);
    parts.progress->setFixedSize(60, 12);
    parts.progress->hide();
    header->addWidget(parts.progress);
    layout->addLayout(header);
    layout->addWidget(grid, 1);
    parts.error = new QLabel(page);
    parts.error->setWordWrap(true);
    parts.error->setAlignment(Qt::AlignCenter);
    parts.error->hide();
    layout->addWidget(parts.error, 1);
    parts.segments->setEnabled(false, 0);
    parts.segments->setEnabled(false, 1);
    return parts;
}

void mySQLDesignerShowError(const MySQLDesignerPageParts& parts, QWidget* grid, const QString& text)
{
    grid->setEnabled(false);
    grid->hide();
    parts.segments->setEnabled(false, 0);
    parts.segments->setEnabled(false, 1);
    parts.progress->hide();
    parts.error->setText(text);
    parts.error->show();
}

MySQLDesignerSheetButtons mySQLDesignerSheetButtons(QWidget* sheet, QBoxLayout* layout, bool acceptIsDefault)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    MySQLDesignerSheetButtons buttons{new QPushButton(QObject::tr("Cancel"), sheet), new QPushButton(QObject::tr("OK"), sheet)};
    for (QPushButton* button : {buttons.cancel, buttons.accept}) {
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    buttons.accept->setDefault(acceptIsDefault);
    layout->addLayout(row);
    return buttons;
}

void mySQLDesignerAlert(QWidget* parent, const QString& message, const QString& information)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = information;
    alert.buttons = {QObject::tr("OK")};
    QBDialogProvider::shared().beginAlert(parent ? parent->window() : nullptr, alert, nullptr);
}

int mySQLDesignerSelectedRow(const QTableView* view)
{
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

void mySQLDesignerSelectRow(QTableView* view, int row)
{
    if (row >= 0 && row < view->model()->rowCount())
        view->selectRow(row);
    else
        view->clearSelection();
}

std::shared_ptr<MySQLDatabaseConnectionDetails> mySQLDesignerOwnCopy(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc ? std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(dbc->copyWithZone()) : nullptr;
}

#include "moc_MySQLDesignerGrid.cpp"
