/*
 * Sets up a table view that selects one whole row at a time over a grid model it takes ownership
 * of. Selection changes and model resets both come out as selectionDidChange, so a listener needs
 * only that signal and can then ask selectedRow, which gives -1 for no selection. The constructor
 * sets the model before the column widths and the selection connection, as both depend on it.
 */
#include "MorrowDesignerTableView.h"

#include <QBSharedOSX/Designer/MorrowDesignerGridModel.h>
#include <QBSharedOSX/Designer/MorrowDesignerItemDelegate.h>

#include <QHeaderView>
#include <QItemSelectionModel>

MorrowDesignerTableView::MorrowDesignerTableView(MorrowDesignerGridModel* model, QWidget* parent)
    : QBTableViewTabWrap(parent)
    , m_model(model)
{
    model->setParent(this);
    setModel(model);
    // The view does not own a delegate it is given, so the parent is what frees this one.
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
    // Widths can be set only now that the model has given the header its sections. The last column
    // stretches to fill what is left.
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
    // A row outside the model clears the selection: with 3 rows, 2 is selected while 3 and -1
    // deselect.
    if (row < 0 || row >= m_model->rowCount()) {
        deselectAll();
        return;
    }
    selectionModel()->select(m_model->index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The current index is separate from the selection; setting it too makes the arrow keys
    // continue from this row.
    setCurrentIndex(m_model->index(row, 0));
}

void MorrowDesignerTableView::deselectAll()
{
    // The current index stays where it was; only the selection goes.
    selectionModel()->clearSelection();
}

void MorrowDesignerTableView::enableRowDragging()
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Without overwriting, a drop is offered between rows instead of replacing the cells of one.
    setDragDropOverwriteMode(false);
}

#include "moc_MorrowDesignerTableView.cpp"
