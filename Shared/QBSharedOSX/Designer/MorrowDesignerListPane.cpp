/*
 * Surrounds a table view with the buttons, empty text, busy bar and replacement text of a list
 * page. installList builds these parts once and connects the view's selection and model signals to
 * updateListState, which works out the state of them all again from the subclass's answers. Button
 * clicks and double-clicks come back through onListButton and onListCellDoubleClicked, which check
 * the same answers before they call the subclass to add, remove or edit. The members stay null
 * until installList has run, and the public methods allow for that.
 */
#include "Designer/MorrowDesignerListPane.h"

#include "Designer/MorrowSegmentedControl.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

MorrowDesignerListPane::MorrowDesignerListPane(QWidget* parent)
    : MorrowDesignerViewController(parent)
{
}

MorrowDesignerListPane::~MorrowDesignerListPane() = default;

// The view must already have its model and selection model, because the signals of both are
// connected here; a model set later would not refresh the buttons.
void MorrowDesignerListPane::installList(QTableView* view, const QString& itemName, const QString& emptyText)
{
    m_listView = view;
    // The order has to match the Segment enum, since a segment's position is what onListButton
    // receives. Reload comes last, so leaving it out does not shift the others: the control then
    // has three segments, and the test for more than ReloadSegment (3) fails.
    QStringList labels{QStringLiteral("+"), QStringLiteral("−"), QStringLiteral("✎")};
    QStringList toolTips{tr("Add %1").arg(itemName), tr("Remove %1").arg(itemName), tr("Edit %1").arg(itemName)};
    if (offersListReload()) {
        labels.append(QStringLiteral("↻"));
        toolTips.append(tr("Reload from the server"));
    }
    m_listButtons = new MorrowSegmentedControl(labels, toolTips, this);
    connect(m_listButtons, &MorrowSegmentedControl::segmentClicked, this, &MorrowDesignerListPane::onListButton);

    // A child of the viewport lies over the rows and belongs to no layout, so placeEmptyStateLabel
    // positions it by hand, helped by the event filter below.
    m_emptyStateLabel = new QLabel(emptyText, view->viewport());
    m_emptyStateLabel->setObjectName(QStringLiteral("emptyStateLabel"));
    m_emptyStateLabel->setAlignment(Qt::AlignCenter);
    // Clicks pass through the label to the view beneath.
    m_emptyStateLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyStateLabel->setForegroundRole(QPalette::PlaceholderText);
    view->viewport()->installEventFilter(this);

    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateListState(); });
    QAbstractItemModel* model = view->model();
    // A reset drops the selection without selectionChanged, so it needs a connection of its own to
    // turn Remove and Edit off.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { updateListState(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { updateListState(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { updateListState(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { updateListState(); });
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { onListCellDoubleClicked(index.row(), index.column()); });

    if (showsBusyIndicator()) {
        m_busyIndicator = new QProgressBar(view->viewport());
        // An equal minimum and maximum of 0 makes Qt show a moving bar without a percentage.
        m_busyIndicator->setRange(0, 0);
        m_busyIndicator->setTextVisible(false);
        m_busyIndicator->setFixedSize(60, 12);
        m_busyIndicator->hide();
    }

    m_listStack = new QStackedWidget(this);
    // The first widget added becomes the current one, so the page starts with the list showing.
    m_listStack->addWidget(view);
    m_listTextLabel = new QLabel(this);
    m_listTextLabel->setObjectName(QStringLiteral("listTextLabel"));
    m_listTextLabel->setAlignment(Qt::AlignCenter);
    m_listTextLabel->setWordWrap(true);
    m_listStack->addWidget(m_listTextLabel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listStack);
    updateListState();
}

int MorrowDesignerListPane::selectedListRow() const
{
    if (!m_listView || !m_listView->selectionModel())
        return -1;
    // selectedRows counts only rows selected across all their columns, so the view should select
    // whole rows. With several selected, the first one returned is used.
    const QModelIndexList rows = m_listView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void MorrowDesignerListPane::showTextInPlaceOfList(const QString& text)
{
    if (!m_listStack)
        return;
    m_listTextLabel->setText(text);
    m_listStack->setCurrentWidget(m_listTextLabel);
    updateListState();
}

void MorrowDesignerListPane::showList()
{
    if (!m_listStack)
        return;
    m_listStack->setCurrentWidget(m_listView);
    updateListState();
}

bool MorrowDesignerListPane::showsTextInPlaceOfList() const
{
    return m_listStack && m_listStack->currentWidget() == m_listTextLabel;
}

void MorrowDesignerListPane::setListBusy(bool busy)
{
    m_busy = busy;
    updateListState();
}

void MorrowDesignerListPane::updateListState()
{
    if (!m_listButtons)
        return;
    m_listButtons->setVisible(showsListButtons());
    // A text in place of the list leaves nothing to act on.
    m_listButtons->QWidget::setEnabled(!showsTextInPlaceOfList());
    // Remove and Edit need a selected row besides permission; Add and Reload need only
    // canAddListItem.
    const bool change = canChangeListItems() && selectedListRow() >= 0;
    // These calls with a segment set one button each, while the qualified QWidget call above
    // switches the whole control.
    m_listButtons->setEnabled(canAddListItem(), AddSegment);
    m_listButtons->setEnabled(change, RemoveSegment);
    m_listButtons->setEnabled(change, EditSegment);
    if (m_listButtons->segmentCount() > ReloadSegment)
        m_listButtons->setEnabled(canAddListItem(), ReloadSegment);
    if (m_busyIndicator)
        m_busyIndicator->setVisible(m_busy);
    // The empty text gives way only to a bar that is really shown. A page without a busy bar keeps
    // the text while it is busy with no rows.
    m_emptyStateLabel->setVisible(numberOfListRows() == 0 && !(m_busyIndicator && m_busy));
    placeEmptyStateLabel();
}

void MorrowDesignerListPane::onListButton(int segment)
{
    if (showsTextInPlaceOfList())
        return;
    // What is allowed is checked again here, as this method is public and can be called without a
    // click on an enabled button. A row of -1 makes Remove and Edit do nothing.
    const int row = selectedListRow();
    if (segment == AddSegment && canAddListItem())
        addListItem();
    else if (segment == RemoveSegment && canChangeListItems() && row >= 0)
        removeListItemAtRow(row);
    else if (segment == EditSegment && canChangeListItems() && row >= 0)
        editListItemAtRow(row);
    else if (segment == ReloadSegment && m_listButtons && m_listButtons->segmentCount() > ReloadSegment && canAddListItem())
        reloadList();
}

void MorrowDesignerListPane::onListRowDoubleClicked(int row)
{
    if (row >= 0 && canChangeListItems() && !showsTextInPlaceOfList())
        editListItemAtRow(row);
}

bool MorrowDesignerListPane::eventFilter(QObject* watched, QEvent* event)
{
    if (m_listView && watched == m_listView->viewport() && event->type() == QEvent::Resize)
        placeEmptyStateLabel();
    // The resize is only observed; passing the event on lets the viewport handle it as usual.
    return MorrowDesignerViewController::eventFilter(watched, event);
}

void MorrowDesignerListPane::placeEmptyStateLabel()
{
    if (!m_emptyStateLabel || !m_listView)
        return;
    // Over the viewport's upper part, where the first rows would be.
    const QRect area = m_listView->viewport()->rect();
    // Four times the text's own height, but never more than the viewport: a hint of 16 gives 64 in
    // a viewport 300 high, and 40 in one 40 high.
    const int height = qMin(area.height(), m_emptyStateLabel->sizeHint().height() * 4);
    m_emptyStateLabel->setGeometry(area.left(), area.top(), area.width(), height);
    // Centred in the same strip as the text: in a viewport 400 wide with a strip of 64, the 60 by
    // 12 bar lands 170 from the left and 26 from the top.
    if (m_busyIndicator)
        m_busyIndicator->move(area.left() + (area.width() - m_busyIndicator->width()) / 2,
                              area.top() + (height - m_busyIndicator->height()) / 2);
}

#include "moc_MorrowDesignerListPane.cpp"
